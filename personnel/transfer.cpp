#include "personnel/transfer.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/screens.h"
#include "personnel/picker.h"

namespace korvanth {

namespace {

constexpr int kGreen = 1;

const std::string& Name(const GameState& s, int i) { return s.CharacterTable[static_cast<std::size_t>(i)].name; }

std::int16_t Add(std::int16_t digit, int change) { return static_cast<std::int16_t>(digit + change); }

// The checks made on one answer. Every failing check shows its message and
// waits for a key. The wait leaves the cursor in the message area, which the
// next wait clears, so a later message of the same answer is placed below the
// earlier ones instead of at the cursor, where no one would ever see it.
class Checks {
public:
    Checks(Game& g, int row) : g_(g), row_(row) {}

    bool failed() const { return failed_; }

    // Clears the screen and shows the next message from its top.
    void clearScreen() {
        g_.con.cls();
        row_ = 1;
    }

    // Shows a message (one or two lines, two beeps after the last) and waits.
    // False when the clock raised an event meanwhile: the command must end at
    // once, since the next wait would run the clock over the pending event.
    bool fail(std::initializer_list<std::string_view> lines) {
        failed_ = true;
        g_.con.locate(row_, 1);
        std::size_t left = lines.size();
        for (std::string_view line : lines) {
            g_.con.print(line);
            g_.con.printLine(--left == 0 ? "\a\a" : "");
        }
        row_ = g_.con.screen().cursorRow();
        PressAnyKeyPrompt(g_);
        return g_.state.EventCode == 0;
    }

private:
    Game& g_;
    int row_;
    bool failed_ = false;
};

// The checks both choices share. False when an event ended the command.
bool CheckEither(Checks& c, int n) {
    if (n == kPlayer && !c.fail({"CAN NOT TRANSFER THE WEYRLEADER"})) return false;
    if (n >= kSeniorWeyrwoman && n <= kLastWeyrleader && !c.fail({"CAN NOT TRANSFER ANOTHER WEYRLEADER"})) return false;
    if (n >= kFirstWeyrcraft && !c.fail({"NOT A DRAGONRIDER"})) return false;
    return true;
}

bool CheckFirst(Game& g, Checks& c, int f) {
    if (!CheckEither(c, f)) return false;
    if (Name(g.state, f).empty()) {
        c.clearScreen();
        if (!c.fail({"NO CHARACTER"})) return false;
    }
    return true;
}

bool CheckSecond(Game& g, Checks& c, int f, int s) {
    if (!CheckEither(c, s)) return false;
    bool fromWeyrlings = f >= kFirstWeyrling;
    bool toWeyrlings = s >= kFirstWeyrling;
    if (s == f && !c.fail({"DUPLICATE TRANSFER CANDIDATE"})) return false;
    if (!fromWeyrlings && toWeyrlings && !c.fail({"CAN NOT TRANSFER INTO THE WEYRLINGS'", "WING"})) return false;
    if (fromWeyrlings && !toWeyrlings && !Name(g.state, s).empty() && !c.fail({"MUST TRANSFER INTO VACANT SPOT"}))
        return false;
    if (fromWeyrlings && toWeyrlings && !c.fail({"MUST TRANSFER OUT OF THE WEYRLINGS'", "WING"})) return false;
    if (!fromWeyrlings && f / 10 == s / 10 && f % 10 >= 2 && s % 10 >= 2 && !c.fail({"TRANSFER RESULTS IN NO CHANGE"}))
        return false;
    if (fromWeyrlings && s % 10 <= 1 && !c.fail({"CAN NOT PROMOTE WEYRLING TO RANK", "STATUS"})) return false;
    return true;
}

const char* RankWord(int slot) {
    switch (RankNumber(slot)) {
        case 0: return "Wingleader";
        case 1: return "Wingsecond";
        default: return "Wingrider";
    }
}

// Where the rider goes, and whom he displaces.
void DescribeDestination(Game& g, int s) {
    const GameState& st = g.state;
    Console& con = g.con;
    const std::string& leader = Name(st, (s / 10) * 10);
    bool byWing = s % 10 == 0 || leader.empty();
    if (byWing) {
        con.print("Wing");
        con.printNumber(std::int64_t{s / 10});
    }
    con.print(RankWord(s));
    if (byWing)
        con.printLine();
    else
        con.printLine(" to " + leader);
    if (!Name(st, s).empty()) con.printLine("transferring " + Name(st, s));
}

void SwapSlots(GameState& st, int a, int b) {
    auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
    std::swap(st.CharacterTable[i], st.CharacterTable[j]);
    std::swap(st.DragonTable[i], st.DragonTable[j]);
}

}  // namespace

int RankNumber(int slot) { return std::min(slot % 10, 2); }

void AdjustForTransfer(Game& g, int from, int to) {
    GameState& s = g.state;
    Random& rng = g.rng;
    s.CurrentCharacter = static_cast<std::int16_t>(from);
    UnpackAttributes(s);
    UnpackDragon(s);
    if (from <= kLastRider) {
        int oldRank = RankNumber(from);
        int newRank = RankNumber(to);
        int d = (newRank - oldRank) * 5;
        if (newRank != oldRank) {
            // The coin is tossed for every rider; only a green's rider heeds it.
            bool heads = rng.rnd(2) == 0;
            if (s.DragonColour != kGreen || heads) s.Experience = Add(s.Experience, rng.rnd(d));
            s.Morale = Add(s.Morale, -rng.rnd(d));
        }
        if (from / 10 != to / 10) s.Experience = Add(s.Experience, -rng.rnd(4));
    } else {
        s.Morale = Add(s.Morale, rng.rnd(5) + 1);
        // The training tens become the new rider's experience; the units go.
        s.Experience = Add(s.Fatigue, -5 - rng.rnd(3));
        s.Fatigue = static_cast<std::int16_t>(rng.rnd(5) + 5);
    }
    ClampAttributes(s);
    s.CharacterTable[static_cast<std::size_t>(from)].AttributeCode = PackAttributes(s);
}

void TransferDragonrider(Game& g) {
    GameState& st = g.state;
    Console& con = g.con;
    while (true) {
        if (st.EventCode != 0) return;
        do {
            con.cls();
            con.printLine("TRANSFER DRAGONRIDER");
            con.locate(5, 1);
            con.print("Whom?");
            PickCharacter(g);
            if (st.EventCode != 0) return;
        } while (st.CurrentCharacter == kPickNone);
        if (st.CurrentCharacter == kPickReturn) return;
        int f = st.CurrentCharacter;

        con.locate(5, 1);
        Checks first(g, 5);
        if (!CheckFirst(g, first, f)) return;
        if (first.failed()) continue;

        st.CurrentCharacter = static_cast<std::int16_t>(f);
        PrintCharacterTitle(g);
        con.printLine();
        con.printLine("to");
        con.printLine();
        con.print("With whom do you wish to transfer?");

        PickCharacter(g);
        if (st.EventCode != 0 || st.CurrentCharacter == kPickReturn) return;
        if (st.CurrentCharacter == kPickNone) continue;
        int s = st.CurrentCharacter;

        con.locate(10, 1);
        con.spaces(34);
        con.locate(10, 1);
        Checks second(g, 10);
        if (!CheckSecond(g, second, f, s)) return;
        if (second.failed()) continue;

        DescribeDestination(g, s);
        AdjustForTransfer(g, s, f);
        AdjustForTransfer(g, f, s);
        SwapSlots(st, f, s);

        con.printLine();
        if (f <= kLastRider && RankNumber(f) != RankNumber(s)) con.printLine("Transfer results in rank change.");
        PressAnyKeyPrompt(g);
        return;
    }
}

}  // namespace korvanth
