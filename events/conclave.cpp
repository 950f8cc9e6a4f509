// SPDX-License-Identifier: GPL-3.0-or-later
#include "events/conclave.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "core/clock.h"
#include "core/console/format.h"
#include "core/event_timers.h"
#include "core/screens.h"

namespace korvanth {

namespace {

// Stages a conclave from title screen to outcome. Three entry points reduce their case to one
// signed weyr number, positive for a scheduled meeting and negative for a called one, and
// DragonriderConclave turns it into a host character, a greeting, a remark and a topic from 1 to
// 3. The topic picks which rider attribute ConclaveGains raises, and the Weyrleaders' regard for
// the player sets how far. That regard is the link between the parts: SummonsPenalty lowers it and
// AverageRegard reads it back from the character table.
constexpr int kPlayersWeyr = 8;
constexpr int kPlayersRemark = 4;  // the remark that ends with the host's "Now, ..."

struct HostScreen {
    const char* title;
    int fg, bg, column;
};

// Weyrs 1..7; the player's weyr shows the weyr header instead.
constexpr std::array<HostScreen, 7> kHostScreens{{
    {"FORT WEYR", 15, 6, 15},
    {"BENDEN WEYR", 15, 4, 15},
    {"HIGH REACHES WEYR", 15, 1, 12},
    {"IGEN WEYR", 0, 3, 15},
    {"ISTA WEYR", 12, 5, 15},
    {"TELGAR WEYR", 0, 7, 14},
    {"SOUTHERN WEYR", 10, 0, 14},
}};

constexpr std::array<const char*, 4> kGreetings = {"Dragonmen", "Weyrleaders", "Dragonriders", "my friends"};
// Indexed by topic - 1, so the order must match the digit chosen in ConclaveGains: topic 2 prints
// "fatigue." and raises Fatigue.
constexpr std::array<const char*, 3> kTopics = {"morale.", "fatigue.", "experience."};

const std::string& Name(const GameState& s, int i) { return s.CharacterTable[static_cast<std::size_t>(i)].name; }
std::string Caps(const GameState& s, int i) { return Upper(Name(s, i)); }
const std::string& DragonName(const GameState& s, int i) { return s.DragonTable[static_cast<std::size_t>(i)].name; }

// A guest for remarks 1..3: any of the eight leaders (130 standing for the
// player) but the host.
int DrawGuest(Game& g, int host) {
    // The draw covers 123..130. The value 130 is really the first weyrcraft slot, so it is turned
    // into the player's before the comparison with the host; otherwise a hosting player could be
    // drawn as his own guest.
    int guest = 0;
    do {
        guest = g.rng.rnd(8) + kFirstWeyrleader;
        if (guest == kFirstWeyrcraft) guest = kPlayer;
    } while (guest == host);
    return guest;
}

void HostTitle(Game& g, int weyr) {
    // The table has entries for weyrs 1..7 only, so weyr 8 must return here: weyr - 1 would index
    // one past its end. The caller passes the number with its sign already removed.
    if (weyr == kPlayersWeyr) {
        WeyrHeader(g);
        return;
    }
    const HostScreen& h = kHostScreens[static_cast<std::size_t>(weyr - 1)];
    g.con.colour(h.fg, h.bg);
    g.con.cls();
    g.con.locate(1, h.column);
    g.con.printLine(h.title);
}

// The agenda asked of the player: 1..3, anything else asked again. The clock
// stands still while he answers: ConclaveTime moves only once the conclave has
// been held, so a clock running here would raise this same conclave again at
// its first tick and it could never be held.
int AskAgenda(Game& g) {
    Console& con = g.con;
    int topic = 0;
    do {
        ClearMessageArea(g);
        con.locate(22, 1);
        con.print("AGENDA: ");
        // A number too large for 16 bits becomes 0, which lies outside 1..3 and so brings the
        // prompt back like any other wrong answer.
        topic = ToInt16(NumberValue(con.readLine("AGENDA: "))).value_or(0);
    } while (topic < 1 || topic > 3);
    return topic;
}

}  // namespace

int AverageRegard(const GameState& s) {
    int sum = 0;
    for (int i = kFirstWeyrleader; i <= kLastWeyrleader; ++i)
        sum += CodeDigit(s.CharacterTable[static_cast<std::size_t>(i)].AttributeCode, 5);
    // Seven leaders are summed, so regards adding up to 20 give 2 and not 3; a single lost point
    // can lower the average by one.
    return sum / 7;
}

void ConclaveGains(Game& g, int topic) {
    GameState& s = g.state;
    // Read once before the loop. An average of 3 gives each slot its own draw of 0..2, so riders
    // gain different amounts from the same conclave.
    const int average = AverageRegard(s);
    for (int i = kPlayer; i <= kLastRider; ++i) {
        Attributes a = AttributesOf(s, i);
        // The reference points into the local copy `a`, so the addition, the clamp and the store
        // all work on the one chosen attribute and the others keep their values.
        std::int16_t& digit = topic == 1 ? a.Morale : topic == 2 ? a.Fatigue : a.Experience;
        digit = static_cast<std::int16_t>(digit + g.rng.rnd(average));
        Clamp(a);
        Store(s, i, a);
    }
}

void SummonsPenalty(Game& g) {
    GameState& s = g.state;
    for (int i = kSeniorWeyrwoman; i <= kLastHolder; ++i) {
        // For the weyrcraft the fifth digit is a rank, which the crafthall request compares with
        // the Master's, so a point taken here would demote a craftsman instead of cooling a
        // regard.
        if (i >= kFirstWeyrcraft && i <= kLastWeyrcraft) continue;
        Attributes a = AttributesOf(s, i);
        if (g.rng.rnd(3) == 0) --a.Digit5;
        // A regard never falls below 1. A slot left vacant holds 0 there: it
        // becomes 1 when nothing is taken off, and stays 0 when a point is.
        if (a.Digit5 == 0) a.Digit5 = 1;
        if (a.Digit5 < 0) a.Digit5 = 0;
        Store(s, i, a);
    }
}

void ConclaveRemark(Game& g, int host, int remark) {
    GameState& s = g.state;
    Console& con = g.con;
    if (remark == 0) {
        con.printLine("We have much to get");
        con.printLine("accomplished today, so we'd best");
        con.printLine("get started.");
        return;
    }
    con.printLine();
    con.printLine();
    // When the condition of remark 1 or 2 fails, no later branch matches that remark number, so
    // nothing follows the two line ends above and no guest is drawn.
    if (remark == 1 && (host != kPlayer || s.ClutchState != 0)) {
        int guest = DrawGuest(g, host);
        con.print(Caps(s, guest));
        con.printLine(": I hear your Weyr has");
        con.print("another clutch hardening, " + Name(s, host));
        con.printLine(".");
        con.printLine();
        con.print(Caps(s, host));
        con.printLine(": We found some very likely");
        con.printLine("prospects on Search.  It should be an");
        con.printLine("interesting hatching.");
    } else if (remark == 2 && s.PassState == 0) {
        int guest = DrawGuest(g, host);
        con.print(Caps(s, guest));
        con.printLine(": Do let's get on with it,");
        con.print(host == kPlayer ? std::string("Plateau") : PlaceOf(s, host));
        con.printLine(".  I have Threadfall later");
        con.printLine("today.");
        con.printLine();
        con.print(Name(s, host));
        con.printLine(": Quite right.  If we are");
        con.printLine("ready...");
    } else if (remark == 3) {
        int guest = DrawGuest(g, host);
        con.print(Caps(s, guest) + ": I say, " + Name(s, host) + ", " + DragonName(s, host));
        con.printLine(" is");
        con.printLine("looking in splended colour today.");
        con.printLine();
        con.print(Caps(s, host));
        con.printLine(": And I would say the same");
        con.print("about " + DragonName(s, guest) + ", " + Name(s, guest));
        con.printLine(".");
    } else if (remark == kPlayersRemark) {
        int guest = 0;
        // Seven values, 123..129, leave the player out, since he is the one being asked. The
        // redraw matters only when another weyr hosts; a hosting player can never equal the guest.
        do guest = g.rng.rnd(7) + kFirstWeyrleader;
        while (guest == host);
        con.print(Caps(s, guest) + ": How is " + DragonName(s, kSeniorWeyrwoman));
        con.printLine(" fairing");
        con.print("these days, " + Name(s, kPlayer));
        con.printLine("?");
        con.printLine();
        con.print(Caps(s, kPlayer) + ": ");
        // The second digit of the dragon code picks the reply: 9 is excellent, 5..8 is well
        // enough, and 4 or less is the bad scoring.
        int health = CodeDigit(s.DragonTable[kSeniorWeyrwoman].DragonCode, 2);
        if (health == 9) {
            con.printLine("In excellent health,");
            con.print(Name(s, guest));
            con.printLine(".  Doing very well indeed.");
        } else if (health >= 5) {
            con.printLine("Quite well, thank you.  I'll");
            con.print("let " + Name(s, kSeniorWeyrwoman));
            con.printLine(" know you asked.");
        } else {
            con.printLine("She took a bad scoring,");
            con.print("But " + Name(s, kSeniorWeyrwoman));
            con.printLine("'s confident that she'll");
            con.printLine("pull through.");
        }
        con.printLine();
        // A hosting player is already speaking, so his name is not printed a second time before
        // the closing words.
        if (host != kPlayer) con.print(Caps(s, host) + ": ");
        con.printLine("Now, if we are ready...");
    }
}

void DragonriderConclave(Game& g, std::int16_t host) {
    GameState& s = g.state;
    Console& con = g.con;
    const int weyr = std::abs(host);
    HostTitle(g, weyr);
    con.printLine();
    con.printLine("DRAGONRIDER CONCLAVE");
    if (host < 0) {
        con.print("called by ");
        if (weyr == kPlayersWeyr)
            con.printLine(kWeyrName);
        else
            con.printLine(PlaceOf(s, kFirstWeyrleader + weyr - 1) + " Weyr");
    }
    con.printLine();
    con.playMusic("mfo2l16bbl8b");
    con.waitOrKey(2);

    // A scheduled host sets the topic on one of two draws, whichever weyr it is. For a called
    // conclave the caller decides: -3 lets the host choose, -8 sends the question to the player.
    bool hostSets = host > 0 ? g.rng.rnd(2) == 1 : host != -kPlayersWeyr;
    // Weyr 1 maps to character 123 and weyr 7 to 129, while the player's weyr maps to his own
    // slot.
    const int h = weyr == kPlayersWeyr ? kPlayer : weyr + 122;

    con.print(Caps(s, h) + ": Welcome, " + kGreetings[static_cast<std::size_t>(g.rng.rnd(4))]);
    con.printLine(".  I am");
    con.printLine("honoured to be your host for this");
    con.print("Conclave.  ");
    // Kept for the agenda below: remark 4 already ends with "Now, if we are ready...", so the
    // agenda line must then leave out its own "Now, ".
    const int remark = g.rng.rnd(5);
    ConclaveRemark(g, h, remark);

    con.printLine();
    int topic = 0;
    if (hostSets) {
        if (remark != kPlayersRemark) con.print("Now, ");
        con.printLine("I believe we were to discuss");
        con.print("methods to improve ");
        topic = g.rng.rnd(3) + 1;
        con.printLine(kTopics[static_cast<std::size_t>(topic - 1)]);
    } else {
        if (remark != kPlayersRemark) con.print("Now, ");
        con.printLine("I believe that Ancients' Plateau");
        con.printLine("was to set the agenda for today.");
        con.printLine();
        topic = AskAgenda(g);
        ClearMessageArea(g);
        con.locate(20, 1);
        con.printLine("We shall discuss methods to");
        con.print("improve ");
        con.printLine(kTopics[static_cast<std::size_t>(topic - 1)]);
    }

    ConclaveGains(g, topic);
    NextConclaveTime(g);
}

void ScheduledConclave(Game& g) {
    // The host is used before the turn passes on; advancing first would hold the meeting at the
    // following weyr.
    DragonriderConclave(g, g.state.ConclaveHost);
    AdvanceConclaveHost(g);
}

// Draws -1..-7. The next conclave time is still reset, but AdvanceConclaveHost is not called here,
// so a called meeting does not use up a weyr's scheduled turn.
void CalledConclave(Game& g) { DragonriderConclave(g, static_cast<std::int16_t>(-(g.rng.rnd(7) + 1))); }

void CallConclave(Game& g) {
    Console& con = g.con;
    WeyrHeader(g);
    con.printLine();
    con.printLine();
    con.printLine(kWeyrName + std::string(" calls a"));
    con.printLine("Dragonrider Conclave");
    // Must come before the conclave, whose gains use the lowered regard: a sum falling from 21 to
    // 20 cuts the average from 3 to 2, and the largest gain from 2 to 1.
    SummonsPenalty(g);
    DragonriderConclave(g, -kPlayersWeyr);
    PressAnyKeyPrompt(g);
}

}  // namespace korvanth
