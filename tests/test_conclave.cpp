// SPDX-License-Identifier: GPL-3.0-or-later
// The dragonrider conclave: its host screens, the greeting and remarks, the
// agenda, the riders' gains, the next host and time, and the price of
// calling one.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/console/format.h"
#include "core/mainloop.h"
#include "events/conclave.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

const char* const kLeaders[8] = {"J'xen", "Torvald", "Mirabet", "Quenn", "Aldous", "Fenwick", "Sorrel", "Brannoc"};
const char* const kLeaderDragons[8] = {"Quilth", "Harrath", "Iveth", "Lunoth", "Pyrith", "Dovath", "Kesseth", "Oruth"};

// The character of leader k (0 the player, 1..7 the other weyrs).
int Leader(int k) { return k == 0 ? kPlayer : kFirstWeyrleader + k - 1; }

// A quiet new game with the eight leaders named apart from one another.
struct Fixture {
    explicit Fixture(std::initializer_list<std::string> script = {"screen", "wait 5", "screen"}, std::uint64_t seed = 3)
        : s(Script(script), seed) {
        s.NewGame(0);
        GameState& st = s.g.state;
        Quiet(st);
        st.GameTime = 1000;
        for (int k = 0; k < 8; ++k) {
            s.Who(Leader(k)).name = kLeaders[k];
            DragonOf(Leader(k)).name = kLeaderDragons[k];
        }
        s.Who(kSeniorWeyrwoman).name = "Amarine";
        DragonOf(kSeniorWeyrwoman) = {"Selarth", Dragon(5, 9, 1)};
    }
    DragonEntry& DragonOf(int i) { return s.g.state.DragonTable[static_cast<std::size_t>(i)]; }
    void Regards(std::initializer_list<int> regards) {
        int i = kFirstWeyrleader;
        for (int r : regards) {
            s.Who(i).AttributeCode = Code(5, 5, 5, 5, r);
            ++i;
        }
    }
    // Runs a conclave; true when it was held and came back by itself.
    bool Conclave(std::int16_t host) {
        bool returned = false;
        s.Run([&](Game& g) {
            DragonriderConclave(g, host);
            returned = true;
            g.con.readKey();
        });
        return returned;
    }
    // Prints the greeting's last text and remark `remark` of host `host`
    // from row 1; the screen is then read with Row().
    void Remark(int host, int remark) {
        s.Run([&](Game& g) {
            g.con.cls();
            g.con.print("Conclave.  ");
            ConclaveRemark(g, host, remark);
        });
    }
    std::string Row(int r) { return s.g.con.screen().rowText(r); }
    // The leader whose capitalised name opens row r, or -1.
    int SpeakerOf(int r) {
        for (int k = 0; k < 8; ++k)
            if (Row(r).starts_with(Upper(kLeaders[k]) + ": ")) return Leader(k);
        return -1;
    }
    Session s;
};

const std::string& Name(Fixture& f, int i) { return f.s.Who(i).name; }

}  // namespace

// Each weyr has its own title, colours and place on row 1; the player's weyr
// shows the weyr header. A conclave called by a weyr names it on row 4.
TEST(Conclave, HostScreens) {
    struct Case {
        int weyr;
        const char* title;
        int fg, bg, column;
    } cases[] = {
        {1, "FORT WEYR", 15, 6, 15},         {2, "BENDEN WEYR", 15, 4, 15},
        {3, "HIGH REACHES WEYR", 15, 1, 12}, {4, "IGEN WEYR", 0, 3, 15},
        {5, "ISTA WEYR", 12, 5, 15},         {6, "TELGAR WEYR", 0, 7, 14},
        {7, "SOUTHERN WEYR", 10, 0, 14},     {8, "ZAROZODU' ZOVEZUR IVUZ", 15, 2, 10},
    };
    for (const Case& c : cases) {
        for (int sign : {1, -1}) {
            auto host = static_cast<std::int16_t>(sign * c.weyr);
            SCOPED_TRACE(host);
            Fixture f;
            f.Conclave(host);
            EXPECT_EQ(f.s.row(0, 1), std::string(static_cast<std::size_t>(c.column - 1), ' ') + c.title);
            EXPECT_EQ(f.s.row(0, 2), "");
            EXPECT_EQ(f.s.row(0, 3), "DRAGONRIDER CONCLAVE");
            std::string called = c.weyr == 8 ? "called by Zarozodu' Zovezur Ivuz"
                                             : "called by " + f.s.g.state.PlaceNames[c.weyr - 1] + " Weyr";
            EXPECT_EQ(f.s.row(0, 4), sign < 0 ? called : "");
            int greeting = sign < 0 ? 6 : 5;
            EXPECT_EQ(f.s.row(0, greeting - 1), "");
            EXPECT_EQ(f.s.row(0, greeting), "");  // the host speaks after the two seconds
            const Screen& scr = f.s.g.con.screen();
            EXPECT_EQ(scr.at(1, c.column).fg, c.fg);
            EXPECT_EQ(scr.at(1, c.column).bg, c.bg);
            EXPECT_EQ(scr.at(12, 39).bg, c.bg);

            // Then the host greets the conclave.
            std::string host1 = Upper(kLeaders[c.weyr == 8 ? 0 : c.weyr]);
            std::string row = f.s.row(-1, greeting);
            bool known = false;
            for (const char* w : {"Dragonmen", "Weyrleaders", "Dragonriders", "my friends"})
                known = known || row == host1 + ": Welcome, " + w + ".  I am";
            EXPECT_TRUE(known) << row;
            EXPECT_EQ(f.s.row(-1, greeting + 1), "honoured to be your host for this");
            EXPECT_TRUE(f.s.row(-1, greeting + 2).starts_with("Conclave.")) << f.s.row(-1, greeting + 2);
        }
    }
}

// Remark 0 goes on from the greeting's row; the others end it and speak
// after a blank row, when their conditions hold.
TEST(Conclave, RemarksAndTheirConditions) {
    {
        Fixture f;
        f.Remark(Leader(2), 0);
        EXPECT_EQ(f.Row(1), "Conclave.  We have much to get");
        EXPECT_EQ(f.Row(2), "accomplished today, so we'd best");
        EXPECT_EQ(f.Row(3), "get started.");
        EXPECT_EQ(f.Row(4), "");
    }
    struct Silent {
        const char* what;
        int host, remark;
        float clutch;
        std::int16_t pass;
    } silent[] = {
        {"a clutch at home, none laid", kPlayer, 1, 0, 0},
        {"Threadfall outside the Pass", Leader(3), 2, 1, 1},
        {"Threadfall before the Pass", kPlayer, 2, 0, -1},
    };
    for (const Silent& c : silent) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.s.g.state.ClutchState = c.clutch;
        f.s.g.state.PassState = c.pass;
        f.Remark(c.host, c.remark);
        EXPECT_EQ(f.Row(1), "Conclave.");
        for (int r = 2; r <= 25; ++r) EXPECT_EQ(f.Row(r), "") << r;
    }

    struct Spoken {
        const char* what;
        int host, remark;
        float clutch;
        std::int16_t pass;
    } spoken[] = {
        {"a clutch elsewhere", Leader(4), 1, 0, 1},
        {"a clutch at home", kPlayer, 1, 2, 0},
        {"Threadfall", Leader(6), 2, 0, 0},
        {"Threadfall at home", kPlayer, 2, 0, 0},
        {"colour", Leader(1), 3, 0, 0},
        {"colour at home", kPlayer, 3, 0, 0},
    };
    for (const Spoken& c : spoken) {
        SCOPED_TRACE(c.what);
        Fixture f;
        GameState& st = f.s.g.state;
        st.ClutchState = c.clutch;
        st.PassState = c.pass;
        f.Remark(c.host, c.remark);
        int guest = f.SpeakerOf(3);
        ASSERT_GE(guest, 0) << f.Row(3);
        EXPECT_NE(guest, c.host);
        const std::string G = Upper(Name(f, guest)), H = Upper(Name(f, c.host));
        std::vector<std::string> rows;
        if (c.remark == 1) {
            rows = {G + ": I hear your Weyr has",
                    "another clutch hardening, " + Name(f, c.host) + ".",
                    "",
                    H + ": We found some very likely",
                    "prospects on Search.  It should be an",
                    "interesting hatching."};
        } else if (c.remark == 2) {
            std::string place = c.host == kPlayer ? "Plateau" : st.PlaceNames[static_cast<std::size_t>(c.host - 123)];
            rows = {G + ": Do let's get on with it,",
                    place + ".  I have Threadfall later",
                    "today.",
                    "",
                    Name(f, c.host) + ": Quite right.  If we are",
                    "ready..."};
        } else {
            rows = {G + ": I say, " + Name(f, c.host) + ", " + f.DragonOf(c.host).name + " is",
                    "looking in splended colour today.", "", H + ": And I would say the same",
                    "about " + f.DragonOf(guest).name + ", " + Name(f, guest) + "."};
        }
        EXPECT_EQ(f.Row(1), "Conclave.");
        EXPECT_EQ(f.Row(2), "");
        int r = 3;
        for (const std::string& line : rows) EXPECT_EQ(f.Row(r++), line) << "row " << r - 1;
        EXPECT_EQ(f.Row(r), "");
    }
}

// Remark 4: a guest asks after the Senior Weyrwoman's queen and the player
// answers by her health; the host (unless it is the player) then opens.
TEST(Conclave, TheQueensHealth) {
    struct Case {
        int health;
        int host;
        std::vector<std::string> answer;  // "G" stands for the guest's name
    } cases[] = {
        {9, Leader(5), {"In excellent health,", "G.  Doing very well indeed."}},
        {8, Leader(5), {"Quite well, thank you.  I'll", "let Amarine know you asked."}},
        {5, kPlayer, {"Quite well, thank you.  I'll", "let Amarine know you asked."}},
        {4, Leader(7), {"She took a bad scoring,", "But Amarine's confident that she'll", "pull through."}},
        {0, kPlayer, {"She took a bad scoring,", "But Amarine's confident that she'll", "pull through."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        Fixture f;
        f.DragonOf(kSeniorWeyrwoman).DragonCode = Dragon(5, c.health, 1);
        f.Remark(c.host, 4);
        int guest = f.SpeakerOf(3);
        ASSERT_GE(guest, kFirstWeyrleader) << f.Row(3);
        EXPECT_NE(guest, c.host);
        EXPECT_EQ(f.Row(2), "");
        EXPECT_EQ(f.Row(3), Upper(Name(f, guest)) + ": How is Selarth fairing");
        EXPECT_EQ(f.Row(4), "these days, J'xen?");
        EXPECT_EQ(f.Row(5), "");
        int r = 6;
        for (std::string line : c.answer) {
            if (line.starts_with("G")) line = Name(f, guest) + line.substr(1);
            EXPECT_EQ(f.Row(r), (r == 6 ? "J'XEN: " : "") + line) << "row " << r;
            ++r;
        }
        EXPECT_EQ(f.Row(r++), "");
        EXPECT_EQ(f.Row(r++), (c.host == kPlayer ? "" : Upper(Name(f, c.host)) + ": ") + "Now, if we are ready...");
        EXPECT_EQ(f.Row(r), "");
    }
}

// The guest of remarks 1..3 is any leader but the host, the player among them;
// the one who asks after the queen is never the player.
TEST(Conclave, WhoTheGuestMayBe) {
    struct Case {
        int host, remark;
        std::set<int> guests;
    } cases[] = {
        {Leader(3), 3, {0, 123, 124, 126, 127, 128, 129}},
        {kPlayer, 3, {123, 124, 125, 126, 127, 128, 129}},
        {Leader(1), 4, {124, 125, 126, 127, 128, 129}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        std::map<int, int> seen;
        const int runs = 700;
        Fixture f({}, 9);
        for (int k = 0; k < runs; ++k) {
            f.Remark(c.host, c.remark);
            ++seen[f.SpeakerOf(3)];
        }
        std::set<int> who;
        for (auto [g, n] : seen) {
            who.insert(g);
            EXPECT_NEAR(n, runs / static_cast<double>(c.guests.size()), 40) << g;
        }
        EXPECT_EQ(who, c.guests);
    }
}

// The player sets the agenda of the conclave he calls, and only 1..3 is
// taken: anything else clears the prompt and asks again without a word.
TEST(Conclave, ThePlayerSetsTheAgenda) {
    Fixture f({"wait 2.01", "screen", "type 0", "enter", "screen", "type abc", "enter", "type 4", "enter", "type 3.5",
               "enter", "type -2", "enter", "screen", "type 2.5", "enter", "screen"});
    f.Regards({5, 5, 5, 5, 5, 5, 5});
    std::vector<std::int32_t> before;
    for (int i = 0; i <= kLastRider; ++i) before.push_back(f.s.Who(i).AttributeCode);
    ASSERT_TRUE(f.Conclave(-8));
    // At the prompt: the player was to set it.
    int agendaRow = 0;
    for (int r = 1; r <= 21; ++r)
        if (f.s.row(0, r) == "was to set the agenda for today.") agendaRow = r;
    ASSERT_GT(agendaRow, 0);
    std::string before1 = f.s.row(0, agendaRow - 1);
    EXPECT_TRUE(
        before1 == "Now, I believe that Ancients' Plateau" ||
        (before1 == "I believe that Ancients' Plateau" && f.s.row(0, agendaRow - 3) == "Now, if we are ready..."))
        << before1;
    EXPECT_EQ(f.s.row(0, agendaRow + 1), "");
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(f.s.row(k, 22), "AGENDA:");
        EXPECT_EQ(f.s.row(k, 23), "");
    }
    EXPECT_EQ(f.s.screens().size(), 4u);
    EXPECT_EQ(f.s.row(3, 20), "We shall discuss methods to");
    EXPECT_EQ(f.s.row(3, 21), "improve fatigue.");
    for (int r = 22; r <= 25; ++r) EXPECT_EQ(f.s.row(3, r), "");
    // 2.5 is 2: fatigue, and nothing else, rose for the riders.
    int rose = 0;
    for (int i = 0; i <= kLastRider; ++i) {
        std::int32_t was = before[static_cast<std::size_t>(i)], now = f.s.Who(i).AttributeCode;
        EXPECT_EQ(now - CodeDigit(now, 2) * 1000, was - CodeDigit(was, 2) * 1000) << i;
        EXPECT_GE(CodeDigit(now, 2), CodeDigit(was, 2));
        rose += CodeDigit(now, 2) > CodeDigit(was, 2);
    }
    EXPECT_GT(rose, 50);
}

// Who sets the agenda: the player when he called it, the calling weyr's host
// when another weyr did, either at a scheduled conclave. The host's topic is
// one of the three.
TEST(Conclave, WhoSetsTheAgenda) {
    std::map<std::string, int> scheduled;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        for (std::int16_t host : {-1, -4, -7, 2, 8}) {
            SCOPED_TRACE(std::to_string(host) + " seed " + std::to_string(seed));
            // The script ends at the player's prompt, if he is asked.
            Fixture f({"wait 2.01"}, seed);
            const bool held = f.Conclave(host);
            bool asked = !held && f.Row(22) == "AGENDA:";
            EXPECT_TRUE(held || asked);
            EXPECT_FALSE(host < 0 && asked);
            if (host > 0) ++scheduled[asked ? "player" : "host"];
            if (asked) continue;
            int r = 1;
            while (r < 25 && f.Row(r) != "I believe we were to discuss" &&
                   f.Row(r) != "Now, I believe we were to discuss")
                ++r;
            ASSERT_LT(r, 25);
            std::string topic = f.Row(r + 1);
            EXPECT_TRUE(topic == "methods to improve morale." || topic == "methods to improve fatigue." ||
                        topic == "methods to improve experience.")
                << topic;
            EXPECT_EQ(f.Row(22), "");
        }
    }
    EXPECT_NEAR(scheduled["host"], 40, 14);
    EXPECT_NEAR(scheduled["player"], 40, 14);
}

TEST(Conclave, AverageRegardDropsTheRemainder) {
    struct Case {
        std::initializer_list<int> regards;
        int average;
    } cases[] = {
        {{5, 5, 5, 5, 5, 5, 5}, 5}, {{4, 4, 4, 4, 4, 4, 3}, 3}, {{1, 1, 1, 1, 1, 1, 1}, 1},
        {{2, 2, 2, 2, 2, 2, 1}, 1}, {{2, 2, 2, 2, 2, 2, 2}, 2}, {{5, 5, 5, 5, 5, 5, 4}, 4},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.Regards(c.regards);
        EXPECT_EQ(AverageRegard(f.s.g.state), c.average);
    }
}

// Each rider's digit of the topic rises by rnd(average regard): with regards
// summing to 27 the average is 3 (not 4), so gains are 0, 1 and 2 a third of
// the time each; at 1 nobody gains; at 5 nobody passes 9.
TEST(Conclave, GainsFollowTheAverageRegard) {
    struct Case {
        std::initializer_list<int> regards;
        int topic, start;
        std::vector<double> odds;  // of a gain of 0, 1, 2, ...
    } cases[] = {
        {{4, 4, 4, 4, 4, 4, 3}, 1, 5, {1 / 3.0, 1 / 3.0, 1 / 3.0}},
        {{4, 4, 4, 4, 4, 4, 3}, 3, 5, {1 / 3.0, 1 / 3.0, 1 / 3.0}},
        {{2, 2, 2, 2, 2, 2, 2}, 2, 5, {0.5, 0.5}},
        {{1, 1, 1, 1, 1, 1, 1}, 1, 5, {1.0}},
        {{2, 2, 2, 2, 2, 2, 1}, 2, 5, {1.0}},
        {{5, 5, 5, 5, 5, 5, 5}, 3, 7, {0.2, 0.2, 0.6}},  // 7 + 2, 3 or 4 is 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        Fixture f;
        f.Regards(c.regards);
        std::map<int, int> gains;
        const int runs = 300;
        int digit = c.topic;
        for (int k = 0; k < runs; ++k) {
            for (int i = 0; i <= kLastRider; ++i) {
                f.s.Who(i).AttributeCode = Code(c.start, c.start, c.start, 6, 1);
            }
            f.s.Run([&](Game& g) { ConclaveGains(g, c.topic); });
            for (int i = 0; i <= kLastRider; ++i) {
                std::int32_t code = f.s.Who(i).AttributeCode;
                for (int d = 1; d <= 5; ++d)
                    if (d != digit) {
                        EXPECT_EQ(CodeDigit(code, d), d == 4 ? 6 : d == 5 ? 1 : c.start);
                    }
                ++gains[CodeDigit(code, digit) - c.start];
            }
        }
        const double n = runs * 100.0;
        for (auto [gain, count] : gains) {
            ASSERT_LT(static_cast<std::size_t>(gain), c.odds.size()) << "gain " << gain;
            EXPECT_NEAR(count / n, c.odds[static_cast<std::size_t>(gain)], 0.015) << "gain " << gain;
        }
        EXPECT_EQ(gains.size(), c.odds.size());
    }
}

// A scheduled conclave passes to the next weyr, 8 back to 1; every conclave
// sets the next one 500 to 2500 units from now.
TEST(Conclave, NextHostAndTime) {
    struct Case {
        int code;
        std::int16_t host, next;
    } cases[] = {{kEventConclave, 1, 2}, {kEventConclave, 7, 8}, {kEventConclave, 8, 1}, {kEventCalledConclave, 4, 4}};
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::to_string(c.code) + " at " + std::to_string(c.host));
            Fixture f({"wait 2.01", "type 1", "enter", "type x"}, seed);
            GameState& st = f.s.g.state;
            st.ConclaveHost = c.host;
            st.EventCode = static_cast<std::int16_t>(c.code);
            f.s.Run([](Game& g) {
                DispatchEvent(g, GameRoutines());
                g.con.readKey();
            });
            EXPECT_EQ(f.Row(3), "DRAGONRIDER CONCLAVE");
            EXPECT_EQ(st.ConclaveHost, c.next);
            EXPECT_GE(st.ConclaveTime, 1500);
            EXPECT_LT(st.ConclaveTime, 3500);
            EXPECT_EQ(st.EventCode, 0);
        }
    }
}

// A conclave called by another weyr is held at one of the seven, each as
// often as another.
TEST(Conclave, CalledByAnotherWeyr) {
    std::map<std::string, int> seen;
    const int runs = 140;
    for (int k = 0; k < runs; ++k) {
        Fixture f({"wait 5", "screen"}, 50 + static_cast<std::uint64_t>(k));
        f.s.g.state.EventCode = kEventCalledConclave;
        f.s.Run([](Game& g) {
            DispatchEvent(g, GameRoutines());
            g.con.readKey();
        });
        ++seen[f.s.row(-1, 4)];
        EXPECT_EQ(f.s.row(-1, 22), "");
    }
    ASSERT_EQ(seen.size(), 7u);
    Fixture f;
    for (int w = 0; w < 7; ++w) EXPECT_NEAR(seen["called by " + f.s.g.state.PlaceNames[w] + " Weyr"], 20, 12);
}

// An event raised while the agenda is asked ends the conclave at once: no
// gains, the host and the time stay, the event waits for the main loop.
// The clock stands still while the player sets the agenda: a scheduled
// conclave whose time has passed (as it has whenever it comes due) is held
// once, not raised again by the first tick of its own prompt, and nothing else
// comes due while he thinks.
TEST(Conclave, TheClockStandsStillAtTheAgenda) {
    int asked = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        for (bool scheduled : {false, true}) {
            SCOPED_TRACE(std::to_string(seed) + (scheduled ? " scheduled" : " called"));
            Fixture f({"wait 2.01", "screen", "wait 5", "type 1", "enter"}, seed);
            GameState& st = f.s.g.state;
            st.ConclaveHost = 8;
            st.ConclaveTime = st.GameTime - 1;
            st.LordHolderConclaveTime = st.GameTime + 0.1f;
            const double time = st.GameTime;
            f.s.Run([&](Game& g) {
                if (scheduled) {
                    g.state.EventCode = kEventConclave;
                    DispatchEvent(g, GameRoutines());
                } else {
                    CallConclave(g);
                }
            });
            if (f.s.screens().empty() || f.s.row(0, 22) != "AGENDA:") continue;  // the host set it
            ++asked;
            EXPECT_EQ(st.EventCode, 0);
            EXPECT_EQ(st.GameTime, time);
            EXPECT_GT(st.ConclaveTime, st.GameTime + 499);
            EXPECT_EQ(st.ConclaveHost, scheduled ? 1 : 8);
        }
    }
    EXPECT_GT(asked, 14);
}

// Calling a conclave costs each weyrwoman, other Weyrleader, Craftmaster and
// holder a point of regard with chance 1 in 3, never below 1; the weyrcraft
// keep their codes, and an empty weyrwoman's slot (regard digit 0) ends at 1
// when nothing is taken off and stays at 0 when a point is.
TEST(Conclave, TheSummonsCostsRegard) {
    Fixture f;
    const int runs = 400;
    int dropped = 0, asked = 0;
    int vacantLowered = 0, vacantKept = 0;
    for (int k = 0; k < runs; ++k) {
        for (int i = kSeniorWeyrwoman; i <= kLastHolder; ++i)
            f.s.Who(i).AttributeCode = Code(3, 3, 3, 3, i % 2 ? 2 : 1);
        for (int i = kFirstWeyrcraft; i <= kLastWeyrcraft; ++i) f.s.Who(i).AttributeCode = Code(4, 0, 0, 0, 3);
        f.s.Who(kLastWeyrwoman) = {"", kVacantCode};
        // The third draw of the summons is the empty slot's.
        Random ahead = f.s.g.rng;
        ahead.rnd(3);
        ahead.rnd(3);
        const bool lowered = ahead.rnd(3) == 0;
        f.s.Run([](Game& g) { SummonsPenalty(g); });
        for (int i = kSeniorWeyrwoman; i <= kLastHolder; ++i) {
            std::int32_t code = f.s.Who(i).AttributeCode;
            if (i >= kFirstWeyrcraft && i <= kLastWeyrcraft) {
                EXPECT_EQ(code, Code(4, 0, 0, 0, 3));
                continue;
            }
            if (i == kLastWeyrwoman) {
                EXPECT_EQ(code, lowered ? kVacantCode : kVacantCode + 1) << k;
                (lowered ? vacantLowered : vacantKept)++;
                continue;
            }
            EXPECT_EQ(code / 10, Code(3, 3, 3, 3, 0) / 10) << i;
            if (i % 2) {
                ++asked;
                dropped += code % 10 == 1;
                EXPECT_GE(code % 10, 1);
            } else {
                EXPECT_EQ(code % 10, 1) << i;
            }
        }
    }
    EXPECT_NEAR(dropped / static_cast<double>(asked), 1 / 3.0, 0.02);
    EXPECT_GT(vacantLowered, 0);
    EXPECT_GT(vacantKept, 0);
}

// Command 8 from the menu: the summons, the conclave at the player's weyr with
// his agenda, and the continue prompt after it.
TEST(Conclave, CommandEightFromTheMenu) {
    Fixture f({"type 8", "enter", "wait 2.01", "type 3", "enter", "screen", "type x", "screen"});
    GameState& st = f.s.g.state;
    f.Regards({5, 5, 5, 5, 5, 5, 5});
    std::int32_t before = 0;
    for (int i = 0; i <= kLastRider; ++i) before += CodeDigit(f.s.Who(i).AttributeCode, 3);
    f.s.Run([](Game& g) {
        Routines r = GameRoutines();
        while (true) MainLoopCycle(g, r);
    });
    EXPECT_EQ(f.s.row(0, 1), "         ZAROZODU' ZOVEZUR IVUZ");
    EXPECT_EQ(f.s.row(0, 4), "called by Zarozodu' Zovezur Ivuz");
    EXPECT_EQ(f.s.row(0, 20), "We shall discuss methods to");
    EXPECT_EQ(f.s.row(0, 21), "improve experience.");
    EXPECT_EQ(f.s.row(0, 23), "PRESS ANY KEY TO CONTINUE:");
    EXPECT_EQ(f.s.row(1, 4), "1 - CHARACTER PROFILE");
    std::int32_t after = 0;
    for (int i = 0; i <= kLastRider; ++i) after += CodeDigit(f.s.Who(i).AttributeCode, 3);
    EXPECT_GT(after, before);
    // The summons cost some of the leaders' regard of 5.
    int lowered = 0;
    for (int i = kFirstWeyrleader; i <= kLastWeyrleader; ++i) lowered += f.s.Who(i).AttributeCode % 10 == 4;
    EXPECT_GT(lowered, 0);
    EXPECT_EQ(st.EventCode, 0);
}
