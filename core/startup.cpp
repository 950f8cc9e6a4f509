// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/startup.h"

#include <cmath>
#include <filesystem>

#include "core/clock.h"
#include "core/datafiles.h"
#include "core/generators.h"
#include "core/mainloop.h"
#include "core/saveload.h"
#include "core/screens.h"

namespace korvanth {

// Takes the player from program start to the main loop. StartUp runs the optional opening,
// shuffles the two name lists, asks for name, dragon and time, hands the lists to the Game as name
// sources, lets NewGame fill the state and enters MainLoop. Answering RELOAD to the first question
// loads a save and skips NewGame. NewGame works through the shared CurrentCharacter: it sets a
// slot, then calls the generator for it. Random draws come in a fixed order, so moving one changes
// the game that a given seed produces.
const char* const kMakerLine = "          EMBERWRIGHT GAMEWORK          ";

namespace {

constexpr const char* kPresentsLine = "                PRESENTS                ";
constexpr const char* kMakerNameLine = "  an Emberwright Gamework production";
constexpr const char* kCreditLine = "  written and coded by the Vael crew";
constexpr const char* kLegalLine = " (C) 2026 Emberwright Gamework";
// An original little fanfare for the title screen when no title program is there.
constexpr const char* kTitleTune = "mbo3l8cegl4o4cl8o3bagl4fl8edl4cl8dl2c";

struct CellPos {
    int row, col;
};
// The cells Opening wipes, in scattered order: row 9 columns 11..30 without 22, the gap between
// the two words, and row 11 columns 17..24. They are the 19 and 8 letters of the swept lines, so
// changing either text means changing these cells.
constexpr CellPos kDissolve[27] = {
    {9, 27},  {9, 13}, {9, 28},  {11, 18}, {9, 29},  {11, 24}, {9, 12},  {9, 16}, {9, 18},
    {11, 21}, {9, 30}, {11, 17}, {9, 26},  {9, 14},  {11, 19}, {11, 23}, {9, 25}, {9, 11},
    {9, 17},  {9, 23}, {9, 15},  {11, 20}, {11, 22}, {9, 21},  {9, 19},  {9, 24}, {9, 20},
};

// One name for each slot 123..129, indexed by n - kFirstWeyrleader. NewGame compares the first one
// as text, so the spelling there must match.
const char* const kTraditionalNames[7] = {"At'ri", "I'mari", "F'rent", "W'kile", "L'trent", "S'len", "A'leob"};

// Writes a row from right to left: i = 79 gives column 40, i = 1 gives column 1. The text needs at
// least 40 characters, since each column prints the character at its own place.
void SweepLine(Game& g, const std::string& text, int row) {
    for (int i = 79; i >= 1; i -= 2) {
        int col = i / 2 + 1;
        g.con.locate(row, col);
        g.con.showCursor(false);
        g.con.print(std::string(1, text[static_cast<std::size_t>(col - 1)]));
        g.con.calibratedPause(0.002);
    }
}

void TitleScreen(Game& g) {
    g.con.cls();
    g.con.colour(2, 0);
    g.con.cls();
    g.con.locate(9, 9);
    g.con.printLine("KORVANTH");
    g.con.printLine();
    g.con.colour(1);
    g.con.tab(15);
    g.con.printLine("IBM Version");
    g.con.printLine();
    g.con.colour(4);
    g.con.printLine(kLegalLine);
    g.con.locate(22, 9);
    g.con.colour(7);
    g.con.print("PRESS <ESCAPE> TO BEGIN: ");
    g.con.present();
    bool ran = false;
    for (const auto& dir : g.paths.dataDirs) {
        std::filesystem::path p = std::filesystem::path(dir) / "titlms";
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) {
            // The first folder that holds the file ends the search. If the run fails, `ran` stays
            // false and the built-in tune takes over.
            ran = g.con.runProgram(p.string(), {"news", "/q1", "/c0"});
            break;
        }
    }
    if (!ran) {
        // Our own tune plays on while the screen waits; Esc here begins the
        // game instead of ending it.
        bool armed = g.con.escTrapArmed();
        g.con.armEscTrap(false);
        g.con.playMusic(kTitleTune);
        while (g.con.readKey() != kKeyEsc) {
        }
        // The tune was started in the background and would play on after Esc, so it is stopped
        // here; "mf" then returns later music to the foreground.
        g.con.tone(37, 0);
        g.con.playMusic("mf");
        g.con.armEscTrap(armed);
    }
    g.con.locate(22, 9);
    // The prompt is 25 characters long, so this blanks exactly its cells.
    g.con.spaces(25);
}

// The shuffled copy of a list, for whoever looks in the save folder. The
// game draws its names from the list it keeps, so a copy that cannot be
// written (a full disk, a folder that cannot be written) stops nothing; it
// is written as a save is, so no empty or partial copy is ever left.
void WriteList(Game& g, const std::string& base, const std::vector<std::string>& items) {
    std::string text;
    for (const auto& s : items) text += s + "\r\n";
    std::filesystem::path p = std::filesystem::path(g.paths.saveDir) / (base + ".DAT");
    (void)WriteWhole(SystemSaveDisk(), p.string(), text);
}

}  // namespace

std::vector<std::string> ShuffleNameList(Game& g, const std::string& base, std::size_t count) {
    std::size_t longest = base == "DRGNNAME" ? kLongestDragonName : kLongestName;
    std::vector<std::string> items = ReadNameList(g.paths, base + ".txt", count, longest);
    const int last = static_cast<int>(count) - 1;
    for (int i = 0; i <= last; ++i) {
        // With rnd(n) drawing 0..n-1, j lies in 1..last and stays inside the list. Slot 0 is
        // therefore settled by the first swap and not touched again.
        int j = 1 + g.rng.rnd(last);
        std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
    }
    WriteList(g, base, items);
    return items;
}

void Opening(Game& g) {
    Console& con = g.con;
    con.printLine("Loading KORVANTH...");
    con.showCursor(false);
    g.state.LoopsPerSecond = con.measureLoopsPerSecond();
    con.setWidth(40);
    con.colour(4);
    con.cls();
    std::string bar(40, static_cast<char>(219));
    SweepLine(g, bar, 9);
    SweepLine(g, kMakerLine, 9);
    SweepLine(g, bar, 11);
    SweepLine(g, kPresentsLine, 11);
    con.waitOrKey(2);
    con.colour(7);
    // Each cell shows a star for 0.06 seconds before it goes blank, so the 27 cells take about 1.6
    // seconds.
    for (const CellPos& c : kDissolve) {
        con.locate(c.row, c.col);
        con.print("*");
        con.calibratedPause(0.06);
        con.locate(c.row, c.col);
        con.print(" ");
    }
    if (con.audioAvailable()) TitleScreen(g);
}

void NewGame(Game& g, double turns) {
    GameState& s = g.state;
    Random& rng = g.rng;
    s.PassState = 0;
    // Only exactly 50 Turns starts in the Interval after the Pass: 50 * 2000 = 100000, which is
    // kPassEnd.
    if (turns == 50) s.PassState = 1;
    if (turns < 0) s.PassState = -1;
    s.GameTime = static_cast<float>(turns * 2000);
    // Ten Turns before the Pass becomes -20000 + 1 = -19999, the earliest start.
    if (turns < 0) s.GameTime += 1;
    s.StartTime = s.GameTime;

    DateFields d = TimeBreakdown(s);
    g.con.printUsing(d.third < 100 ? "    Begin DAY ##_.##_.##" : "    Begin DAY ##_.##_.###",
                     {d.first, d.second, d.third});
    g.con.printLine(PeriodWords(s));

    Attributes player;
    player.Morale = static_cast<std::int16_t>(rng.rnd(10));
    player.Fatigue = static_cast<std::int16_t>(rng.rnd(10));
    player.Experience = static_cast<std::int16_t>(rng.rnd(5));
    // Experience is 0..4 before the Pass and 5..9 from its start on; both fit the single digit
    // that PackCode gives it.
    if (s.PassState != -1) player.Experience = static_cast<std::int16_t>(player.Experience + 5);
    player.Health = 9;
    player.Digit5 = kDutyActive;
    Store(s, kPlayer, player);
    // Packs to 1000 + 400 + 90 + 1 = 1491: bronze, full health, status 1.
    Store(s, kPlayer, DragonAttributes{kBronzeDragon, 9, 1});

    for (int n = 1; n <= 109; ++n) {
        s.CurrentCharacter = static_cast<std::int16_t>(n);
        RiderGenerator(g, 0);
    }
    // The last ten weyrling slots start vacant. Their codes keep the leading 1, so they unpack to
    // zeros.
    for (int n = 110; n <= kLastWeyrling; ++n) {
        s.CharacterTable[static_cast<std::size_t>(n)] = {{}, kVacantCode};
        s.DragonTable[static_cast<std::size_t>(n)] = {{}, kVacantDragon};
    }
    for (int n = kSeniorWeyrwoman; n <= kLastWeyrwoman; ++n) {
        s.CurrentCharacter = static_cast<std::int16_t>(n);
        GoldRiderGenerator(g, 0);
    }
    // The draw below succeeds once in spread + 1 times. A start at -10 Turns gives (-19999 +
    // 19999) / 10000 = 0, so the old name is certain; at 0 Turns spread is 1, one chance in two;
    // at 50 Turns 119999 / 10000 = 11, one in twelve.
    int spread = (static_cast<int>(std::floor(s.GameTime)) + 19999) / 10000;
    for (int n = kFirstWeyrleader; n <= kLastWeyrleader; ++n) {
        s.CurrentCharacter = static_cast<std::int16_t>(n);
        GoldRiderGenerator(g, 0);
        // The earlier in the Pass the game starts, the likelier the old names.
        const char* traditional = kTraditionalNames[n - kFirstWeyrleader];
        if (rng.rnd(spread + 1) == 0) s.CharacterTable[static_cast<std::size_t>(n)].name = traditional;
        // Tests the name and not the draw, so a leader who got this name from the generator has
        // the same dragon. It must follow the generator call for slot 123; repeating it for later
        // slots changes nothing.
        if (s.CharacterTable[kFirstWeyrleader].name == "At'ri") s.DragonTable[kFirstWeyrleader].name = "Chith";
    }
    for (int n = kFirstWeyrcraft; n <= kLastWeyrcraft; ++n) {
        s.CurrentCharacter = static_cast<std::int16_t>(n);
        WeyrcraftGenerator(g, 1 + rng.rnd(5));
    }
    for (int n = kFirstCraftmaster; n <= kLastHolder; ++n) {
        s.CurrentCharacter = static_cast<std::int16_t>(n);
        HolderGenerator(g);
    }

    double u = rng.uniform();
    s.ThreadTime = static_cast<float>(s.GameTime + 150 + u * 2000);
    // Keeps the first Threadfall from landing before time 0. From GameTime -19999 with u = 0.5 the
    // sum is -18849, and adding 19999 gives 1150, the same 150 + u * 2000 counted from the start
    // of the Pass.
    if (s.ThreadTime < 0) s.ThreadTime = std::fabs(s.GameTime) + s.ThreadTime;
    u = rng.uniform();
    s.HatchTime = static_cast<float>(s.GameTime + 300 + u * 2000);
    u = rng.uniform();
    s.ConclaveTime = static_cast<float>(s.GameTime + 350 + u * 2000);
    u = rng.uniform();
    s.LordHolderConclaveTime = static_cast<float>(s.GameTime + 400 + u * 2000);
    u = rng.uniform();
    s.FlightTime = static_cast<float>(s.GameTime + 300 + u * 2000);
    s.ClutchState = 0;

    // The next whole unit after the start; floor rounds downward for negative times too, where a
    // plain cast would round toward zero.
    s.CharacterUpdateTime = static_cast<std::int32_t>(std::floor(s.GameTime)) + 1;
    s.ConclaveHost = static_cast<std::int16_t>(1 + rng.rnd(8));
    s.WeyrlingmasterCount = 0;
    s.WeyrsecondCount = 0;
    s.WingDelegate.fill(0);
    s.WingDelegateDue.fill(0);
}

void StartUp(Game& g, const Routines& routines, StartOptions options) {
    Console& con = g.con;
    GameState& s = g.state;
    con.armEscTrap(true);
    if (options.opening) {
        Opening(g);
        // A key pressed to hurry the opening is not the start of a name.
        con.discardKeys();
    } else {
        con.showCursor(false);
        con.setWidth(40);
    }
    // The generator was seeded by the program before it called us.
    std::vector<std::string> persons = ShuffleNameList(g, "VAELNAME", kPersonNameCount);
    std::vector<std::string> dragons = ShuffleNameList(g, "DRGNNAME", kDragonNameCount);

    con.colour(15, 2);
    con.cls();
    con.printLine("        Korvanth");
    con.printLine(kMakerNameLine);
    con.printLine(kCreditLine);
    con.locate(6, 2);
    con.setWindow(6, 8);
    while (true) {
        con.clearWindow();
        con.print("YOUR NAME: ");
        s.EnteredName = con.readLine("YOUR NAME: ");
        // Tested before the name rules, which would refuse the word for lacking an apostrophe.
        if (Upper(s.EnteredName) == "RELOAD") {
            con.resetWindow();
            std::string letter;
            // The load comes first in the condition, so it happens with or without a watcher; the
            // watcher hears only of a load that succeeded.
            if (LoadGame(g, &letter) && routines.watcher) routines.watcher->loaded(g, letter);
            g.persons = NameSource(std::move(persons));
            g.dragons = NameSource(std::move(dragons));
            // Does not return. The code below must not run on this path, because both name lists
            // have been moved away.
            MainLoop(g, routines);
        }
        // The search starts at the second character, so a leading apostrophe alone does not count:
        // "W'kile" passes, "'kile" does not. An empty name finds nothing and is refused.
        bool noMark = s.EnteredName.find('\'', 1) == std::string::npos;
        bool tooLong = s.EnteredName.size() > 8;
        if (noMark) Refuse(g, "NOT A VALID DRAGONRIDER NAME");
        if (tooLong) Refuse(g, "NAME TOO LONG");
        if (!noMark && !tooLong) break;
    }
    s.CharacterTable[0].name = NameCase(s.EnteredName);

    con.setWindow(9, 11);
    con.locate(9, 2);
    while (true) {
        con.clearWindow();
        con.print("DRAGON'S NAME: ");
        std::string dragon = con.readLine("DRAGON'S NAME: ");
        // The length test comes first because size() - 2 would wrap around for a shorter name. The
        // ending is compared in capitals, so "Chith" and "CHITH" both pass.
        bool badEnd = dragon.size() < 2 || Upper(dragon.substr(dragon.size() - 2)) != "TH";
        bool tooLong = dragon.size() > 10;
        if (badEnd) Refuse(g, "NOT A VALID DRAGON NAME");
        if (tooLong) Refuse(g, "NAME TOO LONG");
        if (!badEnd && !tooLong) {
            s.DragonTable[0].name = NameCase(dragon);
            break;
        }
    }

    con.setWindow(12, 14);
    con.locate(12, 2);
    double turns = 0;
    while (true) {
        con.clearWindow();
        con.print("TIME: ");
        turns = con.readNumber("TIME: ");
        // Both bounds are allowed. NewGame relies on this range: an earlier start would make its
        // `spread` negative.
        if (turns >= -10 && turns <= 50) break;
        Refuse(g, "TIME NOT WITHIN LEGAL BOUNDRIES");
    }

    con.setWindow(4, 25);
    con.clearWindow();
    con.locate(9, 9);
    con.printLine("Welcome, Weyrleader, to");
    con.tab(12);
    con.printLine("the world of Vael");
    con.printLine();
    con.printLine();
    // The sources must be in place before NewGame, whose generators need them.
    g.persons = NameSource(std::move(persons));
    g.dragons = NameSource(std::move(dragons));
    NewGame(g, turns);
    MainLoop(g, routines);
}

}  // namespace korvanth
