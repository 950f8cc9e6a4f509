// SPDX-License-Identifier: GPL-3.0-or-later
// Saved games: one text file a letter, "vael_<letter>.sav", 807 CRLF lines.
#pragma once

#include <optional>
#include <string>

#include "core/game.h"

namespace korvanth {

constexpr int kSaveLines = 807;

// The saved part of the state as the file's text, byte for byte.
std::string SaveText(const GameState& s);

// Reads a save's text into `out` (only the saved values change). Returns an
// empty text on success, else what is wrong (in capitals, for the screen).
std::string ParseSave(const std::string& text, GameState& out);

// Whether the game can be saved with the Pass in `passState` at `gameTime`.
bool PassFitsTime(int passState, double gameTime);

// The letter screen. mode 0 load from the menu, 1 load at start-up (a letter
// must be given), 2 save. Returns the letter typed, or empty for none.
std::string FileLetterScreen(Game& g, int mode);

// The file of a save letter (a and A name the same file).
std::string SavePath(const Paths& paths, const std::string& letter);

// The disk steps of a save, in the order a save takes them: a seam where the
// tests watch that order and make any step fail. The real one is
// SystemSaveDisk(), POSIX calls in platform/save_disk.cpp.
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

// What became of a file written whole through the disk.
enum class WriteOutcome {
    Written,       // in place and on the disk
    Unconfirmed,   // in place, but the disk did not confirm that it keeps it
    Busy,          // another game held the folder; nothing done
    FolderClosed,  // no new file could be made there; nothing done
    DiskFailed,    // the new file could not be written whole; the old one stays
    NotReplaced,   // written, but it could not take the old one's place; the old one stays
};
// Writes `text` as the file `path`: the whole of it to a new file beside it,
// synced, renamed over the old one and the folder synced, with the folder
// locked meanwhile, so that a reader, another game or a power cut finds
// either the old file whole or the new one whole.
WriteOutcome WriteWhole(SaveDisk& disk, const std::string& path, const std::string& text);

// Command 9 and command 10 (and the start-up reload). LoadGame returns true
// when a game was loaded. A save that fails on the disk says why and leaves
// the previous save of its letter whole.
void SaveGame(Game& g);
void SaveGame(Game& g, SaveDisk& disk);
bool LoadGame(Game& g);

}  // namespace korvanth
