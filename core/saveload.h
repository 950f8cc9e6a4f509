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

// The disk steps of a save, a seam where tests make the disk fail.
class SaveDisk {
public:
    enum class Result { Written, NotMade, NotWritten };
    virtual ~SaveDisk() = default;
    // Writes `text` to a new file `path`, flushed and closed.
    virtual Result write(const std::string& path, const std::string& text);
    // Puts file `from` in the place of file `to`; false when it could not.
    virtual bool replace(const std::string& from, const std::string& to);
};

// Command 9 and command 10 (and the start-up reload). SaveGame returns the
// letter the game was saved as, empty when it was not; LoadGame returns true
// when a game was loaded, and its letter in `letter` when asked. A save that
// fails on the disk says why and leaves the previous save of its letter whole.
std::string SaveGame(Game& g);
std::string SaveGame(Game& g, SaveDisk& disk);
bool LoadGame(Game& g, std::string* letter = nullptr);

}  // namespace korvanth
