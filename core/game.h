// SPDX-License-Identifier: GPL-3.0-or-later
// The context every routine of the game takes: the state and the services it
// may use. Nothing in the game folders reaches the outside world any other way.
#pragma once

#include <string>
#include <vector>

#include "core/console/console.h"
#include "core/random.h"
#include "core/state.h"

namespace korvanth {

// A shuffled name list, read strictly in sequence. When it runs out it starts
// again at its beginning.
class NameSource {
public:
    NameSource() = default;
    explicit NameSource(std::vector<std::string> names) : names_(std::move(names)) {}
    std::string next() {
        if (names_.empty()) return {};
        if (pos_ >= names_.size()) pos_ = 0;
        return names_[pos_++];
    }
    std::size_t position() const { return pos_; }
    std::size_t size() const { return names_.size(); }

private:
    std::vector<std::string> names_;
    std::size_t pos_ = 0;
};

struct Paths {
    std::vector<std::string> dataDirs;  // searched in order, read-only
    std::string saveDir;                // writable, created when missing
};

struct Game {
    GameState state;
    Console& con;
    Random& rng;
    NameSource& persons;
    NameSource& dragons;
    const Paths& paths;
};

}  // namespace korvanth
