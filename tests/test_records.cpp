// SPDX-License-Identifier: GPL-3.0-or-later
// The hall of Weyrleaders: its lines, its order, a file that survives
// unfinished appends and damage, and the program that fills and prints it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/records.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// Binary mode keeps bytes such as \r as given. An existing file is replaced, and the temporary
// stream closes at the end of the statement, so the text is on disk before the next line of a test
// reads it.
void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The dragon is fixed as Quilth, the start time is left unset and the entry is not marked as
// continued. A test that needs other values sets the fields afterwards.
HallEntry Entry(std::string player, double turns, std::optional<int> score, Ending how = Ending::LeftWeyr) {
    return HallEntry{std::move(player), "Quilth", turns, score, how, std::nullopt, false};
}

std::string HallOf(const TempDir& dir) { return dir.path() + "/" + kHallFileName; }

}  // namespace

// Turns are written with three decimals, so the value read back may be off by half of the last
// place, 0.0005. The missing score, a negative score and empty names must each survive the round
// trip.
TEST(HallLines, AnEntryReadsBackAsItWasWritten) {
    const HallEntry cases[] = {
        Entry("J'xen", 12.3455, 57, Ending::LostFlight),
        Entry("R'del", 0, std::nullopt),
        Entry("M'ra", 49.5, -92, Ending::LostFlight),
        {"", "", 1, 0, Ending::LeftWeyr, std::nullopt, false},
    };
    for (const HallEntry& e : cases) {
        // FormatEntry ends the line with a newline, while ParseEntry takes the line without one,
        // so it is cut off first. The view points into `line`, which must therefore outlive the
        // parse.
        std::string line = FormatEntry(e);
        ASSERT_EQ(line.back(), '\n');
        auto back = ParseEntry(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(back->player, e.player);
        EXPECT_EQ(back->lastFlightScore, e.lastFlightScore);
        EXPECT_EQ(back->ending, e.ending);
        EXPECT_NEAR(back->turns, e.turns, 0.0005);
    }
    // 12.3456 is rounded to 12.346, not cut short, and a game without a flight writes "-" for its
    // score. With no start time there are five fields and no trailing tab.
    EXPECT_EQ(FormatEntry(Entry("J'xen", 12.3456, 57, Ending::LostFlight)), "J'xen\tQuilth\t12.346\t57\tlost\n");
    EXPECT_EQ(FormatEntry(Entry("R'del", 0.5, std::nullopt)), "R'del\tQuilth\t0.500\t-\tleft\n");
    // A name from an edited save cannot break the line apart.
    EXPECT_EQ(FormatEntry({"A\tb\nc\xe9", "Zeth\r", 1, 3, Ending::LeftWeyr, std::nullopt, false}),
              "A?b?c?\tZeth?\t1.000\t3\tleft\n");
}

TEST(HallLines, WhatIsNotAnEntryIsRefused) {
    // Apart from the empty line, each of these is one step away from a line that reads: a field
    // missing or one too many, an empty or trailing field, a number with letters after it,
    // infinite or negative Turns, a score out of range, an unknown ending or a control character
    // in a name.
    for (const char* bad :
         {"", "J'xen\tQuilth\t1.000\t5\tleft\t", "J'xen\tQuilth\t1.000\t5\tleft\t4000x",
          "J'xen\tQuilth\t1.000\t5\tleft\tinf", "J'xen\tQuilth\t1.000\t5\tleft\t4000\t1", "J'xen\tQuilth\t1.000\t5",
          "J'xen\tQuilth\t1.000\t5\tleft\textra", "J'xen\tQuilth\t-1.000\t5\tleft", "J'xen\tQuilth\t1.0x\t5\tleft",
          "J'xen\tQuilth\t\t5\tleft", "J'xen\tQuilth\tinf\t5\tleft", "J'xen\tQuilth\t1.000\t5a\tleft",
          "J'xen\tQuilth\t1.000\t99999\tleft", "J'xen\tQuilth\t1.000\t\tleft", "J'xen\tQuilth\t1.000\t5\tquit",
          "J'\x01xen\tQuilth\t1.000\t5\tleft"})
        EXPECT_FALSE(ParseEntry(bad)) << bad;
}

TEST(HallLines, AFileEndingMidLineHoldsNoDamage) {
    // This text holds one case of each kind: a line ended by \r\n, a blank line that is neither an
    // entry nor damage, a full line that does not parse, a good line, and a tail without a
    // newline.
    HallText t = ParseHall("A'b\tQuilth\t1.000\t5\tleft\r\n\nnot an entry\nC'd\tRuth\t2.000\t-\tlost\nE'f\tQui");
    ASSERT_EQ(t.entries.size(), 2u);
    EXPECT_EQ(t.entries[1].player, "C'd");
    EXPECT_EQ(t.damaged, std::vector<std::string>{"not an entry"});
    // The tail "E'f", tab, "Qui" is 3 + 1 + 3 = 7 bytes. It is counted apart from the damaged
    // lines because an append cut short is mended by dropping those bytes, with no need to set the
    // file aside.
    EXPECT_EQ(t.partialTail, 7u);
    EXPECT_EQ(ParseHall("").partialTail, 0u);
}

TEST(HallOrder, LongestHeldFirstThenTheBetterFlightThenTheEarlierGame) {
    // Four entries tie at 5 Turns, so the score decides: 40, then -3, and a game with no flight
    // comes after even a negative score. "low" and "low2" tie on both, so their order in the file
    // must be kept.
    std::vector<HallEntry> all = {Entry("none", 5, std::nullopt), Entry("low", 5, -3),
                                  Entry("short", 1, 130),         Entry("long", 9, 0),
                                  Entry("high", 5, 40),           Entry("low2", 5, -3)};
    std::vector<std::string> order;
    for (const auto& e : BestEntries(all, 10)) order.push_back(e.player);
    EXPECT_EQ(order, (std::vector<std::string>{"long", "high", "low", "low2", "none", "short"}));
    std::vector<HallEntry> many;
    // Turns run from 0 to 13, so the best ten are 13 down to 4 and the last one kept is P4.
    for (int i = 0; i < 14; ++i) many.push_back(Entry("P" + std::to_string(i), i, 1));
    auto best = BestEntries(many, 10);
    ASSERT_EQ(best.size(), 10u);
    EXPECT_EQ(best.front().player, "P13");
    EXPECT_EQ(best.back().player, "P4");
}

TEST(HallOrder, ThePrintedHall) {
    EXPECT_EQ(FormatHall({}, 0), "The hall of Weyrleaders is empty: no game has ended yet.\n");
    std::vector<HallEntry> best = {Entry("J'xen", 12.345, 57, Ending::LostFlight), Entry("T'longname", 0.5, {})};
    // The second argument is the number of games in the whole hall, which may exceed the entries
    // passed in; only then does the heading speak of the best 2 of 12. Turns are shown here with
    // two decimals, though the file keeps three.
    EXPECT_EQ(FormatHall(best, 12),
              "The hall of Weyrleaders: the best 2 of 12 games\n"
              "\n"
              " #  Weyrleader  Dragon   Turns  Last flight  How it ended\n"
              " 1  J'xen       Quilth   12.35           57  lost a mating flight\n"
              " 2  T'longname  Quilth    0.50            -  left the weyr\n");
    // The heading and its blank line are 33 characters long. One game takes the singular, and
    // since it is the whole hall nothing is said of the best.
    EXPECT_EQ(FormatHall({best[0]}, 1).substr(0, 33), "The hall of Weyrleaders: 1 game\n\n");
}

TEST(HallEndings, ALostFlightIsToldFromLeaving) {
    GameState s;
    EXPECT_FALSE(GameBegun(s));
    // One place name is enough for the state to count as a game begun; the default state has none.
    s.PlaceNames[0] = "Ivuz";
    EXPECT_TRUE(GameBegun(s));
    EXPECT_EQ(EndingOf(s), Ending::LeftWeyr);
    s.CurrentCharacter = kEndOfGame;
    EXPECT_EQ(EndingOf(s), Ending::LostFlight);
    // Esc at the lost flight's last key leaves the marker unset.
    s.CurrentCharacter = 1;
    // The flag alone must decide for a lost flight, since CurrentCharacter was just set back to an
    // ordinary value.
    s.FlightLost = true;
    EXPECT_EQ(EndingOf(s), Ending::LostFlight);

    s.CharacterTable[0].name = "J'xen";
    s.DragonTable[0].name = "Quilth";
    s.StartTime = 1000;
    // Turns are the time played, not the clock itself: (6000 - 1000) / 2000 = 2.5. The start time
    // goes into the entry as well, as 1000.
    s.GameTime = 6000;
    s.LastFlightScore = -4;
    HallEntry e = EntryOfGame(s, Ending::LostFlight);
    EXPECT_EQ(e, (HallEntry{"J'xen", "Quilth", 2.5, -4, Ending::LostFlight, 1000.0f, false}));
    // A game that never flew must give an entry with no score, which is not the same as a score of
    // 0.
    s.LastFlightScore.reset();
    EXPECT_FALSE(EntryOfGame(s, Ending::LeftWeyr).lastFlightScore);
}

TEST(HallFile, AppendsMakeTheFileAndAnUnfinishedLineIsCutOff) {
    TempDir dir;
    // An empty result means there was nothing to report. The first append also creates the file.
    EXPECT_TRUE(AppendToHall(dir.path(), Entry("A'b", 1, 5)).empty());
    EXPECT_TRUE(AppendToHall(dir.path(), Entry("C'd", 2, {}, Ending::LostFlight)).empty());
    const std::string two = "A'b\tQuilth\t1.000\t5\tleft\nC'd\tQuilth\t2.000\t-\tlost\n";
    EXPECT_EQ(ReadFileText(HallOf(dir)), two);

    // The remains of an append that never finished.
    Put(HallOf(dir), two + "E'f\tQuil");
    // Reading mends the file too: the unfinished tail is reported in a notice and cut off on disk,
    // so the file afterwards holds just the two whole lines.
    HallRead read = ReadHall(dir.path());
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.entries.size(), 2u);
    ASSERT_EQ(read.notices.size(), 1u);
    EXPECT_NE(read.notices[0].find("unfinished line"), std::string::npos);
    EXPECT_EQ(ReadFileText(HallOf(dir)), two);
    // The read above has already cut the tail off, so it is put back to try the append by itself.
    // Without the cut the new entry would be joined to "E'f" and its half-written dragon, and both
    // would be lost as one bad line.
    Put(HallOf(dir), two + "E'f\tQuil");
    AppendToHall(dir.path(), Entry("G'h", 3, 1));
    EXPECT_EQ(ReadFileText(HallOf(dir)), two + "G'h\tQuilth\t3.000\t1\tleft\n");
}

TEST(HallFile, ADamagedFileIsKeptAsideWholeAndItsGoodEntriesGoOn) {
    TempDir dir;
    // The bad line stands between two good ones, so the test shows that entries after the damage
    // are saved as well as those before it.
    const std::string damaged = "A'b\tQuilth\t1.000\t5\tleft\n\x01\x02garbage\nC'd\tQuilth\t2.000\t-\tlost\n";
    Put(HallOf(dir), damaged);
    // The append first moves the whole damaged file aside, then writes the good entries to a new
    // one and adds its own line at the end. A single notice tells of all this.
    auto notices = AppendToHall(dir.path(), Entry("E'f", 3, 9));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("1 damaged line; it is kept as " + HallOf(dir) + ".damaged"), std::string::npos)
        << notices[0];
    EXPECT_NE(notices[0].find("its 2 good entries go on in a new one"), std::string::npos) << notices[0];
    EXPECT_EQ(ReadFileText(HallOf(dir) + ".damaged"), damaged);
    EXPECT_EQ(ReadFileText(HallOf(dir)),
              "A'b\tQuilth\t1.000\t5\tleft\nC'd\tQuilth\t2.000\t-\tlost\nE'f\tQuilth\t3.000\t9\tleft\n");

    // A second damaged file does not take the first one's place.
    Put(HallOf(dir), "nothing of ours\n");
    // A read sets a damaged file aside just as an append does. As ".damaged" is taken, the copy
    // gets the name ".damaged-2", and with no good entries to carry over the new hall is empty.
    HallRead read = ReadHall(dir.path());
    EXPECT_TRUE(read.ok);
    EXPECT_TRUE(read.entries.empty());
    ASSERT_EQ(read.notices.size(), 1u);
    EXPECT_NE(read.notices[0].find(".damaged-2, and a new one is started"), std::string::npos) << read.notices[0];
    EXPECT_EQ(ReadFileText(HallOf(dir) + ".damaged"), damaged);
    EXPECT_EQ(ReadFileText(HallOf(dir) + ".damaged-2"), "nothing of ours\n");
    EXPECT_EQ(ReadFileText(HallOf(dir)), "");
}

TEST(HallFile, AHallThatCannotBeReadOrWrittenIsReportedNotFatal) {
    TempDir dir;
    // A directory standing under the hall's name can be neither read nor written as a file,
    // whatever rights the user running the tests has.
    std::filesystem::create_directory(HallOf(dir));
    HallRead read = ReadHall(dir.path());
    EXPECT_FALSE(read.ok);
    auto notices = AppendToHall(dir.path(), Entry("A'b", 1, 5));
    // This must be an ASSERT, because back() on an empty vector is undefined. The refusal is
    // looked for in the last notice, as others may come before it.
    ASSERT_FALSE(notices.empty());
    EXPECT_NE(notices.back().find("could not be added"), std::string::npos);
    // No save folder at all: an empty hall to read, a refusal to write.
    EXPECT_TRUE(ReadHall(dir.path() + "/none").entries.empty());
    // A missing folder reads as a hall with no games and is no failure, unlike the directory
    // above, where `ok` is false.
    EXPECT_TRUE(ReadHall(dir.path() + "/none").ok);
    EXPECT_FALSE(AppendToHall(dir.path() + "/none", Entry("A'b", 1, 5)).empty());
}

namespace {

struct RanWithErrors {
    int status;
    std::string out, err;
};

// Standard error goes to a file in `dir`, replaced on each call, so it can be checked apart from
// the screens on standard output. Input comes from /dev/null so that a run cannot wait for the
// keyboard. `args` goes to the shell as it stands, so callers quote their own paths.
RanWithErrors Korvanth(const TempDir& dir, const std::string& args) {
    std::string errPath = dir.path() + "/stderr.txt";
    Ran r = RunCommand(std::string("'") + KORVANTH_BINARY + "' " + args + " 2>'" + errPath + "' </dev/null");
    return {r.status, r.out, ReadFileText(errPath)};
}

// A --script game that goes into the hall, as a game in the terminal does.
std::string Script(const TempDir& dir, const std::string& keys) {
    // Each call with the same folder overwrites the same script file, so the command it returns
    // must be run before the next call.
    std::string path = dir.path() + "/script.txt";
    Put(path, keys);
    return "--hall --script '" + path + "'";
}

// The third answer, 2, gives a game whose start time is 4000 in the hall; the last test answers 0
// and gets a start of 0. Esc then ends a game that has begun but has flown no flight.
const char* const kGameThenEsc = "type J'xen\nenter\ntype quilth\nenter\ntype 2\nenter\ntype x\nwait 30\nesc\n";

}  // namespace

TEST(HallProgram, EscAddsTheGameAndTheFarewellIsUntouched) {
    TempDir dir, save, other;
    const std::string saveArg = " --save-dir '" + save.path() + "'";
    RanWithErrors first = Korvanth(dir, Script(dir, kGameThenEsc) + saveArg);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "");
    // 0.180 Turns are 360 units of game time at 2000 to a Turn, counted from the start at 4000,
    // which is the last field.
    EXPECT_EQ(ReadFileText(save.path() + "/" + kHallFileName), "J'xen\tQuilth\t0.180\t-\tleft\t4000\n");

    // A damaged hall is told on standard error; the screens stay the same.
    Put(save.path() + "/" + kHallFileName, "J'xen\tQuilth\t0.180\t-\tleft\nbroken\n");
    RanWithErrors again = Korvanth(dir, Script(dir, kGameThenEsc) + saveArg);
    EXPECT_EQ(again.status, 0);
    // The same keys must give the same output byte for byte, so a notice about the hall may not
    // reach standard output.
    EXPECT_EQ(again.out, first.out);
    EXPECT_NE(again.err.find("korvanth: the hall of Weyrleaders"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("kept as"), std::string::npos) << again.err;

    // The good line kept from the damaged file and the game just added make two. The first has no
    // start time and the second has one, but the listing shows no difference.
    RanWithErrors hall = Korvanth(dir, "--records" + saveArg);
    EXPECT_EQ(hall.status, 0);
    EXPECT_EQ(hall.out,
              "The hall of Weyrleaders: 2 games\n\n"
              " #  Weyrleader  Dragon   Turns  Last flight  How it ended\n"
              " 1  J'xen       Quilth    0.18            -  left the weyr\n"
              " 2  J'xen       Quilth    0.18            -  left the weyr\n");
    EXPECT_EQ(Korvanth(dir, "--records --save-dir '" + other.path() + "'").out,
              "The hall of Weyrleaders is empty: no game has ended yet.\n");
}

TEST(HallProgram, AScriptGoesIntoTheHallOnlyWhenAsked) {
    TempDir dir, save, script;
    const std::string path = script.path() + "/script.txt";
    // The script is written directly, since the Script helper would add --hall, the very option
    // this test leaves out.
    Put(path, kGameThenEsc);
    RanWithErrors r = Korvanth(dir, "--script '" + path + "' --save-dir '" + save.path() + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("@screen"), std::string::npos);  // the farewell was shown
    EXPECT_FALSE(std::filesystem::exists(save.path() + "/" + kHallFileName));
    RanWithErrors help = Korvanth(dir, "--help");
    EXPECT_NE(help.out.find("--hall"), std::string::npos);
}

TEST(HallProgram, AFarewellBeforeTheGameBeganAddsNothing) {
    TempDir dir, save;
    // The first script leaves at once, the second after both names but before the third answer
    // that kGameThenEsc gives. Each must end normally without even creating the hall file.
    for (const char* keys : {"esc\n", "type J'xen\nenter\ntype quilth\nenter\nesc\n"}) {
        RanWithErrors r = Korvanth(dir, Script(dir, keys) + " --save-dir '" + save.path() + "'");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("@screen"), std::string::npos);  // the farewell was shown
        EXPECT_FALSE(std::filesystem::exists(save.path() + "/" + kHallFileName)) << keys;
    }
}

TEST(HallProgram, AHallThatCannotBeReadFailsTheListing) {
    TempDir dir, save;
    std::filesystem::create_directory(save.path() + "/" + kHallFileName);
    RanWithErrors r = Korvanth(dir, "--records --save-dir '" + save.path() + "'");
    // Status 1 is for a hall that cannot be read, and status 2, below, for options that do not go
    // together.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read the hall of Weyrleaders"), std::string::npos) << r.err;
    EXPECT_EQ(Korvanth(dir, "--records --script x").status, 2);
}

// A game is known by its player, dragon and start time: a line keeps the
// start time, and a line of five fields (from before) still reads.
TEST(HallLines, TheStartTimeIsKeptAndOlderLinesStillRead) {
    // 0 must come back as a start time and not as none, a negative start is allowed though
    // negative Turns are not, and 1403.32f must return as exactly the same float, because games
    // are matched by it.
    for (float start : {0.0f, 4000.0f, -3999.0f, 1403.32f}) {
        HallEntry e = Entry("J'xen", 1.5, 7);
        e.start = start;
        std::string line = FormatEntry(e);
        auto back = ParseEntry(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(back->start, std::optional<float>(start)) << line;
    }
    EXPECT_EQ(FormatEntry([] {
                  HallEntry e = Entry("J'xen", 1.5, 7);
                  e.start = 4000;
                  return e;
              }()),
              "J'xen\tQuilth\t1.500\t7\tleft\t4000\n");
    // A line of five fields gives an entry with no start time, which is how EntryContinued can
    // tell it from a game that started at 0.
    auto old = ParseEntry("J'xen\tQuilth\t1.500\t7\tleft");
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->start);
}

// Which entry a run of a loaded game brings up to date, and how.
TEST(HallSessions, ALoadedGameContinuesItsOwnEntry) {
    // Entry fixes the dragon and leaves the start unset, so this helper sets both, the two being
    // what the matching turns on along with the player.
    auto at = [](std::string player, const char* dragon, std::optional<float> start) {
        HallEntry e = Entry(std::move(player), 1, std::nullopt);
        e.dragon = dragon;
        e.start = start;
        return e;
    };
    const std::vector<HallEntry> hall = {
        at("J'xen", "Quilth", std::nullopt),  // 0: a run from before the start time was kept
        at("J'xen", "Quilth", 4000.0f),       // 1
        at("M'ra", "Quilth", 0.0f),           // 2
        at("J'xen", "Quilth", 4000.0f),       // 3: a second game of the same names and start
        at("J'xen", "Zeth", 0.0f),            // 4
    };
    // `entry` is the expected index into `hall`, or empty when the game should get a line of its
    // own. An entry with the same start is preferred, the latest if there are several; failing
    // that, one with the same names and no start is taken.
    struct Case {
        HallEntry game;
        bool continued;
        std::optional<std::size_t> entry;
    } cases[] = {
        {at("J'xen", "Quilth", 4000.0f), true, 3},         // the latest of its own
        {at("J'xen", "Quilth", 2000.0f), true, 0},         // an earlier run of no known start
        {at("M'ra", "Quilth", 0.0f), true, 2},             //
        {at("M'ra", "Quilth", 2000.0f), true, {}},         // M'ra has no line from before
        {at("J'xen", "Zeth", 4000.0f), true, {}},          // another dragon
        {at("J'xen", "Quilth", 4000.0f), false, {}},       // a new game adds its own
        {at("J\txen", "Quilth", std::nullopt), true, {}},  // "J?xen" is no J'xen
    };
    for (const Case& c : cases) {
        // The cases are const, so the flag for a loaded game is set on a copy.
        HallEntry game = c.game;
        game.continued = c.continued;
        EXPECT_EQ(EntryContinued(hall, game), c.entry) << FormatEntry(game);
    }
    // The later run's Turns and ending; its last flight when it flew one.
    HallEntry was = Entry("J'xen", 2, 57);
    HallEntry now = Entry("J'xen", 3.25, std::nullopt, Ending::LostFlight);
    now.start = 4000;
    now.continued = true;
    // Turns, ending and start come from the later run. That run had no flight, so the 57 of the
    // earlier one is kept; once it has a score of its own, -12 replaces 57 although it is worse.
    HallEntry up = Continue(was, now);
    EXPECT_EQ(up.turns, 3.25);
    EXPECT_EQ(up.ending, Ending::LostFlight);
    EXPECT_EQ(up.lastFlightScore, std::optional<int>(57));
    EXPECT_EQ(up.start, std::optional<float>(4000));
    now.lastFlightScore = -12;
    EXPECT_EQ(Continue(was, now).lastFlightScore, std::optional<int>(-12));
}

// One game over three runs, from a save made before the hall kept start
// times, whose first run's line is from before too: the runs make one entry.
// A new game of the same names stands on its own.
TEST(HallProgram, TheRunsOfOneGameMakeOneEntry) {
    TempDir dir, save;
    std::filesystem::copy_file(
        std::filesystem::path(KORVANTH_SOURCE_DATA_DIR).parent_path() / "tests" / "recordings" / "first_turns.sav",
        save.path() + "/vael_r.sav");
    // The line to be continued has no start time and stands after another player's, so the test
    // can also see that the other line stays as it is and that the order holds.
    Put(HallOf(save), "K'lor\tVeth\t3.000\t12\tlost\nJ'xen\tQuilth\t0.650\t-\tleft\n");
    const std::string saveArg = " --save-dir '" + save.path() + "'";
    // Loads the save named "r", plays for the given number of seconds, leaves with Esc and returns
    // the entries then in the hall. The hall is left in place between calls, so each run builds on
    // the one before.
    auto reload = [&](int seconds) {
        std::string keys = "type RELOAD\nenter\ntype r\nenter\ntype x\nwait " + std::to_string(seconds) + "\nesc\n";
        RanWithErrors r = Korvanth(dir, Script(dir, keys) + saveArg);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        return ParseHall(ReadFileText(HallOf(save))).entries;
    };
    std::vector<HallEntry> first = reload(5);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].player, "K'lor");
    EXPECT_EQ(first[1].player, "J'xen");
    // The old line had no start time; the run fills in the one from the save, and from then on the
    // entry is found by it.
    EXPECT_EQ(first[1].start, std::optional<float>(0));
    // 1403.32 / 2000 is about 0.702, above the 0.650 of the old line, so this fails if the entry
    // was found but its Turns were not brought up to date.
    EXPECT_GT(first[1].turns, 1403.32 / 2000);
    std::vector<HallEntry> second = reload(20);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0], first[0]);
    EXPECT_GT(second[1].turns, first[1].turns);

    // This game has the same player, dragon and start time, 0, as the entry already there. Only
    // its being new rather than loaded keeps it from overwriting that entry.
    RanWithErrors fresh = Korvanth(dir, Script(dir,
                                               "type J'xen\nenter\ntype quilth\nenter\ntype 0\nenter\ntype x\nwait "
                                               "5\nesc\n") +
                                            saveArg);
    EXPECT_EQ(fresh.status, 0);
    std::vector<HallEntry> third = ParseHall(ReadFileText(HallOf(save))).entries;
    ASSERT_EQ(third.size(), 3u);
    // The loaded game's entry must be just as its second run left it, with the new game added
    // after it.
    EXPECT_EQ(third[1], second[1]);
    EXPECT_EQ(third[2].start, std::optional<float>(0));
    EXPECT_NE(Korvanth(dir, "--records" + saveArg).out.find("3 games"), std::string::npos);
}
