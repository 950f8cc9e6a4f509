// SPDX-License-Identifier: GPL-3.0-or-later
// Command 4, the orders screen: its menu, every duty order and refusal, and the
// Weyrlingmaster and Weyrsecond counts it keeps.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "personnel/assign.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

auto& Entry(GameState& s, int i) { return s.CharacterTable[static_cast<std::size_t>(i)]; }
auto& DragonOf(GameState& s, int i) { return s.DragonTable[static_cast<std::size_t>(i)]; }

const char* const kMenu[] = {
    "ASSIGN DRAGONRIDER:",
    "",
    " 0 - Regular duty (Rider)",
    " 1 - Weyrsecond",
    " 2 - Watchrider",
    " 3 - Weyrlingmaster",
    " 4 - Search",
    " 5 - Off duty",
    " 6 - Restrict to Weyr",
    " 7 - Extra training",
    " 8 - Restrict to weyr",
    " 9 - Ground dragon",
    "10 - Regular duty (Dragon)",
    "11 - Wing profile",
    "12 - Detail by attribute",
    "13 - RETURN",
};

void ExpectOrdersScreen(Session& s, int screen) {
    for (int r = 1; r <= 16; ++r) EXPECT_EQ(s.row(screen, r), kMenu[r - 1]) << "row " << r;
    for (int r = 17; r <= 21; ++r) EXPECT_EQ(s.row(screen, r), "") << "row " << r;
    EXPECT_EQ(s.row(screen, 22), "ORDERS:");
}

}  // namespace

TEST(AssignDragonrider, OrdersScreenListsEveryOrderAndAsksAtRow22) {
    Session s(Script({"screen", "type 13", "enter"}));
    s.NewGame(0);
    Quiet(s.g.state);
    EXPECT_TRUE(s.Returns(AssignDragonrider));
    ExpectOrdersScreen(s, 0);
    // The answer is typed right after the prompt and its blank.
    EXPECT_EQ(s.g.con.screen().rowText(22), "ORDERS: 13");
}

struct DutyCase {
    int order;
    std::string typed;  // the answer at the character prompt
    int index;
    int duty, status, masters, seconds;                  // before
    int wantDuty, wantStatus, wantMasters, wantSeconds;  // after
};

TEST(AssignDragonrider, DutyOrdersStoreTheirCodeAndKeepTheCounts) {
    const DutyCase cases[] = {
        {1, "25", 25, 1, 1, 0, 0, 9, 1, 0, 1},  // Weyrsecond stores 9
        {0, "25", 25, 9, 1, 0, 1, 1, 1, 0, 0},  // back to regular duty
        {2, "25", 25, 9, 1, 0, 1, 2, 1, 0, 0},  // a Weyrsecond made Watchrider
        {1, "25", 25, 9, 1, 2, 1, 9, 1, 2, 1},  // the duty he holds: no change
        {3, "25", 25, 1, 1, 0, 0, 3, 1, 1, 0},    {3, "25", 25, 3, 1, 1, 0, 3, 1, 1, 0},
        {4, "0", 0, 1, 1, 0, 0, 4, 1, 0, 0},      // the player himself on Search
        {4, "J'xen", 0, 1, 1, 0, 0, 4, 1, 0, 0},  // letters pick the player
        {5, "25", 25, 3, 1, 1, 0, 5, 1, 0, 0},    {6, "25", 25, 1, 1, 0, 0, 6, 1, 0, 0},
        {7, "25", 25, 1, 0, 0, 0, 7, 0, 0, 0},  // a grounded dragon stays so
        {8, "25", 25, 3, 1, 1, 0, 0, 1, 0, 0},  // restricted to the weyr is 0
        {8, "25", 25, 9, 1, 0, 1, 0, 1, 0, 0},    {0, "25", 25, 3, 1, 1, 0, 1, 1, 0, 0},
        {9, "25", 25, 9, 1, 0, 1, 9, 0, 0, 1},  // the dragon orders leave duty and counts
        {10, "25", 25, 3, 0, 1, 0, 3, 1, 1, 0},   {10, "99", 99, 5, 0, 0, 0, 5, 1, 0, 0},
        {9, "105", 105, 1, 1, 0, 0, 1, 0, 0, 0},  // a weyrling's dragon grounded
        {10, "105", 105, 1, 0, 0, 0, 1, 1, 0, 0}, {8, "105", 105, 1, 1, 0, 0, 0, 1, 0, 0},  // a weyrling weyred
        {0, "105", 105, 0, 1, 0, 0, 1, 1, 0, 0},  {2, "25.5", 26, 1, 1, 0, 0, 2, 1, 0, 0},  // ties to even
    };
    for (const DutyCase& c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.order) + " on " + c.typed);
        Session s(Script({"type " + std::to_string(c.order), "enter", "type " + c.typed, "enter", "screen"}));
        s.NewGame(0);
        GameState& st = s.g.state;
        Quiet(st);
        Entry(st, c.index).AttributeCode = Code(6, 7, 3, 8, c.duty);
        DragonOf(st, c.index).DragonCode = Dragon(3, 5, c.status);
        st.WeyrlingmasterCount = static_cast<std::int16_t>(c.masters);
        st.WeyrsecondCount = static_cast<std::int16_t>(c.seconds);
        const std::int32_t other = Entry(st, 40).AttributeCode;

        EXPECT_FALSE(s.Returns(AssignDragonrider));  // still open, asking for the next order
        EXPECT_EQ(Entry(st, c.index).AttributeCode, Code(6, 7, 3, 8, c.wantDuty));
        EXPECT_EQ(DragonOf(st, c.index).DragonCode, Dragon(3, 5, c.wantStatus));
        EXPECT_EQ(st.WeyrlingmasterCount, c.wantMasters);
        EXPECT_EQ(st.WeyrsecondCount, c.wantSeconds);
        EXPECT_EQ(Entry(st, 40).AttributeCode, other);
        // No confirmation and no refusal: straight back to "ORDERS: ".
        EXPECT_EQ(s.row(0, 18), "");
        EXPECT_EQ(s.row(0, 22), "ORDERS:");
        EXPECT_EQ(s.host().recordedAudio().bells.size(), 0u);
    }
}

TEST(AssignDragonrider, WeyrsecondAndBackAgainInOneSitting) {
    Session s(
        Script({"type 1", "enter", "type 25", "enter", "type 0", "enter", "type 25", "enter", "type 13", "enter"}));
    s.NewGame(0);
    GameState& st = s.g.state;
    Quiet(st);
    Entry(st, 25).AttributeCode = Code(5, 5, 5, 5, 1);
    EXPECT_TRUE(s.Returns(AssignDragonrider));
    EXPECT_EQ(st.WeyrsecondCount, 0);
    EXPECT_EQ(Entry(st, 25).AttributeCode, Code(5, 5, 5, 5, 1));
}

TEST(AssignDragonrider, AnOrderCarriedOutLeavesTheListingInView) {
    // The wing profile first, then an order: the screen is not redrawn.
    Session s(Script({"type 11", "enter", "type 20", "enter", "type 1", "enter", "type 25", "enter", "screen"}));
    s.NewGame(0);
    Quiet(s.g.state);
    s.Returns(AssignDragonrider);
    EXPECT_EQ(s.row(0, 1), "DRAGONWING PROFILE: Wing 2");
    EXPECT_EQ(s.row(0, 22), "ORDERS:");
    EXPECT_EQ(CodeDigit(Entry(s.g.state, 25).AttributeCode, 5), 9);
}

struct RefusalCase {
    int order;
    int index;
    bool vacate;
    std::vector<std::string> message;  // from row 18 on
};

TEST(AssignDragonrider, RefusedOrdersChangeNothingAndRedrawTheScreen) {
    const RefusalCase cases[] = {
        {3, 121, false, {"CAN NOT ASSIGN A DUTY TO ANOTHER", "WEYRLEADER"}},
        {0, 125, false, {"CAN NOT ASSIGN A DUTY TO ANOTHER", "WEYRLEADER"}},
        {9, 131, false, {"CHARACTER NOT A DRAGONRIDER"}},
        {10, 165, false, {"CHARACTER NOT A DRAGONRIDER"}},
        {5, 105, false, {"CAN NOT ASSIGN THAT DUTY TO A", "WEYRLING"}},
        {1, 100, false, {"CAN NOT ASSIGN THAT DUTY TO A", "WEYRLING"}},
        {7, 119, false, {"NO CHARACTER"}},  // a vacant weyrling slot
        {4, 45, true, {"NO CHARACTER"}},
        {8, 45, true, {"NO CHARACTER"}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.order) + " on " + std::to_string(c.index));
        Session s(Script({"type " + std::to_string(c.order), "enter", "type " + std::to_string(c.index), "enter",
                          "screen", "type x", "screen"}));
        s.NewGame(0);
        GameState& st = s.g.state;
        Quiet(st);
        if (c.vacate) Entry(st, c.index).name.clear();
        const auto before = Snapshot(st);

        EXPECT_FALSE(s.Returns(AssignDragonrider));
        for (std::size_t i = 0; i < c.message.size(); ++i) EXPECT_EQ(s.row(0, 18 + static_cast<int>(i)), c.message[i]);
        EXPECT_EQ(s.row(0, 18 + static_cast<int>(c.message.size())), "");
        EXPECT_EQ(s.row(0, 23), "PRESS ANY KEY TO CONTINUE:");
        EXPECT_EQ(s.host().recordedAudio().bells.size(), 2u);
        ExpectOrdersScreen(s, 1);
        EXPECT_EQ(Snapshot(st), before);
    }
}

TEST(AssignDragonrider, VacantQueenRiderSlotGetsBothMessagesOneBelowTheOther) {
    Session s(Script({"type 0", "enter", "type 122", "enter", "screen", "type x", "screen", "type x", "screen"}));
    s.NewGame(0);
    GameState& st = s.g.state;
    Quiet(st);
    Entry(st, 122).name.clear();
    const auto before = Snapshot(st);
    EXPECT_FALSE(s.Returns(AssignDragonrider));
    EXPECT_EQ(s.row(0, 18), "CAN NOT ASSIGN A DUTY TO ANOTHER");
    EXPECT_EQ(s.row(0, 19), "WEYRLEADER");
    EXPECT_EQ(s.row(0, 20), "");
    // The second message must not land where the any-key prompt stood and be
    // cleared with it before anyone could read it.
    EXPECT_EQ(s.row(1, 18), "CAN NOT ASSIGN A DUTY TO ANOTHER");
    EXPECT_EQ(s.row(1, 20), "NO CHARACTER");
    EXPECT_EQ(s.row(1, 23), "PRESS ANY KEY TO CONTINUE:");
    EXPECT_EQ(s.host().recordedAudio().bells.size(), 4u);
    ExpectOrdersScreen(s, 2);
    EXPECT_EQ(Snapshot(st), before);
}

TEST(AssignDragonrider, NoChoiceAtTheCharacterPromptRedrawsWithoutAMessage) {
    Session s(Script({"type 11", "enter", "type 0", "enter", "type 3", "enter", "type -1", "enter", "screen"}));
    s.NewGame(0);
    Quiet(s.g.state);
    const auto before = Snapshot(s.g.state);
    EXPECT_FALSE(s.Returns(AssignDragonrider));
    ExpectOrdersScreen(s, 0);
    EXPECT_EQ(s.host().recordedAudio().bells.size(), 0u);
    EXPECT_EQ(Snapshot(s.g.state), before);
}

TEST(AssignDragonrider, BadOrderNumbersRedrawTheScreen) {
    // Each answer comes after the wing profile, so a redraw shows.
    const char* answers[] = {"14", "-1", "", "   ", "abc14", "70000", "-40000", "1e30", "13.6"};
    for (const char* answer : answers) {
        SCOPED_TRACE(std::string("answer '") + answer + "'");
        std::string text = "type 11\nenter\ntype 0\nenter\n";
        if (*answer) text += std::string("type ") + answer + "\n";
        Session s(text + "enter\nscreen\n");
        s.NewGame(0);
        Quiet(s.g.state);
        const auto before = Snapshot(s.g.state);
        EXPECT_FALSE(s.Returns(AssignDragonrider));
        if (std::string(answer) == "abc14") {
            // Letters read as 0: regular duty, whose character prompt follows.
            EXPECT_EQ(s.row(0, 1), "DRAGONWING PROFILE: Wing 0");
            EXPECT_EQ(s.row(0, 22), "ENTER CHARACTER NUMBER OR PRESS <RETURN>");
        } else {
            ExpectOrdersScreen(s, 0);
        }
        EXPECT_EQ(Snapshot(s.g.state), before);
    }
}

TEST(AssignDragonrider, ReturnAndNineNineNineLeaveTheCommand) {
    const std::vector<std::string> scripts[] = {
        {"type 13", "enter"},
        {"type 12.6", "enter"},  // rounds to 13
        {"type 13abc", "enter"},
        {"type 4", "enter", "type 999", "enter"},
        {"type 10", "enter", "type 999", "enter"},
        {"type 11", "enter", "type 999", "enter"},
    };
    for (const auto& lines : scripts) {
        SCOPED_TRACE(lines[0]);
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        // Keys after the way out would put rider 25 on Search if still read.
        text += "type 4\nenter\ntype 25\nenter\n";
        Session s(text);
        s.NewGame(0);
        Quiet(s.g.state);
        const auto before = Snapshot(s.g.state);
        EXPECT_TRUE(s.Returns(AssignDragonrider));
        EXPECT_EQ(Snapshot(s.g.state), before);
    }
}

namespace {

// Lets Threadfall come due once only. The clock would raise it again at every
// tick while its time stays past, which would hide a command that goes on
// after the event; most events do not repeat like that.
class OneShotThreadfallHost : public HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    GameState* state = nullptr;
    void pollInput(std::vector<Key>& keys, bool idle) override {
        // The clock looks at the keyboard between advancing the time and
        // raising the event, so the first poll past the time lets it be raised
        // and the next one puts it out of reach.
        if (state && due_) state->ThreadTime = 1e9f;
        if (state && state->GameTime > state->ThreadTime) due_ = true;
        HeadlessHost::pollInput(keys, idle);
    }

private:
    bool due_ = false;
};

// A game on that host, its state taken from a new game.
struct OneShotRig {
    std::ostringstream out;
    OneShotThreadfallHost host;
    Console con;
    Random rng{1};
    NameSource persons, dragons;
    Paths paths;
    Game g;
    OneShotRig(const std::string& script, const GameState& start)
        : host(ScriptSteps(script), out), con(host), g{start, con, rng, persons, dragons, paths} {
        con.setWidth(40);
        host.state = &g.state;
    }
    // Runs `body`; false when the script ran out while it still waited.
    bool Run(const std::function<void(Game&)>& body) {
        try {
            body(g);
        } catch (const HostQuit&) {
            return false;
        }
        return true;
    }
};

}  // namespace

TEST(AssignDragonrider, AnEventWhileAPromptWaitsEndsTheCommandReadingNothing) {
    // Each script leads to one prompt of the command and waits there until
    // Threadfall comes due; the keys typed after the wait must stay unread.
    const std::vector<std::string> scripts[] = {
        {},                                                          // "ORDERS: "
        {"type 1", "enter"},                                         // a duty order's character prompt
        {"type 1", "enter", "type 121", "enter"},                    // the any-key pause of a refusal
        {"type 0", "enter", "type 122", "enter"},                    // the first of two refusals
        {"type 1", "enter", "type 1", "enter"},                      // "ORDERS: " after an order on rider 1
        {"type 11", "enter"},                                        // the wing profile's character prompt
        {"type 11", "enter", "type 35", "enter"},                    // the any-key pause of its refusal
        {"type 11", "enter", "type 20", "enter"},                    // "ORDERS: " after a profile
        {"type 12", "enter"},                                        // "ATTRIBUTE: "
        {"type 12", "enter", "type 6", "enter"},                     // "STATUS: "
        {"type 12", "enter", "type 2", "enter"},                     // "OPERATION: "
        {"type 12", "enter", "type 2", "enter", "type 2", "enter"},  // "DELIMIT VALUE: "
        {"type 12", "enter", "type 2", "enter", "type 2", "enter", "type 12", "enter"},  // its refusal
        {"type 12", "enter", "type 2", "enter", "type 2", "enter", "type 5", "enter"},   // after a listing
    };
    Session base("");
    base.NewGame(0);
    GameState start = base.g.state;
    Quiet(start);
    Entry(start, 1).AttributeCode = Code(5, 5, 5, 5, 1);
    Entry(start, 25).AttributeCode = Code(5, 5, 5, 5, 1);
    Entry(start, 122).name.clear();
    start.PassState = 0;
    int n = 0;
    for (const auto& lines : scripts) {
        SCOPED_TRACE("script " + std::to_string(n));
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        // Read, these would make rider 25 Weyrsecond.
        text += "wait 2\ntype 1\nenter\ntype 25\nenter\n";
        OneShotRig rig(text, start);
        rig.g.state.ThreadTime = rig.g.state.GameTime + 1;
        EXPECT_TRUE(rig.Run(AssignDragonrider));
        EXPECT_EQ(rig.g.state.EventCode, 19);
        std::string next = "(script ran out)";
        rig.Run([&](Game& g) { next = g.con.readLine(); });
        EXPECT_EQ(next, "1");
        EXPECT_EQ(CodeDigit(Entry(rig.g.state, 25).AttributeCode, 5), 1);
        // What was stored before the event stays.
        EXPECT_EQ(CodeDigit(Entry(rig.g.state, 1).AttributeCode, 5), n == 4 ? 9 : 1);
        ++n;
    }
}
