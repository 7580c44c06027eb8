// The page of a full-screen program of the suite: the text screen as text (25 rows of 80 cells),
// the graphics page on a canvas under it, the PC's keys, and the program's files kept in the
// browser's IndexedDB. The program's side is web.cpp (through library.js); the markup is
// page.html.
var WebPage = (function () {
  'use strict';

  var kRows = 25;
  var kColumns = 80;
  var kCellBytes = 2;  // character, attribute
  var kPageWidth = 640;
  var kPageHeight = 200;
  var kKeyRing = 256;
  var kFolder = '/files';
  var kStore = 'files';
  var kLookInterval = 250;  // milliseconds between looks for files the program changed
  var kLargestUpload = 1 << 20;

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
  var cp437Of = new Map();
  var keyBytes = 0, keyEnds = 0;
  var running = false;

  var resumeChannel = new MessageChannel();
  var resumeQueue = [];
  var waitingForKey = null;

  var database = null;
  var stored = new Map();  // name -> bytes, as the database holds them
  var writing = false;
  var lookAgain = false;
  var lastLook = 0;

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
    window.addEventListener('resize', fitToWindow);
    fitToWindow();
    screen.focus();
  }

  // The font size at which 80 x 25 cells fill the window's width or its height.
  function fitToWindow() {
    var size = parseFloat(getComputedStyle(screen).fontSize);
    var box = rowBox.getBoundingClientRect();
    var controls = element('controls').getBoundingClientRect();
    var width = document.documentElement.clientWidth - 16;
    var height = window.innerHeight - controls.height - 16;
    if (box.width <= 0 || box.height <= 0 || width <= 0 || height <= 0) return;
    var scale = Math.min(width / box.width, height / box.height);
    screen.style.fontSize = Math.max(4, size * scale) + 'px';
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
    }
    var style = document.createElement('style');
    var rules = [];
    for (var c = 0; c < 16; ++c) rules.push('.f' + c + '{color:' + kPalette[c] + '}');
    for (var b = 0; b < 8; ++b) rules.push('.b' + b + '{background-color:' + kPalette[b] + '}');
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
      // Text on the graphics page is drawn in the page's colour over its pixels.
      var k = graphics ? 'g' : classOfAttribute[heap[at + 1]];
      if (k !== kind) {
        if (kind !== null) {
          kinds.push(kind);
          texts.push(text);
        }
        kind = k;
        text = '';
      }
      text += glyphs[heap[at]];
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

  function drawPage(heap, pixels) {
    if (!image) image = canvas.getContext('2d').createImageData(kPageWidth, kPageHeight);
    var words = new Uint32Array(image.data.buffer);
    for (var i = 0; i < kPageWidth * kPageHeight; ++i) words[i] = heap[pixels + i] ? 0xFFFFFFFF : 0xFF000000;
    canvas.getContext('2d').putImageData(image, 0, 0);
  }

  function show(cells, mode, pixels, cursorRow, cursorColumn) {
    var heap = HEAPU8;
    var graphics = mode === 2;
    if (graphics !== shownGraphics) {
      screen.classList.toggle('graphics', graphics);
      // The text screen has no page: the next page starts blank, as the model's does.
      if (!graphics) canvas.getContext('2d').clearRect(0, 0, kPageWidth, kPageHeight);
      shownGraphics = graphics;
      shownValid = false;
    }
    var rowBytes = kColumns * kCellBytes;
    for (var r = 0; r < kRows; ++r) {
      var base = cells + r * rowBytes, mine = r * rowBytes;
      var same = shownValid;
      for (var i = 0; same && i < rowBytes; ++i) same = heap[base + i] === shownCells[mine + i];
      if (same) continue;
      shownCells.set(heap.subarray(base, base + rowBytes), mine);
      renderRow(r, heap, base, graphics);
    }
    shownValid = true;
    if (graphics && pixels) drawPage(heap, pixels);
    // The PC keeps its cursor off while a program runs (the programs draw their own); the page
    // says where it is.
    screen.dataset.cursor = cursorRow + ',' + cursorColumn;
  }

  // ----- Keys ------------------------------------------------------------------------------

  // The bytes the PC gives for a key, or null when the key is the browser's.
  function pcKey(event) {
    if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return null;
    if (event.key === 'Tab' && event.shiftKey) return [0, 15];
    if (kPlain[event.key] !== undefined) return [kPlain[event.key]];
    if (kExtended[event.key] !== undefined) return [0, kExtended[event.key]];
    var characters = Array.from(event.key);
    if (characters.length !== 1) return null;
    var code = characters[0].codePointAt(0);
    if (code >= 32 && code < 127) return [code];
    var pc = cp437Of.get(code);
    return pc === undefined ? null : [pc];
  }

  function onKeyDown(event) {
    if (event.target.closest && event.target.closest('#controls')) return;
    var bytes = pcKey(event);
    if (!bytes) return;
    event.preventDefault();
    if (!running) return;
    var ends = HEAPU32.subarray(keyEnds >> 2, (keyEnds >> 2) + 2);
    if (((ends[1] - ends[0]) >>> 0) + bytes.length > kKeyRing) return;  // the PC beeps
    for (var i = 0; i < bytes.length; ++i) {
      HEAPU8[keyBytes + (ends[1] % kKeyRing)] = bytes[i];
      ends[1] = (ends[1] + 1) >>> 0;
    }
    if (waitingForKey) waitingForKey();
  }

  // ----- The program's turns ---------------------------------------------------------------

  // Resumes the program in a task of its own, after the browser has handled what is waiting.
  resumeChannel.port1.onmessage = function () {
    var resume = resumeQueue.shift();
    if (resume) resume();
  };

  function resumeSoon(resume) {
    resumeQueue.push(resume);
    resumeChannel.port2.postMessage(0);
  }

  function yieldThen(wakeUp) {
    lookForChangedFilesWhenDue();
    resumeSoon(wakeUp);
  }

  function waitThen(milliseconds, wakeUp) {
    lookForChangedFilesWhenDue();
    var done = false;
    var timer = 0;
    var finish = function () {
      if (done) return;
      done = true;
      clearTimeout(timer);
      waitingForKey = null;
      resumeSoon(wakeUp);
    };
    timer = setTimeout(finish, milliseconds);
    waitingForKey = finish;
  }

  function midnightAtTimeOrigin() {
    var now = new Date();
    var seconds = now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
    return seconds - performance.now() / 1000;
  }

  function begin(mono, bytes, ends, unicode) {
    monochrome = mono;
    keyBytes = bytes;
    keyEnds = ends;
    for (var code = 0; code < 256; ++code) {
      var character = HEAPU32[(unicode >> 2) + code];
      glyphs.push(String.fromCodePoint(character));
      if (code > 0 && !cp437Of.has(character)) cp437Of.set(character, code);
    }
    screen.classList.toggle('mono', monochrome);
    makeClasses();
    running = true;
    screen.dataset.state = 'running';
  }

  function end() {
    running = false;
    lookForChangedFiles();
    screen.dataset.state = 'ended';
    notice(document.title + ' has ended. Reload the page to start it again.');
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

  // The program's folder, with the files the browser kept, before the program starts.
  function loadFiles() {
    FS.mkdir(kFolder);
    FS.chdir(kFolder);
    addRunDependency('stored files');
    openDatabase()
      .then(function (db) {
        database = db;
        if (!db) notice('This browser keeps no files: they last until the page is closed.');
        return db ? readStoredFiles(db) : new Map();
      })
      .then(function (files) {
        files.forEach(function (bytes, name) {
          FS.writeFile(kFolder + '/' + name, bytes);
          stored.set(name, bytes);
        });
      })
      .catch(function (error) { notice('The files kept in this browser cannot be read: ' + error); })
      .finally(function () {
        listFiles();
        removeRunDependency('stored files');
      });
  }

  function localFiles() {
    var files = new Map();
    FS.readdir(kFolder).forEach(function (name) {
      var path = kFolder + '/' + name;
      if (name !== '.' && name !== '..' && FS.isFile(FS.stat(path).mode)) files.set(name, FS.readFile(path));
    });
    return files;
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function lookForChangedFilesWhenDue() {
    if (performance.now() - lastLook >= kLookInterval) lookForChangedFiles();
  }

  // Writes the files that differ from what the database holds, all in one transaction, so that
  // files written together (STATUS and WEIGHTS) are kept together.
  function lookForChangedFiles() {
    lastLook = performance.now();
    if (writing) {
      lookAgain = true;
      return;
    }
    var local = localFiles();
    var puts = [], deletes = [];
    local.forEach(function (bytes, name) {
      var old = stored.get(name);
      if (!old || !sameBytes(old, bytes)) puts.push([name, bytes]);
    });
    stored.forEach(function (bytes, name) { if (!local.has(name)) deletes.push(name); });
    if (puts.length === 0 && deletes.length === 0) return;
    listFiles(local);
    if (!database) {
      stored = local;
      return;
    }
    writing = true;
    var transaction = database.transaction(kStore, 'readwrite');
    var store = transaction.objectStore(kStore);
    puts.forEach(function (put) { store.put(put[1], put[0]); });
    deletes.forEach(function (name) { store.delete(name); });
    transaction.oncomplete = function () {
      puts.forEach(function (put) { stored.set(put[0], put[1]); });
      deletes.forEach(function (name) { stored.delete(name); });
      writing = false;
      if (lookAgain) {
        lookAgain = false;
        lookForChangedFiles();
      }
    };
    transaction.onabort = function () {
      writing = false;
      notice('The browser did not keep the files: ' + transaction.error);
    };
  }

  function listFiles(files) {
    files = files || localFiles();
    var list = element('file-list');
    var items = [];
    Array.from(files.keys()).sort().forEach(function (name) {
      var item = document.createElement('li');
      var link = document.createElement('a');
      link.href = '#';
      link.textContent = name;
      link.addEventListener('click', function (event) {
        event.preventDefault();
        download(name);
      });
      item.appendChild(link);
      item.appendChild(document.createTextNode(' ' + files.get(name).length + ' bytes'));
      items.push(item);
    });
    list.replaceChildren.apply(list, items);
    element('file-count').textContent = String(items.length);
  }

  function download(name) {
    var bytes;
    try {
      bytes = FS.readFile(kFolder + '/' + name);
    } catch (e) {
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
    return name.length > 0 && name.length <= 64 && name !== '.' && name !== '..' && !/[\/\\\0]/.test(name);
  }

  function upload(files) {
    var taken = [], refused = [];
    var reads = Array.from(files).map(function (file) {
      if (!acceptableName(file.name)) {
        refused.push(file.name + ' (not a plain file name)');
        return null;
      }
      if (file.size > kLargestUpload) {
        refused.push(file.name + ' (larger than 1 MB)');
        return null;
      }
      return file.arrayBuffer().then(function (contents) {
        FS.writeFile(kFolder + '/' + file.name, new Uint8Array(contents));
        taken.push(file.name);
      }, function () { refused.push(file.name + ' (cannot be read)'); });
    });
    Promise.all(reads).then(function () {
      var text = taken.length ? 'Uploaded ' + taken.join(', ') + '.' : '';
      if (refused.length) text += (text ? ' ' : '') + 'Not uploaded: ' + refused.join(', ') + '.';
      notice(text);
      lookForChangedFiles();
      listFiles();
      screen.focus();
    });
  }

  // ----- Start -----------------------------------------------------------------------------

  function setUpControls() {
    var mono = element('mono');
    mono.checked = monochrome;
    mono.addEventListener('change', function () {
      // The adapter is read once at start: the program starts again with the other one.
      lookForChangedFiles();
      var next = new URLSearchParams(location.search);
      if (mono.checked) next.set('mono', '');
      else next.delete('mono');
      var query = next.toString().replace(/=(&|$)/g, '$1');
      location.search = query ? '?' + query : '';
    });
    element('upload').addEventListener('change', function () {
      upload(this.files);
      this.value = '';
    });
    document.addEventListener('keydown', onKeyDown);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && running) lookForChangedFiles();
    });
  }

  buildScreen();
  setUpControls();

  return {
    begin: begin,
    show: show,
    yieldThen: yieldThen,
    waitThen: waitThen,
    midnightAtTimeOrigin: midnightAtTimeOrigin,
    end: end,
    loadFiles: loadFiles,
    monochrome: monochrome,
    pcKey: pcKey,
  };
})();

Module['arguments'] = WebPage.monochrome ? ['--mono'] : [];
Module['preRun'] = (Module['preRun'] || []).concat([WebPage.loadFiles]);
Module['onAbort'] = function (what) {
  document.getElementById('notice').textContent = 'The program stopped: ' + what;
};
