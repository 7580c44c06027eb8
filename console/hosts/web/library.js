// The imports of the web host (web.cpp): thin calls into the page (page.js). web_yield and
// web_wait suspend the program through Asyncify while the browser runs its events.
mergeInto(LibraryManager.library, {
  web_begin: function (monochrome, keyBytes, keyEnds, unicode) {
    WebPage.begin(monochrome !== 0, keyBytes, keyEnds, unicode);
  },
  web_show: function (cells, mode, pixels, cursorRow, cursorColumn) {
    WebPage.show(cells, mode, pixels, cursorRow, cursorColumn);
  },
  web_yield__deps: ['$Asyncify'],
  web_yield: function () {
    return Asyncify.handleSleep(function (wakeUp) { WebPage.yieldThen(wakeUp); });
  },
  web_wait__deps: ['$Asyncify'],
  web_wait: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) { WebPage.waitThen(milliseconds, wakeUp); });
  },
  web_midnight_at_time_origin: function () {
    return WebPage.midnightAtTimeOrigin();
  },
  web_end: function () {
    WebPage.end();
  },
});
