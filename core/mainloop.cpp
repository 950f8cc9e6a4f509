#include "core/mainloop.h"

#include "core/clock.h"
#include "core/console/format.h"
#include "core/datafiles.h"
#include "core/event_timers.h"
#include "core/saveload.h"
#include "core/screens.h"

namespace korvanth {

namespace {

const char* const kMenu[8] = {
    "1 - CHARACTER PROFILE", "2 - DRAGONWING STATUS", "3 - TRANSFER DRAGONRIDER", "4 - ASSIGN DRAGONRIDER",
    "5 - DELEGATE WINGS",    "6 - REQUEST CRAFTHALL", "7 - WEYR COMMAND",         "8 - DRAGONRIDER CONCLAVE",
};

// What an event not yet in the game shows in place of its scene.
const char* EventLine(int code) {
    switch (code) {
        case kEventHatching: return "The clutch hatches.";
        case kEventConclave: return "A dragonrider conclave meets.";
        case kEventLordHolderConclave: return "The Lord Holders meet in conclave.";
        case kEventMatingFlight: return "A queen rises to mate.";
        case kEventCalledConclave: return "Another weyr calls a conclave.";
        case kEventDelegationDue: return "A wing returns from its delegation.";
        case kEventNotableDeath: return "A death among the notables.";
        case kEventCraftRecall: return "A crafthall recalls a weyrcraftsman.";
        case kEventPlague: return "Plague strikes the weyr.";
        case kEventVisit: return "Visitors come to the weyr.";
        case kEventMeetingRequest: return "A visitor asks for a meeting.";
        case kEventFlightElsewhere: return "A queen flies at another weyr.";
        case kEventOpinionOther:
        case kEventOpinionOwn: return "A holder speaks his mind.";
        case kEventRiderDies: return "A dragonrider dies.";
        case kEventDragonDies: return "A dragon dies.";
        case kEventThreadfall: return "Thread falls on the holds.";
        default: return "Something happens.";
    }
}

// Until its scene is written, an event still moves its own timer as the
// scene would at its end, so the game goes on and nothing repeats at once.
void EventPlaceholder(Game& g, int code) {
    GameState& s = g.state;
    if (code != kEventRiderDies && code != kEventDragonDies) {
        WeyrHeader(g);
        g.con.printLine();
        g.con.printLine();
    }
    g.con.printLine(EventLine(code));
    switch (code) {
        case kEventHatching: NextHatchTime(g); break;
        case kEventConclave:
            AdvanceConclaveHost(g);
            NextConclaveTime(g);
            break;
        case kEventCalledConclave: NextConclaveTime(g); break;
        case kEventLordHolderConclave: NextLordHolderConclaveTime(g); break;
        case kEventMatingFlight: NextFlightTime(g); break;
        case kEventDelegationDue:
            for (int k = 0; k < kWings; ++k) {
                auto w = static_cast<std::size_t>(k);
                if (s.WingDelegate[w] != 0 && static_cast<float>(s.WingDelegateDue[w]) < s.GameTime) {
                    s.WingDelegate[w] = 0;
                    break;
                }
            }
            break;
        case kEventThreadfall:
            NextThreadTime(g);
            s.GameTime += 4;
            break;
        default: break;
    }
}

// The turn of the Pass: the whole of its scene is these lines.
void PassTurns(Game& g) {
    GameState& s = g.state;
    WeyrHeader(g);
    g.con.printLine();
    g.con.printLine();
    if (s.GameTime >= 0 && s.PassState == -1) {
        s.PassState = 0;
        g.con.printLine("Beginning of Tenth Pass");
    } else {
        s.PassState = 1;
        g.con.printLine("End of Tenth Pass");
    }
}

void RunEvent(Game& g, const Routines& routines, int code) {
    Routine r = routines.events[static_cast<std::size_t>(code)];
    if (r)
        r(g);
    else if (code == kEventPassTurns)
        PassTurns(g);
    else
        EventPlaceholder(g, code);
}

}  // namespace

void LayClutch(Game& g) {
    GameState& s = g.state;
    WeyrHeader(g);
    g.con.printLine();
    g.con.printLine();
    g.con.print(s.DragonTable[kSeniorWeyrwoman].name);
    g.con.printLine(" lays a clutch");
    g.con.printLine();
    s.ClutchState = 1;
    if (s.CharacterTable[kLastWeyrwoman].name.empty()) {
        g.con.printLine("A Queen egg is layed!");
        s.ClutchState = 2;
    }
    g.con.tone(200, 36);
    s.EventCode = 0;
}

void DispatchEvent(Game& g, const Routines& routines) {
    GameState& s = g.state;
    int code = s.EventCode;
    switch (code) {
        case kEventClutch: LayClutch(g); break;
        case kEventNotableDeath:
            s.EventCode = 0;
            if (g.rng.oneIn(10)) s.EventCode = 1;
            if (g.rng.oneIn(5)) s.EventCode = 2;
            RunEvent(g, routines, code);
            s.EventCode = 0;
            break;
        case kEventOpinionOther:
        case kEventOpinionOwn:
            // The handler reads EventCode to know which opinion it is.
            RunEvent(g, routines, code);
            s.EventCode = 0;
            break;
        case kEventRiderDies:
        case kEventDragonDies:
            s.EventCode = 0;
            WeyrHeader(g);
            g.con.printLine();
            g.con.printLine();
            RunEvent(g, routines, code);
            break;
        default:
            s.EventCode = 0;
            if (code > kEventClutch && code < kEventCodeCount) RunEvent(g, routines, code);
            break;
    }
}

void MainLoopStart(Game& g) {
    std::vector<std::string> places = ReadDataItems(g.paths, "placname.dat", kPlaceCount);
    for (int i = 0; i < kPlaceCount; ++i)
        g.state.PlaceNames[static_cast<std::size_t>(i)] = places[static_cast<std::size_t>(i)];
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
            if (s.EventCode != 0) break;
            std::string text = g.con.readLine();
            auto n = ToInt16(NumberValue(text));
            command = n.value_or(0);
            if (command >= 1 && command <= 10) break;
        }
        if (s.EventCode == 0) {
            if (command == 9) {
                SaveGame(g);
                return;
            }
            if (command == 10) {
                LoadGame(g);
                return;
            }
            Routine r = routines.commands[static_cast<std::size_t>(command)];
            if (r) r(g);
            if (s.EventCode == 0) return;
        }
    }
    g.con.cls();
    DispatchEvent(g, routines);
    if (s.CurrentCharacter == kEndOfGame) throw FarewellRequest{};
    PressAnyKeyPrompt(g);
}

void MainLoop(Game& g, const Routines& routines) {
    MainLoopStart(g);
    while (true) MainLoopCycle(g, routines);
}

}  // namespace korvanth
