// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace korvanth {

// The disk steps of a save, in the order a save takes them: a seam where the
// tests watch that order and make any step fail. The real one is
// SystemSaveDisk(), POSIX calls in platform/save_disk.cpp: the game's
// writes to the disk (core/saveload.h, WriteWhole) go through this door.
class SaveDisk {
public:
    enum class LockResult { Held, Busy, Failed };
    virtual ~SaveDisk() = default;
    // Waits until no other game writes in `folder` and keeps the others out
    // until unlock(); Busy when one held it too long, Failed when the folder
    // cannot be opened.
    virtual LockResult lock(const std::string& folder) = 0;
    virtual void unlock() = 0;
    // Makes and opens a new file in `folder`, of a name that no other file
    // has, beginning with `stem`; returns its path, or empty when it cannot.
    virtual std::string create(const std::string& folder, const std::string& stem) = 0;
    // The whole text into the file create() opened.
    virtual bool write(const std::string& text) = 0;
    // That file's bytes on the disk itself, then the file closed.
    virtual bool sync() = 0;
    virtual bool close() = 0;
    // Puts file `from` in the place of `to` in one step.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    // The folder's list of names on the disk itself (the rename kept).
    virtual bool syncFolder(const std::string& folder) = 0;
    // Closes the file create() opened, if it is open, and removes `path`.
    virtual void remove(const std::string& path) = 0;
};
SaveDisk& SystemSaveDisk();

}  // namespace korvanth
