// The page of a full-screen program of the suite: the text screen as text (25 rows of 80 cells),
// the graphics page on a canvas under it, the PC's keys (from the keyboard or the touch keys),
// and the program's files kept in the browser's IndexedDB. The program runs in a Web Worker
// (worker.js, web.cpp) and shares a channel with the page (channel.js); the markup is page.html.
var WebPage = (function () {
  'use strict';

  var kRows = 25;
  var kColumns = 80;
  var kCellBytes = 2;  // character, attribute
  var kFullBlock = 219;
  var kHorizontalLines = [196, 205];  // single and double
  var kPageWidth = 640;
  var kPageHeight = 200;
  var kStore = 'files';
  var kSmallestFittedFont = 12;  // pixels

  // The PC's extended keys: a 0, then the scan code.
  var kExtended = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
    PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  };
  var kPlain = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };

  // The sixteen colours of the PC's colour adapter.
  var kPalette = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
                  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];

  var parameters = new URLSearchParams(location.search);
  var monochrome = parameters.has('mono');
  var screen, rowBox, canvas, rows = [];
  var shownCells = new Uint8Array(kRows * kColumns * kCellBytes);
  var shownValid = false;
  var shownGraphics = false;
  var image = null;
  var glyphs = [];
  var classOfAttribute = [];
  var solidClassOfAttribute = [];  // for the full block, its cell filled in its colour
  var cp437Of = new Map();
  var cellEms = 0.6, rowEms = 1.165;
  var lineStyle = null;
  var running = false;
  var worker = null;
  var channel = null;
  var listeners = { screen: [], message: [] };

  var database = null;
  var filesRead = null;  // the promise of the kept files, read once
  var stored = new Map();  // name -> bytes, as the database holds them
  var writes = Promise.resolve();
  var uploads = [];
  var uploadResults = { taken: [], refused: [] };

  function element(id) { return document.getElementById(id); }

  function notice(text) { element('notice').textContent = text; }

  // ----- The screen ------------------------------------------------------------------------

  function buildScreen() {
    screen = element('screen');
    rowBox = element('rows');
    canvas = element('page');
    var blank = ' '.repeat(kColumns);
    for (var r = 0; r < kRows; ++r) {
      var row = document.createElement('div');
      row.className = 'row';
      row.textContent = blank;
      rowBox.appendChild(row);
      rows.push(row);
    }
    screen.classList.toggle('mono', monochrome);
    measureFont();
    window.addEventListener('resize', fitToWindow);
    screen.focus();
  }

  // The font's advance and the height of its block characters, in ems.
  function measureFont() {
    var probe = document.createElement('span');
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;font-size:100px;line-height:normal';
    probe.textContent = '\u2588'.repeat(kColumns);
    screen.appendChild(probe);
    var box = probe.getBoundingClientRect();
    probe.remove();
    if (box.width > 0) cellEms = box.width / kColumns / 100;
    if (box.height > 0) rowEms = box.height / 100;
  }

  // The largest cells for which 80 x 25 fit the window's width and, with the controls under the
  // screen, its height, each cell a whole number of the screen's pixels wide and its row a whole
  // number high (a little lower than the glyphs, which the row cuts off): block and line
  // characters meet with no seam between them. What goes beside the screen stays there while the
  // screen keeps cells of 8 pixels, and goes under the controls where it would not. A window too
  // low for the screen's text to keep kSmallestFittedFont pixels (a phone held sideways) has the
  // screen fill its width, the controls below.
  function fitToWindow() {
    var ratio = window.devicePixelRatio || 1;
    var width = document.documentElement.clientWidth - 16;
    var besideWidth = element('beside').getBoundingClientRect().width + 16;
    var wide = width - besideWidth >= kColumns * 8;
    document.body.classList.toggle('stacked', !wide);
    if (wide) width -= besideWidth;
    var others = 0;
    Array.from(document.body.children).forEach(function (child) {
      if (child.id !== 'classroom' && child.tagName !== 'SCRIPT') others += child.offsetHeight;
    });
    var height = window.innerHeight - others - 16;
    var cellWidth = width / kColumns;
    var fittedCellWidth = height / kRows / rowEms * cellEms;
    if (fittedCellWidth / cellEms >= kSmallestFittedFont) cellWidth = Math.min(cellWidth, fittedCellWidth);
    var cellPixels = Math.max(3, Math.floor(cellWidth * ratio));
    var fontSize = cellPixels / ratio / cellEms;
    document.documentElement.style.setProperty('--screen-font', fontSize + 'px');
    var rowHeight = Math.floor(fontSize * rowEms * ratio) / ratio;
    screen.style.fontSize = fontSize + 'px';
    drawHorizontalLines(cellPixels, Math.floor(fontSize * rowEms * ratio), fontSize * ratio, ratio);
    rowBox.style.width = kColumns * cellPixels / ratio + 'px';
    rows.forEach(function (row) {
      row.style.height = rowHeight + 'px';
      row.style.lineHeight = rowHeight + 'px';
    });
  }

  // The rules that draw the horizontal lines as backgrounds: the rows of pixels where the font
  // draws the glyph in a cell, found by drawing it as the row places it (its baseline below
  // half the leading and the font's rounded ascent).
  function drawHorizontalLines(cellPixels, rowPixels, fontPixels, ratio) {
    var board = document.createElement('canvas');
    board.width = cellPixels;
    board.height = rowPixels;
    var context = board.getContext('2d', { willReadFrequently: true });
    context.font = fontPixels + 'px ' + getComputedStyle(screen).fontFamily;
    var rules = kHorizontalLines.map(function (code) {
      var glyph = String.fromCodePoint(code === 196 ? 0x2500 : 0x2550);
      var metrics = context.measureText(glyph);
      var ascent = Math.round(metrics.fontBoundingBoxAscent), descent = Math.round(metrics.fontBoundingBoxDescent);
      context.clearRect(0, 0, cellPixels, rowPixels);
      context.fillText(glyph, 0, ascent + Math.floor((rowPixels - ascent - descent) / 2));
      var column = context.getImageData(Math.floor(cellPixels / 2), 0, 1, rowPixels).data;
      var stops = [];
      for (var y = 0; y < rowPixels; ++y) {
        var inside = column[y * 4 + 3] >= 128, before = y > 0 && column[(y - 1) * 4 + 3] >= 128;
        if (inside === before) continue;
        var at = y / ratio + 'px';
        stops.push(inside ? 'transparent ' + at + ',currentColor ' + at : 'currentColor ' + at + ',transparent ' + at);
      }
      if (stops.length % 2 === 1) stops.push('currentColor ' + rowPixels / ratio + 'px,transparent ' + rowPixels / ratio + 'px');
      return '.h' + code + '{-webkit-text-fill-color:transparent;background-image:linear-gradient(to bottom,' +
             (stops.length ? stops.join(',') : 'transparent,transparent') + ')}';
    });
    if (!lineStyle) {
      lineStyle = document.createElement('style');
      document.head.appendChild(lineStyle);
    }
    lineStyle.textContent = rules.join('\n');
  }

  // The monochrome adapter shows light on dark, bright for the bright colours, reverse where
  // the background is lit, and nothing where both are black.
  function attributeShown(attribute) {
    if (!monochrome) return attribute;
    var foreground = attribute & 0x0F, background = (attribute >> 4) & 0x07, blink = attribute & 0x80;
    if (foreground === 0 && background === 0) return blink;
    if (foreground === 0) return blink | 0x70;
    return blink | (foreground >= 8 ? 0x0F : 0x07);
  }

  function makeClasses() {
    for (var a = 0; a < 256; ++a) {
      var shown = attributeShown(a);
      classOfAttribute.push('f' + (shown & 0x0F) + ' b' + ((shown >> 4) & 0x07) + (shown & 0x80 ? ' k' : ''));
      solidClassOfAttribute.push(classOfAttribute[a] + ' s' + (shown & 0x0F));
    }
    var style = document.createElement('style');
    var rules = [];
    for (var c = 0; c < 16; ++c) rules.push('.f' + c + '{color:' + kPalette[c] + '}');
    for (var b = 0; b < 8; ++b) rules.push('.b' + b + '{background-color:' + kPalette[b] + '}');
    for (var f = 0; f < 16; ++f) rules.push('.s' + f + '{background-color:' + kPalette[f] + ';color:transparent}');
    style.textContent = rules.join('\n');
    document.head.appendChild(style);
  }

  // A row is one span a run of cells of one look. A row whose runs keep their looks (the live
  // training screen's) changes only its texts, which is cheaper for the browser to lay out.
  function renderRow(r, heap, base, graphics) {
    var kinds = [], texts = [];
    var text = '', kind = null;
    for (var c = 0; c < kColumns; ++c) {
      var at = base + c * kCellBytes;
      var character = heap[at];
      // Text on the graphics page is drawn in the page's colour over its pixels.
      // A run of full blocks is its background in their colour, the glyphs (kept for copying)
      // not drawn: glyphs side by side leave faint seams.
      var k = graphics ? 'g' : (character === kFullBlock ? solidClassOfAttribute : classOfAttribute)[heap[at + 1]];
      // A run of horizontal lines is drawn as its background, in the rows of pixels the font
      // draws them in (fitToWindow): glyphs side by side leave seams there too.
      if (!graphics && kHorizontalLines.indexOf(character) >= 0) k += ' h' + character;
      if (k !== kind) {
        if (kind !== null) {
          kinds.push(kind);
          texts.push(text);
        }
        kind = k;
        text = '';
      }
      text += glyphs[character];
    }
    kinds.push(kind);
    texts.push(text);
    var spans = rows[r].children;
    var same = spans.length === kinds.length;
    for (var i = 0; same && i < kinds.length; ++i) same = spans[i].className === kinds[i];
    if (same) {
      for (var j = 0; j < texts.length; ++j) if (spans[j].firstChild.data !== texts[j]) spans[j].firstChild.data = texts[j];
      return;
    }
    var fresh = kinds.map(function (name, n) { return span(name, texts[n]); });
    rows[r].replaceChildren.apply(rows[r], fresh);
  }

  function span(kind, text) {
    var s = document.createElement('span');
    s.className = kind;
    s.textContent = text;
    return s;
  }

  function drawPage(pixels) {
    if (!image) image = canvas.getContext('2d').createImageData(kPageWidth, kPageHeight);
    var words = new Uint32Array(image.data.buffer);
    for (var i = 0; i < kPageWidth * kPageHeight; ++i) words[i] = pixels[i] ? 0xFFFFFFFF : 0xFF000000;
    canvas.getContext('2d').putImageData(image, 0, 0);
  }


  function rowText(r) { return rows[r - 1].textContent; }

  function show(frame) {
    var cells = frame.cells;
    var graphics = frame.mode === 2;
    if (graphics !== shownGraphics) {
      screen.classList.toggle('graphics', graphics);
      // The text screen has no page: the next page starts blank, as the model's does.
      if (!graphics) canvas.getContext('2d').clearRect(0, 0, kPageWidth, kPageHeight);
      shownGraphics = graphics;
      shownValid = false;
    }
    var rowBytes = kColumns * kCellBytes;
    for (var r = 0; r < kRows; ++r) {
      var base = r * rowBytes;
      var same = shownValid;
      for (var i = 0; same && i < rowBytes; ++i) same = cells[base + i] === shownCells[base + i];
      if (same) continue;
      shownCells.set(cells.subarray(base, base + rowBytes), base);
      renderRow(r, cells, base, graphics);
    }
    shownValid = true;
    if (graphics && frame.pixels) drawPage(frame.pixels);
    // The PC keeps its cursor off while a program runs (the programs draw their own); the page
    // says where it is.
    screen.dataset.cursor = frame.cursorRow + ',' + frame.cursorColumn;
    listeners.screen.forEach(function (listener) { listener(frame); });
  }

  // ----- Keys ------------------------------------------------------------------------------

  // The bytes the PC gives for a key, or null when the key is the browser's.
  function pcKey(event) {
    if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return null;
    if (event.key === 'Tab' && event.shiftKey) return [0, 15];
    return bytesOfKey(event.key);
  }

  // The bytes of a key named as KeyboardEvent.key names it ("Enter", "F1", "x"), or null.
  function bytesOfKey(key) {
    if (kPlain[key] !== undefined) return [kPlain[key]];
    if (kExtended[key] !== undefined) return [0, kExtended[key]];
    var characters = Array.from(key);
    if (characters.length !== 1) return null;
    var code = characters[0].codePointAt(0);
    if (code >= 32 && code < 127) return [code];
    var pc = cp437Of.get(code);
    return pc === undefined ? null : [pc];
  }

  // Types the bytes of a key into the channel and wakes the program; false when the program is
  // not running or its keys are not taken (the PC beeps at a full buffer).
  function type(bytes) {
    if (!running || !bytes) return false;
    var words = channel.words;
    var written = Atomics.load(words, channel.kKeysWritten) >>> 0;
    for (var i = 0; i < bytes.length; ++i) channel.keys[(written + i) % channel.kKeyRing] = bytes[i];
    Atomics.store(words, channel.kKeysWritten, (written + bytes.length) | 0);
    ring();
    return true;
  }

  function ring() {
    Atomics.add(channel.words, channel.kBell, 1);
    Atomics.notify(channel.words, channel.kBell);
  }

  function onKeyDown(event) {
    if (event.target.closest && event.target.closest('.controls')) return;
    var bytes = pcKey(event);
    if (!bytes) return;
    event.preventDefault();
    type(bytes);
  }

  // ----- The program -----------------------------------------------------------------------

  function begin(message) {
    monochrome = message.monochrome;
    // A program that another one started finds the page as that one left it.
    if (glyphs.length === 0) {
      message.unicode.forEach(function (character, code) {
        glyphs.push(String.fromCodePoint(character));
        if (code > 0 && !cp437Of.has(character)) cp437Of.set(character, code);
      });
      makeClasses();
    }
    screen.classList.toggle('mono', monochrome);
    running = true;
    screen.dataset.state = 'running';
  }

  function end() {
    running = false;
    screen.dataset.state = 'ended';
    notice(document.title + ' has ended. Reload the page to start it again.');
  }

  function onMessage(event) {
    var message = event.data;
    if (message.type === 'screen') show(message);
    else if (message.type === 'files') keepFiles(message.puts, message.deletes);
    else if (message.type === 'uploaded') uploaded(message);
    else if (message.type === 'begin') begin(message);
    else if (message.type === 'end') end();
    else if (message.type === 'abort') {
      running = false;
      notice('The program stopped: ' + message.what);
    }
    listeners.message.forEach(function (listener) { listener(message); });
  }

  // The program (its script, built for a worker) with the files the browser kept, the page's
  // monochrome switch and the given arguments; `more` is handed to the worker with them (the
  // suite's programs, the screen the program before left). A program started in the place of
  // another keeps its keys.
  function startProgram(programScript, programArguments, more) {
    programArguments = (monochrome ? ['--mono'] : []).concat(programArguments || []);
    if (!self.crossOriginIsolated) {
      notice('The program needs a page served with cross-origin isolation (bash scripts/serve-web serves it so).');
      return;
    }
    channel = channel || WebChannel();
    filesRead = filesRead || readFiles();
    filesRead.then(function () {
      var files = stored;
      if (worker) worker.terminate();
      worker = new Worker(programScript + '#' + encodeURIComponent(JSON.stringify(programArguments)));
      worker.onmessage = onMessage;
      worker.onerror = function (event) { notice('The program stopped: ' + event.message); };
      var list = [];
      files.forEach(function (bytes, name) { list.push([name, bytes]); });
      worker.postMessage(Object.assign({ channel: channel.buffer, files: list }, more));
    });
  }

  // ----- Files -----------------------------------------------------------------------------

  function databaseName() { return 'files of ' + location.pathname; }

  function openDatabase() {
    return new Promise(function (resolve) {
      var request;
      try {
        request = indexedDB.open(databaseName(), 1);
      } catch (e) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = function () { request.result.createObjectStore(kStore); };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { resolve(null); };
    });
  }

  function readStoredFiles(db) {
    return new Promise(function (resolve, reject) {
      var files = new Map();
      var cursor = db.transaction(kStore, 'readonly').objectStore(kStore).openCursor();
      cursor.onsuccess = function () {
        var at = cursor.result;
        if (!at) {
          resolve(files);
          return;
        }
        if (typeof at.key === 'string' && at.value instanceof Uint8Array) files.set(at.key, at.value);
        at.continue();
      };
      cursor.onerror = function () { reject(cursor.error); };
    });
  }

  // The files the browser kept, for the program's folder.
  function readFiles() {
    return openDatabase()
      .then(function (db) {
        database = db;
        if (!db) notice('This browser keeps no files: they last until the page is closed.');
        return db ? readStoredFiles(db) : new Map();
      })
      .then(function (files) {
        stored = files;
        return files;
      })
      .catch(function (error) {
        notice('The files kept in this browser cannot be read: ' + error);
        return new Map();
      })
      .finally(function () { listFiles(); });
  }

  // Keeps the files the program changed, all in one transaction, so that files written together
  // (STATUS and WEIGHTS) are kept together; transactions follow each other in the program's order.
  function keepFiles(puts, deletes) {
    puts.forEach(function (put) { stored.set(put[0], put[1]); });
    deletes.forEach(function (name) { stored.delete(name); });
    listFiles();
    if (!database) return;
    writes = writes.then(function () {
      return new Promise(function (resolve) {
        var transaction = database.transaction(kStore, 'readwrite');
        var store = transaction.objectStore(kStore);
        puts.forEach(function (put) { store.put(put[1], put[0]); });
        deletes.forEach(function (name) { store.delete(name); });
        transaction.oncomplete = resolve;
        transaction.onabort = function () {
          notice('The browser did not keep the files: ' + transaction.error);
          resolve();
        };
      });
    });
  }

  function listFiles() {
    var list = element('file-list');
    var items = [];
    Array.from(stored.keys()).sort().forEach(function (name) {
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.href = '#';
      link.textContent = name;
      link.addEventListener('click', function (event) {
        event.preventDefault();
        download(name);
      });
      item.appendChild(link);
      item.appendChild(document.createTextNode(' ' + stored.get(name).length + ' bytes'));
      items.push(item);
    });
    list.replaceChildren.apply(list, items);
    element('file-count').textContent = String(items.length);
  }

  function download(name) {
    var bytes = stored.get(name);
    if (!bytes) {
      notice(name + ' is not there any more.');
      return;
    }
    var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  function acceptableName(name) {
    return name.length > 0 && new TextEncoder().encode(name).length <= channel.kLongestName &&
           name !== '.' && name !== '..' && !/[\/\\\0]/.test(name);
  }

  // Each file goes through the channel's mailbox, one at a time; the program takes it at its
  // next look for keys.
  function upload(files) {
    if (!running) {
      notice('Files can be uploaded while the program runs.');
      return;
    }
    var refused = [];
    var reads = Array.from(files).map(function (file) {
      if (!acceptableName(file.name)) {
        refused.push(file.name + ' (not a plain file name)');
        return null;
      }
      if (file.size > channel.kLargestUpload) {
        refused.push(file.name + ' (larger than 1 MB)');
        return null;
      }
      return file.arrayBuffer().then(function (contents) {
        uploads.push({ name: file.name, contents: new Uint8Array(contents) });
      }, function () { refused.push(file.name + ' (cannot be read)'); });
    });
    Promise.all(reads).then(function () {
      uploadResults = { taken: [], refused: refused };
      sendNextUpload();
      screen.focus();
    });
  }

  function sendNextUpload() {
    var next = uploads.shift();
    if (!next) {
      var text = uploadResults.taken.length ? 'Uploaded ' + uploadResults.taken.join(', ') + '.' : '';
      if (uploadResults.refused.length) text += (text ? ' ' : '') + 'Not uploaded: ' + uploadResults.refused.join(', ') + '.';
      notice(text);
      return;
    }
    var name = new TextEncoder().encode(next.name);
    channel.name.set(name);
    channel.contents.set(next.contents);
    channel.words[channel.kNameLength] = name.length;
    channel.words[channel.kContentsLength] = next.contents.length;
    Atomics.store(channel.words, channel.kMailbox, 1);
    ring();
  }

  function uploaded(message) {
    (message.taken ? uploadResults.taken : uploadResults.refused).push(message.name + (message.taken ? '' : ' (cannot be written)'));
    sendNextUpload();
  }

  // ----- Start -----------------------------------------------------------------------------

  function setUpControls() {
    var mono = element('mono');
    mono.checked = monochrome;
    mono.addEventListener('change', function () {
      // The adapter is read once at start: the program starts again with the other one.
      restartWith('mono', mono.checked ? '' : null).then(function (restarting) {
        if (!restarting) mono.checked = !mono.checked;
      });
    });
    element('upload').addEventListener('change', function () {
      upload(this.files);
      this.value = '';
    });
    document.addEventListener('keydown', onKeyDown);
  }

  // A question in the notice with two answers, as a promise of true for the first, the one that
  // acts.
  function ask(question, yes, no) {
    return new Promise(function (resolve) {
      var box = element('notice');
      var answer = function (text, value) {
        var button = document.createElement('button');
        button.textContent = text;
        button.className = 'answer';
        button.addEventListener('click', function () {
          box.replaceChildren();
          screen.focus();
          resolve(value);
        });
        return button;
      };
      box.replaceChildren(document.createTextNode(question + ' '), answer(yes, true), document.createTextNode(' '),
                          answer(no, false));
      // A key meant for the program takes the answer that changes nothing.
      box.querySelectorAll('button')[1].focus();
    });
  }

  // What must happen before the program starts again with a parameter (the page's program may ask,
  // or finish what it does): a promise of false when it is not to start again.
  var beforeRestart = function () { return Promise.resolve(true); };

  // The files the program changed, sent now, and kept by the browser.
  function filesKept() {
    if (!running) return writes;
    var sent = new Promise(function (resolve) {
      var done = function (event) {
        if (event.data.type !== 'files sent') return;
        worker.removeEventListener('message', done);
        resolve();
      };
      worker.addEventListener('message', done);
      Atomics.store(channel.words, channel.kFilesCalledFor, 1);
      ring();
      setTimeout(resolve, 2000);  // a program that does not look for keys any more
    });
    return sent.then(function () { return writes; });
  }

  // The program started again with one parameter of the page's address set (null: removed), once
  // beforeRestart agrees and the files are kept; the address is the link to hand out. A promise
  // of whether it starts again.
  function restartWith(name, value) {
    return beforeRestart(name, value).then(function (agreed) {
      if (!agreed) return false;
      return filesKept().then(function () {
        location.search = queryWith(name, value);
        return true;
      });
    });
  }

  // The page's query with one parameter set (null: removed); a switch (the empty value) without
  // its "=".
  function queryWith(name, value) {
    var next = new URLSearchParams(location.search);
    if (value === null) next.delete(name);
    else next.set(name, value);
    var query = next.toString().replace(/=(&|$)/g, '$1');
    return query ? '?' + query : '';
  }

  buildScreen();
  setUpControls();
  fitToWindow();

  return {
    start: startProgram,
    type: type,
    bytesOfKey: bytesOfKey,
    rowText: rowText,
    restartWith: restartWith,
    queryWith: queryWith,
    ask: ask,
    notice: notice,
    beforeRestart: function (check) { beforeRestart = check; },
    parameters: parameters,
    onScreen: function (listener) { listeners.screen.push(listener); },
    // Every message of the program's worker, after the page has read it.
    onMessage: function (listener) { listeners.message.push(listener); },
    channel: function () { return channel; },
    // The kept files (name -> bytes), as the page keeps them up to date.
    files: function () {
      filesRead = filesRead || readFiles();
      return filesRead.then(function () { return stored; });
    },
    keepFiles: keepFiles,
    fitToWindow: fitToWindow,
    pcKey: pcKey,
  };
})();
