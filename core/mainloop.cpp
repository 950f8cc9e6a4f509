// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mainloop.h"

#include <array>
#include <cstdint>

#include "core/clock.h"
#include "core/console/format.h"
#include "core/datafiles.h"
#include "core/saveload.h"
#include "core/screens.h"

namespace korvanth {

namespace {

// The opening of most event scenes.
void WeyrHeaderAndSpace(Game& g) {
    WeyrHeader(g);
    g.con.printLine();
    g.con.printLine();
}

const char* const kMenu[8] = {
    "1 - CHARACTER PROFILE", "2 - DRAGONWING STATUS", "3 - TRANSFER DRAGONRIDER", "4 - ASSIGN DRAGONRIDER",
    "5 - DELEGATE WINGS",    "6 - REQUEST CRAFTHALL", "7 - WEYR COMMAND",         "8 - DRAGONRIDER CONCLAVE",
};

// What the dispatch does around an event's scene, by code.
struct EventFrame {
    // EventCode as the scene finds it.
    enum class Code : std::uint8_t {
        Cleared,      // 0
        Kept,         // the event's own: one scene serves two events
        NotableDraw,  // whose death it is: 2 (1 in 5), else 1 (1 in 10), else 0
    };
    Code code = Code::Cleared;
    bool header = false;      // the weyr's header and two blank lines come first
    bool clearAfter = false;  // EventCode is 0 again after the scene
};

// Codes not named here keep the defaults: EventCode cleared first, no header, nothing cleared
// afterwards.
constexpr std::array<EventFrame, kEventCodeCount> kEventFrames = [] {
    std::array<EventFrame, kEventCodeCount> f{};
    f[kEventNotableDeath] = {EventFrame::Code::NotableDraw, false, true};
    f[kEventOpinionOther] = {EventFrame::Code::Kept, false, true};
    f[kEventOpinionOwn] = {EventFrame::Code::Kept, false, true};
    f[kEventRiderDies] = {EventFrame::Code::Cleared, true, false};
    f[kEventDragonDies] = {EventFrame::Code::Cleared, true, false};
    return f;
}();

// The turn of the Pass: the whole of its scene is these lines.
void PassTurns(Game& g) {
    GameState& s = g.state;
    WeyrHeaderAndSpace(g);
    // Only PassState -1 with a GameTime of 0 or more begins the Pass; any other combination ends
    // it.
    if (s.GameTime >= 0 && s.PassState == -1) {
        s.PassState = 0;
        g.con.printLine("Beginning of Tenth Pass");
    } else {
        s.PassState = 1;
        g.con.printLine("End of Tenth Pass");
    }
}

void RunEvent(Game& g, const Routines& routines, int code) {
    // A routine in the table takes precedence over the two scenes built in here. A code with
    // neither shows nothing.
    Routine r = routines.events[static_cast<std::size_t>(code)];
    if (r)
        r(g);
    else if (code == kEventClutch)
        LayClutch(g);
    else if (code == kEventPassTurns)
        PassTurns(g);
}

}  // namespace

void LayClutch(Game& g) {
    GameState& s = g.state;
    WeyrHeaderAndSpace(g);
    g.con.print(s.DragonTable[kSeniorWeyrwoman].name);
    g.con.printLine(" lays a clutch");
    g.con.printLine();
    s.ClutchState = 1;
    // An empty name in the last weyrwoman slot is what allows a queen egg; ClutchState then ends
    // as 2 instead of 1.
    if (s.CharacterTable[kLastWeyrwoman].name.empty()) {
        g.con.printLine("A Queen egg is layed!");
        s.ClutchState = 2;
    }
    g.con.tone(200, 36);
    s.EventCode = 0;
}

void DispatchEvent(Game& g, const Routines& routines) {
    GameState& s = g.state;
    // The code is copied because EventCode may be cleared or reused below, while the frame, the
    // watcher and RunEvent still need the original.
    const int code = s.EventCode;
    if (code < kEventClutch || code >= kEventCodeCount) {
        s.EventCode = 0;
        return;
    }
    const EventFrame& frame = kEventFrames[static_cast<std::size_t>(code)];
    if (frame.code != EventFrame::Code::Kept) s.EventCode = 0;
    if (frame.code == EventFrame::Code::NotableDraw) {
        // Both draws are always made, and the second overrides the first. So 2 comes up 20 times
        // in 100, 1 only 8 times (4/5 of 1/10) and 0 the other 72.
        if (g.rng.oneIn(10)) s.EventCode = 1;
        if (g.rng.oneIn(5)) s.EventCode = 2;
    }
    if (routines.watcher) routines.watcher->sceneBegins(s, GameWatcher::Scene::Event, code);
    if (frame.header) WeyrHeaderAndSpace(g);
    RunEvent(g, routines, code);
    // Without clearAfter, a code that the scene itself raises survives, and the next cycle
    // dispatches it without showing the menu.
    if (frame.clearAfter) s.EventCode = 0;
    if (routines.watcher) routines.watcher->sceneEnds(s);
}

void MainLoopStart(Game& g) {
    // This comes first because it throws when the file is missing or short, before the player is
    // asked for a key.
    ReadPlaceNames(g.paths, g.state);
    g.con.resetWindow();
    g.con.locate(24, 1);
    g.con.printLine("PRESS ANY KEY TO BEGIN:\a\a\a");
    g.con.readKey();
}

void MainLoopCycle(Game& g, const Routines& routines) {
    GameState& s = g.state;
    s.EnteredName.clear();
    if (s.EventCode == 0) {
        int command = 0;
        while (true) {
            WeyrHeader(g);
            g.con.printLine();
            for (const char* entry : kMenu) {
                g.con.printLine();
                g.con.printLine(entry);
            }
            g.con.locate(22, 1);
            g.con.print("ENTER COMMAND: ");
            ClockWait(g);
            // The clock can raise an event while the player is being waited for. The menu is then
            // left with no line read and command still 0.
            if (s.EventCode != 0) break;
            std::string text = g.con.readLine();
            auto n = ToInt16(NumberValue(text));
            // A number that does not fit 16 bits counts as 0, which fails the range test, so the
            // menu is drawn again.
            command = n.value_or(0);
            // 9 and 10 are accepted although the menu does not list them: they save and load.
            if (command >= 1 && command <= 10) break;
        }
        if (s.EventCode == 0) {
            if (command == 9) {
                std::string letter = SaveGame(g);
                if (!letter.empty() && routines.watcher) routines.watcher->saved(g, letter);
                return;
            }
            if (command == 10) {
                std::string letter;
                if (LoadGame(g, &letter) && routines.watcher) routines.watcher->loaded(g, letter);
                return;
            }
            // Only 1 to 8 get here. A command without a routine does nothing and is not reported
            // to the watcher.
            Routine r = routines.commands[static_cast<std::size_t>(command)];
            if (r && routines.watcher) routines.watcher->sceneBegins(s, GameWatcher::Scene::Command, command);
            if (r) r(g);
            if (r && routines.watcher) routines.watcher->sceneEnds(s);
            // A command may itself bring about an event. In that case control falls through to the
            // dispatch in this same cycle instead of returning to the menu.
            if (s.EventCode == 0) return;
        }
    }
    g.con.cls();
    DispatchEvent(g, routines);
    // A scene ends the game by leaving kEndOfGame in CurrentCharacter. This is tested before the
    // key prompt, which is then skipped.
    if (s.CurrentCharacter == kEndOfGame) throw FarewellRequest{};
    PressAnyKeyPrompt(g);
}

void MainLoop(Game& g, const Routines& routines) {
    MainLoopStart(g);
    while (true) MainLoopCycle(g, routines);
}

}  // namespace korvanth
