// SPDX-License-Identifier: GPL-3.0-or-later
// Runs inside korvanth.js before main: the save folder is IndexedDB's, read
// back before the game starts, and written back after every file the game
// closes or renames there (a save, the shuffled name lists).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = '/saves';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  var inDir = function (path) { return typeof path === 'string' && path.indexOf(dir + '/') === 0; };
  var close = FS.close;
  FS.close = function (stream) {
    var result = close.apply(this, arguments);
    if (stream && inDir(stream.path) && (stream.flags & 3) !== 0) Module.korvanth.savesChanged(stream.path);
    return result;
  };
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(this, arguments);
    if (inDir(to)) Module.korvanth.savesChanged(to);
    return result;
  };
  var unlink = FS.unlink;
  FS.unlink = function (path) {
    var result = unlink.apply(this, arguments);
    if (inDir(path)) Module.korvanth.savesChanged(path);
    return result;
  };
  addRunDependency('korvanth-saves');
  FS.syncfs(true, function (err) {
    Module.korvanth.savesLoaded(err);
    removeRunDependency('korvanth-saves');
  });
});
