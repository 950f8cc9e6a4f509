// SPDX-License-Identifier: GPL-3.0-or-later
#include "personnel/profile.h"

#include <algorithm>

#include "core/picker.h"
#include "core/screens.h"

namespace korvanth {

namespace {

constexpr int kRegardRow = 15;

// A name with " - " and a label, then the value under it, indented past the
// name so it stands below the label.
void ValueBlock(Console& con, const std::string& name, std::string_view label, int value) {
    // The label starts after the name and three characters. For a five-letter name that is column
    // 9, and nine blanks go before the number on the next line.
    con.print(name);
    con.print(" - ");
    con.printLine(label);
    con.spaces(static_cast<int>(name.size()) + 4);
    con.printNumber(std::int64_t{value});
    con.printLine();
}

// The index supplies just the name; the health comes from the working digits, so UnpackDragon must
// have run for the same character.
void DragonHealthBlock(Game& g, int n) { ValueBlock(g.con, DragonNameOf(g.state, n), "HEALTH", g.state.DragonHealth); }

void RegardSentence(Game& g, int n) {
    Console& con = g.con;
    con.locate(kRegardRow, 1);
    con.print(NameOf(g.state, n));
    con.print(" ");
    // For the characters shown here Digit5 is a regard from 1 to 5, not the duty code it is for
    // riders. Other values leave the name standing alone.
    switch (g.state.Digit5) {
        case 1:
            con.printLine("despises you and the");
            con.printLine("dragon you ride.");
            break;
        case 2: con.printLine("holds you in disdain."); break;
        case 3:
            con.printLine("is indifferent toward");
            con.printLine("you.");
            break;
        case 4: con.printLine("respects you."); break;
        case 5:
            con.printLine("holds you in very");
            con.printLine("high regard.");
            break;
        default: break;
    }
}

void RiderSection(Game& g, int n) {
    GameState& s = g.state;
    Console& con = g.con;
    // Delegation is kept per wing, so the ten riders from 30 to 39 show the same mission, that of
    // wing 3.
    std::int32_t delegate = s.WingDelegate[static_cast<std::size_t>(n / 10)];
    if (delegate != 0) {
        // The delegation tables keep the target in the low half of the entry.
        auto target = static_cast<std::int16_t>(delegate & 0xFFFF);
        con.print(target < kFirstCraftmaster ? "Assigned to " : "Negotiating with ");
        con.print(NameOf(s, target));
    }
    // These line ends come with or without a mission, so the status lines below keep their rows.
    con.printLine();
    con.printLine();
    con.print("Status: ");
    con.printLine(DutyWord(s.Digit5));
    con.print("Dragon Status: ");
    con.printLine(s.DragonStatus == 0 ? "Grounded" : "Active");
    con.printLine();
    con.printLine(NameOf(s, n));
    con.printLine("MORALE   FATIGUE   EXPERIENCE   HEALTH");
    con.tab(2);
    con.printNumber(std::int64_t{s.Morale});
    con.tab(12);
    con.printNumber(std::int64_t{s.Fatigue});
    con.tab(24);
    con.printNumber(std::int64_t{s.Experience});
    con.tab(34);
    con.printNumber(std::int64_t{s.Health});
    con.printLine();
    con.printLine();
    DragonHealthBlock(g, n);
}

void WeyrlingSection(Game& g, int n) {
    GameState& s = g.state;
    Console& con = g.con;
    con.printLine();
    con.print("Status: ");
    // A weyrling with code 1 is in training until both digits reach 9, a training level of 99, and
    // then reads as Active.
    if (s.Digit5 == 1)
        con.printLine(s.Fatigue == 9 && s.Experience == 9 ? "Active" : "In training");
    else
        con.printLine("weyred");
    con.print("Dragon Status: ");
    con.printLine(s.DragonStatus == 1 ? "Active" : "Grounded");
    con.printLine();
    con.printLine(NameOf(s, n));
    con.printLine("MORALE    TRAINING LEVEL    HEALTH");
    con.tab(2);
    con.printNumber(std::int64_t{s.Morale});
    con.tab(16);
    con.printNumber(std::int64_t{s.Fatigue * 10 + s.Experience});
    con.tab(30);
    con.printNumber(std::int64_t{s.Health});
    con.printLine();
    con.printLine();
    DragonHealthBlock(g, n);
}

void WeyrwomanSection(Game& g, int n) {
    g.con.printLine();
    ValueBlock(g.con, NameOf(g.state, n), "HEALTH", g.state.Health);
    g.con.printLine();
    DragonHealthBlock(g, n);
    RegardSentence(g, n);
}

void WeyrcraftSection(Game& g, int n) {
    g.con.printLine();
    ValueBlock(g.con, NameOf(g.state, n), "MORALE", g.state.Morale);
}

// Craftmasters and holders are shown in prose: their working digits choose phrases instead of
// being printed as numbers.
void SketchSection(Game& g, int n) {
    GameState& s = g.state;
    Console& con = g.con;
    if (n >= kFirstHolder) {
        con.print("Bound to ");
        con.print(BoundWeyr(n));
        con.printLine(" Weyr");
    }
    con.printLine();
    // WrapSketch returns lines that own their text, so they outlast the temporary sketch they were
    // cut from.
    for (const std::string& line :
         WrapSketch(CharacterSketch(n, NameOf(s, n), s.Morale, s.Fatigue, s.Experience, s.Health, s.Digit5)))
        con.printLine(line);
}

// The profile's sections print from the working digits of the character
// shown, which the rules leave unpacked after the command: kept in the
// register.
void ShowProfile(Game& g, int n) {
    GameState& s = g.state;
    Console& con = g.con;
    con.printLine();
    PrintCharacterTitle(g);
    UnpackAttributes(s);
    // The sections from the Weyrleaders upward print nothing about a dragon, so DragonStatus and
    // DragonHealth keep their earlier values for them.
    if (n < kFirstWeyrleader) UnpackDragon(s);
    if (n < kFirstHolder) con.printLine();
    // The index ranges follow one another upward, so a branch tests just its upper end and relies
    // on the earlier branches for the lower. Reordering them would send characters to the wrong
    // section.
    if (n <= kLastRider)
        RiderSection(g, n);
    else if (n <= kLastWeyrling)
        WeyrlingSection(g, n);
    else if (n <= kLastWeyrwoman)
        WeyrwomanSection(g, n);
    else if (n <= kLastWeyrleader)
        RegardSentence(g, n);
    else if (n <= kLastWeyrcraft)
        WeyrcraftSection(g, n);
    else
        SketchSection(g, n);
}

}  // namespace

// Codes without a word, such as 8, give an empty string, which leaves the status line blank after
// its label.
std::string DutyWord(int code) {
    switch (code) {
        case 0: return "weyred";
        case 1: return "Active";
        case 2: return "Watchrider";
        case 3: return "Weyrlingmaster";
        case 4: return "on Search";
        case 5: return "Off duty";
        case 6: return "Restricted to Weyr";
        case 7: return "Assigned extra training";
        case 9: return "Weyrsecond";
        default: return {};
    }
}

std::string BoundWeyr(int index) {
    if (index < kFirstHolder || index > kLastHolder) return {};
    // The limits rise, so the first that fits decides: 150 is past 149 and within 152, which gives
    // Benden. The guard above keeps out indexes that are not holders.
    if (index <= 146) return "Ancients' Plateau";
    if (index <= 149) return "Fort";
    if (index <= 152) return "Benden";
    if (index <= 156) return "High Reaches";
    if (index <= 159) return "Igen";
    if (index <= 161) return "Ista";
    if (index <= 163) return "Telgar";
    return "Southern";
}

// Builds two sentences about the character and one on his regard for the player. Digits 2, 3, 5,
// 1, 4 give apprehension of Threadfall, respect for dragons, respect for strength "but" an
// honourable fellow, and respect for the player.
std::string CharacterSketch(int index, std::string_view name, int d1, int d2, int d3, int d4, int d5) {
    std::string address;
    if (index <= kLastCraftmaster)
        address = "Master ";
    else if (!IsPlainHolder(index))
        address = "Lord ";
    // Plain holders get no title, so their address is the bare name.
    address += name;

    static const char* const kThreadfall[] = {" sees Threadfall as an annoyance and",
                                              " views Threadfall with apprehension and", " dreads Threadfall and",
                                              " is horrified by Thread and"};
    static const char* const kDragons[] = {" is frightened by dragons.  He", " is nervous around dragons.  He",
                                           " respects dragons.  He", " fancies dragons.  He"};
    static const char* const kTemper[] = {" is generally a timid fellow", " abhors violence with few exceptions",
                                          " tends toward moderation in all things", " is not afraid of strong action",
                                          " respects strength"};
    static const char* const kCharacter[] = {"is an honourable, trustworthy fellow.  ", "is a vile wretch. ",
                                             "is steadfast in his opinions.  ", "has a tendancy to be undependable.  ",
                                             "is well known for his generous spirit.  "};
    static const char* const kRegard[] = {" despises you and the dragon you ride.", " holds you in disdain.",
                                          " is indifferent toward you.", " respects you.",
                                          " holds you in very high regard."};
    // Digits count from 1, and one outside the table adds no words. The count passed in must match
    // the length of its array, since the pointer does not carry it.
    auto pick = [](const char* const* words, int count, int digit) {
        return digit >= 1 && digit <= count ? words[digit - 1] : "";
    };

    std::string s = address;
    s += pick(kThreadfall, 4, d1);
    s += pick(kDragons, 4, d2);
    s += pick(kTemper, 5, d3);
    // A man who respects strength and is either honourable or generous is
    // so despite his taste for force.
    s += d3 == 5 && (d4 == 1 || d4 == 5) ? " but " : " and ";
    s += pick(kCharacter, 5, d4);
    // The address is repeated because the previous phrase closed its sentence with a full stop.
    s += address;
    s += pick(kRegard, 5, d5);
    return s;
}

// Breaks the sketch at blanks into lines of at most 39 characters. An empty sketch gives one empty
// line.
std::vector<std::string> WrapSketch(std::string_view sketch) {
    // Positions count from 1 as the wrap rule states them. Each later line
    // starts at the blank the line before it ended on, which is dropped.
    const std::size_t length = sketch.size();
    auto at = [&](std::size_t p) { return sketch[p - 1]; };
    std::vector<std::string> lines;
    std::size_t start = 1;
    bool firstLine = true;
    while (true) {
        // The first line may cover positions 1 to 39. If it breaks at a blank in 36, the next
        // starts from 37 and may reach 74, one character fewer because its start is the dropped
        // blank. When the rest fits, the end is the last character and no blank is sought.
        std::size_t end = std::min(start + 38, length);
        if (end != length) {
            while (end > start && at(end) != ' ') --end;
            // No blank to break at: cut the run where the line is full, so
            // the wrap neither stalls nor loses or repeats a character.
            if (end == start) end = start + 38;
        }
        // After a forced cut, start is the last character already written, so stepping past it
        // avoids printing it twice.
        std::size_t from = firstLine ? start : start + 1;
        std::string line;
        // The end falls before from just for an empty sketch, where the unsigned length must not
        // be computed.
        if (end >= from) line = std::string(sketch.substr(from - 1, end - from + 1));
        // Sentences are parted by two blanks, so a break at the first leaves the second at the
        // head of the next line. It is stripped here, and a line of blanks becomes empty.
        std::size_t first = line.find_first_not_of(' ');
        lines.push_back(first == std::string::npos ? std::string() : line.substr(first));
        if (end == length) break;
        // The end is past the old start in both kinds of break, so the loop moves forward until it
        // meets the last character.
        start = end;
        firstLine = false;
    }
    return lines;
}

void CharacterProfile(Game& g) {
    GameState& s = g.state;
    Console& con = g.con;
    // The screen is cleared here once and then after a pick, so a profile stays in view while the
    // player chooses the next character.
    con.cls();
    while (true) {
        // The old choice is cleared so that the loop below waits for a new one instead of taking
        // the last character again.
        s.CurrentCharacter = kPickNone;
        do {
            con.locate(1, 1);
            con.printLine("CHARACTER PROFILE:");
            PickCharacter(g);
            if (s.EventCode != 0) return;
        } while (s.CurrentCharacter == kPickNone);

        const int n = s.CurrentCharacter;
        con.cls();
        con.print("CHARACTER PROFILE:");
        con.printNumber(std::int64_t{n});
        con.printLine();
        // This test comes after the heading, so 999 replaces the last profile before leaving, and
        // before NameOf, so 999 is not looked up as a character.
        if (n == kPickReturn) return;
        if (NameOf(s, n).empty()) {
            con.printLine();
            con.printLine("NO CHARACTER\a\a");
            // The message stays on screen behind the next prompt, since clearing waits for another
            // pick.
            continue;
        }
        ShowProfile(g, n);
    }
}

}  // namespace korvanth
