// The program's side of the page, in a Web Worker: the page (page.js) sends the program's files,
// the shared channel (channel.js), the names of the suite's programs and the screen the previous
// program left before the program starts; the program then runs without ever returning to the
// worker's event loop, so it takes keys and files from the channel and sends the screen, its
// changed files, what it prints and its exit status to the page as messages. A program it starts
// runs in a worker of its own (programs.js on the page's side).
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
  var programs = [];
  var screenLeft = new Uint8Array(0);
  var childOutput = new Uint8Array(0);
  var printed = [];
  var printedLength = 0;
  var kLargestPrinted = 1 << 20;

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
    if (!answerCallForFiles()) lookForChangedFilesWhenDue();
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

  // Sends the changed files when the page calls for them; false when it does not.
  function answerCallForFiles() {
    if (Atomics.exchange(channel.words, channel.kFilesCalledFor, 0) !== 1) return false;
    lookForChangedFiles();
    post({ type: 'files sent' });
    return true;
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

  // ----- Programs --------------------------------------------------------------------------

  function hasProgram(name) { return programs.indexOf(name) >= 0; }

  function savedScreen() { return screenLeft; }

  // The next program takes this one's place: the page ends this worker once it has the files
  // and the screen, and nothing more runs here.
  function runProgram(name, screen) {
    lookForChangedFiles();
    post({ type: 'run', name: name, screen: screen }, [screen.buffer]);
    var never = new Int32Array(new SharedArrayBuffer(4));
    for (;;) Atomics.wait(never, 0, 0);
  }

  // Waits for the child the page starts, taking the files it changed as the page hands them
  // over; returns its exit status.
  function runCommand(words) {
    lookForChangedFiles();
    childOutput = new Uint8Array(0);
    Atomics.store(channel.words, channel.kChildEnded, 0);
    post({ type: 'command', words: words });
    for (;;) {
      var bell = Atomics.load(channel.words, channel.kBell);
      takeUpload();
      answerCallForFiles();
      if (Atomics.load(channel.words, channel.kChildEnded) === 1) break;
      Atomics.wait(channel.words, channel.kBell, bell);
    }
    Atomics.store(channel.words, channel.kChildEnded, 0);
    return Atomics.load(channel.words, channel.kChildStatus);
  }

  function commandOutput() { return childOutput; }

  // What the program prints, kept for the page (the first kLargestPrinted bytes).
  function print(text) {
    var bytes = new TextEncoder().encode(text + '\n');
    if (printedLength >= kLargestPrinted) return;
    bytes = bytes.subarray(0, kLargestPrinted - printedLength);
    printed.push(bytes);
    printedLength += bytes.length;
  }

  function printedBytes() {
    var all = new Uint8Array(printedLength), at = 0;
    printed.forEach(function (part) { all.set(part, at); at += part.length; });
    return all;
  }

  function exit(status) {
    if (channel) lookForChangedFiles();
    post({ type: 'exit', status: status, printed: printedBytes() });
  }

  // ----- Files -----------------------------------------------------------------------------

  function takeUpload() {
    if (Atomics.load(channel.words, channel.kMailbox) !== 1) return;
    var name = new TextDecoder().decode(channel.name.slice(0, channel.words[channel.kNameLength]));
    var contents = channel.contents.slice(0, channel.words[channel.kContentsLength]);
    var kind = channel.words[channel.kMailKind];
    var path = kFolder + '/' + name;
    var taken = true;
    try {
      if (kind === channel.kUpload) FS.writeFile(path, contents);
      else if (kind === channel.kFilePart) takeFilePart(path, contents, channel.words[channel.kPartOffset]);
      else if (kind === channel.kDeletion) takeDeletion(path, name);
      else if (kind === channel.kChildOutput) childOutput = contents;
    } catch (e) {
      taken = false;
    }
    Atomics.store(channel.words, channel.kMailbox, 0);
    if (kind === channel.kUpload) post({ type: 'uploaded', name: name, taken: taken });
    else post({ type: 'delivered' });
  }

  // A file another program wrote, in parts of at most a mailbox: the page knows it already.
  function takeFilePart(path, contents, offset) {
    var stream = FS.open(path, offset === 0 ? 'w' : 'r+');
    FS.write(stream, contents, 0, contents.length, offset);
    FS.close(stream);
    posted.set(path.slice(kFolder.length + 1), FS.readFile(path));
  }

  function takeDeletion(path, name) {
    if (FS.analyzePath(path).exists) FS.unlink(path);
    posted.delete(name);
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
    programs = message.programs || [];
    screenLeft = message.screen || new Uint8Array(0);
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
    hasProgram: hasProgram,
    savedScreen: savedScreen,
    runProgram: runProgram,
    runCommand: runCommand,
    commandOutput: commandOutput,
    print: print,
    exit: exit,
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
Module['print'] = Module['printErr'] = WebWorker.print;
Module['onExit'] = WebWorker.exit;
Module['onAbort'] = function (what) { self.postMessage({ type: 'abort', what: String(what) }); };
