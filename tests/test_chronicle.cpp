// SPDX-License-Identifier: GPL-3.0-or-later
// The weyr's chronicle: what it keeps of each scene (its summary and its
// screens, whole even when a key cut them short), its file beside the save
// and what a damaged one leaves, its pictures, and the viewer's keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "chronicle/chronicle.h"
#include "chronicle/chronicle_file.h"
#include "chronicle/chronicle_text.h"
#include "core/mainloop.h"
#include "core/saveload.h"
#include "tests/harness.h"

using namespace korvanth;
using namespace korvanth::test;

namespace {

// A game with a chronicle watching it, as the program runs one.
struct Watched {
    explicit Watched(const std::string& script, std::uint64_t seed = 7, double turns = 45) : s(script, seed) {
        s.NewGame(turns);
        Quiet(s.g.state);
        chronicle.attach(s.g);
        routines = GameRoutines();
        routines.watcher = &chronicle;
    }
    // Runs event `code` as the main loop does, to the end of its continue
    // prompt's screen.
    void Event(int code) {
        s.Run([&](Game& g) {
            g.state.EventCode = static_cast<std::int16_t>(code);
            g.con.cls();
            DispatchEvent(g, routines);
            g.con.cls();
        });
        chronicle.close(s.g.state);
    }
    const std::vector<ChronicleEntry>& entries() const { return chronicle.data().entries; }
    Session s;
    Chronicle chronicle;
    Routines routines;
};

bool HasRow(const ChronicleScreen& screen, const std::string& text) {
    for (int r = 1; r <= kRows; ++r)
        if (screen.rowText(r).find(text) != std::string::npos) return true;
    return false;
}

// A small chronicle of every kind of line, colours and odd characters too.
ChronicleData Sample() {
    ChronicleData d;
    // Averages of any digits: written exactly, as 22 / 7 is.
    d.standing = {{-19900, 3, 2.5, 3.25, 91, 90, 4.5}, {-19800, 22.0 / 7, 2.5, 3, 90, 88, 4}};
    d.falls = {{-100, 26, 21}};
    d.flights = {{250.5, -39}};
    ChronicleEntry e;
    e.kind = ChronicleEntry::Kind::Event;
    e.number = kEventThreadfall;
    e.time = -19850.25;
    e.date = "DAY 7.92.9 NINTH INTERVAL";
    e.summary = "Threadfall: 26 clumps fell, 21 destroyed, 2 casualties, 5 grounded at Ardmere Hold";
    ChronicleScreen a;
    a.cells.assign(kRows * 40, Cell{' ', 15, 2});
    a.at(1, 1) = Cell{219, 14, 1};
    a.at(1, 2) = Cell{4, 12, 0};
    a.at(1, 3) = Cell{'\\', 7, 0};
    a.at(2, 40) = Cell{'x', 3, 5};
    ChronicleScreen b = a;
    b.at(25, 1) = Cell{'K', 7, 0};
    e.screens = {a, b};
    d.entries.push_back(e);
    ChronicleEntry note;
    note.time = 10;
    note.date = "DAY 10.0.0 TENTH PASS";
    note.summary = "The chronicle begins afresh";
    d.entries.push_back(note);
    return d;
}

}  // namespace

TEST(ChronicleFile, WritesAndReadsEveryKindOfLineExactly) {
    ChronicleData d = Sample();
    std::string text = ChronicleText(d);
    ChronicleData back;
    ASSERT_EQ(ParseChronicle(text, back), "");
    EXPECT_EQ(back, d);
    // The second screen repeats the first but for one cell: written as such.
    EXPECT_NE(text.find("\nnext 25 1 70x1|K|\n"), std::string::npos) << text;
    EXPECT_NE(text.find("row e1x1,c0x1,70x1,f2x37|\\xDB\\x04\\\\"), std::string::npos) << text;
    // A row in the colours of the row above goes without them.
    EXPECT_NE(text.find("\nrow |\n"), std::string::npos) << text;
}

TEST(ChronicleFile, ADamagedChronicleIsRefusedWithWhatIsWrong) {
    const std::string good = ChronicleText(Sample());
    auto without = [&](const std::string& what) {
        std::string t = good;
        t.erase(t.find(what), what.size());
        return t;
    };
    auto replaced = [&](const std::string& what, const std::string& with) {
        std::string t = good;
        t.replace(t.find(what), what.size(), with);
        return t;
    };
    const std::map<std::string, std::string> cases = {
        {"empty", ""},
        {"not a chronicle", "KORVANTH SAVE\nend\n"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"no end", without("end\n")},
        {"a line of no kind", replaced("flight ", "flite ")},
        {"a colour out of range", replaced("row e1x1", "row e9x1")},
        {"runs that do not fill the row", replaced("f2x37|", "f2x36|")},
        {"a first row without its colours", replaced("row e1x1,c0x1,70x1,f2x37|", "row |")},
        {"a bad escape", replaced("\\xDB", "\\q")},
        {"a summary missing", replaced("summary ", "sumary ")},
        {"a fall destroying more than fell", replaced("fall -100 26 21", "fall -100 26 27")},
        {"a screen outside an entry", "KORVANTH CHRONICLE 1\nscreen 40\nend\n"},
        {"cells past the row's end", replaced("25 1 70x1|K|", "25 40 =2|KK|")},
        {"cells longer than their runs", replaced("25 1 70x1|K|", "25 1 70x1|KK|")},
        {"text past the row's end", replaced("25 1 70x1|K|", "25 39|KKK|")},
        {"cells of no row", replaced("25 1 70x1|K|", "26 1|K|")},
        {"cells of no screen", replaced("screen 40\n", "next 1 1|x|\n")},
        {"changes run together", replaced("25 1 70x1|K|", "25 1|K|25 2|K|")},
        {"after its end", good + "flight 1 1\n"},
        {"a regard past 5", replaced("standing -19900 3 ", "standing -19900 6 ")},
        {"a morale of no number", replaced(" 4.5\n", " nan\n")},
        {"a control character in a summary", replaced("summary Threadfall", "summary \x01Threadfall")},
    };
    for (const auto& [name, text] : cases) {
        ChronicleData out = Sample();
        out.entries.clear();
        EXPECT_NE(ParseChronicle(text, out), "") << name;
        EXPECT_TRUE(out.entries.empty()) << name << ": a refused chronicle leaves nothing read";
    }
}

TEST(ChronicleFile, ReadBackFromDiskOrANoteOfWhyNot) {
    TempDir dir;
    const std::string path = (std::filesystem::path(dir.path()) / "vael_b.chr").string();
    EXPECT_NE(ReadChronicle(path).problem.find("no VAEL_B.CHR"), std::string::npos);
    ASSERT_EQ(WriteChronicle(path, Sample()), "");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    ChronicleRead r = ReadChronicle(path);
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.data, Sample());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "KORVANTH CHRONICLE 1\nentry x\n";
    r = ReadChronicle(path);
    EXPECT_NE(r.problem.find("VAEL_B.CHR is damaged"), std::string::npos) << r.problem;
    EXPECT_TRUE(r.data.entries.empty());
    // A folder in its place is never replaced.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_NE(WriteChronicle(path, Sample()), "");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// The state a scene needs to find, as the clock would have left it.
void Prepare(GameState& s, int code) {
    if (code == kEventPassTurns) s.PassState = -1;
    if (code == kEventHatching) s.ClutchState = 2;
    if (code == kEventRiderDies || code == kEventDragonDies) s.CurrentCharacter = 23;
    if (code == kEventDelegationDue) {
        s.WingDelegate[3] = 140;
        s.WingDelegateDue[3] = 1;
    }
    if (code == kEventOpinionOther || code == kEventOpinionOwn) {
        s.CurrentCharacter = 150;
        UnpackAttributes(s);
    }
}

// Each scene as the chronicle tells it, from a fixed seed: its summary in
// the game's words and what changed, and its screens.
TEST(ChronicleScenes, EachSceneLeavesItsSummaryAndScreens) {
    struct Case {
        int code;
        std::string summary;
        std::size_t screens;
    };
    const Case cases[] = {
        {kEventClutch, "Restaluth lays a clutch", 1},
        {kEventHatching, "Hatching: 1 Impressed, 1 died", 3},
        {kEventConclave, "Conclave at ISTA WEYR: Regard 3", 2},
        {kEventLordHolderConclave, "Lord Holder Conclave: regard up for 2, down for 6", 1},
        {kEventMatingFlight, "Mating flight: Quilth flies Restaluth, score 50", 2},
        {kEventDelegationDue, "M'karan completes negotiations with Ardmere Hold: regard down for 1, Wing 3 recalled",
         1},
        {kEventNotableDeath, "Savorin - Lord Holder of Thistlebrae Hold dies: regard up for 3, down for 7", 1},
        {kEventCraftRecall,
         "Nesaly - Master Songsmith of Vael recalls Yarovin to Crafthall. Yodrel assigned to Ancients' Plateau "
         "Weyr: Yodrel the new weyrsinger",
         1},
        {kEventPlague, "Plague strikes Zarozodu' Zovezur Ivuz: health down for 29", 1},
        {kEventOpinionOwn,
         "Nimara - Lord Holder of Lowmarrow Hold lauds Zarozodu' Zovezur Ivuz: regard up for 6, down for 8", 1},
        {kEventPassTurns, "Beginning of Tenth Pass", 1},
        {kEventRiderDies, "N'lisse of Wing 2 dies", 1},
        {kEventDragonDies, "Zelmarith is no more, N'lisse of Wing 2 dies", 1},
        {kEventThreadfall, "Threadfall: 123 clumps fell, 65 destroyed, 15 casualties, 58 grounded at Brenvale Hold",
         47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The agenda of a conclave is answered; everything else waits.
        Watched w(Script({"wait 100000", "type 1", "enter", "wait 100000"}), 3);
        Prepare(w.s.g.state, c.code);
        const std::string date = ChronicleDate(w.s.g.state);
        w.Event(c.code);
        ASSERT_EQ(w.entries().size(), 1u);
        const ChronicleEntry& e = w.entries()[0];
        EXPECT_EQ(e.summary, c.summary);
        EXPECT_EQ(e.date, date);
        EXPECT_EQ(e.screens.size(), c.screens);
    }
}

// The numbers of a summary are the scene's own: the fall's report and the
// hatching's rows say the same.
TEST(ChronicleScenes, TheSummaryAgreesWithWhatTheSceneShowed) {
    Watched fall(Script({"wait 100000"}), 3);
    fall.Event(kEventThreadfall);
    const ChronicleScreen& report = fall.entries()[0].screens.back();
    EXPECT_EQ(report.rowText(18), "END OF THREADFALL");
    EXPECT_EQ(report.rowText(20), "  GROUNDED - 58");
    EXPECT_EQ(report.rowText(21), "CASUALTIES - 15");
    ASSERT_EQ(fall.chronicle.data().falls.size(), 1u);
    EXPECT_EQ(fall.chronicle.data().falls[0].fell, 123);
    EXPECT_EQ(fall.chronicle.data().falls[0].destroyed, 65);
    // The board is not kept again for each engagement's line, but every
    // death stands on one of the screens kept.
    std::set<std::string> deaths;
    for (const auto& sc : fall.entries()[0].screens) {
        const std::string last = sc.rowText(kRows);
        if (last.size() > 5 && last.compare(last.size() - 5, 5, " dies") == 0) deaths.insert(last);
    }
    EXPECT_EQ(deaths.size(), 15u);

    Watched flight(Script({"wait 100000"}), 3);
    flight.Event(kEventMatingFlight);
    ASSERT_EQ(flight.chronicle.data().flights.size(), 1u);
    EXPECT_EQ(flight.chronicle.data().flights[0].score, 50);
    EXPECT_TRUE(HasRow(flight.entries()[0].screens.back(), "Score 50 out of 138"));
}

// A key typed ahead cuts every wait of a scene short, so its screens stand
// for no time at all: the chronicle still has each of them whole.
TEST(ChronicleScenes, ScreensCutShortByAKeyAreKeptWhole) {
    for (std::uint64_t seed : {3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        Watched patient(Script({"wait 100000"}), seed);
        Prepare(patient.s.g.state, kEventHatching);
        patient.Event(kEventHatching);
        Watched hasty(Script({"type xxxxxxxxxxxxxxx", "wait 100000"}), seed);
        Prepare(hasty.s.g.state, kEventHatching);
        hasty.Event(kEventHatching);
        ASSERT_EQ(hasty.entries().size(), 1u);
        // The same eggs hatch, and every one's row is kept, as it is when
        // the player waits for each.
        EXPECT_EQ(hasty.entries()[0].summary, patient.entries()[0].summary);
        int impressions = 0, deaths = 0;
        for (const auto& sc : hasty.entries()[0].screens) {
            std::string row = sc.rowText(12);
            impressions += row.ends_with("Impression");
            deaths += row.ends_with("death");
        }
        EXPECT_EQ(hasty.entries()[0].summary,
                  "Hatching: " + std::to_string(impressions) + " Impressed, " + std::to_string(deaths) + " died");
        EXPECT_GT(impressions + deaths, 0);
    }
}

// A chronicle read back from its text is the one written, for real scenes
// too (screens of both widths, every change of a fall).
TEST(ChronicleFile, RealScenesComeBackExactly) {
    Watched w(Script({"wait 100000"}), 3);
    w.Event(kEventThreadfall);
    Watched flight(Script({"wait 100000"}), 3);
    flight.Event(kEventMatingFlight);
    ChronicleData d = w.chronicle.data();
    for (const auto& e : flight.chronicle.data().entries) d.entries.push_back(e);
    ChronicleScreen wide;
    wide.width = 80;
    wide.cells.assign(kRows * 80, Cell{'|', 14, 4});
    d.entries.back().screens.push_back(wide);
    d.entries.back().screens.push_back(d.entries.front().screens.front());
    ChronicleData back;
    ASSERT_EQ(ParseChronicle(ChronicleText(d), back), "");
    EXPECT_EQ(back, d);
}

namespace {
// A menu command typed into the main loop, with its letter screen's answer.
std::string Command(int number, const std::string& letter) {
    return Script({"type " + std::to_string(number), "enter", "type " + letter, "enter", "wait 3"});
}
}  // namespace

// The chronicle is written beside the save and read back with it; a damaged
// or missing one never stops the load: the game loads and the chronicle
// begins afresh with a note of why.
TEST(ChronicleFile, KeptWithItsSaveAndNeverInTheWayOfALoad) {
    Watched w(Command(9, "b") + Command(10, "b") + Command(10, "b"), 3);
    w.Event(kEventClutch);
    const std::string chr = ChroniclePath(w.s.paths(), "b");
    // Saved: the clutch's entry is in the file.
    w.s.Run([&](Game& g) { MainLoopCycle(g, w.routines); });
    ChronicleRead saved = ReadChronicle(chr);
    ASSERT_EQ(saved.problem, "");
    ASSERT_EQ(saved.data.entries.size(), 1u);
    EXPECT_EQ(saved.data.entries[0].summary, w.entries()[0].summary);
    // Loaded whole: the same chronicle.
    w.chronicle.note(w.s.g.state, "something of this session only");
    w.s.Run([&](Game& g) { MainLoopCycle(g, w.routines); });
    EXPECT_EQ(w.chronicle.data(), saved.data);
    // Damaged: the game still loads, and the chronicle starts with a note.
    std::ofstream(chr, std::ios::binary | std::ios::trunc) << "KORVANTH CHRONICLE 1\nentry 1 event\n";
    w.s.g.state.GameTime = 12345;
    w.s.Run([&](Game& g) { MainLoopCycle(g, w.routines); });
    EXPECT_NE(w.s.g.state.GameTime, 12345) << "the save was loaded";
    ASSERT_EQ(w.entries().size(), 1u);
    EXPECT_NE(w.entries()[0].summary.find("The chronicle begins afresh: VAEL_B.CHR is damaged"), std::string::npos)
        << w.entries()[0].summary;
}

namespace {
// Columns a UTF-8 line takes, one a code point.
int Columns(const std::string& line) {
    int n = 0;
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

// The pictures of a fixed chronicle: each within 80 columns and 25 rows,
// titled, its scale and its axis of Turns labelled, each value drawn in its
// column at its height.
TEST(ChroniclePlot, DrawsEachSeriesOverTheGameDates) {
    ChronicleData d;
    // Regard of the weyrs rising from 1 to 5 over two Turns before the Pass.
    for (int k = 0; k <= 40; ++k) {
        StandingSample s;
        s.time = -4000 + 100 * k;
        s.weyrs = 1 + k / 10.0;
        s.crafts = 3;
        s.holders = 2;
        s.riders = 90 - k;
        s.dragons = 80;
        s.morale = 5;
        d.standing.push_back(s);
    }
    d.falls = {{-2000, 40, 30}};
    d.flights = {{0, 91}};
    std::string plot = ChroniclePlot(d);
    std::vector<std::string> lines;
    std::istringstream in(plot);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::vector<std::size_t> titles;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(Columns(lines[i]), 80) << lines[i];
        if (!lines[i].empty() && lines[i][0] != ' ') titles.push_back(i);
    }
    ASSERT_EQ(titles.size(), 9u) << plot;
    EXPECT_EQ(lines[titles[0]], "Regard of the other weyrs (average, 1..5)");
    EXPECT_EQ(lines[titles[6]], "Thread fallen at each Threadfall (clumps)");
    EXPECT_EQ(lines[titles[8]], "Score of each mating flight (out of 138)");
    for (std::size_t t = 0; t < titles.size(); ++t) {
        std::size_t end = t + 1 < titles.size() ? titles[t + 1] - 1 : lines.size();
        EXPECT_LE(end - titles[t], 25u) << lines[titles[t]];
    }
    // The first picture: scale 0 to 5, the axis from Turn -2 to 0.
    const std::size_t top = titles[0] + 1;
    EXPECT_EQ(lines[top].substr(0, 10), "       5 |");
    EXPECT_EQ(lines[top + 15].substr(0, 10), "       0 |");
    EXPECT_EQ(lines[top + 16], "         +" + std::string(64, '-'));
    EXPECT_EQ(lines[top + 17].substr(0, 12), "          -2");
    EXPECT_EQ(lines[top + 17].substr(lines[top + 17].size() - 1), "0");
    // The last sample (5, at the axis's end) fills its column to the top;
    // the first (1, at its start) a fifth of it: three rows and a quarter
    // of a fourth, in eighths.
    auto cell = [&](std::size_t row, int col) {
        std::string l = lines[row];
        std::size_t at = 10;
        for (int c = 0; c < col; ++c) at += (static_cast<unsigned char>(l[at]) < 0x80) ? 1 : 3;
        return l.substr(at, static_cast<unsigned char>(l[at]) < 0x80 ? 1 : 3);
    };
    EXPECT_EQ(cell(top, 63), "\u2588");
    EXPECT_EQ(cell(top + 11, 0), " ");
    EXPECT_EQ(cell(top + 12, 0), "\u2582");
    EXPECT_EQ(cell(top + 13, 0), "\u2588");
    // 41 samples over 64 columns: between two of them the standing holds,
    // so no column of the floor is empty.
    for (int c = 0; c < 64; ++c) EXPECT_NE(cell(top + 15, c), " ") << c;
    EXPECT_NE(ChroniclePlot(ChronicleData{}).find("nothing to draw"), std::string::npos);
}

// A command that changes the weyr leaves an entry of what it changed; one
// that changes nothing leaves none.
TEST(ChronicleScenes, ACommandIsKeptOnlyWhenItChangedTheWeyr) {
    Watched w(Script({"type 5", "enter", "type 1", "enter", "type 135", "enter", "type 70", "enter", "wait 30",
                      "type 2", "enter", "wait 30", "type x", "wait 3"}),
              3, 0);
    // Command 5 delegates wing 7; command 2 only shows the wings.
    w.s.Run([&](Game& g) {
        MainLoopCycle(g, w.routines);
        MainLoopCycle(g, w.routines);
        MainLoopCycle(g, w.routines);
    });
    std::vector<const ChronicleEntry*> commands;
    for (const auto& e : w.entries())
        if (e.kind == ChronicleEntry::Kind::Command) commands.push_back(&e);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0]->number, 5);
    EXPECT_EQ(commands[0]->summary, "Delegation: Wing 7 delegated to Nesaly (Songsmith)");
    EXPECT_TRUE(HasRow(commands[0]->screens.back(), "receives"));
}
