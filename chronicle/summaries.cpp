// SPDX-License-Identifier: GPL-3.0-or-later
// What each scene came to, in one line: its own first words where they tell
// it, and what changed in the weyr between the state it found and the state
// it left. Nothing here draws a number of the generator.
#include <algorithm>
#include <cstdio>

#include "chronicle/chronicle.h"

namespace korvanth {

namespace {

// Makes the one-line summary of a scene by comparing the game state before it with the state
// after, and by reading words off its recorded screens. Small helpers each turn one kind of
// change, such as deaths, moves, duties or regard, into short facts, and a joiner strings these
// behind a heading. Commands are named from a table and may come to nothing worth a line; events
// with a known shape get a wording of their own, and the rest fall through to a general summary.
// People are told apart by name and slot, so most comparisons first check that a slot still holds
// the same name.
std::string Trim(std::string s) {
    auto a = s.find_first_not_of(' ');
    // An all-blank row must leave here, since substr throws when it starts at npos.
    if (a == std::string::npos) return {};
    auto b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// The scene's first words of its own: the first lines under the weyr's
// header (or the title of a host weyr) of its first screen, up to a blank
// line, as one ("Vasimel - Lord Holder of Vesperdale Hold dies").
std::string FirstWords(const std::vector<ChronicleScreen>& screens) {
    for (const ChronicleScreen& s : screens) {
        std::string out;
        // Row 1 is skipped as the header. Blank rows before the text are passed over, and the
        // first one after it ends the words; a screen with nothing under its header hands over to
        // the next.
        for (int r = 2; r <= kRows; ++r) {
            std::string t = Trim(s.rowText(r));
            if (t.empty() && !out.empty()) break;
            if (t.empty()) continue;
            if (!out.empty()) out += ' ';
            out += t;
            // Checked after the row is added, so the last row is kept whole and the result can run
            // past 100 characters.
            if (out.size() > 100) break;
        }
        if (!out.empty()) return out;
    }
    return {};
}

// Counts screens, not rows: each one adds at most 1, when the given row, trimmed, ends in these
// words.
int CountRows(const std::vector<ChronicleScreen>& screens, int row, const std::string& ending) {
    int n = 0;
    for (const ChronicleScreen& s : screens) {
        std::string t = Trim(s.rowText(row));
        if (t.size() >= ending.size() && t.compare(t.size() - ending.size(), ending.size(), ending) == 0) ++n;
    }
    return n;
}

// The fifth digit of the code is read as regard here, but as a duty for the riders in
// CommandFacts, so this is meant only for slots that hold a regard.
int Regard(const GameState& s, int i) {
    return CodeDigit(s.CharacterTable[static_cast<std::size_t>(i)].AttributeCode, 5);
}

// Who character `i` is, in a few words.
std::string Who(const GameState& s, int i) {
    const std::string& name = NameOf(s, i);
    if (i == kPlayer) return name;
    // The tests run up the slot numbers, so their order matters. A rider's wing is the tens of his
    // slot: 37 is in Wing 3.
    if (i <= kLastRider) return name + " of Wing " + std::to_string(i / 10);
    if (i <= kLastWeyrling) return name + ", weyrling";
    if (i <= kLastWeyrwoman) return name + ", weyrwoman";
    if (i <= kLastWeyrleader) return name + " of " + s.PlaceNames[static_cast<std::size_t>(i - kFirstWeyrleader)];
    return name + " of " + s.PlaceNames[static_cast<std::size_t>(i - 128)];
}

const char* DutyWord(int code) {
    switch (code) {
        case 0: return "weyred";
        case 1: return "on regular duty";
        case 2: return "Watchrider";
        case 3: return "Weyrlingmaster";
        case 4: return "on Search";
        case 5: return "off duty";
        case 6: return "restricted to the weyr";
        case 7: return "in extra training";
        case 9: return "Weyrsecond";
        default: return "on other duty";
    }
}

// Drops empty facts, which would otherwise leave a bare comma in the joined line.
void Add(std::vector<std::string>& facts, std::string f) {
    if (!f.empty()) facts.push_back(std::move(f));
}

// The weyr's own people (0..122) who are gone: slots emptied or taken by
// another name.
std::vector<int> Gone(const GameState& before, const GameState& after, int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) {
        const std::string& was = NameOf(before, i);
        if (!was.empty() && NameOf(after, i) != was) {
            // One who moved to another slot (a transfer) is not gone.
            bool moved = false;
            // A move needs the name in a slot that did not hold it before. Without that last test,
            // a namesake who sat there all along would hide a death.
            for (int j = kPlayer; j <= kLastWeyrwoman && !moved; ++j)
                moved = j != i && NameOf(after, j) == was && NameOf(before, j) != was;
            if (!moved) out.push_back(i);
        }
    }
    return out;
}

// The names and places come from the state before, as the slot may since be empty or hold someone
// else.
std::vector<std::string> DeathFacts(const GameState& before, const GameState& after) {
    std::vector<std::string> f;
    for (int i : Gone(before, after, kPlayer, kLastWeyrwoman)) f.push_back(Who(before, i) + " dies");
    return f;
}

// Changes a command made to the roster: moves, duties, delegations, the
// weyrcraft.
std::vector<std::string> CommandFacts(const GameState& before, const GameState& after) {
    std::vector<std::string> f;
    for (int i = kPlayer; i <= kLastRider; ++i) {
        const std::string& was = NameOf(before, i);
        // Only slots that lost their rider are followed, so an exchange between slots 12 and 25
        // gives two facts, one for each rider.
        if (was.empty() || NameOf(after, i) == was) continue;
        for (int j = kPlayer; j <= kLastRider; ++j)
            if (j != i && NameOf(after, j) == was && NameOf(before, j) != was)
                f.push_back(was + " moves from Wing " + std::to_string(i / 10) + " to Wing " + std::to_string(j / 10));
    }
    for (int i = kPlayer; i <= kLastRider; ++i) {
        const std::string& name = NameOf(after, i);
        // The same name must be in the slot both times, or the duties of two different people
        // would be compared. A rider who changed slots is thus told of by his move alone.
        if (name.empty() || NameOf(before, i) != name) continue;
        int a = CodeDigit(before.CharacterTable[static_cast<std::size_t>(i)].AttributeCode, 5);
        int b = CodeDigit(after.CharacterTable[static_cast<std::size_t>(i)].AttributeCode, 5);
        if (a != b) f.push_back(name + " " + DutyWord(b));
    }
    for (int w = 0; w < kWings; ++w) {
        auto k = static_cast<std::size_t>(w);
        int a = before.WingDelegate[k], b = after.WingDelegate[k];
        if (a == b) continue;
        // A new delegate in this range is named with his place, also when he takes over from
        // another; 0 means the wing was taken back. Other values add no fact.
        if (b >= kFirstWeyrleader && b <= kLastHolder) {
            std::string place = b <= kLastWeyrleader ? after.PlaceNames[static_cast<std::size_t>(b - kFirstWeyrleader)]
                                                     : after.PlaceNames[static_cast<std::size_t>(b - 128)];
            f.push_back("Wing " + std::to_string(w) + " delegated to " + NameOf(after, b) + " (" + place + ")");
        } else if (b == 0) {
            f.push_back("Wing " + std::to_string(w) + " recalled");
        }
    }
    // Indexed by the distance from kFirstWeyrcraft, so the words must stay in slot order and cover
    // the whole range of the weyrcraft.
    static const char* const kCraft[5] = {"weyrsinger", "weyrhealer", "weyrtanner", "weyrherder", "weyrminer"};
    for (int i = kFirstWeyrcraft; i <= kLastWeyrcraft; ++i)
        if (NameOf(before, i) != NameOf(after, i) && !NameOf(after, i).empty())
            f.push_back(NameOf(after, i) + " the new " + kCraft[i - kFirstWeyrcraft]);
    return f;
}

// How many of the weyr's riders and weyrlings changed in their numbers.
int ChangedCodes(const GameState& before, const GameState& after) {
    // Compares the whole code, so a change in any digit counts, but a person counts once.
    // Summarize takes five or more as the sign that a command touched the weyr at large.
    int n = 0;
    for (int i = kPlayer; i <= kLastWeyrling; ++i) {
        auto k = static_cast<std::size_t>(i);
        if (NameOf(before, i) == NameOf(after, i) && !NameOf(after, i).empty() &&
            before.CharacterTable[k].AttributeCode != after.CharacterTable[k].AttributeCode)
            ++n;
    }
    return n;
}

// The average regard of the other weyrs as the conclave itself reckons it.
int WeyrsRegard(const GameState& s) {
    int sum = 0;
    for (int i = kFirstWeyrleader; i <= kLastWeyrleader; ++i) sum += Regard(s, i);
    // Whole-number division drops the fraction: a sum of 27 gives 3.
    return sum / 7;
}

// How regard moved among those who hold one: "Regard up for 3, down for 5".
std::string RegardFact(const GameState& before, const GameState& after) {
    int up = 0, down = 0;
    for (int i = kSeniorWeyrwoman; i <= kLastHolder; ++i) {
        if (i >= kFirstWeyrcraft && i <= kLastWeyrcraft) continue;
        // A successor's regard is not a change in the regard of the one he replaced.
        if (NameOf(before, i) != NameOf(after, i)) continue;
        int a = Regard(before, i), b = Regard(after, i);
        up += b > a;
        down += b < a;
    }
    if (up == 0 && down == 0) return {};
    std::string out = "regard";
    if (up) out += " up for " + std::to_string(up);
    if (up && down) out += ",";
    if (down) out += " down for " + std::to_string(down);
    return out;
}

std::string Join(const std::string& head, const std::vector<std::string>& facts) {
    std::string out = head;
    // The colon takes the place of a closing full stop: "A lord dies." with one fact becomes "A
    // lord dies: regard down for 2". Without facts the full stop stays.
    if (!facts.empty() && !out.empty() && out.back() == '.') out.pop_back();
    for (std::size_t k = 0; k < facts.size(); ++k) {
        // With an empty head the first fact opens the line with no colon, which is how the deaths
        // alone are joined.
        out += (k == 0 && !head.empty()) ? ": " : (k == 0 ? "" : ", ");
        out += facts[k];
    }
    return out;
}

// Indexed by command number from 1 to 8; slot 0 only fills the place.
const char* const kCommandNames[9] = {
    "",           "Character profile", "Dragonwing status", "Transfer",        "Assign",
    "Delegation", "Crafthall request", "Weyr command",      "Conclave called",
};

}  // namespace

// The number is a command's number or an event's code, depending on the scene. A command with no
// facts to tell returns an empty string, while an event with neither words nor facts is still
// called "An event".
std::string Summarize(const GameState& before, const GameState& after, GameWatcher::Scene scene, int number,
                      const std::vector<ChronicleScreen>& screens) {
    std::string first = FirstWords(screens);
    if (scene == GameWatcher::Scene::Command) {
        std::vector<std::string> facts = CommandFacts(before, after);
        for (auto& d : DeathFacts(before, after)) Add(facts, d);
        const char* name = number >= 1 && number <= 8 ? kCommandNames[number] : "Command";
        if (number == 7 && ChangedCodes(before, after) >= 5) {
            // The weyr command: the day it called, as the scene names it.
            std::string day;
            // The first match in screen order wins, as the inner loop stops once a day is found.
            // The row must be exactly one of these titles after trimming.
            for (const ChronicleScreen& s : screens)
                for (int r = 2; r <= kRows && day.empty(); ++r) {
                    std::string t = Trim(s.rowText(r));
                    if (t == "WEYR GATHER" || t == "REST DAY" || t == "SPRING GAMES") day = t;
                }
            if (!day.empty()) facts.insert(facts.begin(), day);
        }
        // Here the new average leads the line, ahead of any moves or deaths, and appears only if
        // some regard moved or at least five of the weyr's codes changed.
        if (number == 8) {
            std::string regard = RegardFact(before, after);
            if (!regard.empty() || ChangedCodes(before, after) >= 5)
                facts.insert(facts.begin(), "Regard " + std::to_string(WeyrsRegard(after)));
        }
        // For the other commands a change of regard only joins facts already found; alone it does
        // not make a line.
        if (number != 8)
            if (std::string r = RegardFact(before, after); !r.empty() && !facts.empty()) Add(facts, r);
        if (facts.empty()) return {};
        return Join(name, facts);
    }

    std::vector<std::string> deaths = DeathFacts(before, after);
    switch (number) {
        case kEventThreadfall: {
            // Without a recorded Threadfall the general summary below is used.
            if (!after.LastThreadfall) break;
            const auto& f = *after.LastThreadfall;
            char buf[160];
            // Destroyed is what did not reach the ground: 40 fallen and 6 grounded give 34.
            std::snprintf(buf, sizeof buf, "Threadfall: %d clumps fell, %d destroyed, %d casualties, %d grounded",
                          f.fell, f.fell - f.grounded, f.casualties, f.grounded);
            std::string head = buf;
            if (!screens.empty()) {
                std::string where = Trim(screens.front().rowText(2));
                // The prefix is 14 characters long, so what follows it is the place.
                if (where.rfind("Threadfall at ", 0) == 0) head += " at " + where.substr(14);
            }
            return head;
        }
        case kEventMatingFlight: {
            int score = 0;
            bool found = false;
            std::string verdict;
            for (const ChronicleScreen& s : screens)
                for (int r = 1; r <= kRows; ++r) {
                    std::string t = Trim(s.rowText(r));
                    if (t.rfind("Score", 0) == 0 && t.find("out of 138") != std::string::npos) {
                        found = true;
                        // Reading starts after the five letters of "Score"; atoi skips blanks and
                        // stops at the first character that is no digit, so "Score 97 out of 138"
                        // gives 97. A later score row replaces an earlier one, whereas the first "
                        // flies " row is kept as the verdict.
                        score = std::atoi(t.c_str() + 5);
                    }
                    if (t.find(" flies ") != std::string::npos && verdict.empty()) verdict = t;
                }
            // Without a score row the general summary tells the scene instead.
            if (!found) break;
            std::string head = "Mating flight: ";
            head += verdict.empty() ? DragonNameOf(after, kSeniorWeyrwoman) + " flew" : verdict;
            if (after.FlightLost) head += ", " + NameOf(after, 1) + " is the new Weyrleader";
            return head + ", score " + std::to_string(score);
        }
        case kEventHatching: {
            int impressed = 0;
            // A dragon name that is new to its slot counts as one Impression; the weyrwomen's
            // slots are included along with the weyrlings'.
            for (int i = kFirstWeyrling; i <= kLastWeyrwoman; ++i)
                if (!DragonNameOf(after, i).empty() && DragonNameOf(after, i) != DragonNameOf(before, i)) ++impressed;
            // The dead are counted from the screens, one for each whose row 12 ends in "death",
            // and not from the two states.
            int died = CountRows(screens, 12, "death");
            return "Hatching: " + std::to_string(impressed) + " Impressed, " + std::to_string(died) + " died";
        }
        case kEventConclave:
        case kEventCalledConclave: {
            std::string where;
            if (!screens.empty()) where = Trim(screens.front().rowText(1));
            // The average is given even when no regard moved, so the list of facts has at least
            // this one.
            std::vector<std::string> facts{"Regard " + std::to_string(WeyrsRegard(after))};
            for (auto& d : deaths) facts.push_back(d);
            return Join(where.empty() ? "Conclave" : "Conclave at " + where, facts);
        }
        case kEventRiderDies:
        case kEventDragonDies: {
            if (number == kEventDragonDies && !deaths.empty()) {
                // The deaths come from the same call to Gone, so front() has an element here and
                // is the person named first in the deaths that follow.
                const int i = Gone(before, after, kPlayer, kLastWeyrwoman).front();
                return DragonNameOf(before, i) + " is no more, " + Join("", deaths);
            }
            if (!deaths.empty()) return Join("", deaths);
            // Nobody is gone, so the first slot whose dragon name changed or vanished tells whose
            // dragon it was. If there is none, the general summary follows.
            for (int i = kPlayer; i <= kLastWeyrwoman; ++i)
                if (!DragonNameOf(before, i).empty() && DragonNameOf(after, i) != DragonNameOf(before, i))
                    return DragonNameOf(before, i) + ", dragon of " + Who(before, i) + ", dies";
            break;
        }
        default: break;
    }
    std::vector<std::string> facts = deaths;
    if (std::string r = RegardFact(before, after); !r.empty()) facts.push_back(r);
    // What a plague leaves: the weyr's people who are the worse for it.
    int weaker = 0;
    for (int i = kPlayer; i <= kLastWeyrwoman; ++i) {
        auto k = static_cast<std::size_t>(i);
        if (NameOf(before, i).empty() || NameOf(after, i) != NameOf(before, i)) continue;
        // The comparison adds 1 or 0: only a fall in the fourth digit counts, and a rise does not
        // offset it.
        weaker +=
            CodeDigit(after.CharacterTable[k].AttributeCode, 4) < CodeDigit(before.CharacterTable[k].AttributeCode, 4);
    }
    if (weaker > 0) facts.push_back("health down for " + std::to_string(weaker));
    // Events can also shift slots, duties, delegations and weyrcraft, so the command facts close
    // the line.
    for (auto& c : CommandFacts(before, after)) facts.push_back(c);
    if (first.empty() && facts.empty()) first = "An event";
    return Join(first, facts);
}

}  // namespace korvanth
