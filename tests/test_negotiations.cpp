// SPDX-License-Identifier: GPL-3.0-or-later
// The weyr's standing: a negotiation's match and outcome, the shift of a
// partner's regard, a wing coming home, the Lord Holders' conclave, a hosted
// visitor and a notable's opinion.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/mainloop.h"
#include "events/negotiations.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

const std::string kAnyKey = "PRESS ANY KEY TO CONTINUE:";

int Digit(const GameState& st, int i, int k) {
    return CodeDigit(st.CharacterTable[static_cast<std::size_t>(i)].AttributeCode, k);
}
void SetRegard(GameState& st, int i, int regard) {
    auto& c = Who(st, i);
    c.AttributeCode = c.AttributeCode - CodeDigit(c.AttributeCode, 5) + regard;
}

// A new game on a fixed seed where nothing of the clock's own comes due.
// Wing 4 (Lenna on bronze Sorth) is out: ten present riders on bronzes with
// morale 9, so its morale average with the leadership weighting is 11 and its
// dragon strength 4.
struct Fixture {
    explicit Fixture(std::initializer_list<std::string> script = {}, std::uint64_t seed = 5) : s(Script(script), seed) {
        s.NewGame(0);
        Quiet(st());
        st().GameTime = 1000;
        Who(st(), 40).name = "Lenna";
        st().DragonTable[40] = {"Sorth", Dragon(4, 9, 1)};
        for (int i = 40; i <= 49; ++i) {
            Who(st(), i).AttributeCode = Code(9, 6, 6, 8, 1);
            st().DragonTable[static_cast<std::size_t>(i)].DragonCode = Dragon(4, 9, 1);
        }
        Who(st(), 140) = {"Garrow", Code(2, 4, 3, 5, 3)};  // fancies dragons, generous
    }
    GameState& st() { return s.g.state; }
    void Send(int wing, int target, int due) {
        st().WingDelegate[static_cast<std::size_t>(wing)] = target;
        st().WingDelegateDue[static_cast<std::size_t>(wing)] = due;
    }
    // Runs `body`, then waits for one key so that the script's "screen" sees the result.
    void Run(const std::function<void(Game&)>& body) {
        s.Run([&](Game& g) {
            body(g);
            g.con.readKey();
        });
    }
    const std::string& Place(int i) { return st().PlaceNames[static_cast<std::size_t>(i)]; }
    Session s;
};

}  // namespace

TEST(Negotiation, MatchOfViewAndDragonStrength) {
    // Differences 0..9 of view and strength; 2 gives 4 (4.5, ties to even).
    const int want[10] = {9, 7, 4, 2, 0, -2, -4, -7, -9, -11};
    for (int diff = 0; diff <= 9; ++diff) {
        int view = diff <= 4 ? 4 : 9;  // keep the pair in reach of the game's digits where it can be
        EXPECT_EQ(NegotiationMatch(view, view - diff), want[diff]) << diff;
        EXPECT_EQ(NegotiationMatch(view - diff, view), want[diff]) << diff;
    }
    EXPECT_EQ(NegotiationMatch(1, 5), 0);
}

TEST(Negotiation, BaseOutcomeHalvesTwiceTowardZero) {
    struct Case {
        int match, morale, outcome;
    } cases[] = {
        {9, 11, 4},    // ten present bronzes with a holder who fancies dragons
        {4, 5, 1},     // 9 / 2 = 4, / 2 = 2, less 1
        {-2, 1, -1},   // -1 / 2 is 0 toward zero, not -1
        {-11, 0, -3},  // -11 / 2 = -5, / 2 = -2, less 1
        {0, 0, -1},   {7, 3, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NegotiationBaseOutcome(c.match, c.morale), c.outcome) << c.match << "," << c.morale;
}

// The partner's character has its say with chance 1 in 3; the result is held to 0..4.
TEST(Negotiation, PartnerCharacterOdds) {
    struct Case {
        const char* what;
        int base, character;
        std::map<int, double> odds;
    } cases[] = {
        {"vile", 4, 2, {{4, 2.0 / 3 + 1.0 / 9}, {3, 1.0 / 9}, {2, 1.0 / 9}}},
        {"steadfast", 4, 3, {{4, 2.0 / 3}, {2, 1.0 / 3}}},
        {"undependable", 4, 4, {{4, 2.0 / 3 + 1.0 / 15}, {0, 1.0 / 15}, {1, 1.0 / 15}, {2, 1.0 / 15}, {3, 1.0 / 15}}},
        {"generous", 4, 5, {{4, 1.0}}},
        {"vile at the bottom", 0, 2, {{0, 1.0}}},
        {"above the top", 6, 5, {{4, 1.0}}},
        {"below the bottom, steadfast", -3, 3, {{0, 2.0 / 3}, {2, 1.0 / 3}}},
    };
    Random rng(11);
    constexpr int n = 60000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<int, int> seen;
        for (int k = 0; k < n; ++k) ++seen[NegotiationOutcome(rng, c.base, c.character)];
        for (auto [outcome, count] : seen) {
            ASSERT_TRUE(c.odds.count(outcome)) << "outcome " << outcome;
            EXPECT_NEAR(static_cast<double>(count) / n, c.odds.at(outcome), 0.008) << "outcome " << outcome;
        }
        EXPECT_EQ(seen.size(), c.odds.size());
    }
}

TEST(Negotiation, OutcomeWords) {
    const char* words[] = {"disasterous", "difficult", "productive", "successful", "highly successful"};
    for (int o = 0; o <= 4; ++o) EXPECT_STREQ(NegotiationWord(o), words[o]);
}

// The change of a regard of 3 after a meeting, by outcome (5 is a weyrwoman's
// visit at regard 5): the odds of each change.
TEST(ShiftRegard, ChancesByOutcome) {
    struct Case {
        int outcome;
        std::map<int, double> odds;
    } cases[] = {
        {0, {{-1, 3.0 / 4}, {0, 1.0 / 4}}},
        {1, {{-2, 1.0 / 3}, {-1, 1.0 / 3}, {0, 1.0 / 3}}},
        {2, {{-2, 1.0 / 8}, {-1, 3.0 / 16}, {0, 3.0 / 8}, {1, 3.0 / 16}, {2, 1.0 / 8}}},
        {3, {{0, 1.0 / 3}, {1, 1.0 / 3}, {2, 1.0 / 3}}},
        {4, {{0, 1.0 / 4}, {1, 3.0 / 4}}},
        {5, {{0, 1.0 / 5}, {1, 2.0 / 5}, {2, 2.0 / 5}}},
    };
    Session s("", 21);
    GameState& st = s.g.state;
    constexpr int n = 60000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        std::map<int, int> seen;
        for (int k = 0; k < n; ++k) {
            st.Digit5 = 3;
            st.Morale = 4;
            ShiftRegard(s.g, c.outcome);
            EXPECT_EQ(st.Morale, 4);
            ++seen[st.Digit5 - 3];
        }
        for (auto [change, count] : seen) {
            ASSERT_TRUE(c.odds.count(change)) << "change " << change;
            EXPECT_NEAR(static_cast<double>(count) / n, c.odds.at(change), 0.008) << "change " << change;
        }
        EXPECT_EQ(seen.size(), c.odds.size());
    }
    // The regard stays within 1..5 at both ends.
    for (int k = 0; k < 2000; ++k) {
        st.Digit5 = 5;
        ShiftRegard(s.g, 4);
        ASSERT_EQ(st.Digit5, 5);
        st.Digit5 = 1;
        ShiftRegard(s.g, 0);
        ASSERT_EQ(st.Digit5, 1);
        st.Digit5 = 5;
        ShiftRegard(s.g, 5);
        ASSERT_EQ(st.Digit5, 5);
    }
}

// EventCode 7 through the main loop's dispatch: wing 4 comes home from a
// holder who fancies dragons, and the meeting is highly successful.
TEST(CompleteDelegation, NegotiationReport) {
    Fixture f({"screen"});
    f.Send(4, 140, 990);
    f.Send(6, 141, 5000);  // not yet due
    f.st().EventCode = kEventDelegationDue;
    f.Run([](Game& g) { DispatchEvent(g, GameRoutines()); });
    GameState& st = f.st();
    EXPECT_EQ(f.s.row(0, 1), "         ZAROZODU' ZOVEZUR IVUZ");
    EXPECT_EQ(f.s.row(0, 4), "Lenna completes negotiations with");
    EXPECT_EQ(f.s.row(0, 5), f.Place(12) + " Hold");
    EXPECT_EQ(f.s.row(0, 6), "");
    EXPECT_EQ(f.s.row(0, 18), "STATUS REPORT:");
    EXPECT_EQ(f.s.row(0, 19), "The negotiation was highly successful");
    EXPECT_EQ(st.EventCode, 0);
    EXPECT_EQ(st.WingDelegate[4], 0);
    EXPECT_EQ(st.WingDelegateDue[4], 990);
    EXPECT_EQ(st.WingDelegate[6], 141);
    int regard = Digit(st, 140, 5);
    EXPECT_TRUE(regard == 3 || regard == 4) << regard;
    // The other digits of the partner stay as they were.
    EXPECT_EQ(Who(st, 140).AttributeCode - regard, Code(2, 4, 3, 5, 0));
}

// The negotiation's rule alone: wing 4 meets Garrow, who fancies dragons as
// its bronzes show them; the outcome is highly successful, his regard moves as
// ShiftedRegard moves it on the same draws, and nothing reaches the screen.
TEST(Negotiation, TheRuleDrawsAndStoresAndPrintsNothing) {
    Fixture f;
    GameState& st = f.st();
    Random copy(0);
    Negotiation n;
    f.s.Run([&](Game& g) {
        g.con.locate(18, 1);
        copy = g.rng;
        n = NegotiationOf(g, 40, 140);
    });
    EXPECT_EQ(n.outcome, 4);
    EXPECT_EQ(n.character, 5);
    EXPECT_EQ(n.regardBefore, 3);
    EXPECT_EQ(n.regardAfter, ShiftedRegard(copy, 3, 4));
    EXPECT_EQ(Who(st, 140).AttributeCode, Code(2, 4, 3, 5, n.regardAfter));
    EXPECT_EQ(f.s.g.con.screen().rowText(18), "");
    EXPECT_EQ(f.s.g.con.screen().rowText(19), "");
}

TEST(CompleteDelegation, PartnerLines) {
    struct Case {
        int partner;
        std::function<std::string(Fixture&)> line;
    } cases[] = {
        {124, [](Fixture& f) { return Who(f.st(), 124).name + " of " + f.Place(1) + " Weyr"; }},
        {137, [](Fixture& f) { return "Master " + f.Place(9); }},
        {165, [](Fixture& f) { return f.Place(37) + " Hold"; }},
    };
    for (const Case& c : cases) {
        Fixture f({"screen"});
        f.Send(4, c.partner, 10);
        f.Run([](Game& g) { CompleteDelegation(g, Homecoming::Announced); });
        EXPECT_EQ(f.s.row(0, 5), c.line(f)) << c.partner;
        EXPECT_EQ(f.s.row(0, 18), "STATUS REPORT:");
    }
}

// The wing comes home tired; a vile Craftmaster or holder saps its morale and
// tires it more, a generous one cheers it; another weyr's leader does neither.
TEST(CompleteDelegation, WingTiresAndThePartnerSwaysIt) {
    struct Case {
        const char* what;
        int partner, character, dragon;
        double morale, fatigue;  // mean change per member
    } cases[] = {
        {"vile holder, bronzes", 140, 2, 4, -1 - 2, -0.5 - 0.5},
        {"generous holder, bronzes", 140, 5, 4, -1 + 1.5, -0.5},
        {"vile Weyrleader, browns", 125, 2, 3, -1, -1},
        {"steadfast Craftmaster, greens", 136, 3, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        GameState& st = f.st();
        double morale = 0, fatigue = 0, experience = 0;
        constexpr int runs = 600;
        f.s.Run([&](Game& g) {
            for (int run = 0; run < runs; ++run) {
                for (int i = 40; i <= 49; ++i) {
                    Who(st, i).AttributeCode = Code(6, 6, 6, 8, 1);
                    st.DragonTable[static_cast<std::size_t>(i)].DragonCode = Dragon(c.dragon, 9, 1);
                }
                Who(st, c.partner).AttributeCode = Code(3, 3, 3, c.character, 3);
                f.Send(4, c.partner, 10);
                CompleteDelegation(g, Homecoming::Announced);
                for (int i = 40; i <= 49; ++i) {
                    morale += Digit(st, i, 1) - 6;
                    fatigue += Digit(st, i, 2) - 6;
                    experience += Digit(st, i, 3) - 6;
                    ASSERT_EQ(Digit(st, i, 4), 8);
                    ASSERT_EQ(Digit(st, i, 5), 1);
                }
            }
        });
        constexpr double members = runs * 10;
        EXPECT_NEAR(morale / members, c.morale, 0.1);
        EXPECT_NEAR(fatigue / members, c.fatigue, 0.06);
        EXPECT_NEAR(experience / members, -0.5, 0.06);
    }
}

// A wing sent to help a weyrcraftsman comes home with no status report; his
// morale rises by rnd(M) and falls by rnd(9 - M) below an average of 10.
TEST(CompleteDelegation, AssistingTheWeyrcraft) {
    Fixture f({"screen"});
    Who(f.st(), 131) = {"Maelis", Code(5, 0, 0, 0, 3)};
    f.Send(4, 131, 10);
    f.Run([](Game& g) { CompleteDelegation(g, Homecoming::Announced); });
    EXPECT_EQ(f.s.row(0, 4), "Lenna completes assignment with");
    EXPECT_EQ(f.s.row(0, 5), "Maelis");
    EXPECT_EQ(f.s.row(0, 18), "");
    EXPECT_EQ(f.st().WingDelegate[4], 0);

    struct Case {
        int memberMorale;  // all ten on bronzes: the average is 117 / 90 of it, rounded down
        int average;
        double mean;
    } cases[] = {{9, 11, 5.0}, {8, 10, 4.5}, {3, 3, 1.0 - 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.average);
        Fixture h;
        GameState& st = h.st();
        double change = 0;
        bool lowered = false;
        constexpr int runs = 4000;
        h.s.Run([&](Game& g) {
            for (int run = 0; run < runs; ++run) {
                for (int i = 40; i <= 49; ++i) Who(st, i).AttributeCode = Code(c.memberMorale, 6, 6, 8, 1);
                Who(st, 131).AttributeCode = Code(5, 0, 0, 0, 3);
                h.Send(4, 131, 10);
                CompleteDelegation(g, Homecoming::Hosted);
                int now = Digit(st, 131, 1);
                change += now - 5;
                lowered = lowered || now < 5;
                ASSERT_EQ(Who(st, 131).AttributeCode % 10000, 3);
            }
        });
        // Rises beyond 9 are held at 9: only the mean of the unclamped case is exact.
        if (c.average < 10) {
            EXPECT_NEAR(change / runs, c.mean, 0.12);
        }
        EXPECT_EQ(lowered, c.average < 10);
    }
}

TEST(CompleteDelegation, NothingDueChangesNothing) {
    Fixture f({"screen"});
    f.Send(4, 140, 5000);
    std::vector<std::int32_t> before = Snapshot(f.st());
    f.Run([](Game& g) { CompleteDelegation(g, Homecoming::Announced); });
    EXPECT_EQ(Snapshot(f.st()), before);
    EXPECT_EQ(f.st().WingDelegate[4], 140);
    EXPECT_EQ(f.s.row(0, 4), "");
}

TEST(LordHolderConclave, CommonOpinion) {
    struct Case {
        const char* what;
        int lordRegard, plainRegard;
        std::int16_t pass;
        int opinion;
    } cases[] = {
        {"all at 5: 110 / 23", 5, 5, 0, 4}, {"all Lords at 4: the plain holders do not count", 4, 5, 0, 3},
        {"before the Pass", 4, 1, -1, 2},   {"after the Pass", 4, 1, 1, 1},
        {"never below 0", 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        GameState& st = f.st();
        for (int i = 140; i <= 165; ++i) SetRegard(st, i, i >= 143 && i <= 146 ? c.plainRegard : c.lordRegard);
        st.PassState = c.pass;
        EXPECT_EQ(CommonOpinion(f.s.g), c.opinion) << c.what;
    }
}

// Each regard moves one step toward the opinion with chance 1 in 2, never
// two steps and never for a steadfast character; the weyrcraft stay out.
TEST(LordHolderConclave, DriftTowardTheOpinion) {
    struct Case {
        const char* what;
        ConclaveCall call;
        int first;  // the range that drifts, to 165
    } cases[] = {{"scheduled", ConclaveCall::Scheduled(), 140},
                 {"succession", ConclaveCall::Succession(), 140},
                 {"opinion of 150", ConclaveCall::OpinionOf(150), 123}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        GameState& st = f.st();
        int moved = 0, chances = 0;
        constexpr int runs = 300;
        for (int run = 0; run < runs; ++run) {
            // The Lords at 3 make a common opinion of 66 / 23 = 2; the speaker 150 holds 3.
            for (int i = 123; i <= 165; ++i) {
                int regard = i % 2 == 0 ? 1 : 5;
                int character = i % 7 == 0 ? 3 : 5;
                Who(st, i).AttributeCode = Code(3, 3, 3, character, regard);
            }
            for (int i = 140; i <= 165; ++i)
                if (i != 150 && (i < 143 || i > 146)) SetRegard(st, i, 3);
            SetRegard(st, 150, 3);
            ASSERT_EQ(CommonOpinion(f.s.g), 2);
            const int opinion = c.call.kind == ConclaveCall::Kind::Opinion ? 3 : 2;
            std::vector<std::int32_t> before;
            for (int i = 0; i <= 165; ++i) before.push_back(Who(st, i).AttributeCode);
            LordHolderConclave(f.s.g, c.call);
            for (int i = 0; i <= 165; ++i) {
                int was = CodeDigit(before[static_cast<std::size_t>(i)], 5);
                int now = Digit(st, i, 5);
                ASSERT_EQ(Who(st, i).AttributeCode - now, before[static_cast<std::size_t>(i)] - was) << i;
                bool inRange = i >= c.first && !(i >= 130 && i <= 134);
                if (!inRange || Digit(st, i, 4) == 3 || was == opinion) {
                    ASSERT_EQ(now, was) << i;
                    continue;
                }
                int toward = was < opinion ? 1 : -1;
                ASSERT_TRUE(now == was || now == was + toward) << i << ": " << was << " -> " << now;
                ++chances;
                if (now != was) ++moved;
            }
        }
        EXPECT_NEAR(static_cast<double>(moved) / chances, 0.5, 0.02);
    }
}

TEST(LordHolderConclave, ScreensByModeAndTheNextConclave) {
    struct Case {
        const char* what;
        ConclaveCall call;
        std::vector<std::string> rows;  // rows 1..4
    } cases[] = {
        {"scheduled", ConclaveCall::Scheduled(), {"         ZAROZODU' ZOVEZUR IVUZ", "", "", "Lord Holder Conclave"}},
        {"succession", ConclaveCall::Succession(), {"Before", "", "", "Lord Holder Conclave"}},
        {"opinion of 150", ConclaveCall::OpinionOf(150), {"Before", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f({"screen"});
        f.st().GameTime = 3000.5f;
        f.Run([&](Game& g) {
            g.con.cls();
            g.con.printLine("Before");
            LordHolderConclave(g, c.call);
        });
        for (int r = 1; r <= 4; ++r) EXPECT_EQ(f.s.row(0, r), c.rows[static_cast<std::size_t>(r - 1)]) << r;
        EXPECT_GE(f.st().LordHolderConclaveTime, 3500.5f);
        EXPECT_LT(f.st().LordHolderConclaveTime, 5500.5f);
    }
    // The next conclave is spread evenly over the 2000 units.
    Fixture f;
    double sum = 0;
    constexpr int n = 4000;
    for (int k = 0; k < n; ++k) {
        LordHolderConclave(f.s.g, ConclaveCall::OpinionOf(150));
        sum += f.st().LordHolderConclaveTime - f.st().GameTime;
    }
    EXPECT_NEAR(sum / n, 1500, 20);
}

// EventCode 12: the visitor's title, "visits", and either his request for the
// Weyrleader (wing 0 hosts) or the host wing the player names; the meeting is
// then settled at once, its report at rows 18 and 19. Seeds 1..30 show both.
TEST(Hosting, VisitorIsHostedAndTheMeetingSettled) {
    int asked = 0, named = 0;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        Fixture f({"type 40", "enter", "screen"}, seed);
        GameState& st = f.st();
        st.GameTime = 2000.25f;
        f.Send(4, 131, 3000);
        f.s.Run([](Game& g) {
            Hosting(g);
            g.con.readLine();
            g.con.readKey();
        });
        int visits = 0;
        for (int r = 4; r <= 6; ++r)
            if (f.s.row(0, r).rfind("visits Zarozodu' Zovezur Ivuz", 0) == 0) visits = r;
        ASSERT_NE(visits, 0);
        std::string title = f.s.row(0, 4) + " ";  // the row lost its trailing blank
        int visitor = -1;
        for (int i = 123; i <= 165; ++i)
            if (title.rfind(Who(st, i).name + " - ", 0) == 0) visitor = i;
        ASSERT_GE(visitor, 0) << title;
        EXPECT_TRUE(visitor < 129 || visitor > 134) << visitor;
        int wing = 4;
        if (f.s.row(0, visits) == "visits Zarozodu' Zovezur Ivuz,") {
            ++asked;
            wing = 0;
            EXPECT_EQ(f.s.row(0, visits + 1), "requesting a meeting with");
            EXPECT_EQ(f.s.row(0, visits + 2), "Weyrleader J'xen");
            EXPECT_EQ(f.s.row(0, 9), "");
            EXPECT_EQ(st.WingDelegate[4], 131);
        } else {
            ++named;
            EXPECT_EQ(f.s.row(0, visits), "visits Zarozodu' Zovezur Ivuz");
            EXPECT_EQ(f.s.row(0, 9), "Lenna hosts " + Who(st, visitor).name);
        }
        EXPECT_EQ(f.s.row(0, 18), "STATUS REPORT:");
        EXPECT_EQ(f.s.row(0, 19).rfind("The negotiation was ", 0), 0u) << f.s.row(0, 19);
        for (int r = 22; r <= 24; ++r) EXPECT_EQ(f.s.row(0, r), "") << r;
        EXPECT_EQ(st.WingDelegate[static_cast<std::size_t>(wing)], 0);
        EXPECT_EQ(st.WingDelegateDue[static_cast<std::size_t>(wing)], 1999);
    }
    EXPECT_GT(asked, 0);
    EXPECT_GT(named, asked);
}

// The meeting settles the host wing, even when a wing before it has a mission
// due that waits for its own event: that one is not reported in its place.
TEST(Hosting, TheHostWingIsSettledNotAnotherDueWing) {
    int tried = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Fixture f({"type 40", "enter", "screen"}, seed);
        GameState& st = f.st();
        f.Send(2, 165, 100);
        const std::int32_t partner = Who(st, 165).AttributeCode;
        std::vector<std::int32_t> wing2;
        for (int i = 20; i <= 29; ++i) wing2.push_back(Who(st, i).AttributeCode);
        f.s.Run([](Game& g) {
            Hosting(g);
            g.con.readLine();
            g.con.readKey();
        });
        // Only the seeds where the player named wing 4 and the clock's one tick left it at that.
        if (f.s.row(0, 9).rfind("Lenna hosts ", 0) != 0) continue;
        ++tried;
        EXPECT_EQ(st.WingDelegate[4], 0);
        EXPECT_EQ(st.WingDelegateDue[4], static_cast<std::int32_t>(st.GameTime) - 1);
        EXPECT_EQ(st.WingDelegate[2], 165);
        EXPECT_EQ(Who(st, 165).AttributeCode, partner);
        for (int i = 20; i <= 29; ++i)
            EXPECT_EQ(Who(st, i).AttributeCode, wing2[static_cast<std::size_t>(i - 20)]) << i;
    }
    EXPECT_GT(tried, 10);
}

// A seed on which the visitor does not ask for the Weyrleader, so the player
// is asked for a host wing.
std::uint64_t SeedAskingForAHost() {
    for (std::uint64_t k = 1; k <= 30; ++k) {
        Fixture probe({"type 40", "enter", "screen"}, k);
        probe.s.Run([](Game& g) {
            Hosting(g);
            g.con.readLine();
            g.con.readKey();
        });
        if (probe.s.row(0, 9).find(" hosts ") != std::string::npos) return k;
    }
    return 0;
}

// Anything but 0, 10, ... 90 is refused at row 9 with two beeps and an
// any-key wait, and the question comes again; nothing is delegated meanwhile.
TEST(Hosting, HostWingRefusals) {
    const std::uint64_t seed = SeedAskingForAHost();
    ASSERT_NE(seed, 0u);
    for (const char* answer : {"45", "-10", "100", "5", "1e9", "95"}) {
        SCOPED_TRACE(answer);
        Fixture f({"screen", std::string("type ") + answer, "enter", "screen", "type x", "screen", "type 9.6", "enter",
                   "screen"},
                  seed);
        GameState& st = f.st();
        std::vector<std::int32_t> delegates(st.WingDelegate.begin(), st.WingDelegate.end());
        std::size_t bells = f.s.host().recordedAudio().bells.size();
        f.Run(Hosting);
        EXPECT_EQ(f.s.row(0, 9), "Who's Wing do you assign to host?");
        EXPECT_EQ(f.s.row(0, 23), " ENTER WINGLEADER NUMBER:");
        EXPECT_EQ(f.s.row(1, 9), "DELEGATE WING BY WINGLEADER");
        EXPECT_EQ(f.s.row(1, 23), kAnyKey);
        EXPECT_EQ(f.s.row(1, 18), "");
        EXPECT_EQ(f.s.row(2, 9), "Who's Wing do you assign to host?");
        EXPECT_EQ(f.s.host().recordedAudio().bells.size() - bells, 2u);
        // 9.6 rounds to 10: wing 1 hosts.
        EXPECT_EQ(f.s.row(3, 9).find(" hosts "), Who(st, 10).name.size());
        EXPECT_EQ(f.s.row(3, 18), "STATUS REPORT:");
        delegates[1] = 0;
        EXPECT_EQ(std::vector<std::int32_t>(st.WingDelegate.begin(), st.WingDelegate.end()), delegates);
    }
}

// The clock runs while the host wing is asked for, and during a refusal; an
// event raised then ends the visit with no one hosted and is left pending.
// The visitor stands waiting while the player chooses his host and reads a
// refusal: the clock does not run, so nothing else comes due meanwhile.
TEST(Hosting, TheClockStandsStillWhileTheHostIsChosen) {
    const std::uint64_t seed = SeedAskingForAHost();
    ASSERT_NE(seed, 0u);
    struct Case {
        const char* where;
        std::initializer_list<std::string> script;
    } cases[] = {
        {"at the prompt", {"wait 3", "type 40", "enter"}},
        {"in a refusal", {"type 45", "enter", "wait 3", "type x", "type 40", "enter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Fixture f(c.script, seed);
        GameState& st = f.st();
        st.ConclaveTime = st.GameTime + 0.1f;
        const double time = st.GameTime;
        bool returned = false;
        f.s.Run([&](Game& g) {
            Hosting(g);
            returned = true;
        });
        EXPECT_TRUE(returned);
        EXPECT_EQ(st.EventCode, 0);
        EXPECT_EQ(st.GameTime, time);
        EXPECT_EQ(st.WingDelegate[4], 0);  // hosted and settled at once
    }
}

// The visitor is drawn among the filled slots that may come, each alike; with
// none, the visit ends at once and changes nothing.
TEST(Hosting, WhoMayVisit) {
    Fixture f;
    GameState& st = f.st();
    for (int i = 123; i <= 165; ++i)
        if (i != 124 && i != 129 && i != 133 && i != 139 && i != 160) Who(st, i).name.clear();
    std::map<int, int> seen;
    constexpr int n = 9000;
    for (int k = 0; k < n; ++k) ++seen[DrawVisitor(f.s.g)];
    EXPECT_EQ(seen.size(), 3u);
    for (int v : {124, 139, 160}) EXPECT_NEAR(seen[v], n / 3.0, 200) << v;

    for (int i : {124, 139, 160}) Who(st, i).name.clear();
    EXPECT_EQ(DrawVisitor(f.s.g), -1);
    Fixture none({"screen"});
    for (int i = 123; i <= 165; ++i)
        if (i < 129 || i > 134) Who(none.st(), i).name.clear();
    std::vector<std::int32_t> before = Snapshot(none.st());
    none.Run(Hosting);
    EXPECT_EQ(none.s.row(0, 4), "");
    EXPECT_EQ(Snapshot(none.st()), before);
}

// EventCode 14: the speaker praises or damns one of the other weyrs, and
// nothing changes. EventCode 15: his regard of 1 or 5 is said of the
// player's weyr, and everyone's regard drifts toward it.
TEST(Opinion, OfAnotherWeyrChangesNothing) {
    std::map<std::string, int> words;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        Fixture f({"screen"}, seed);
        GameState& st = f.st();
        st.CurrentCharacter = 140;
        UnpackAttributes(st);
        st.EventCode = kEventOpinionOther;
        float next = st.LordHolderConclaveTime;
        std::vector<std::int32_t> before = Snapshot(st);
        f.Run([](Game& g) { DispatchEvent(g, GameRoutines()); });
        EXPECT_EQ(f.s.row(0, 4), "Garrow -");
        EXPECT_EQ(f.s.row(0, 5), "Lord Holder of " + f.Place(12) + " Hold");
        std::string said = f.s.row(0, 6);
        std::string word = said.substr(0, said.find(' '));
        ++words[word];
        ASSERT_GE(st.CurrentCharacter, 0);
        ASSERT_LE(st.CurrentCharacter, 6);
        EXPECT_EQ(said, word + " " + f.Place(st.CurrentCharacter) + " Weyr");
        EXPECT_EQ(Snapshot(st), before);
        EXPECT_EQ(st.LordHolderConclaveTime, next);
        EXPECT_EQ(st.EventCode, 0);
    }
    EXPECT_EQ(words.size(), 2u);
    EXPECT_TRUE(words.count("lauds") && words.count("denounces"));
}

TEST(Opinion, OfThePlayersWeyrSpreadsTheSpeakersRegard) {
    for (int regard : {5, 1}) {
        SCOPED_TRACE(regard);
        Fixture f({"screen"});
        GameState& st = f.st();
        for (int i = 123; i <= 165; ++i) Who(st, i).AttributeCode = Code(3, 3, 3, 5, 3);
        Who(st, 137).AttributeCode = Code(3, 3, 3, 4, regard);
        Who(st, 126).AttributeCode = Code(3, 3, 3, 3, 3);  // steadfast
        st.CurrentCharacter = 137;
        st.EventCode = kEventOpinionOwn;
        f.Run([](Game& g) { DispatchEvent(g, GameRoutines()); });
        EXPECT_EQ(f.s.row(0, 4), Who(st, 137).name + " - Master " + f.Place(9) + " of Vael");
        EXPECT_EQ(f.s.row(0, 5), std::string(regard == 1 ? "denounces" : "lauds") + " Zarozodu' Zovezur Ivuz");
        EXPECT_EQ(f.s.row(0, 6), "");
        int moved = 0, weyrleadersMoved = 0;
        for (int i = 123; i <= 165; ++i) {
            if (i == 137) continue;
            int now = Digit(st, i, 5);
            if ((i >= 130 && i <= 134) || i == 126) {
                EXPECT_EQ(now, 3) << i;
                continue;
            }
            EXPECT_TRUE(now == 3 || now == (regard == 5 ? 4 : 2)) << i;
            if (now != 3) ++moved;
            if (now != 3 && i < 130) ++weyrleadersMoved;
        }
        EXPECT_GT(moved, 8);
        EXPECT_LT(moved, 28);
        EXPECT_GT(weyrleadersMoved, 0);
        EXPECT_GE(st.LordHolderConclaveTime, st.GameTime + 500);
        EXPECT_EQ(st.EventCode, 0);
    }
}
