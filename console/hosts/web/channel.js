// The shared memory between the page (page.js) and the program's worker (worker.js): a bell the
// worker sleeps on, the ring of keys the page types, a mailbox for one file (or part of one) at a
// time, the page's call for the files the program changed, and the end of the program it waits
// for (runCommand). Both sides make it from the same SharedArrayBuffer.
function WebChannel(buffer) {
  'use strict';
  var kKeyRing = 256;
  var kLargestUpload = 1 << 20;
  var kLongestName = 64;
  var kWords = 10;
  // Words: 0 the bell (rung at every key, delivery and call), 1 the keys written, 2 the mailbox's
  // state (0 empty, 1 full), 3 the name's length, 4 the contents' length, 5 the page's call for
  // the changed files (1 until the worker answers), 6 what the mailbox holds (the kinds below), 7
  // where the part goes in its file, 8 whether the child ended (0 or 1), 9 its exit status.
  var bytes = kWords * 4 + kKeyRing + kLongestName + kLargestUpload;
  buffer = buffer || new SharedArrayBuffer(bytes);
  return {
    buffer: buffer,
    words: new Int32Array(buffer, 0, kWords),
    keys: new Uint8Array(buffer, kWords * 4, kKeyRing),
    name: new Uint8Array(buffer, kWords * 4 + kKeyRing, kLongestName),
    contents: new Uint8Array(buffer, kWords * 4 + kKeyRing + kLongestName, kLargestUpload),
    kKeyRing: kKeyRing,
    kLargestUpload: kLargestUpload,
    kLongestName: kLongestName,
    kBell: 0,
    kKeysWritten: 1,
    kMailbox: 2,
    kNameLength: 3,
    kContentsLength: 4,
    kFilesCalledFor: 5,
    kMailKind: 6,
    kPartOffset: 7,
    kChildEnded: 8,
    kChildStatus: 9,
    // An upload of the user's (answered 'uploaded'); a part of a file another program wrote, a
    // file deleted, what the child printed (each answered 'delivered').
    kUpload: 0,
    kFilePart: 1,
    kDeletion: 2,
    kChildOutput: 3,
  };
}
