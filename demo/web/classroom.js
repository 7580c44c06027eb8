// ORVALE2's page as a classroom: the paced run's controls (pace, pause, one step, seed) beside
// the screen, kept in the page's address so that one link starts a lesson; touch keys; the
// network drawn (network_diagram.js); the manual. The controls do what the paced keys of the
// training screen do: they start the program with --pace and --seed, and type its keys. None
// loses a run: the pace is steered with the run's own "+" and "-", and what starts the program
// again asks first while a run goes, then stops it with a key, which saves it.
var Classroom = (function () {
  'use strict';

  var kSlowestPace = 0.25, kFastestPace = 100000;
  // Paces the run's "+" and "-" reach from each other: the list sets them in a run that goes on.
  var kPaces = [0.25, 0.5, 1, 2, 4, 8, 16, 32, 64, 128, 256, 1024, 4096, 16384, 65536, 100000];
  var kKeyLanding = 500;  // milliseconds within which the run answers a key
  var kLargestSeed = 16777215;
  // The keys a lesson needs, as KeyboardEvent.key names them, with what the button shows.
  var kTouchKeys = [['1'], ['2'], ['3'], ['4'], ['5'], ['6'], ['7'], ['8'], ['9'], ['0'], ['.'],
                    ['X'], ['P'], ['N'], ['+'], ['-'], ['Y'], ['K'], ['V'], [' ', 'Space'],
                    ['Backspace', '\u232b'], ['Escape', 'Esc'], ['Enter']];
  var kManual = 'manual/README.html';
  var kEscape = 27;

  var parameters = WebPage.parameters;
  var problems = [];
  var pace = paceOf(parameters.get('pace'));
  var programPace = pace;  // the pace the program started with: every run begins at it
  var seed = seedOf(parameters.get('seed'));
  var paused = false;
  var run = null;  // the training run on the screen: 'paced', 'unpaced' or null
  var steering = null;  // the pace a paced run is being taken to with its keys, and the key on its way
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

  // A paced run's prompt on row 24 says its pace ("AT 2.5/S: ...", "PAUSED AT 2.5/S: ..."); an
  // unpaced run's says how to pause it.
  var kPacedPrompt = /^(PAUSED )?AT ([0-9.E+]+)\/S:/;
  var kUnpacedPrompt = '<< TOGGLE "P" TO PAUSE';

  function runPrompt() { return kPacedPrompt.exec(WebPage.rowText(24).slice(30)); }

  function runOnScreen(prompt) {
    if (prompt) return 'paced';
    return WebPage.rowText(24).slice(30).indexOf(kUnpacedPrompt) === 0 ? 'unpaced' : null;
  }

  // The page's pace, in its address, so that the link starts a lesson there.
  function keepPace(value) {
    pace = value;
    history.replaceState(null, '', location.pathname + WebPage.queryWith('pace', String(pace)));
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

  function steerTo(target) {
    steering = { targets: [target], sent: null, at: 0, viaSlowest: false };
    steer();
  }

  // One "+" or "-" at a time, each once the run has answered the last, until the run goes at the
  // target or as near it as the run's doublings come. A pace of the list the halvings from the top
  // miss (100000 halved never gives 2) is reached by doubling from the slowest.
  function steer() {
    var prompt = runPrompt();
    if (!steering || !prompt) return;
    var shown = Number(prompt[2]);
    if (steering.sent !== null && shown === steering.sent) {
      if (performance.now() - steering.at < kKeyLanding) return;
      steering.sent = null;  // the key did not move it: the end of the range
      finishSteering(shown);
      return;
    }
    var target = steering.targets[0];
    var distance = Math.abs(Math.log2(shown / target));
    var next = shown < target ? Math.min(shown * 2, kFastestPace) : Math.max(shown / 2, kSlowestPace);
    if (distance < 1e-9 || Math.abs(Math.log2(next / target)) >= distance) {
      finishSteering(shown);
      return;
    }
    steering.sent = shown;
    steering.at = performance.now();
    WebPage.type(WebPage.bytesOfKey(shown < target ? '+' : '-'));
    setTimeout(steer, kKeyLanding + 50);
  }

  function finishSteering(shown) {
    var target = steering.targets.shift();
    if (steering.targets.length === 0 && shown !== target && !steering.viaSlowest && kPaces.indexOf(target) >= 0) {
      steering.viaSlowest = true;
      steering.targets = [kSlowestPace, target];
    }
    if (steering.targets.length > 0) {
      steer();
      return;
    }
    steering = null;
    keepPace(shown);
  }

  // Between paces the run is steered; full speed and a pace are different programs.
  function choosePace() {
    var value = controls.pace.value === 'full' ? null : Number(controls.pace.value);
    if ((value === null) !== (programPace === null)) {
      WebPage.restartWith('pace', value === null ? null : String(value)).then(function (restarting) {
        if (!restarting) showPace();
      });
      return;
    }
    if (value === null || value === pace) return;
    keepPace(value);
    if (run === 'paced') steerTo(value);
    else WebPage.notice('The next training run goes at ' + paceText(value) + '.');
  }

  // What starts the program again asks first while a run goes, then stops the run with a key
  // (which saves it) and waits until it has stopped.
  function beforeRestart(name, value) {
    if (!run) return Promise.resolve(true);
    var what = { seed: value === null ? 'Weights randomised from the clock' : 'Seed ' + value,
                 mono: value === null ? 'The colour display' : 'The monochrome display',
                 pace: value === null ? 'Full speed' : 'A pace' }[name];
    return WebPage.ask(what + ' starts ORVALE2 again: stop this training run (its steps are saved) and start again?',
                       'Stop and start again', 'Keep training').then(function (yes) {
      if (!yes) return false;
      WebPage.type([kEscape]);
      return new Promise(function (resolve) {
        var deadline = performance.now() + 10000;
        var look = function () {
          if (!run || performance.now() > deadline) resolve(true);
          else setTimeout(look, 50);
        };
        look();
      });
    });
  }

  // Copies the link; where the browser lets no page copy, shows it to be copied by hand.
  function copyLink(event) {
    if (event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return;
    event.preventDefault();
    var url = location.href;
    var copied = navigator.clipboard && window.isSecureContext ? navigator.clipboard.writeText(url) : Promise.reject();
    copied.catch(function () { if (!copyBySelection(url)) throw new Error('not copied'); }).then(
      function () { WebPage.notice('Link copied: ' + url); },
      function () { WebPage.notice('Copy this link: ' + url); });
  }

  function copyBySelection(text) {
    var box = element('textarea', { readonly: '' }, document.body);
    box.value = text;
    box.select();
    var copied = false;
    try {
      copied = document.execCommand('copy');
    } catch (e) {
      copied = false;
    }
    box.remove();
    return copied;
  }

  function buildControls(bar) {
    var paceLabel = element('label', {}, bar, 'Pace ');
    controls.pace = element('select', { id: 'pace' }, paceLabel);
    element('option', { value: 'full' }, controls.pace, 'full speed');
    kPaces.forEach(function (value) { element('option', { value: String(value) }, controls.pace, paceText(value)); });
    controls.pace.addEventListener('change', choosePace);
    controls.slower = element('button', { id: 'slower', title: 'Halve the pace (-)' }, bar, '\u2212');
    controls.faster = element('button', { id: 'faster', title: 'Double the pace (+)' }, bar, '+');
    controls.pause = element('button', { id: 'pause', 'aria-pressed': 'false', title: 'Pause or go on (P)' }, bar, 'Pause');
    controls.step = element('button', { id: 'step', title: 'One pattern step, paused (N)' }, bar, 'One step');
    controls.slower.addEventListener('click', function () { pressKey('-'); });
    controls.faster.addEventListener('click', function () { pressKey('+'); });
    controls.pause.addEventListener('click', function () { pressKey('P'); });
    controls.step.addEventListener('click', function () { pressKey('N'); });
    // Without a pace these keys are not the run's: they would stop it.
    [controls.slower, controls.faster, controls.step].forEach(function (button) {
      button.disabled = programPace === null;
    });
    var seedLabel = element('label', {}, bar, 'Seed ');
    controls.seed = element('input', { id: 'seed', type: 'number', min: 0, max: kLargestSeed, step: 1,
                                       placeholder: 'clock', size: 8, title: 'Starts ORVALE2 again with this seed' },
                            seedLabel);
    controls.seed.value = seed === null ? '' : String(seed);
    controls.seed.addEventListener('change', function () {
      var text = controls.seed.value.trim();
      WebPage.restartWith('seed', text === '' ? null : text).then(function (restarting) {
        if (!restarting) controls.seed.value = seed === null ? '' : String(seed);
      });
    });
    controls.link = element('a', { id: 'lesson-link', href: location.href, title: 'Copies the link' }, bar,
                            'Link to this lesson');
    controls.link.addEventListener('click', copyLink);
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
    var prompt = runPrompt();
    var runBefore = run;
    run = runOnScreen(prompt);
    if (prompt) {
      var shown = Number(prompt[2]);
      // A run begins at the program's pace: on to the page's.
      if (runBefore !== 'paced' && pace !== null && shown !== pace) steerTo(pace);
      else if (steering) steer();
      else if (shown !== pace) keepPace(shown);
    } else {
      steering = null;
    }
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
    '#network-hint, #network-scale { max-width: 420px; margin: 4px 0; }',
    '#network-hint { min-height: 2.6em; }',
    '#network-scale { color: #999; font-size: 12px; }',
    '#beside { max-width: calc(100vw - 16px); }',
    // The caption is read with the screen: at least 60 % of its text's size (page.js sets it).
    '#network figcaption { font-size: max(12px, calc(0.7 * var(--screen-font, 16px))); color: #ddd; }',
  ].join('\n');
  document.head.appendChild(style);
  buildControls(document.getElementById('lesson'));
  buildTouchKeys(document.getElementById('lesson'));
  NetworkDiagram.build(document.getElementById('beside'));
  WebPage.onScreen(onScreen);
  WebPage.beforeRestart(beforeRestart);
  if (problems.length) document.getElementById('notice').textContent = problems.join(' ');
  WebPage.fitToWindow();

  return { programArguments: programArguments };
})();
