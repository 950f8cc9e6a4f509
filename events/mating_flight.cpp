// SPDX-License-Identifier: GPL-3.0-or-later
#include "events/mating_flight.h"

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/event_timers.h"
#include "core/screens.h"
#include "core/shared_scenes.h"

namespace korvanth {

namespace {

// The rising queen: wings up, level, down, around the diamond of her body.
const char* const kQueenFrames[3] = {"/\x04\\", "-\x04-", "\\\x04/"};
const char* const kBronzes = "^  ^  ^  ^  ^  ^  ^  ^  ^";
constexpr int kHumTicks = 65535;

void StartHum(Game& g, double hz) {
    g.con.playMusic("mb");
    g.con.tone(hz, kHumTicks);
}

void StopHum(Game& g) { g.con.tone(37, 0); }

void Rises(Game& g) {
    g.con.print(DragonNameOf(g.state, kSeniorWeyrwoman));
    g.con.printLine(" rises!");
}

void QueenClimbs(Game& g) {
    int frame = 0;
    for (int row = 24; row >= 4; --row) {
        g.con.locate(row, 19);
        g.con.printLine(kQueenFrames[frame]);
        g.con.calibratedPause(0.28);
        g.con.locate(row, 19);
        g.con.spaces(3);
        frame = (frame + 1) % 3;
    }
}

void BronzesClimb(Game& g) {
    for (int row = 24; row >= 6; --row) {
        g.con.locate(row, 8);
        g.con.printLine(kBronzes);
        g.con.calibratedPause(0.25);
        g.con.locate(row, 8);
        g.con.spaces(26);
    }
    g.con.locate(6, 8);
    g.con.printLine(std::string(26, ' '));
}

// The bronze that catches the queen when the player's does not: one of the
// Wingleaders 10..90. A Wingleader's slot left empty by a death keeps its
// dragon's name, so only those who are there can fly; only with none at all
// is the draw over every Wingleader's slot.
int RivalWingleader(Game& g) {
    std::vector<int> there;
    for (int w = 10; w <= 90; w += 10)
        if (!NameOf(g.state, w).empty()) there.push_back(w);
    if (there.empty()) return 10 * g.rng.rnd(9) + 10;
    return there[static_cast<std::size_t>(g.rng.rnd(static_cast<double>(there.size())))];
}

// The flight's time line counts from the start of this game, as if it had
// begun at the start of the Pass.
void PrintTimeSinceStart(Game& g) {
    GameState& s = g.state;
    const auto time = s.GameTime;
    const std::int16_t pass = s.PassState;
    s.GameTime = s.GameTime - s.StartTime;
    s.PassState = 0;
    DateFields d = TimeBreakdown(s);
    s.GameTime = time;
    s.PassState = pass;
    g.con.printUsing("TIME ##_.##_.### TURNS", {d.first, d.second, d.third});
}

}  // namespace

int FlightScore(const GameState& s) {
    int score = 0;
    for (int i = kSeniorWeyrwoman; i <= kLastHolder; ++i) {
        const std::int32_t code = s.CharacterTable[static_cast<std::size_t>(i)].AttributeCode;
        // The whole part of morale / 1.8, in whole numbers so that 9 gives 5 exactly.
        if (i >= kFirstWeyrcraft && i <= kLastWeyrcraft)
            score += CodeDigit(code, 1) * 5 / 9 - 2;
        else
            score += CodeDigit(code, 5) - 2;
    }
    return score;
}

int FlightDrawSpan(int score) { return score / 46 + 2; }

bool KeepsWeyrleadership(int score, int draw) { return draw > 0 || score >= kCertainFlightScore; }

void MatingFlight(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    const std::string& queen = DragonNameOf(s, kSeniorWeyrwoman);

    WeyrHeader(g);
    con.printLine();
    con.printLine();
    con.print(queen);
    con.printLine(" bloods her kill");
    StartHum(g, 280);
    con.waitOrKey(3);

    con.printLine();
    con.printLine("All Wings are recalled to the Weyr");
    con.printLine("The bronzes blood their kill");
    // Every delegation in progress is dropped without an outcome.
    s.WingDelegate.fill(0);
    con.waitOrKey(3);
    StopHum(g);

    con.printLine();
    Rises(g);
    FlightCall(g);
    FlightCall(g);

    if (g.rng.rnd(2) == 0) {
        con.colour(-1, 1);
        con.cls();
        con.locate(1, 13);
        con.printLine("THE BEAUTIFUL");
    } else {
        con.colour(-1, 3);
        con.cls();
        con.locate(1, 15);
        con.printLine("THE BENIGN");
    }
    con.printLine();
    Rises(g);
    StartHum(g, 280);

    QueenClimbs(g);
    con.locate(4, 18);
    con.printLine("   ");
    con.printLine("The bronzes fly after her...");
    BronzesClimb(g);

    con.waitOrKey(2);
    con.printLine("The bronzes close in...");
    con.waitOrKey(2);
    StopHum(g);
    con.playMusic("mf");
    for (int hz = 280; hz <= 300; ++hz) con.tone(hz, 2);
    StartHum(g, 300);
    con.waitOrKey(3);

    const int score = FlightScore(s);
    s.LastFlightScore = static_cast<std::int16_t>(score);
    const int draw = g.rng.rnd(FlightDrawSpan(score));
    con.printLine();
    StopHum(g);
    con.waitOrKey(2);

    if (KeepsWeyrleadership(score, draw)) {
        con.print(DragonNameOf(s, kPlayer));
        con.print(" flies ");
        con.printLine(queen);
        con.print(NameOf(s, kPlayer));
        con.printLine(" retains Weyrleadership");
        s.CurrentCharacter = 0;
    } else {
        const int rival = RivalWingleader(g);
        con.print(DragonNameOf(s, rival));
        con.print(" flies ");
        con.printLine(queen);
        con.print(NameOf(s, rival));
        con.printLine(" is the new Weyrleader");
        s.CurrentCharacter = 1;
    }
    con.playMusic("mf");
    for (int hz = 100; hz >= 80; hz -= 2) con.tone(hz, 1);

    con.printLine();
    con.print("Score");
    con.printNumber(static_cast<std::int64_t>(score));
    con.printLine("out of 138");
    con.printLine();
    PrintTimeSinceStart(g);

    NextFlightTime(g);

    if (s.CurrentCharacter == 1) {
        // Known before the last key, so an Esc there still ends the game as lost.
        s.FlightLost = true;
        con.locate(24, 1);
        con.print("PRESS ANY KEY TO CONTINUE:");
        // A key pressed while the bronzes flew must not hide the verdict.
        con.discardKeys();
        con.readKey();
        s.CurrentCharacter = kEndOfGame;
    }
}

}  // namespace korvanth
