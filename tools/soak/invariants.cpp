// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/soak/invariants.h"

#include <cmath>
#include <filesystem>

#include "core/datafiles.h"
#include "core/saveload.h"

namespace korvanth::soak {

namespace {

// The other Weyrleaders' old names, which a new game may give them instead of
// a listed one.
constexpr std::size_t kTraditionalNameLength = 7;
// Names the player types, and those the rider generator cuts to fit a rider.
constexpr std::size_t kRiderNameLength = 8;
constexpr std::size_t kPlayerDragonNameLength = 10;

std::string Index(const char* what, int i) { return std::string(what) + " " + std::to_string(i); }

// Lengths are in bytes, and a list without items gives 0.
std::size_t Longest(const std::string& path) {
    std::size_t n = 0;
    for (const auto& item : ReadItems(path)) n = std::max(n, item.size());
    return n;
}

// Names go into the save one to a line and are read back up to a comma with
// their leading and trailing blanks dropped.
std::string NameFault(const std::string& name) {
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126) return "holds a character that is not printable";
        if (c == ',') return "holds a comma";
    }
    // empty() has to be tested first, since front() and back() on an empty string are undefined.
    // Blanks inside a name pass.
    if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) return "begins or ends with a blank";
    return {};
}

}  // namespace

NameLimits ReadNameLimits(const std::string& dataDir) {
    namespace fs = std::filesystem;
    NameLimits l;
    // The old names need not be in the list, so they set a floor: if the longest listed name had
    // five letters, the limit would still be 7.
    l.person = std::max(Longest((fs::path(dataDir) / "VAELNAME.txt").string()), kTraditionalNameLength);
    l.dragon = Longest((fs::path(dataDir) / "DRGNNAME.txt").string());
    return l;
}

// Collects the faults it meets instead of stopping at the first; an empty result means that all
// the rules hold. An entry whose code is out of range is left at once, because its digits would
// tell nothing.
std::vector<std::string> CheckState(const GameState& s, const NameLimits& limits) {
    std::vector<std::string> out;
    auto fail = [&](const std::string& what) { out.push_back(what); };

    int masters = 0, seconds = 0;
    for (int i = 0; i < kCharacterSlots; ++i) {
        const CharacterEntry& c = s.CharacterTable[static_cast<std::size_t>(i)];
        if (i > kLastHolder) {
            if (!c.name.empty() || c.AttributeCode != 0)
                fail(Index("unused character slot", i) + " holds \"" + c.name + "\" " +
                     std::to_string(c.AttributeCode));
            continue;
        }
        if (c.AttributeCode < 100000 || c.AttributeCode > 199999) {
            fail(Index("character", i) + " has the code " + std::to_string(c.AttributeCode) +
                 ", not a 1 and five digits");
            continue;
        }
        if (std::string why = NameFault(c.name); !why.empty())
            fail(Index("character", i) + " name \"" + c.name + "\" " + why);
        std::size_t longest = i <= kLastWeyrling ? kRiderNameLength : limits.person;
        if (c.name.size() > longest)
            fail(Index("character", i) + " name \"" + c.name + "\" is longer than " + std::to_string(longest));
        // A slot without a name counts as vacant: its digits are not checked, and it adds nothing
        // to the duty counts below.
        if (c.name.empty()) continue;
        // Indexed 1 to 5, the numbers CodeDigit is asked for; d[0] stays unset and must not be
        // read.
        int d[6];
        for (int k = 1; k <= 5; ++k) d[k] = CodeDigit(c.AttributeCode, k);
        auto within = [&](int k, int lo, int hi, const char* what) {
            if (d[k] < lo || d[k] > hi)
                fail(Index("character", i) + " " + what + " is " + std::to_string(d[k]) + ", not " +
                     std::to_string(lo) + ".." + std::to_string(hi));
        };
        // Each slot goes to the first range it fits, so the kLast constants have to rise in this
        // order. Riders' duties are counted here but not held to a range.
        if (i <= kLastRider) {
            if (d[5] == kDutyWeyrlingmaster) ++masters;
            if (d[5] == kDutyWeyrsecond) ++seconds;
        } else if (i <= kLastWeyrling) {
            within(5, 0, 1, "weyrling state");
        } else if (i <= kLastWeyrleader) {
            within(5, 1, 5, "regard");
        } else if (i <= kLastWeyrcraft) {
            within(5, 1, 5, "craft rank");
        } else {
            within(1, 1, 4, "view of Threadfall");
            within(2, 1, 4, "view of dragons");
            within(3, 1, 5, "temperament");
            within(4, 1, 5, "character");
            within(5, 1, 5, "regard");
        }
    }
    // A rider skipped above for a bad code is missing from these counts, so that one fault can
    // bring a second message here.
    if (masters != s.WeyrlingmasterCount)
        fail("WeyrlingmasterCount is " + std::to_string(s.WeyrlingmasterCount) + " but " + std::to_string(masters) +
             " riders have duty code 3");
    if (seconds != s.WeyrsecondCount)
        fail("WeyrsecondCount is " + std::to_string(s.WeyrsecondCount) + " but " + std::to_string(seconds) +
             " riders have duty code 9");

    for (int i = 0; i < kDragonSlots; ++i) {
        const DragonEntry& d = s.DragonTable[static_cast<std::size_t>(i)];
        if (d.DragonCode < 1000 || d.DragonCode > 1999) {
            fail(Index("dragon", i) + " has the code " + std::to_string(d.DragonCode) + ", not a 1 and three digits");
            continue;
        }
        if (std::string why = NameFault(d.name); !why.empty())
            fail(Index("dragon", i) + " name \"" + d.name + "\" " + why);
        // The player types this one name, so the list of dragon names sets no limit for it.
        std::size_t longest = i == kPlayer ? kPlayerDragonNameLength : limits.dragon;
        if (d.name.size() > longest)
            fail(Index("dragon", i) + " name \"" + d.name + "\" is longer than " + std::to_string(longest));
        if (d.name.empty()) continue;
        int colour = CodeDigit(d.DragonCode, 1), status = CodeDigit(d.DragonCode, 3);
        if (colour < 1 || colour > 5) fail(Index("dragon", i) + " colour is " + std::to_string(colour));
        // The code is known to be positive here, so its digits cannot be below 0 and only the
        // upper side needs a test.
        if (status > 1) fail(Index("dragon", i) + " status is " + std::to_string(status));
    }

    for (int w = 0; w < kWings; ++w) {
        // 0 means that the wing is not delegated; other values are character slots, from the first
        // Weyrleader to the last holder.
        std::int32_t t = s.WingDelegate[static_cast<std::size_t>(w)];
        if (t != 0 && (t < kFirstWeyrleader || t > kLastHolder))
            fail(Index("wing", w) + " is delegated to " + std::to_string(t) + ", who cannot receive a wing");
    }

    if (s.PassState < -1 || s.PassState > 1) fail("PassState is " + std::to_string(s.PassState));
    if (s.ConclaveHost < 1 || s.ConclaveHost > 8) fail("ConclaveHost is " + std::to_string(s.ConclaveHost));
    if (s.ClutchState != 0 && s.ClutchState != 1 && s.ClutchState != 2)
        fail("ClutchState is " + std::to_string(s.ClutchState));
    if (s.EventCode < 0 || s.EventCode > 19) fail("EventCode is " + std::to_string(s.EventCode));
    // NaN compares false with every number, so range tests like those above would let it through;
    // isfinite catches it and both infinities. Widening a float to double keeps all three as they
    // are.
    const std::pair<const char*, double> reals[] = {
        {"GameTime", s.GameTime},         {"StartTime", s.StartTime},
        {"ThreadTime", s.ThreadTime},     {"HatchTime", s.HatchTime},
        {"ConclaveTime", s.ConclaveTime}, {"LordHolderConclaveTime", s.LordHolderConclaveTime},
        {"FlightTime", s.FlightTime},
    };
    for (const auto& [name, v] : reals)
        if (!std::isfinite(v)) fail(std::string(name) + " is not a finite number");
    return out;
}

// Writes the state, reads the text into a fresh GameState and writes that again. Comparing the two
// texts finds a value that reading back changes, but not one that SaveText leaves out. An empty
// result means that they agree.
std::string CheckSaveRoundTrip(const GameState& s) {
    std::string first = SaveText(s);
    GameState back;
    std::string why = ParseSave(first, back);
    if (!why.empty()) return "the game's own save is refused: " + why;
    std::string second = SaveText(back);
    if (second == first) return {};
    // Name the first line that differs, which names the value.
    std::size_t line = 1, i = 0;
    while (i < first.size() && i < second.size() && first[i] == second[i]) {
        if (first[i] == '\n') ++line;
        ++i;
    }
    return "a save read back differs from line " + std::to_string(line);
}

}  // namespace korvanth::soak
