// SPDX-License-Identifier: GPL-3.0-or-later
#include "personnel/listings.h"

#include "core/picker.h"
#include "core/screens.h"
#include "personnel/orders.h"

namespace korvanth {

namespace {

// The headings match the tab stops in PrintListingRow: columns 17, 21, 25, 29, 33 and 37 for
// riders, with TRAIN at 22 for weyrlings in place of FAT and EXP.
const char* const kRiderHeading = "                MOR FAT EXP HEL DGH S";
const char* const kWeyrlingHeading = "                MOR  TRAIN  HEL DGH S";

constexpr int kAttributeStatus = 6;
constexpr int kLessThan = 1, kEqual = 2, kGreaterThan = 3;
// Searched-for values of the status listing beyond the duty codes: the two
// dragon orders look at the dragon's status instead.
constexpr int kSeekGrounded = 11;
// Both dragon values lie above the highest duty code, 9, so one integer can carry either kind of
// search. They are not the order numbers: order 9 becomes 11 and order 10 stays 10.
constexpr int kSeekFlying = 10;

std::int16_t StatusSearchValue(int order) {
    if (order == kOrderGround) return kSeekGrounded;
    if (order == kOrderUnground) return kSeekFlying;
    return DutyCodeForOrder(order);
}

// A number too large for 16 bits arrives as an empty optional and counts as out of range. The
// callers read *a.number after this test has passed.
bool InRange(const OrderAnswer& a, int lo, int hi) { return a.number && *a.number >= lo && *a.number <= hi; }

// Whether the unpacked rider meets the condition.
bool Matches(const GameState& s, int attribute, int operation, int value) {
    // A status search ignores the operation and compares for equality, or looks at the dragon when
    // the value is one of the two above the duty codes.
    if (attribute == kAttributeStatus) {
        if (value == kSeekGrounded) return s.DragonStatus == 0;
        if (value == kSeekFlying) return s.DragonStatus != 0;
        return s.Digit5 == value;
    }
    // The order follows the attribute menu, which counts from 1, so attribute 3 reads digits[2],
    // Experience. Status must be handled before this, as 6 would index past the end.
    const std::int16_t digits[5] = {s.Morale, s.Fatigue, s.Experience, s.Health, s.DragonHealth};
    const int v = digits[attribute - 1];
    if (operation == kLessThan) return v < value;
    if (operation == kEqual) return v == value;
    return v > value;
}

// The rider rows of the detail listing, the recount and the closing line.
// The listings run the current character over the riders and print each row
// from his unpacked digits, as the rules do (PrintListingRow reads them):
// kept in the register.
void ListRiders(Game& g, int attribute, int operation, int value) {
    GameState& s = g.state;
    Console& con = g.con;
    con.printLine();
    con.printLine(kRiderHeading);
    con.printLine();
    int listed = 0;
    // Both counts are rebuilt from zero during the pass, so the loop has to reach the last rider
    // even when printing stops early.
    s.WeyrlingmasterCount = 0;
    s.WeyrsecondCount = 0;
    bool stopped = false;
    for (int i = kPlayer; i <= kLastRider; ++i) {
        // The waiting key is taken out of the queue so that the next prompt does not read it. From
        // here on riders are still unpacked and counted but no longer printed.
        if (!stopped && con.keyWaiting()) {
            con.pollKey();
            stopped = true;
        }
        if (s.CharacterTable[static_cast<std::size_t>(i)].name.empty()) continue;
        s.CurrentCharacter = static_cast<std::int16_t>(i);
        UnpackAttributes(s);
        UnpackDragon(s);
        CountDuty(s, s.Digit5, 1);
        if (!stopped && Matches(s, attribute, operation, value)) {
            PrintListingRow(g);
            ++listed;
        }
    }
    con.printLine();
    // After a key press this is the number of rows printed, not the number of riders who match.
    con.printNumber(std::int64_t{listed});
    con.print("rider");
    if (listed != 1) con.print("s");
    con.printLine(" listed");
    con.printLine();
    con.printLine();
    con.printLine();
}

}  // namespace

// Prints from the working digits in the state, so the caller sets CurrentCharacter and unpacks
// both records first; otherwise the row would show another character's numbers.
void PrintListingRow(Game& g) {
    const GameState& s = g.state;
    Console& con = g.con;
    const int n = s.CurrentCharacter;
    const std::string& name = s.CharacterTable[static_cast<std::size_t>(n)].name;
    if (n <= kLastRider) {
        // Bronze dragons are marked "*" and brown ones "+". The mark and two digits take the same
        // width as the three digits of a weyrling's index, which keeps the names aligned.
        con.print(s.DragonColour == kBronzeDragon ? "*" : (s.DragonColour == kBrownDragon ? "+" : " "));
        con.printUsing("##) \\      \\ - ", {static_cast<double>(n), name});
        con.tab(17);
        con.printNumber(std::int64_t{s.Morale});
        con.tab(21);
        con.printNumber(std::int64_t{s.Fatigue});
        con.tab(25);
        con.printNumber(std::int64_t{s.Experience});
    } else {
        con.printUsing("###) \\      \\ - ", {static_cast<double>(n), name});
        con.tab(17);
        con.printNumber(std::int64_t{s.Morale});
        con.tab(22);
        // A weyrling's two digits form one training level: Fatigue 4 and Experience 7 print as 47.
        con.printNumber(std::int64_t{s.Fatigue * 10 + s.Experience});
    }
    con.tab(29);
    con.printNumber(std::int64_t{s.Health});
    con.tab(33);
    con.printNumber(std::int64_t{s.DragonHealth});
    con.tab(37);
    // The column shows the order numbers that put the rider where he is.
    if (s.Digit5 == kDutyWeyrsecond)
        con.print("1");
    else if (s.Digit5 == kDutyWeyred)
        con.print("8");
    else if (s.Digit5 >= 2 && s.Digit5 <= 7)
        con.print(std::string(1, static_cast<char>('0' + s.Digit5)));
    // Grounding adds to the duty mark instead of replacing it, so a grounded Watchrider shows 29.
    // A rider on regular duty with an active dragon leaves the column blank.
    if (s.DragonStatus == 0) con.print("9");
    con.printLine();
}

NextStep WingProfile(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    PickCharacter(g);
    if (s.EventCode != 0 || s.CurrentCharacter == kPickReturn) return NextStep::Leave;
    const int first = s.CurrentCharacter;
    con.locate(18, 1);
    if (first > kLastWeyrling) return RefuseAndRedraw(g, {"MUST PROFILE A DRAGONWING"});
    // Index 110 is a multiple of ten as well, but it falls among the weyrlings, whose listing
    // starts at 100.
    if (first % 10 != 0 || first / 10 == 11)
        return RefuseAndRedraw(g, {"DENOTE WINGS TO BE PROFILED BY THEIR", "RESPECTIVE WINGLEADERS"});

    const bool weyrlings = first == kFirstWeyrling;
    con.cls();
    con.print("DRAGONWING PROFILE: ");
    if (weyrlings) {
        con.print("Weyrlings' Wing");
    } else {
        con.print("Wing");
        con.printNumber(std::int64_t{first / 10});
    }
    con.printLine();
    con.printLine();
    con.printLine();
    con.printLine(weyrlings ? kWeyrlingHeading : kRiderHeading);
    con.printLine();
    // Wing 3 covers 30 to 39, while the weyrlings' listing runs on to kLastWeyrling. Vacant slots
    // in either range are skipped.
    const int last = weyrlings ? kLastWeyrling : first + 9;
    for (int i = first; i <= last; ++i) {
        if (s.CharacterTable[static_cast<std::size_t>(i)].name.empty()) continue;
        s.CurrentCharacter = static_cast<std::int16_t>(i);
        UnpackAttributes(s);
        UnpackDragon(s);
        PrintListingRow(g);
    }
    for (int i = 0; i < 4; ++i) con.printLine();
    return NextStep::Continue;
}

// Asks for attribute, operation and value in turn, with a shorter path for status. Bad answers
// return Redraw, so the player starts again from the orders menu.
NextStep DetailByAttribute(Game& g) {
    Console& con = g.con;
    con.cls();
    con.printLine("DETAIL BY ATTRIBUTE:");
    con.printLine();
    for (const char* line : {" 1 - Morale", " 2 - Fatigue", " 3 - Experience", " 4 - Health", " 5 - Dragon health",
                             " 6 - Status", " 7 - RETURN"})
        con.printLine(line);

    OrderAnswer a = AskOrder(g, "ATTRIBUTE: ");
    if (a.event) return NextStep::Leave;
    // Choice 7, RETURN, has no branch of its own: it is out of range here, and the redraw it
    // causes is the way back.
    if (a.empty || !InRange(a, 1, 6)) return NextStep::Redraw;
    const int attribute = *a.number;

    if (attribute == kAttributeStatus) {
        con.cls();
        con.printLine("DETAIL BY STATUS:");
        con.printLine();
        PrintDutyMenu(g);
        a = AskOrder(g, "STATUS: ");
        if (a.event) return NextStep::Leave;
        if (a.empty || !InRange(a, 0, 10)) return NextStep::Redraw;
        const int value = StatusSearchValue(*a.number);
        con.cls();
        con.printLine("DETAIL BY STATUS:");
        ListRiders(g, attribute, 0, value);
        return NextStep::Continue;
    }

    // The star marks the chosen menu line. The attributes start on row 3, so attribute 1 gives 1 +
    // 2; the operations start on row 13, hence the + 12 further down.
    con.locate(attribute + 2, 1);
    con.print("*");
    con.locate(11, 1);
    con.printLine("OPERATION:");
    con.printLine();
    con.printLine(" 1 - Less than");
    con.printLine(" 2 - Equal");
    con.printLine(" 3 - Greater than");
    a = AskOrder(g, "OPERATION: ");
    if (a.event) return NextStep::Leave;
    if (!InRange(a, kLessThan, kGreaterThan)) return NextStep::Redraw;
    const int operation = *a.number;
    con.locate(operation + 12, 1);
    con.print("*");
    con.locate(17, 1);
    con.printLine("Enter delimiter");
    a = AskOrder(g, "DELIMIT VALUE: ");
    if (a.event) return NextStep::Leave;
    // Zero is a valid value to compare with, so an empty line has to be caught before the range
    // test.
    if (a.empty) return NextStep::Redraw;

    con.locate(19, 1);
    // A value too large to hold is out of range like any other.
    if (!InRange(a, 0, 9)) return RefuseAndRedraw(g, {"VALUE OUT OF RANGE"});
    const int value = *a.number;
    // Attributes are single digits, so nothing is below 0 or above 9 and such a listing would stay
    // empty.
    if ((value == 0 && operation == kLessThan) || (value == 9 && operation == kGreaterThan))
        return RefuseAndRedraw(g, {"BAD OPERATOR WITH CHOSEN VALUE"});
    con.cls();
    con.printLine("DETAIL BY ATTRIBUTE:");
    ListRiders(g, attribute, operation, value);
    return NextStep::Continue;
}

}  // namespace korvanth
