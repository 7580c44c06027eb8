// ORVALE2's network drawn beside the page's screen: the 3-5-7 network with its bias neurons, each
// connection coloured by its weight's sign and as thick as its size beside the largest of its
// layer, each neuron filled by its transfer value, the colours and the pattern's inputs and
// targets at the ends. It follows the state the program sends with each frame
// (network_state.cpp) and keeps the last one.
var NetworkDiagram = (function () {
  'use strict';

  var kSvg = 'http://www.w3.org/2000/svg';
  var kInputs = 4, kMiddle = 5, kMiddleWithBias = 6, kOutputs = 7;
  var kWidth = 420, kHeight = 330;
  var kColumnX = [90, 205, 320];
  var kColours = ['BLUE', 'RED', 'YELLOW', 'VIOLET', 'GREEN', 'ORANGE', 'BROWN'];  // the outputs'; the inputs' first three
  var kThinnest = 0.5, kThickest = 8;
  var kPositive = '#4c9aff', kNegative = '#ff5c5c';
  // Where the state's parts start (network_state.cpp).
  var kPattern = 0, kCycle = 1, kAwaiting = 2, kInputTransfer = 3, kMiddleTransfer = 7,
      kOutputTransfer = 13, kTarget = 20, kInputWeight = 27, kOutputWeight = 47;

  var svg, hint, caption, scale;
  var hinted = null;  // the neuron the hint is about
  var neurons = { input: [], middle: [], output: [] };
  var inputWeights = [], outputWeights = [];
  var inputLabels = [], targetLabels = [];
  var shown = null;

  // The line's width for a weight: its size beside the largest of its layer, from a hairline to 8
  // for the largest, to a quarter (the small changes of a step at full speed then seldom make the
  // browser draw it again).
  function widthOf(weight, largest) {
    var width = largest > 0 ? Math.abs(weight) / largest * kThickest : kThinnest;
    return Math.round(Math.max(kThinnest, width) * 4) / 4;
  }

  function largestOf(weights) {
    return weights.reduce(function (largest, weight) { return Math.max(largest, Math.abs(weight)); }, 0);
  }

  function colourOf(weight) { return weight < 0 ? kNegative : kPositive; }

  // A transfer value from 0 (black) to 1 (white).
  function fillOf(value) {
    var level = Math.round(Math.min(1, Math.max(0, value)) * 255);
    return 'rgb(' + level + ',' + level + ',' + level + ')';
  }

  function make(name, attributes, parent) {
    var node = document.createElementNS(kSvg, name);
    Object.keys(attributes).forEach(function (key) { node.setAttribute(key, attributes[key]); });
    if (parent) parent.appendChild(node);
    return node;
  }

  function yOf(index, count) { return 40 + (index - 0.5) * (kHeight - 60) / count; }

  // Which numerical screen explains a neuron.
  function explanation(layer, n) {
    if (layer === 'input') {
      return n === kInputs ? 'The input bias neuron, always 1: screen 4 adds its weights'
                           : 'Input neuron ' + n + ': screen 1, input neuron ' + n;
    }
    if (layer === 'middle') {
      return n === kMiddleWithBias ? 'The middle bias neuron, always 1: screen 5 adds its weights'
                                   : 'Middle neuron ' + n + ': screen 4, middle neuron ' + n;
    }
    return 'Output neuron ' + n + ': screen 5, output neuron ' + n;
  }

  function neuron(layer, n, x, y, bias) {
    var group = make('g', { class: 'neuron', 'data-layer': layer, 'data-neuron': n, tabindex: 0 }, svg);
    var circle = make(bias ? 'rect' : 'circle', bias ? { x: x - 10, y: y - 10, width: 20, height: 20 }
                                                     : { cx: x, cy: y, r: 11 }, group);
    circle.setAttribute('stroke', '#aaa');
    circle.setAttribute('fill', '#333');
    var title = make('title', {}, group);
    title.textContent = explanation(layer, n);
    var say = function () {
      hinted = { layer: layer, n: n };
      showHint();
    };
    group.addEventListener('pointerenter', say);
    group.addEventListener('click', say);
    group.addEventListener('focus', say);
    neurons[layer][n] = circle;
  }

  function showHint() {
    if (hinted) hint.textContent = explanation(hinted.layer, hinted.n) + valueText(hinted.layer, hinted.n);
  }

  function valueText(layer, n) {
    if (!shown || shown[kAwaiting]) return '';
    var at = { input: kInputTransfer, middle: kMiddleTransfer, output: kOutputTransfer }[layer];
    return ' (transfer value ' + shown[at + n - 1].toFixed(5) + ')';
  }

  function label(x, y, anchor) {
    return make('text', { x: x, y: y + 4, 'text-anchor': anchor, fill: '#ccc', 'font-size': 12 }, svg);
  }

  function build(container) {
    var figure = document.createElement('figure');
    figure.id = 'network';
    figure.style.margin = '0';
    svg = make('svg', { viewBox: '0 0 ' + kWidth + ' ' + kHeight, width: kWidth, height: kHeight,
                        role: 'img', 'aria-label': 'The network' });
    // Larger on a projector's wide window, never wider than a phone's.
    svg.style.width = 'min(' + kWidth * 1.5 + 'px, max(' + kWidth + 'px, 30vw))';
    svg.style.maxWidth = '100%';
    svg.style.height = 'auto';
    figure.appendChild(svg);
    var position = function (layer, n) {
      var count = { input: kInputs, middle: kMiddleWithBias, output: kOutputs }[layer];
      return { x: kColumnX[['input', 'middle', 'output'].indexOf(layer)], y: yOf(n, count) };
    };
    // Lines first, so that the neurons are drawn over them.
    for (var i = 1; i <= kInputs; ++i) {
      for (var m = 1; m <= kMiddle; ++m) {
        var from = position('input', i), to = position('middle', m);
        inputWeights.push(make('line', { x1: from.x, y1: from.y, x2: to.x, y2: to.y, class: 'weight',
                                         'data-from': 'input ' + i, 'data-to': 'middle ' + m }, svg));
      }
    }
    for (var mm = 1; mm <= kMiddleWithBias; ++mm) {
      for (var o = 1; o <= kOutputs; ++o) {
        var start = position('middle', mm), end = position('output', o);
        outputWeights.push(make('line', { x1: start.x, y1: start.y, x2: end.x, y2: end.y, class: 'weight',
                                          'data-from': 'middle ' + mm, 'data-to': 'output ' + o }, svg));
      }
    }
    for (var a = 1; a <= kInputs; ++a) {
      var p = position('input', a);
      neuron('input', a, p.x, p.y, a === kInputs);
      inputLabels[a] = label(p.x - 18, p.y, 'end');
    }
    for (var b = 1; b <= kMiddleWithBias; ++b) {
      var q = position('middle', b);
      neuron('middle', b, q.x, q.y, b === kMiddleWithBias);
    }
    for (var c = 1; c <= kOutputs; ++c) {
      var r = position('output', c);
      neuron('output', c, r.x, r.y, false);
      targetLabels[c] = label(r.x + 18, r.y, 'start');
    }
    var heads = [['INPUTS', kColumnX[0]], ['MIDDLE', kColumnX[1]], ['OUTPUTS, TARGETS', kColumnX[2] + 10]];
    heads.forEach(function (head) { label(head[1], 14, 'middle').textContent = head[0]; });
    caption = document.createElement('figcaption');
    scale = document.createElement('p');
    scale.id = 'network-scale';
    hint = document.createElement('p');
    hint.id = 'network-hint';
    hint.textContent = 'Point at or tap a neuron to see which screen explains it.';
    figure.appendChild(caption);
    figure.appendChild(scale);
    figure.appendChild(hint);
    container.appendChild(figure);
  }

  function set(node, name, value) {
    value = String(value);
    if (node.getAttribute(name) !== value) node.setAttribute(name, value);
  }

  // The layer's lines, from its weights in the state; the largest weight's size.
  function drawLayer(lines, state, at) {
    var weights = Array.from(state.subarray(at, at + lines.length));
    var largest = largestOf(weights);
    lines.forEach(function (line, n) {
      set(line, 'stroke', colourOf(weights[n]));
      set(line, 'stroke-width', widthOf(weights[n], largest));
      line.dataset.weight = weights[n];
    });
    return largest;
  }

  // The pattern's colour: the output its target names.
  function colourOfPattern(state) {
    var targets = Array.from(state.subarray(kTarget, kTarget + kOutputs));
    var named = targets.indexOf(1);
    return named >= 0 ? ' (' + kColours[named] + ')' : '';
  }

  function draw(state) {
    if (!state || state.length <= kOutputWeight) return;
    shown = state;
    var largestIn = drawLayer(inputWeights, state, kInputWeight);
    var largestOut = drawLayer(outputWeights, state, kOutputWeight);
    scale.textContent = 'The widest line of a layer is its largest weight: ' + largestIn.toFixed(2) +
                        ' from the inputs, ' + largestOut.toFixed(2) + ' to the outputs.';
    var stepped = !state[kAwaiting];
    var fill = function (layer, count, at) {
      for (var n = 1; n <= count; ++n) {
        set(neurons[layer][n], 'fill', stepped ? fillOf(state[at + n - 1]) : '#333');
        set(neurons[layer][n], 'data-transfer', stepped ? state[at + n - 1] : '');
      }
    };
    fill('input', kInputs, kInputTransfer);
    fill('middle', kMiddleWithBias, kMiddleTransfer);
    fill('output', kOutputs, kOutputTransfer);
    for (var i = 1; i <= kInputs; ++i) {
      var name = i === kInputs ? 'bias' : kColours[i - 1];
      inputLabels[i].textContent = name + (stepped ? ' ' + state[kInputTransfer + i - 1].toFixed(0) : '');
    }
    for (var o = 1; o <= kOutputs; ++o)
      targetLabels[o].textContent = (stepped ? state[kTarget + o - 1].toFixed(0) + ' ' : '') + kColours[o - 1];
    caption.textContent = stepped ? 'Pattern ' + state[kPattern] + colourOfPattern(state) + ' of cycle ' + state[kCycle]
                                  : 'No pattern step yet: the weights as set';
    showHint();
  }

  return { build: build, draw: draw, widthOf: widthOf };
})();
