// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/soak/bot.h"

#include <algorithm>
#include <cstdio>

#include "core/console/screen.h"

namespace korvanth::soak {

namespace {

// The bot's own stream, apart from the game's generator, which the run seeds
// with the seed itself.
constexpr std::uint64_t kBotSalt = 0x5EED'B07'5EEDull;

// %g drops trailing zeros and the noise of binary fractions: a draw of 103 in PlanRun gives 10.3 -
// 10, a hair over 0.3, and is typed as "0.3".
std::string Decimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

bool Has(const std::string& row, const char* text) { return row.find(text) != std::string::npos; }

}  // namespace

// All fields come from one stream in turn, so a draw that is added, removed or moved changes the
// later fields of existing seeds.
RunPlan PlanRun(std::uint64_t seed) {
    Random r(seed ^ kBotSalt);
    RunPlan p;
    p.seed = seed;
    // Runs begin all over the Pass and the Intervals around it, a good many
    // just before it, and at the edges the game allows.
    int kind = r.rnd(10);
    if (kind < 5) {
        // Tenths from -10 to 50, both ends included: a draw of 95 gives -0.5, one of 600 gives 50.
        p.startAnswer = Decimal(r.rnd(601) / 10.0 - 10);
    } else if (kind < 8) {
        static const char* const kEarly[] = {"-1", "-0.5", "0", "-1.25", "-2", "-0.1"};
        p.startAnswer = kEarly[r.rnd(6)];
    } else {
        static const char* const kEdges[] = {"-10", "50", "49.9", "-9.99", "49", "0.01"};
        p.startAnswer = kEdges[r.rnd(6)];
    }
    if (r.oneIn(12)) {
        p.reload = true;
        p.reloadLetter = static_cast<char>('a' + r.rnd(4));
        p.reloadTurns = r.rnd(53) - 3;
    }
    if (r.oneIn(25)) p.escAtStep = 1 + r.rnd(3000);
    if (r.oneIn(10)) {
        static const double kSpeeds[] = {0.5, 4, 25};
        p.speed = kSpeeds[r.rnd(3)];
    }
    return p;
}

// Session 0 keeps the run's seed; later ones mix seed and k with the steps of splitmix64, so that
// neighbouring sessions get very different seeds. The unsigned products wrap modulo 2^64, and the
// last shift leaves a value below 2^63.
std::uint64_t SessionSeed(std::uint64_t seed, int k) {
    if (k == 0) return seed;
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(k);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) >> 1;  // within what --seed takes
}

// The plan is copied, but the state is only referred to and must outlive the bot. steps_ goes on
// from stepsBefore, so the step budget covers the whole run, not one session.
Bot::Bot(const RunPlan& plan, const GameState& state, std::int64_t stepsBefore, double endTime)
    : plan_(plan), state_(state), rng_(plan.seed ^ kBotSalt), steps_(stepsBefore), endTime_(endTime) {
    // The plan drew from the same stream; start the bot's keys elsewhere.
    for (int i = 0; i < 16; ++i) rng_.uniform();
}

// The first match wins. Most questions are looked for on the cursor's row alone, so the same words
// elsewhere on the screen do not count; the file letter and the any-key notice may stand on other
// rows.
Bot::Prompt Bot::Classify(const Screen& screen) const {
    std::string row = screen.rowText(screen.cursorRow());
    if (Has(row, "YOUR NAME:")) return Prompt::Name;
    if (Has(row, "DRAGON'S NAME:")) return Prompt::DragonName;
    if (!live_ && Has(row, "TIME:")) return Prompt::Time;
    for (int r = 1; r <= 6; ++r)
        if (Has(screen.rowText(r), "Enter file letter")) return Prompt::Letter;
    if (Has(row, "ENTER COMMAND:")) return Prompt::Menu;
    for (int r = std::max(1, screen.cursorRow() - 1); r <= kRows; ++r)
        if (Has(screen.rowText(r), "PRESS ANY KEY")) return Prompt::AnyKey;
    return Prompt::Other;
}

std::string Bot::Letters(int n, bool capital) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((capital && i == 0 ? 'A' : 'a') + rng_.rnd(26));
    return s;
}

// Queues the whole answer; next hands it out key by key and does not look at the screen again
// until the queue is empty. An empty text still queues Enter.
void Bot::Type(const std::string& text, bool enter) {
    for (char c : text) {
        // Now and then a slip of the finger, taken back at once.
        if (rng_.oneIn(30)) {
            Key(32 + rng_.rnd(95));
            Key(kKeyBackspace);
        }
        Key(static_cast<unsigned char>(c));
    }
    if (enter) Key(kKeyEnter);
}

void Bot::Wait(bool longer) {
    // Repeated entries are twice as likely: 2, 5, 10 and 20 seconds each come up one time in six,
    // 80 one time in twelve.
    static const double kSpans[] = {0.5, 1, 2, 2, 5, 5, 10, 10, 20, 20, 40, 80};
    double s = kSpans[rng_.rnd(12)];
    if (longer) s *= 2;
    queue_.push_back({Step::Wait, 0, s});
}

void Bot::Number(std::int64_t lo, std::int64_t hi) {
    Type(std::to_string(lo + rng_.rnd(static_cast<double>(hi - lo + 1))));
}

// Queues the answer to one prompt, at least one step on each path. The name, dragon and time
// questions get wrong answers on the first three tries at most, so chance alone cannot hold a run
// there.
void Bot::Plan(Prompt p, const Screen& screen) {
    switch (p) {
        case Prompt::Name: {
            ++nameTries_;
            if (plan_.reload && (nameTries_ > 1 || rng_.oneIn(2))) {
                static const char* const kReload[] = {"RELOAD", "reload", "ReLoad"};
                Type(kReload[rng_.rnd(3)]);
                return;
            }
            if (nameTries_ < 4 && rng_.oneIn(3)) {
                static const char* const kWrong[] = {"Txkor", "'Tkor", "T'korvanth", "", "Tk'", "T''''''''"};
                int w = rng_.rnd(7);
                if (w == 6)
                    Type(std::string(300, 'x'));
                else
                    Type(kWrong[w]);
                return;
            }
            // A rider's name: the apostrophe at the second or third letter.
            std::string name = Letters(1, true) + (rng_.oneIn(4) ? "h'" : "'") + Letters(2 + rng_.rnd(4), false);
            // The longest name built above has 1 + 2 + 5 = 8 characters, so the cut is only a
            // guard for the limit CheckState sets for riders.
            Type(name.substr(0, 8));
            return;
        }
        case Prompt::DragonName: {
            ++dragonTries_;
            if (dragonTries_ < 4 && rng_.oneIn(3)) {
                static const char* const kWrong[] = {"Ramoz", "Quiltharoth", "", "th", "T"};
                Type(kWrong[rng_.rnd(5)]);
                return;
            }
            Type(Letters(2 + rng_.rnd(6), true) + (rng_.oneIn(2) ? "th" : "TH"));
            return;
        }
        case Prompt::Time: {
            ++timeTries_;
            if (timeTries_ < 4 && rng_.oneIn(4)) {
                static const char* const kWrong[] = {"51", "-10.5", "abc", "1,5", "99999"};
                Type(kWrong[rng_.rnd(5)]);
                return;
            }
            Type(plan_.startAnswer);
            return;
        }
        case Prompt::Letter: {
            bool save = false;
            for (int r = 1; r <= 4; ++r)
                if (Has(screen.rowText(r), "SAVE GAME")) save = true;
            // Counts a visit once, however many answers it takes: wasLetterScreen_ is set after
            // the first plan here and cleared when another prompt is planned.
            if (!wasLetterScreen_ && live_) ++(save ? saveScreens : loadScreens);
            // A load screen leaves wantSave_ set; the next save screen spends it. In a live game
            // the chance answers below are a to d or odd ones, not z, so they leave the save for a
            // lost flight alone.
            if (save && wantSave_) {
                wantSave_ = false;
                Type(std::string(1, kFlightSave));
                return;
            }
            int k = rng_.rnd(20);
            // At the start of a reload run 12 draws in 20 give the planned letter, 3 a letter from
            // a to d and 5 an odd answer; elsewhere the shares are 15 and 5.
            if (!live_ && plan_.reload && k < 12) {
                Type(std::string(1, static_cast<char>(rng_.oneIn(2) ? plan_.reloadLetter : plan_.reloadLetter - 32)));
            } else if (k < 15) {
                Type(std::string(1, static_cast<char>((rng_.oneIn(2) ? 'a' : 'A') + rng_.rnd(4))));
            } else {
                static const char* const kOdd[] = {"", "ab", "1", "q", "#"};
                Type(kOdd[rng_.rnd(5)]);
            }
            return;
        }
        case Prompt::Menu: {
            // A save shortly before each mating flight, for the session that
            // goes on after a lost one.
            if (live_ && state_.FlightTime != savedFlight_ && state_.FlightTime - state_.GameTime < 200) {
                // Noting the flight here makes the bot ask for one save per FlightTime, not one at
                // every menu until the flight. At GameTime 5000 a flight at 5150 is 150 away and
                // qualifies; one at 5200 does not.
                savedFlight_ = state_.FlightTime;
                wantSave_ = true;
                Type("9");
                return;
            }
            int k = rng_.rnd(100);
            if (k < 35) return Wait(true);
            if (k < 85) {
                // The commands, save and load a little rarer than the rest.
                static const int kCommands[] = {1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 7, 7, 8, 8, 9, 10};
                Type(std::to_string(kCommands[rng_.rnd(20)]));
                return;
            }
            static const char* const kOdd[] = {"", "0", "11", "1.5", "4abc", "-3", "10.6", "0.5", "x", "2,3"};
            Type(kOdd[rng_.rnd(10)]);
            return;
        }
        case Prompt::AnyKey: {
            if (rng_.oneIn(5)) return Wait(false);
            Key(rng_.oneIn(3) ? kKeyEnter : 32 + rng_.rnd(95));
            return;
        }
        case Prompt::Other: break;
    }
    // Where a screen asks for a kind of number, give one of that kind more
    // often than chance would, so that the deeper screens are reached.
    struct Hint {
        const char* text;
        int lo, hi, step;
        const char* leave;  // the answer that goes back, given now and then
    };
    // The order counts: with two of these texts on the screen, the earlier entry gets the first
    // chance. For 0 to 90 in steps of 10 the answer is 10 times a draw of 0 to 9.
    static const Hint kHints[] = {
        {"ORDERS:", 0, 13, 1, "13"},        {"With whom", 123, 165, 1, nullptr},
        {"Who's Wing", 0, 90, 10, nullptr}, {"CHARACTER NUMBER", 0, 165, 1, "999"},
        {"AGENDA:", 1, 3, 1, nullptr},      {"DELEGATE WING #", 0, 10, 1, nullptr},
        {"TO LEVEL", 0, 4, 1, nullptr},     {"RUNNER:", 99, 120, 1, nullptr},
        {"AUGMENT:", 0, 4, 1, nullptr},     {"DOWNGRADE:", 0, 4, 1, nullptr},
        {"RIDER:", 0, 99, 1, nullptr},      {"STATUS:", 0, 10, 1, nullptr},
        {"PROFILE:", 0, 99, 1, nullptr},
    };
    std::string row = screen.rowText(screen.cursorRow());
    // The battle's clock runs while the player thinks: a bot that answered
    // at once would hold the fall still. Its board shows the levels.
    bool battle = false;
    for (int r = 12; r <= 24 && !battle; ++r) battle = Has(screen.rowText(r), "GROUNDED -");
    // The cursor must also be on one of the battle's own questions; others asked while the board
    // shows go on to the hints.
    if (battle && (Has(row, "COMMAND:") || Has(row, "WNG MANEUVER") || Has(row, "LEVEL"))) {
        int k = rng_.rnd(100);
        if (k < 70) {
            static const double kThinking[] = {1, 2, 5, 10, 20};
            queue_.push_back({Step::Wait, 0, kThinking[rng_.rnd(5)]});
        } else if (k < 95) {
            Number(1, 5);
        } else {
            static const char* const kOdd[] = {"", "9", "x", "0"};
            Type(kOdd[rng_.rnd(4)]);
        }
        return;
    }
    std::string all;
    for (int r = 1; r <= kRows; ++r) all += screen.rowText(r) + "\n";
    for (const Hint& h : kHints) {
        // A match is used two times in three; otherwise the loop tries the later hints and, if
        // none is taken, the general mix below.
        if (Has(all, h.text) && !rng_.oneIn(3)) {
            if (h.leave && rng_.oneIn(4))
                Type(h.leave);
            else
                Type(std::to_string(h.lo + h.step * rng_.rnd((h.hi - h.lo) / h.step + 1)));
            return;
        }
    }
    int k = rng_.rnd(100);
    if (k < 12) return Wait(false);
    if (k < 26) return Number(0, 165);  // a character
    if (k < 42) return Number(0, 9);    // a wing, a digit, an order
    if (k < 56) return Number(0, 20);   // the options of a list
    if (k < 64) {                       // a letter, often an answer
        static const char* const kAnswers[] = {"Y", "N", "y", "n"};
        Type(rng_.oneIn(2) ? kAnswers[rng_.rnd(4)] : Letters(1, rng_.oneIn(2)));
        return;
    }
    if (k < 74) return Key(kKeyEnter);
    if (k < 84) return Key(32 + rng_.rnd(95));
    // Only a draw of 84 can pass here, and three times in four it falls through to the negative
    // numbers, so the long line comes about once in 400 draws.
    if (k < 85 && rng_.oneIn(4)) {
        std::string s;
        for (int i = 0; i < 300; ++i) s += static_cast<char>(32 + rng_.rnd(95));
        Type(s);
        return;
    }
    if (k < 89) return Number(-20, -1);
    if (k < 92) return Number(166, 99999);
    if (k < 95) return Type(Decimal(rng_.rnd(200) / 8.0 - 2));
    if (k < 97) return Type(std::to_string(rng_.rnd(10)) + "," + std::to_string(rng_.rnd(10)));
    if (k < 98) return Key(kKeyBackspace);
    Type(Letters(2 + rng_.rnd(10), true));
}

// Hands out one step a call. The end is checked before the queue, so it takes effect even in the
// middle of a typed answer; a new plan is made only when the queue has run dry.
Step Bot::next(const Screen* screen) {
    ++steps_;
    if (!live_ && !state_.PlaceNames[0].empty()) {
        live_ = true;
        // A later session keeps the end it was given. The first one takes 101000 with the default
        // pastPass, or 4000 past the present time if that is later: a game begun at 99000 ends at
        // 103000.
        if (endTime_ == 0)
            endTime_ = std::max<double>(100000 + plan_.pastPass, static_cast<double>(state_.GameTime) + 4000);
    }
    if (!ending_) {
        if (live_ && state_.GameTime >= endTime_) reachedEnd_ = ending_ = true;
        if (steps_ >= plan_.maxSteps) hitBudget_ = ending_ = true;
        if (plan_.escAtStep > 0 && steps_ >= plan_.escAtStep) ending_ = true;
        if (ending_) queue_.clear();
    }
    if (ending_) {
        ++endingEscapes_;
        return {Step::Key, kKeyEsc, 0};
    }
    answeredAnyKey_ = false;
    if (queue_.empty()) {
        Prompt p = screen ? Classify(*screen) : Prompt::Other;
        answeredAnyKey_ = p == Prompt::AnyKey;
        // Cleared before Plan and set after it, because Plan reads it to tell a new letter screen
        // from one still open.
        wasLetterScreen_ = wasLetterScreen_ && p == Prompt::Letter;
        // The enum's order is the index here, so a new kind of prompt needs a larger array too.
        ++prompts[static_cast<std::size_t>(p)];
        Plan(p, *screen);
        if (p == Prompt::Letter) wasLetterScreen_ = true;
        // front() on an empty deque is undefined, so a plan that queued nothing would become an
        // Enter.
        if (queue_.empty()) Key(kKeyEnter);
    }
    Step s = queue_.front();
    queue_.pop_front();
    return s;
}

}  // namespace korvanth::soak
