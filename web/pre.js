// SPDX-License-Identifier: GPL-3.0-or-later
// Runs inside korvanth.js before main: the save folder is in memory, filled
// from the browser's store before the game starts (app.js keeps it, one file
// at a time), and each file the game closes after writing, renames or
// removes there is handed to the page to keep.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var dir = '/saves';
  FS.mkdir(dir);
  var inDir = function (path) {
    return typeof path === 'string' && path.indexOf(dir + '/') === 0 && path.indexOf('/', dir.length + 1) < 0;
  };
  var changed = function (path) { Module.korvanth.savesChanged(path.slice(dir.length + 1)); };
  var close = FS.close;
  FS.close = function (stream) {
    var result = close.apply(this, arguments);
    if (stream && inDir(stream.path) && (stream.flags & 3) !== 0) changed(stream.path);
    return result;
  };
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(this, arguments);
    if (inDir(from)) changed(from);
    if (inDir(to)) changed(to);
    return result;
  };
  var unlink = FS.unlink;
  FS.unlink = function (path) {
    var result = unlink.apply(this, arguments);
    if (inDir(path)) changed(path);
    return result;
  };
  addRunDependency('korvanth-saves');
  Module.korvanth.loadSaves(FS, dir, function () { removeRunDependency('korvanth-saves'); });
});
