// SPDX-License-Identifier: GPL-3.0-or-later
// Saved games: one text file a letter, "vael_<letter>.sav", 807 CRLF lines.
#pragma once

#include <optional>
#include <string>

#include "core/console/save_disk.h"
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

// What the letter screen asks a letter for.
enum class LetterFor {
    Load,         // command 10: an empty answer cancels
    StartUpLoad,  // "reload" at start-up: a letter must be given
    Save,         // command 9: an empty answer cancels
};

// The letter screen. Returns the letter typed, or empty for none.
std::string FileLetterScreen(Game& g, LetterFor what);

// The file of a save letter (a and A name the same file).
std::string SavePath(const Paths& paths, const std::string& letter);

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

// Command 9 and command 10 (and the start-up reload). SaveGame returns the
// letter the game was saved as, empty when it was not; LoadGame returns true
// when a game was loaded, and its letter in `letter` when asked. A save that
// fails on the disk says why and leaves the previous save of its letter whole.
std::string SaveGame(Game& g);
std::string SaveGame(Game& g, SaveDisk& disk);
bool LoadGame(Game& g, std::string* letter = nullptr);

}  // namespace korvanth
