// The imports of the web host (web.cpp): thin calls into the worker's side (worker.js).
mergeInto(LibraryManager.library, {
  web_begin: function (monochrome, unicode) {
    WebWorker.begin(monochrome !== 0, unicode);
  },
  web_show: function (cells, mode, pixels, cursorRow, cursorColumn) {
    WebWorker.show(cells, mode, pixels, cursorRow, cursorColumn);
  },
  web_take_keys: function (keyBytes, writeEnd, room) {
    return WebWorker.takeKeys(keyBytes, writeEnd, room);
  },
  web_wait: function (milliseconds) {
    WebWorker.wait(milliseconds);
  },
  web_midnight_at_time_origin: function () {
    return WebWorker.midnightAtTimeOrigin();
  },
  web_end: function () {
    WebWorker.end();
  },
  web_saved_screen_length: function () {
    return WebWorker.savedScreen().length;
  },
  web_take_saved_screen: function (into) {
    HEAPU8.set(WebWorker.savedScreen(), into);
  },
  web_has_program: function (name) {
    return WebWorker.hasProgram(UTF8ToString(name)) ? 1 : 0;
  },
  web_run_program: function (name, screen, length) {
    WebWorker.runProgram(UTF8ToString(name), HEAPU8.slice(screen, screen + length));
  },
  web_run_command: function (words) {
    return WebWorker.runCommand(JSON.parse(UTF8ToString(words)));
  },
  web_command_output_length: function () {
    return WebWorker.commandOutput().length;
  },
  web_take_command_output: function (into) {
    HEAPU8.set(WebWorker.commandOutput(), into);
  },
});
