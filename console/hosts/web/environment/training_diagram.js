// The network that train is training, drawn beside the screen as ORVALE2's is: the inputs, the
// middle neurons and the outputs (the first record fed forward), each connection blue for a
// positive weight and red for a negative one, as thick as the weight is large; each neuron filled
// from black (transfer value 0) to white (1). A layer too large for its neurons to fit is drawn as
// a band, a row of it a neuron. Under it, the average and the largest error of every cycle.
// train sends what it draws at each frame (web/training_state.cpp in environment/train).
var TrainingDiagram = (function () {
  'use strict';

  var kLargestDrawnAsNeurons = 24;
  var kMargin = 12;
  var kAverageColour = '#ffff55', kLargestColour = '#ff5555';

  var network = null;   // { shape: [I, H, O], values: [inputs, middle, outputs], weights: [middle, output] }
  var averages = [], largest = [];
  var firstCycle = 0, lastCycle = -1;

  function element(id) { return document.getElementById(id); }

  // Reads train's floats (see training_state.cpp); false when they are not train's.
  function take(state) {
    if (!state || state.length < 6) return false;
    var I = state[0], H = state[1], O = state[2], cycle = state[3], cycles = state[4], withWeights = state[5] === 1;
    var at = 6;
    function next(count) {
      var part = state.slice(at, at + count);
      at += count;
      return part;
    }
    var shape = [I, H, O];
    var sameRun = network && network.shape.join() === shape.join() && cycle >= lastCycle;
    if (!sameRun) {
      network = { shape: shape, values: null, weights: null };
      averages = [];
      largest = [];
      firstCycle = cycle - cycles + 1;
    }
    network.values = [next(I + 1), next(H + 1), next(O)];
    if (withWeights) network.weights = [next((I + 1) * H), next((H + 1) * O)];
    for (var c = 0; c < cycles; ++c) {
      var pair = next(2);
      averages.push(pair[0]);
      largest.push(pair[1]);
    }
    lastCycle = cycle;
    return at === state.length;
  }

  // Where each neuron of a column of `count` stands: its middle and its height.
  function placesOf(count, top, height) {
    var places = [];
    var step = height / count;
    for (var n = 0; n < count; ++n) places.push({ y: top + step * (n + 0.5), height: step });
    return places;
  }

  function fill(value) {
    var level = Math.round(Math.max(0, Math.min(1, value)) * 255);
    return 'rgb(' + level + ',' + level + ',' + level + ')';
  }

  // The canvas's drawing context, the canvas painted black to draw on afresh.
  function blackened(canvas) {
    var context = canvas.getContext('2d');
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    return context;
  }

  function drawNetwork() {
    var canvas = element('training-network');
    var context = blackened(canvas);
    var width = canvas.width, height = canvas.height;
    var columns = [kMargin + 20, width / 2, width - kMargin - 20];
    var counts = [network.shape[0] + 1, network.shape[1] + 1, network.shape[2]];
    var places = counts.map(function (count) { return placesOf(count, kMargin, height - 2 * kMargin); });
    if (network.weights) {
      [0, 1].forEach(function (layer) {
        var from = places[layer], to = places[layer + 1];
        var toCount = layer === 0 ? network.shape[1] : network.shape[2];
        var many = from.length * toCount > kLargestDrawnAsNeurons * kLargestDrawnAsNeurons;
        var weights = network.weights[layer];
        for (var f = 0; f < from.length; ++f) {
          for (var t = 0; t < toCount; ++t) {
            var weight = weights[f * toCount + t];
            context.strokeStyle = weight >= 0 ? '#5555ff' : '#ff5555';
            // As thick as the weight is large, to a quarter, up to 8; many lines thin and faint.
            context.lineWidth = many ? 1 : Math.min(8, Math.max(0.5, Math.abs(weight) * 4));
            context.globalAlpha = many ? Math.min(1, Math.abs(weight)) * 0.5 : 1;
            context.beginPath();
            context.moveTo(columns[layer], from[f].y);
            context.lineTo(columns[layer + 1], to[t].y);
            context.stroke();
          }
        }
      });
      context.globalAlpha = 1;
    }
    places.forEach(function (column, layer) {
      var values = network.values[layer];
      var asBand = column.length > kLargestDrawnAsNeurons;
      column.forEach(function (place, n) {
        context.fillStyle = fill(values[n]);
        if (asBand) {
          context.fillRect(columns[layer] - 8, place.y - place.height / 2, 16, Math.max(1, place.height));
          return;
        }
        var radius = Math.max(3, Math.min(10, place.height / 2 - 1));
        context.beginPath();
        context.arc(columns[layer], place.y, radius, 0, 2 * Math.PI);
        context.fill();
        context.strokeStyle = '#aaa';
        context.lineWidth = 1;
        context.stroke();
      });
    });
  }

  // Both errors of every cycle; a pixel column where many cycles meet shows the largest of them.
  function drawErrors() {
    var canvas = element('training-errors');
    var context = blackened(canvas);
    var width = canvas.width, height = canvas.height;
    var top = Math.max(1e-9, Math.max.apply(null, largest.concat(averages, [0])));
    var left = 36, bottom = height - 18, plotWidth = width - left - 8, plotHeight = bottom - 8;
    context.strokeStyle = '#555';
    context.strokeRect(left, 8, plotWidth, plotHeight);
    context.fillStyle = '#aaa';
    context.font = '11px sans-serif';
    context.fillText(top.toPrecision(3) + ' %', 2, 16);
    context.fillText('0', left - 10, bottom);
    context.fillText('cycle ' + firstCycle, left, height - 4);
    var lastText = 'cycle ' + lastCycle;
    context.fillText(lastText, width - 8 - context.measureText(lastText).width, height - 4);
    [[largest, kLargestColour], [averages, kAverageColour]].forEach(function (series) {
      var values = series[0];
      if (values.length === 0) return;
      context.strokeStyle = series[1];
      context.lineWidth = 1;
      context.beginPath();
      var columns = Math.min(values.length, plotWidth);
      for (var x = 0; x < columns; ++x) {
        var from = Math.floor(x * values.length / columns), to = Math.max(from + 1, Math.floor((x + 1) * values.length / columns));
        var most = Math.max.apply(null, values.slice(from, to));
        var px = left + (columns === 1 ? 0 : x * plotWidth / (columns - 1)), py = bottom - most / top * plotHeight;
        if (x === 0) context.moveTo(px, py);
        else context.lineTo(px, py);
      }
      context.stroke();
    });
    element('training-numbers').textContent = 'cycle ' + lastCycle + ': average error ' +
      averages[averages.length - 1].toFixed(2) + ' %, largest ' + largest[largest.length - 1].toFixed(2) + ' %';
  }

  function onScreen(frame) {
    if (!take(frame.state)) return;
    element('training').hidden = false;
    drawNetwork();
    if (averages.length > 0) drawErrors();
  }

  WebPage.onScreen(onScreen);

  return {
    // What is drawn, for the tests: the shape, the cycles plotted and the last cycle.
    drawn: function () {
      return network ? { shape: network.shape, cycles: averages.length, lastCycle: lastCycle, firstCycle: firstCycle } : null;
    },
  };
})();
