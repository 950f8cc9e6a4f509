// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/event_timers.h"

namespace korvanth {

// Sets when recurring events next happen, as absolute times on the GameTime scale: the present
// time, a fixed least delay and a random part, written straight into the state.
void NextHatchTime(Game& g) {
    GameState& s = g.state;
    // With GameTime at 1000, draws of 0 and 1999 give 1500 and 3499.
    s.HatchTime = static_cast<float>(static_cast<float>(g.rng.rnd(2000)) + s.GameTime + 500);
    s.ClutchState = 0;
}

void AdvanceConclaveHost(Game& g) {
    GameState& s = g.state;
    // Host 7 gives 8, while 8 would give 9 and so becomes 1.
    s.ConclaveHost = static_cast<std::int16_t>(s.ConclaveHost + 1 == 9 ? 1 : s.ConclaveHost + 1);
}

void NextConclaveTime(Game& g) {
    GameState& s = g.state;
    s.ConclaveTime = static_cast<float>(g.rng.uniform() * 2000 + s.GameTime + 500);
}

void NextLordHolderConclaveTime(Game& g) {
    GameState& s = g.state;
    s.LordHolderConclaveTime = static_cast<float>(g.rng.uniform() * 2000 + s.GameTime + 500);
}

void NextFlightTime(Game& g) {
    GameState& s = g.state;
    s.FlightTime = static_cast<float>(g.rng.uniform() * 3000 + s.GameTime + 500);
}

void NextThreadTime(Game& g) {
    GameState& s = g.state;
    s.ThreadTime = static_cast<float>(s.GameTime + 100 + g.rng.uniform() * 1536);
}

}  // namespace korvanth
