// The program's side of the page, in a Web Worker: the page (page.js) sends the program's files
// and the shared channel (channel.js) before the program starts; the program then runs without
// ever returning to the worker's event loop, so it takes keys and uploads from the channel and
// sends the screen and its changed files to the page as messages.
var WebWorker = (function () {
  'use strict';

  var kRows = 25;
  var kColumns = 80;
  var kCellBytes = 2;  // character, attribute
  var kPageWidth = 640;
  var kPageHeight = 200;
  var kFolder = '/files';
  var kLookInterval = 250;  // milliseconds between looks for files the program changed

  var channel = null;
  var keysTaken = 0;
  var posted = new Map();  // name -> bytes, as the page was last told
  var lastLook = 0;

  function post(message, transfer) { self.postMessage(message, transfer || []); }

  function copy(from, length) { return HEAPU8.slice(from, from + length); }

  function begin(monochrome, unicode) {
    var characters = Array.from(HEAPU32.subarray(unicode >> 2, (unicode >> 2) + 256));
    post({ type: 'begin', monochrome: monochrome, unicode: characters });
  }

  // The state of the program the page may draw beside the screen (ORVALE2's network), when the
  // program exports one: web_program_state gives its floats, the first their count.
  function programState() {
    var stateOf = Module['_web_program_state'];
    if (!stateOf) return null;
    var at = stateOf() >> 2;
    return HEAPF32.slice(at + 1, at + 1 + HEAPF32[at]);
  }

  function show(cells, mode, pixels, cursorRow, cursorColumn) {
    var screenCells = copy(cells, kRows * kColumns * kCellBytes);
    var pagePixels = pixels ? copy(pixels, kPageWidth * kPageHeight) : null;
    var state = programState();
    var transfer = [screenCells.buffer];
    if (pagePixels) transfer.push(pagePixels.buffer);
    if (state) transfer.push(state.buffer);
    post({ type: 'screen', cells: screenCells, mode: mode, pixels: pagePixels, cursorRow: cursorRow,
           cursorColumn: cursorColumn, state: state }, transfer);
  }

  function takeKeys(keyBytes, writeEnd, room) {
    takeUpload();
    if (Atomics.exchange(channel.words, channel.kFilesCalledFor, 0) === 1) {
      lookForChangedFiles();
      post({ type: 'files sent' });
    } else {
      lookForChangedFilesWhenDue();
    }
    var written = Atomics.load(channel.words, channel.kKeysWritten) >>> 0;
    // Keys beyond the program's ring are dropped, as the PC beeps at a full buffer.
    for (; keysTaken !== written; keysTaken = (keysTaken + 1) >>> 0) {
      if (room <= 0) continue;
      HEAPU8[keyBytes + (writeEnd % channel.kKeyRing)] = channel.keys[keysTaken % channel.kKeyRing];
      writeEnd = (writeEnd + 1) >>> 0;
      --room;
    }
    return writeEnd;
  }

  function wait(milliseconds) {
    var bell = Atomics.load(channel.words, channel.kBell);
    if ((Atomics.load(channel.words, channel.kKeysWritten) >>> 0) !== keysTaken) return;
    Atomics.wait(channel.words, channel.kBell, bell, milliseconds);
  }

  function midnightAtTimeOrigin() {
    var now = new Date();
    var seconds = now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
    return seconds - performance.now() / 1000;
  }

  function end() {
    lookForChangedFiles();
    post({ type: 'end' });
  }

  // ----- Files -----------------------------------------------------------------------------

  function takeUpload() {
    if (Atomics.load(channel.words, channel.kMailbox) !== 1) return;
    var name = new TextDecoder().decode(channel.name.slice(0, channel.words[channel.kNameLength]));
    var contents = channel.contents.slice(0, channel.words[channel.kContentsLength]);
    var taken = true;
    try {
      FS.writeFile(kFolder + '/' + name, contents);
    } catch (e) {
      taken = false;
    }
    Atomics.store(channel.words, channel.kMailbox, 0);
    post({ type: 'uploaded', name: name, taken: taken });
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

  // Sends the files that differ from what the page was told, all in one message, so that files
  // written together (STATUS and WEIGHTS) are kept together.
  function lookForChangedFiles() {
    lastLook = performance.now();
    var local = localFiles();
    var puts = [], deletes = [];
    local.forEach(function (bytes, name) {
      var old = posted.get(name);
      if (!old || !sameBytes(old, bytes)) puts.push([name, bytes]);
    });
    posted.forEach(function (bytes, name) { if (!local.has(name)) deletes.push(name); });
    posted = local;
    if (puts.length > 0 || deletes.length > 0) post({ type: 'files', puts: puts, deletes: deletes });
  }

  // The program's folder, with the files the page kept, before the program starts.
  function start(message) {
    channel = WebChannel(message.channel);
    keysTaken = Atomics.load(channel.words, channel.kKeysWritten) >>> 0;
    FS.mkdir(kFolder);
    FS.chdir(kFolder);
    message.files.forEach(function (file) {
      FS.writeFile(kFolder + '/' + file[0], file[1]);
      posted.set(file[0], file[1]);
    });
  }

  return {
    begin: begin,
    show: show,
    takeKeys: takeKeys,
    wait: wait,
    midnightAtTimeOrigin: midnightAtTimeOrigin,
    end: end,
    start: start,
  };
})();

// The page names the program's arguments in the worker's address, so that they are there before
// the program starts.
Module['arguments'] = JSON.parse(decodeURIComponent(self.location.hash.slice(1) || '%5B%5D'));
// The page's message may come before or after the program is ready to start.
(function () {
  var fromPage = null, waiting = false;
  self.addEventListener('message', function (event) {
    if (fromPage) return;
    fromPage = event.data;
    if (!waiting) return;
    WebWorker.start(fromPage);
    removeRunDependency('the page');
  });
  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    if (fromPage) {
      WebWorker.start(fromPage);
      return;
    }
    waiting = true;
    addRunDependency('the page');
  }]);
})();
Module['onAbort'] = function (what) { self.postMessage({ type: 'abort', what: String(what) }); };
