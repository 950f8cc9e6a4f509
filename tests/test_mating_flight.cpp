// SPDX-License-Identifier: GPL-3.0-or-later
// The mating flight: the score and the odds it gives, the flight's screens,
// its climbing queen and bronzes and its sounds, the recall of every wing,
// and the end of the game when another bronze wins.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/mainloop.h"
#include "core/saveload.h"
#include "events/mating_flight.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Everyone of 120..165 at `regard`, the weyrcraft at morale `craftMorale`.
void Standing(GameState& st, int regard, int craftMorale) {
    for (int i = 120; i <= 165; ++i)
        Who(st, i).AttributeCode = i >= 130 && i <= 134 ? Code(craftMorale, 0, 0, 0, 3) : Code(4, 4, 4, 4, regard);
}

// A headless Host that keeps every screen the console shows, so the flight's
// animation can be seen frame by frame.
class Film : public HeadlessHost {
public:
    Film(const std::string& script, std::ostream& out) : HeadlessHost(Steps(script), out) {}
    void present(const Screen& s) override {
        HeadlessHost::present(s);
        frames.push_back(s);
    }
    std::vector<Screen> frames;

private:
    static std::vector<ScriptStep> Steps(const std::string& script) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_TRUE(ParseScript(script, steps, error)) << error;
        return steps;
    }
};

// A flight filmed from a new game whose standing the test sets.
struct Filmed {
    explicit Filmed(std::uint64_t seed, const std::function<void(GameState&)>& set = {},
                    const std::string& script = "wait 1000\ntype x\n")
        : session("", seed), film(script, out), con(film) {
        session.NewGame(0);
        Quiet(session.g.state);
        if (set) set(session.g.state);
        Game g{session.g.state, con, session.g.rng, session.g.persons, session.g.dragons, session.paths()};
        try {
            MatingFlight(g);
        } catch (const HostQuit&) {
            ADD_FAILURE() << "the flight waited beyond its script";
        }
        state = g.state;
        con.present();
    }
    std::string Row(std::size_t frame, int r) const { return film.frames[frame].rowText(r); }
    const Screen& Last() const { return film.frames.back(); }
    Session session;
    std::ostringstream out;
    Film film;
    Console con;
    GameState state;
};

}  // namespace

TEST(FlightScore, CountsEveryoneFrom120To165) {
    GameState st;
    EXPECT_EQ(FlightScore(st), -92) << "all codes 0: empty slots count as zeros";
    Standing(st, 5, 9);
    EXPECT_EQ(FlightScore(st), 138);
    Standing(st, 1, 0);
    EXPECT_EQ(FlightScore(st), -41 - 10);

    // The weyrcraft count by morale (the whole part of morale / 1.8, less 2), not by their digit 5.
    const int byMorale[10] = {-2, -2, -1, -1, 0, 0, 1, 1, 2, 3};
    for (int morale = 0; morale <= 9; ++morale) {
        Standing(st, 2, 4);
        Who(st, 132).AttributeCode = Code(morale, 9, 9, 9, 5);
        EXPECT_EQ(FlightScore(st), byMorale[morale]) << morale;
    }
    // A slot emptied by a death still counts: its regard digit is 0.
    Standing(st, 2, 4);
    Who(st, 121) = {"", Code(4, 4, 4, 4, 0)};
    EXPECT_EQ(FlightScore(st), -2);
    // Nobody outside 120..165 counts.
    Standing(st, 2, 4);
    Who(st, 119).AttributeCode = Code(9, 9, 9, 9, 5);
    Who(st, 166).AttributeCode = Code(9, 9, 9, 9, 5);
    EXPECT_EQ(FlightScore(st), 0);
}

TEST(FlightScore, KeepChancesByScore) {
    struct Case {
        int score;
        double keep;
    } cases[] = {{138, 1},      {130, 1},     {129, 3.0 / 4}, {92, 3.0 / 4}, {91, 2.0 / 3}, {46, 2.0 / 3},
                 {45, 1.0 / 2}, {0, 1.0 / 2}, {-45, 1.0 / 2}, {-46, 0},      {-92, 0}};
    Random rng(17);
    constexpr int n = 40000;
    for (const Case& c : cases) {
        int kept = 0;
        for (int k = 0; k < n; ++k) kept += KeepsWeyrleadership(c.score, rng.rnd(FlightDrawSpan(c.score))) ? 1 : 0;
        EXPECT_NEAR(static_cast<double>(kept) / n, c.keep, 0.012) << c.score;
    }
}

// A kept flight from start to end: its screens, the queen's frames from row
// 24 up to row 4, the bronzes' line from 24 up to 6, the sounds, the recall
// of every wing, the time since the start and the next flight.
TEST(MatingFlight, AKeptFlightFrameByFrame) {
    Filmed f(3, [](GameState& st) {
        Standing(st, 5, 9);
        st.GameTime = 6000.5f;
        st.StartTime = 6000.5f - 2345;
        st.WingDelegate = {0, 131, 0, 140, 0, 0, 125, 0, 0, 165};
        st.WingDelegateDue = {0, 7000, 0, 7000, 0, 0, 6010, 0, 0, 5900};
    });
    const GameState& st = f.state;
    const std::string queen = DragonNameOf(st, 120);
    ASSERT_FALSE(f.film.frames.empty());

    // The first screens, under the weyr's header.
    auto shown = [&](int row, const std::string& text) {
        for (std::size_t i = 0; i < f.film.frames.size(); ++i)
            if (f.Row(i, row) == text) return static_cast<int>(i);
        return -1;
    };
    int blood = shown(4, queen + " bloods her kill");
    int recalled = shown(6, "All Wings are recalled to the Weyr");
    int rises = shown(9, queen + " rises!");
    ASSERT_GE(blood, 0);
    ASSERT_GT(recalled, blood);
    ASSERT_GT(rises, recalled);
    EXPECT_EQ(f.Row(static_cast<std::size_t>(blood), 1), "         ZAROZODU' ZOVEZUR IVUZ");
    EXPECT_EQ(f.Row(static_cast<std::size_t>(recalled), 7), "The bronzes blood their kill");

    // The queen climbs, a frame a row, wings up, level, down; then the bronzes.
    const char* frames[3] = {"/\x04\\", "-\x04-", "\\\x04/"};
    std::vector<std::pair<int, int>> queenAt, bronzesAt;
    for (const Screen& s : f.film.frames) {
        for (int r = 4; r <= 24; ++r)
            for (int k = 0; k < 3; ++k)
                if (s.at(r, 19).ch == frames[k][0] && s.at(r, 20).ch == 4 && s.at(r, 21).ch == frames[k][2] &&
                    (queenAt.empty() || queenAt.back() != std::pair{r, k}))
                    queenAt.emplace_back(r, k);
        for (int r = 6; r <= 24; ++r)
            if (s.rowText(r) == "       ^  ^  ^  ^  ^  ^  ^  ^  ^" &&
                (bronzesAt.empty() || bronzesAt.back().first != r))
                bronzesAt.emplace_back(r, 0);
    }
    std::vector<std::pair<int, int>> wantQueen, wantBronzes;
    for (int r = 24; r >= 4; --r) wantQueen.emplace_back(r, (24 - r) % 3);
    for (int r = 24; r >= 6; --r) wantBronzes.emplace_back(r, 0);
    EXPECT_EQ(queenAt, wantQueen);
    EXPECT_EQ(bronzesAt, wantBronzes);

    // The last screen.
    const Screen& last = f.Last();
    const bool beautiful = last.rowText(1) == "            THE BEAUTIFUL";
    EXPECT_EQ(last.rowText(1), beautiful ? "            THE BEAUTIFUL" : "              THE BENIGN");
    EXPECT_EQ(last.at(1, 1).bg, beautiful ? 1 : 3);
    EXPECT_EQ(last.at(25, 40).bg, beautiful ? 1 : 3);
    EXPECT_EQ(last.at(3, 1).fg, 15);
    const std::string rows[] = {"",
                                queen + " rises!",
                                "",
                                "The bronzes fly after her...",
                                "",
                                "The bronzes close in...",
                                "",
                                DragonNameOf(st, 0) + " flies " + queen,
                                "J'xen retains Weyrleadership",
                                "",
                                "Score 138 out of 138",
                                "",
                                "TIME  5.17.  1 TURNS"};
    for (int r = 2; r <= 14; ++r) EXPECT_EQ(last.rowText(r), rows[r - 2]) << "row " << r;
    for (int r = 15; r <= 25; ++r) EXPECT_EQ(last.rowText(r), "") << "row " << r;

    EXPECT_EQ(st.CurrentCharacter, 0);
    for (int w = 0; w < 10; ++w) EXPECT_EQ(st.WingDelegate[static_cast<std::size_t>(w)], 0) << w;
    EXPECT_EQ(st.WingDelegateDue[6], 6010);
    EXPECT_EQ(st.GameTime, 6000.5f);
    EXPECT_EQ(st.PassState, 0);
    EXPECT_GE(st.FlightTime, 6500.5f);
    EXPECT_LT(st.FlightTime, 9500.5f);

    // The hum, the two calls, the rising tones, the second hum and the falling tones.
    std::vector<double> hz;
    std::vector<double> ticks;
    for (const ToneRecord& t : f.film.recordedAudio().tones) {
        hz.push_back(t.hz);
        ticks.push_back(t.seconds * 1193182.0 / 65536.0);
    }
    std::vector<double> want = {280, 0};
    for (int call = 0; call < 2; ++call) {
        for (int h = 120; h >= 100; h -= 2) want.push_back(h);
        want.push_back(30000);
    }
    want.insert(want.end(), {280, 0});
    for (int h = 280; h <= 300; ++h) want.push_back(h);
    want.insert(want.end(), {300, 0});
    for (int h = 100; h >= 80; h -= 2) want.push_back(h);
    ASSERT_EQ(hz, want);
    EXPECT_NEAR(ticks[0], 65535, 0.01);
    EXPECT_NEAR(ticks[2], 1, 1e-6);
    EXPECT_NEAR(ticks[13], 2, 1e-6);
    EXPECT_NEAR(ticks[26], 65535, 0.01);
    EXPECT_NEAR(ticks[28], 2, 1e-6);
    EXPECT_NEAR(ticks[49], 65535, 0.01);
    EXPECT_NEAR(ticks.back(), 1, 1e-6);
    EXPECT_TRUE(f.con.foregroundMusic());
}

// The time line counts from the game's start as if it began the Pass.
TEST(MatingFlight, TimeSinceTheStart) {
    struct Case {
        float start, now;
        std::int16_t pass;
        std::string line;
    } cases[] = {
        {-15000, -12655, -1, "TIME  5.17.  1 TURNS"},
        {98655, 101000, 1, "TIME  5.17.  1 TURNS"},
        {0, 0.25f, 0, "TIME  0. 0.  0 TURNS"},
        {-20000, 100019, 1, "TIME 19. 0. 60 TURNS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Filmed f(5, [&](GameState& st) {
            Standing(st, 5, 9);
            st.StartTime = c.start;
            st.GameTime = c.now;
            st.PassState = c.pass;
        });
        EXPECT_EQ(f.Last().rowText(14), c.line);
        EXPECT_EQ(f.state.PassState, c.pass);
        EXPECT_EQ(f.state.GameTime, c.now);
    }
}

// A score of 130 or more keeps the Weyrleadership whatever the draw: a saved
// game with chosen regards flies on several seeds.
TEST(MatingFlight, ACertainScoreFromASavedGame) {
    Session maker("");
    maker.NewGame(0);
    Standing(maker.g.state, 5, 9);
    for (int i : {121, 124, 136, 141, 150, 151, 160, 165}) Who(maker.g.state, i).AttributeCode = Code(4, 4, 4, 4, 4);
    ASSERT_EQ(FlightScore(maker.g.state), 130);
    const std::string save = SaveText(maker.g.state);
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        // A key during the flight cuts its waits short; the continue prompt then shows the result.
        Session s(Script({"type q", "screen"}), seed);
        s.LoadFixture(save);
        Quiet(s.g.state);
        s.g.state.EventCode = kEventMatingFlight;
        s.Run([](Game& g) { MainLoopCycle(g, GameRoutines()); });
        EXPECT_FALSE(s.farewellShown());
        EXPECT_EQ(s.row(-1, 10), "J'xen retains Weyrleadership") << seed;
        EXPECT_EQ(s.row(-1, 12), "Score 130 out of 138");
        EXPECT_EQ(s.row(-1, 23), "PRESS ANY KEY TO CONTINUE:");
        // What the hall of Weyrleaders will read of this flight.
        EXPECT_EQ(s.g.state.LastFlightScore, std::optional<std::int16_t>(130));
        EXPECT_FALSE(s.g.state.FlightLost);
    }
}

// A lost flight: a Wingleader's bronze wins, the verdict waits for a key at
// row 24 (a key pressed during the flight does not skip it), and the game ends
// with the farewell. Only a Wingleader who is there can win.
TEST(MatingFlight, ALostFlightEndsTheGame) {
    struct Case {
        const char* what;
        std::vector<int> leaders;  // the Wingleaders left; the others' slots are empty
    } cases[] = {
        {"all there", {10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {"two left", {30, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<int> winners;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            Session s(Script({"type q", "screen", "type x"}), seed);
            s.NewGame(0);
            GameState& st = s.g.state;
            Quiet(st);
            Standing(st, 1, 0);
            for (int w = 10; w <= 90; w += 10) Who(st, w).name.clear();
            for (int w : c.leaders) Who(st, w).name = "Lead" + std::to_string(w);
            st.EventCode = kEventMatingFlight;
            s.Run([](Game& g) {
                while (true) MainLoopCycle(g, GameRoutines());
            });
            ASSERT_TRUE(s.farewellShown());
            ASSERT_GE(s.screens().size(), 2u);
            const std::string line = s.row(0, 10);
            int winner = -1;
            for (int w : c.leaders)
                if (line == "Lead" + std::to_string(w) + " is the new Weyrleader") winner = w;
            ASSERT_GE(winner, 0) << line;
            winners.insert(winner);
            EXPECT_EQ(s.row(0, 9), DragonNameOf(st, winner) + " flies " + DragonNameOf(st, 120));
            EXPECT_EQ(s.row(0, 12), "Score-51 out of 138");
            EXPECT_EQ(s.row(0, 24), "PRESS ANY KEY TO CONTINUE:");
            EXPECT_EQ(st.CurrentCharacter, kEndOfGame);
            EXPECT_EQ(st.LastFlightScore, std::optional<std::int16_t>(-51));
            EXPECT_TRUE(st.FlightLost);
        }
        EXPECT_GE(winners.size(), std::min<std::size_t>(c.leaders.size(), 5)) << "over 20 flights";
    }
}
