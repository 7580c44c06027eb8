// The suite's programs in the page, each in a worker of its own, as they run in a terminal: the
// full-screen program on the page's screen (page.js) hands its place to the next (runProgram),
// and a program that starts a command (runCommand) waits in its worker until the command's
// worker ends; the files the command changed, what it printed and its exit status are handed to
// it through its channel's mailbox (channel.js, worker.js). Every program reads and writes the
// page's one store of files.
var WebPrograms = (function () {
  'use strict';

  var kPrograms = ['start', 'center', 'create', 'train', 'use', 'putrange', 'getrange', 'newsheet', 'namerange'];

  var listeners = { exit: [], command: [] };
  var screenCourier = null;  // to the full-screen program, while one runs
  var screenProgram = null;

  function ring(channel) {
    Atomics.add(channel.words, channel.kBell, 1);
    Atomics.notify(channel.words, channel.kBell);
  }

  // Hands a program files, deletions, a command's output and its end through the channel's
  // mailbox, one at a time: the next is sent once the program has taken the last ('delivered').
  function Courier(channel) {
    var queue = [], busy = false;
    var encoder = new TextEncoder();

    function sendNext() {
      while (!busy && queue.length > 0) {
        var next = queue.shift();
        if (next.ended !== undefined) {
          Atomics.store(channel.words, channel.kChildStatus, next.ended);
          Atomics.store(channel.words, channel.kChildEnded, 1);
          ring(channel);
          continue;
        }
        busy = true;
        var name = encoder.encode(next.name);
        channel.name.set(name);
        channel.contents.set(next.bytes);
        channel.words[channel.kNameLength] = name.length;
        channel.words[channel.kContentsLength] = next.bytes.length;
        channel.words[channel.kMailKind] = next.kind;
        channel.words[channel.kPartOffset] = next.offset;
        Atomics.store(channel.words, channel.kMailbox, 1);
        ring(channel);
      }
    }

    function send(item) {
      queue.push(item);
      sendNext();
    }

    return {
      // A file in parts of at most a mailbox; a name longer than the mailbox's is no file of the
      // suite's, which writes names of the PC's length.
      file: function (name, bytes) {
        if (encoder.encode(name).length > channel.kLongestName) return;
        var offset = 0;
        do {
          send({ kind: channel.kFilePart, name: name, offset: offset,
                 bytes: bytes.subarray(offset, offset + channel.kLargestUpload) });
          offset += channel.kLargestUpload;
        } while (offset < bytes.length);
      },
      deletion: function (name) {
        if (encoder.encode(name).length <= channel.kLongestName)
          send({ kind: channel.kDeletion, name: name, offset: 0, bytes: new Uint8Array(0) });
      },
      output: function (bytes) {
        send({ kind: channel.kChildOutput, name: '', offset: 0, bytes: bytes.subarray(0, channel.kLargestUpload) });
      },
      ended: function (status) { send({ ended: status }); },
      delivered: function () {
        busy = false;
        sendNext();
      },
    };
  }

  function fileList(files) {
    var list = [];
    files.forEach(function (bytes, name) { list.push([name, bytes]); });
    return list;
  }

  // Keeps the files a program changed and hands them to the full-screen program when another
  // program changed them (`from` is the courier of the one that did, if any).
  function changeFiles(puts, deletes, from) {
    WebPage.keepFiles(puts, deletes);
    if (!screenCourier || screenCourier === from) return;
    puts.forEach(function (put) { screenCourier.file(put[0], put[1]); });
    deletes.forEach(function (name) { screenCourier.deletion(name); });
  }

  // Runs a command-line program (words: its name and arguments) in a worker of its own with the
  // kept files; `ended(status, printed)` follows the files it changed (status -1: it could not be
  // started). `parent` is the courier of the program that waits for it, if one does.
  function runCommand(words, parent, ended) {
    listeners.command.forEach(function (listener) { listener(words); });
    WebPage.files().then(function (files) {
      var channel = WebChannel();
      var courier = Courier(channel);
      var worker = new Worker(words[0] + '.js#' + encodeURIComponent(JSON.stringify(words.slice(1))));
      var done = false;
      function end(status, printed) {
        if (done) return;
        done = true;
        worker.terminate();
        ended(status, printed);
      }
      worker.onmessage = function (event) {
        var message = event.data;
        if (message.type === 'files') {
          changeFiles(message.puts, message.deletes, parent);
          if (parent) {
            message.puts.forEach(function (put) { parent.file(put[0], put[1]); });
            message.deletes.forEach(function (name) { parent.deletion(name); });
          }
        } else if (message.type === 'command') {
          runCommand(message.words, courier, function (status, printed) {
            courier.output(printed);
            courier.ended(status);
          });
        } else if (message.type === 'delivered') {
          courier.delivered();
        } else if (message.type === 'exit') {
          end(message.status, message.printed);
        } else if (message.type === 'abort') {
          end(1, new TextEncoder().encode(words[0] + ' stopped: ' + message.what + '\n'));
        }
      };
      worker.onerror = function (event) {
        event.preventDefault();
        end(-1, new TextEncoder().encode(words[0] + ' cannot be started: ' + event.message + '\n'));
      };
      worker.postMessage({ channel: channel.buffer, files: fileList(files), programs: kPrograms });
    });
  }

  // The full-screen program's messages about other programs and its end (page.js reads the rest).
  function onScreenProgramMessage(message) {
    if (message.type === 'run') {
      startScreenProgram(message.name, message.screen);
    } else if (message.type === 'command') {
      var courier = screenCourier;
      runCommand(message.words, courier, function (status, printed) {
        courier.output(printed);
        courier.ended(status);
      });
    } else if (message.type === 'delivered') {
      if (screenCourier) screenCourier.delivered();
    } else if (message.type === 'exit' || message.type === 'abort') {
      var name = screenProgram;
      screenCourier = null;
      screenProgram = null;
      // A program that stopped on a fault has no status of its own: it ends as a crashed process.
      var status = message.type === 'exit' ? message.status : 1;
      var fault = message.type === 'abort' ? message.what : null;
      listeners.exit.forEach(function (listener) { listener(name, status, fault); });
    }
  }

  // Starts a full-screen program on the page's screen, in the place of the one there, if any,
  // on the screen that one left (`screen`, its bytes).
  function startScreenProgram(name, screen) {
    WebPage.start(name + '.js', [], { programs: kPrograms, screen: screen || null });
    var channel = WebPage.channel();
    if (!channel) return;
    // What was on its way to the program before is in the kept files the next one starts with.
    Atomics.store(channel.words, channel.kMailbox, 0);
    screenCourier = Courier(channel);
    screenProgram = name;
  }

  WebPage.onMessage(onScreenProgramMessage);

  return {
    programs: kPrograms,
    start: startScreenProgram,
    runCommand: function (words, ended) { runCommand(words, null, ended); },
    changeFiles: function (puts, deletes) { changeFiles(puts, deletes, null); },
    running: function () { return screenProgram; },
    // listener(name, status, fault) when the full-screen programs have ended (fault: what stopped
    // the last one, or null).
    onExit: function (listener) { listeners.exit.push(listener); },
    // listener(words) as each command starts.
    onCommand: function (listener) { listeners.command.push(listener); },
  };
})();
