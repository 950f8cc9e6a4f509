// SPDX-License-Identifier: GPL-3.0-or-later
// The imports of platform/web_host.cpp. Each hands its call to the page's
// bridge (Module.korvanth, set up by app.js) so that the logic stays in
// plain modules the page and the tests can load.
mergeInto(LibraryManager.library, {
  korvanth_present: function (cells, width, cursorRow, cursorCol, cursorVisible, text) {
    Module.korvanth.present(HEAPU8.subarray(cells, cells + width * 25 * 2), width, cursorRow, cursorCol,
                            cursorVisible !== 0, UTF8ToString(text));
  },
  korvanth_take_key: function () { return Module.korvanth.takeKey(); },
  korvanth_keys_waiting: function () { return Module.korvanth.keysWaiting() ? 1 : 0; },
  korvanth_now: function () { return Module.korvanth.now(); },
  korvanth_grant: function (t) { return Module.korvanth.grant(t) ? 1 : 0; },
  korvanth_tick_wake: function (t) { return Module.korvanth.tickWake(t); },
  korvanth_wait_until__deps: ['$Asyncify'],
  korvanth_wait_until: function (t) {
    return Asyncify.handleSleep(function (wakeUp) { Module.korvanth.waitUntil(t, wakeUp); });
  },
  korvanth_tone: function (hz, seconds) { Module.korvanth.tone(hz, seconds); },
  korvanth_stop_all: function () { Module.korvanth.stopAll(); },
  korvanth_bell: function () { Module.korvanth.bell(); },
  korvanth_audio_available: function () { return Module.korvanth.audioAvailable() ? 1 : 0; },
  korvanth_finished: function () { Module.korvanth.finished(); },
  korvanth_announce: function (text) { Module.korvanth.announce(UTF8ToString(text)); },
  korvanth_chronicle_saved: function (letter) { Module.korvanth.chronicleSaved(UTF8ToString(letter)); },
});
