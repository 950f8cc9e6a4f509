// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/picker.h"

#include "core/clock.h"
#include "core/console/format.h"
#include "core/screens.h"

namespace korvanth {

namespace {

// Lets the player choose a character by number and puts characters into words for the roster and
// for scene titles. The slot number alone decides the kind of character: the range tests run
// upward, so each branch relies on the earlier ones having taken the lower slots, and their order
// must be kept. PickCharacter leaves its answer in CurrentCharacter, which PrintCharacterTitle
// reads back. An event raised by the clock cuts the picking short.
const char* const kCraftWords[5] = {"weyrsinger", "weyrhealer", "weyrtanner", "weyrherder", "weyrminer"};

// The paged roster. Ends when a key other than RETURN is pressed.
void ShowRoster(Game& g) {
    GameState& s = g.state;
    while (true) {
        // Nine pages start at 0, 20 and so on to 160; the inner limit cuts the last one short at
        // kLastHolder. RETURN on the last page starts again from the first through the outer loop.
        for (int page = 0; page <= 160; page += 20) {
            g.con.cls();
            for (int i = page; i < page + 20 && i <= kLastHolder; ++i) {
                g.con.printUsing("###) \\      \\ ", {static_cast<double>(i), NameOf(s, i)});
                if (!NameOf(s, i).empty()) g.con.print(RosterWord(s, i));
                g.con.printLine();
            }
            if (page == 160) g.con.printLine("999) RETURN");
            g.con.locate(23, 1);
            g.con.printLine("PRESS <RETURN> TO CONTINUE OR ANY KEY");
            g.con.print("TO GO BACK:");
            if (g.con.readKey() != kKeyEnter) {
                g.con.cls();
                return;
            }
        }
    }
}

}  // namespace

std::string CraftRankWord(int rank) {
    switch (rank) {
        case 1: return "Journeyman-apprentice ";
        case 2: return "Journeyman-C ";
        case 3: return "Journeyman-B ";
        case 4: return "Journeyman-A ";
        case 5: return "Master";
        default: return {};
    }
}

std::string RosterWord(const GameState& s, int i) {
    // The player's slot also falls within the ranges below, so it has to be tested before them.
    if (i == kPlayer) return "Weyrleader/Wingleader";
    if (i <= kLastRider) {
        // Wings are blocks of ten: 40 is a wingleader, 41 a wingsecond, and 42 to 49 get no word.
        if (i % 10 == 0) return "Wingleader";
        if (i % 10 == 1) return "Wingsecond";
        return {};
    }
    if (i <= kLastWeyrling) return "weyrling";
    if (i == kSeniorWeyrwoman) return "Weyrwoman";
    if (i <= kLastWeyrwoman) return "weyrwoman";
    if (i <= kLastWeyrleader) return "of " + PlaceOf(s, i) + " Weyr";
    // The offset from the first weyrcraft slot is the index, so the words must stay in slot order.
    if (i <= kLastWeyrcraft) return kCraftWords[i - kFirstWeyrcraft];
    if (i <= kLastCraftmaster) return "Master " + PlaceOf(s, i);
    return "of " + PlaceOf(s, i);
}

void PickCharacter(Game& g) {
    GameState& s = g.state;
    ClearMessageArea(g);
    g.con.locate(22, 1);
    g.con.printLine("ENTER CHARACTER NUMBER OR PRESS <RETURN>");
    g.con.print("FOR LIST: ");
    ClockWait(g);
    // An event leaves CurrentCharacter at its earlier value, so a caller has to look at EventCode
    // before using it as the answer.
    if (s.EventCode != 0) return;
    std::string text = g.con.readLine();
    if (text.empty()) {
        ShowRoster(g);
        // After the list, an empty entry goes on as if -1 had been typed.
        text = "-1";
    }
    auto n = ToInt16(NumberValue(text));
    // Testing n first matters, because 40000 does not fit 16 bits and leaves no value to read.
    // Such a number shows the roster and ends as kPickNone.
    bool valid = n && (*n == kPickNone || (*n >= 0 && *n <= kLastHolder) || *n == kPickReturn);
    if (!valid) {
        ShowRoster(g);
        n = kPickNone;
    }
    s.CurrentCharacter = *n;
    ClearMessageArea(g);
}

// The title works in the register, as the rules' title line does: it names
// the current character, and the scenes that print a title go on from the
// digits it leaves unpacked.
void PrintCharacterTitle(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    int n = s.CurrentCharacter;
    con.print(NameOf(s, n));
    con.print(" - ");
    if (n <= kLastWeyrling) {
        // DragonColour belongs to whichever character was unpacked last, so the current one must
        // be unpacked before the switch. An unlisted colour prints nothing.
        UnpackDragon(s);
        con.print("rider of ");
        switch (s.DragonColour) {
            case kBronzeDragon: con.print("bronze"); break;
            case kBrownDragon: con.print("brown"); break;
            case kBlueDragon: con.print("blue"); break;
            case kGreenDragon: con.print("green"); break;
            default: break;
        }
        con.print(" ");
        con.printLine(s.DragonTable[static_cast<std::size_t>(n)].name);
        if (n == kPlayer) {
            con.printLine(std::string("Weyrleader of ") + kWeyrName);
        } else if (n >= kFirstWeyrling) {
            con.printLine(std::string("Weyrling at ") + kWeyrName);
        } else if (n % 10 == 0) {
            con.printLine(std::string("Wingleader at ") + kWeyrName);
        } else {
            con.print(n % 10 == 1 ? "Wingsecond" : "Wingrider");
            // Integer division finds the head of the wing: 47 / 10 * 10 is 40. If that slot has no
            // name, the rider is shown without a leader.
            const std::string& leader = NameOf(s, (n / 10) * 10);
            if (!leader.empty()) con.print(" to " + leader);
            con.printLine();
        }
    } else if (n <= kLastWeyrwoman) {
        con.print("rider of gold ");
        con.printLine(s.DragonTable[static_cast<std::size_t>(n)].name);
        con.print(n == kSeniorWeyrwoman ? "Senior Weyrwoman of" : "Junior weyrwoman at");
        con.printLine(" Ancients' Plateau");
        con.printLine("Weyr");
    } else if (n <= kLastWeyrleader) {
        con.print("rider of bronze ");
        con.printLine(s.DragonTable[static_cast<std::size_t>(n)].name);
        con.printLine("Weyrleader of " + PlaceOf(s, n) + " Weyr");
    } else if (n <= kLastWeyrcraft) {
        // CraftRankWord reads Digit5, which holds this character's rank only after the unpacking.
        UnpackAttributes(s);
        con.printLine();
        con.print(CraftRankWord(s.Digit5));
        con.printLine(Lower(PlaceOf(s, n)));
        con.printLine(std::string("at ") + kWeyrName);
    } else if (n <= kLastCraftmaster) {
        con.printLine("Master " + PlaceOf(s, n) + " of Vael");
    } else {
        con.printLine();
        // Only the title depends on this test; plain holders are shown as "Holder of" their place
        // without "Lord".
        if (!IsPlainHolder(n)) con.print("Lord ");
        con.printLine("Holder of " + PlaceOf(s, n) + " Hold");
    }
}

}  // namespace korvanth
