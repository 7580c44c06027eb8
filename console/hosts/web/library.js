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
});
