// ORVALE2's page as a classroom: the paced run's controls (pace, pause, one step, seed) beside
// the screen, kept in the page's address so that one link starts a lesson; touch keys; the
// network drawn (network_diagram.js); the manual. The controls do what the paced keys of the
// training screen do: they start the program with --pace and --seed, and type its keys.
var Classroom = (function () {
  'use strict';

  var kSlowestPace = 0.25, kFastestPace = 100000;
  var kPaces = [0.25, 0.5, 1, 2, 5, 10, 20, 50, 100, 1000, 10000, 100000];
  var kLargestSeed = 16777215;
  // The keys a lesson needs, as KeyboardEvent.key names them, with what the button shows.
  var kTouchKeys = [['1'], ['2'], ['3'], ['4'], ['5'], ['6'], ['7'], ['8'], ['9'], ['0'], ['.'],
                    ['X'], ['P'], ['N'], ['+'], ['-'], ['Y'], ['K'], ['V'], [' ', 'Space'],
                    ['Backspace', '\u232b'], ['Escape', 'Esc'], ['Enter']];
  var kManual = 'manual/README.html';

  var parameters = WebPage.parameters;
  var problems = [];
  var pace = paceOf(parameters.get('pace'));
  var seed = seedOf(parameters.get('seed'));
  var paused = false;
  var controls = {};

  // The pace the address asks for: steps a second over the range of --pace; null at full speed.
  function paceOf(text) {
    if (text === null || text === '' || text === 'full') return null;
    var value = Number(text);
    if (!(value >= kSlowestPace && value <= kFastestPace)) {
      problems.push('The pace "' + text + '" is not from 0.25 to 100000 steps a second: the run goes at full speed.');
      return null;
    }
    return value;
  }

  function seedOf(text) {
    if (text === null || text === '') return null;
    if (!/^[0-9]+$/.test(text) || Number(text) > kLargestSeed) {
      problems.push('The seed "' + text + '" is not a whole number from 0 to 16777215: the weights are randomised from the clock.');
      return null;
    }
    return Number(text);
  }

  function programArguments() {
    var list = [];
    if (pace !== null) list.push('--pace', String(pace));
    if (seed !== null) list.push('--seed', String(seed));
    return list;
  }

  function element(name, attributes, parent, text) {
    var node = document.createElement(name);
    Object.keys(attributes).forEach(function (key) { node.setAttribute(key, attributes[key]); });
    if (text !== undefined) node.textContent = text;
    if (parent) parent.appendChild(node);
    return node;
  }

  // The key, typed as the keyboard types it; the screen keeps the keyboard's focus.
  function pressKey(key) {
    WebPage.type(WebPage.bytesOfKey(key));
    document.getElementById('screen').focus();
  }

  function paceText(value) { return value === null ? 'full speed' : value + ' steps a second'; }

  // A paced run's prompt on row 24 says its pace ("AT 2.5/S: ...", "PAUSED AT 2.5/S: ...").
  var kPacedPrompt = /^(PAUSED )?AT ([0-9.E+]+)\/S:/;

  // The address follows the pace the run has now, so that the link starts a lesson there.
  function followPace(shownPace) {
    if (shownPace === pace) return;
    pace = shownPace;
    var next = new URLSearchParams(location.search);
    next.set('pace', String(pace));
    history.replaceState(null, '', '?' + next.toString().replace(/=(&|$)/g, '$1'));
    showPace();
  }

  function showPace() {
    var select = controls.pace;
    var value = pace === null ? 'full' : String(pace);
    if (!Array.from(select.options).some(function (option) { return option.value === value; }))
      element('option', { value: value }, select, paceText(pace));
    select.value = value;
    controls.link.href = location.href;
  }

  function buildControls(bar) {
    var paceLabel = element('label', {}, bar, 'Pace ');
    controls.pace = element('select', { id: 'pace' }, paceLabel);
    element('option', { value: 'full' }, controls.pace, 'full speed');
    kPaces.forEach(function (value) { element('option', { value: String(value) }, controls.pace, paceText(value)); });
    controls.pace.addEventListener('change', function () {
      WebPage.setParameter('pace', controls.pace.value === 'full' ? null : controls.pace.value);
    });
    controls.slower = element('button', { id: 'slower', title: 'Halve the pace (-)' }, bar, '\u2212');
    controls.faster = element('button', { id: 'faster', title: 'Double the pace (+)' }, bar, '+');
    controls.pause = element('button', { id: 'pause', 'aria-pressed': 'false', title: 'Pause or go on (P)' }, bar, 'Pause');
    controls.step = element('button', { id: 'step', title: 'One pattern step, paused (N)' }, bar, 'One step');
    controls.slower.addEventListener('click', function () { pressKey('-'); });
    controls.faster.addEventListener('click', function () { pressKey('+'); });
    controls.pause.addEventListener('click', function () { pressKey('P'); });
    controls.step.addEventListener('click', function () { pressKey('N'); });
    var seedLabel = element('label', {}, bar, 'Seed ');
    controls.seed = element('input', { id: 'seed', type: 'number', min: 0, max: kLargestSeed, step: 1,
                                       placeholder: 'clock', size: 8 }, seedLabel);
    controls.seed.value = seed === null ? '' : String(seed);
    controls.seed.addEventListener('change', function () {
      var text = controls.seed.value.trim();
      WebPage.setParameter('seed', text === '' ? null : text);
    });
    controls.link = element('a', { id: 'lesson-link', href: location.href }, bar, 'Link to this lesson');
    element('a', { id: 'manual', href: kManual, target: '_blank' }, bar, 'Manual');
    var switchLabel = element('label', {}, bar);
    controls.touch = element('input', { type: 'checkbox', id: 'touch-switch' }, switchLabel);
    switchLabel.appendChild(document.createTextNode(' Touch keys'));
    controls.touch.checked = matchMedia('(pointer: coarse)').matches;
    controls.touch.addEventListener('change', showTouchKeys);
    showPace();
    showPaused();
  }

  function buildTouchKeys(parent) {
    var row = element('div', { id: 'touch-keys', class: 'controls' }, null);
    parent.parentNode.insertBefore(row, parent.nextSibling);
    kTouchKeys.forEach(function (key) {
      var button = element('button', { class: 'touch-key', 'data-key': key[0] }, row, key[1] || key[0]);
      button.addEventListener('click', function () { pressKey(key[0]); });
    });
    controls.keys = row;
    showTouchKeys();
  }

  function showTouchKeys() {
    controls.keys.hidden = !controls.touch.checked;
    WebPage.fitToWindow();
  }

  // The run is paused while the paced run's prompt says so.
  function showPaused() {
    controls.pause.textContent = paused ? 'Go on' : 'Pause';
    controls.pause.setAttribute('aria-pressed', paused ? 'true' : 'false');
    controls.pause.classList.toggle('paused', paused);
    document.body.classList.toggle('paused', paused);
  }

  function onScreen(frame) {
    var prompt = kPacedPrompt.exec(WebPage.rowText(24).slice(30));
    if (prompt) followPace(Number(prompt[2]));
    var nowPaused = prompt !== null && prompt[1] !== undefined;
    if (nowPaused !== paused) {
      paused = nowPaused;
      showPaused();
    }
    if (frame.state) NetworkDiagram.draw(frame.state);
  }

  var style = document.createElement('style');
  style.textContent = [
    '#touch-keys button { min-width: 3em; min-height: 3em; font-size: 16px; }',
    '#pause.paused { background: #fc6; color: #000; font-weight: bold; }',
    '#lesson button { min-height: 2.2em; min-width: 2.2em; }',
    '#network-hint { min-height: 2.6em; max-width: 380px; margin: 4px 0; }',
    '#beside { max-width: calc(100vw - 16px); }',
    '#network figcaption { font-size: 12px; color: #999; }',
  ].join('\n');
  document.head.appendChild(style);
  buildControls(document.getElementById('lesson'));
  buildTouchKeys(document.getElementById('lesson'));
  NetworkDiagram.build(document.getElementById('beside'));
  WebPage.onScreen(onScreen);
  if (problems.length) document.getElementById('notice').textContent = problems.join(' ');
  WebPage.fitToWindow();

  return { programArguments: programArguments };
})();
