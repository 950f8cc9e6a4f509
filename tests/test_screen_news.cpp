// SPDX-License-Identifier: GPL-3.0-or-later
// What a listener is told of the screen (the line mode's lines and the page's
// announcements), and the line mode's stream of bytes.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/line_transcript.h"
#include "platform/screen_news.h"

using namespace korvanth;

namespace {

using Rows = std::map<int, std::string>;
using Lines = std::vector<std::string>;
// The value nextDue() gives while nothing is waiting. Infinity equals itself exactly, so these
// checks use EXPECT_EQ, while finite due times use EXPECT_DOUBLE_EQ.
constexpr double kNever = std::numeric_limits<double>::infinity();
// Nine leading blanks belong to the text: ScreenNews tells the row with them, while Announcements
// strips them.
const std::string kHeader = "         ZAROZODU' ZOVEZUR IVUZ";

// Writes `text` (CP437 bytes) over row `row`, blanking the rest of it, as the
// game prints over what stands there; no clear.
void SetRow(Screen& s, int row, const std::string& text) {
    s.locate(row, 1);
    // The loop stops one short of width(), so the last column is never blanked. Text longer than
    // that is not clipped here, so callers must keep it shorter than the row.
    for (int c = 1; c < s.width(); ++c) s.putChar(' ');
    s.locate(row, 1);
    // Plain char may be signed, so without the cast a block such as 0xDB could arrive as a
    // negative number instead of 219.
    for (char ch : text) s.putChar(static_cast<std::uint8_t>(ch));
}

// Rows missing from the map keep what they had, so successive calls layer one drawing over
// another. The map hands the rows over from top to bottom, whatever order they were listed in.
void Draw(Screen& s, const Rows& rows) {
    for (const auto& [r, text] : rows) SetRow(s, r, text);
}

Caret At(int row, int col) { return Caret{row, col, true}; }

}  // namespace

// One screen drawn over another, and what the second look tells. Every
// screen starts with the header told, so no new-screen mark comes between.
TEST(ScreenNews, WhatIsNewsWhenOneScreenFollowsAnother) {
    struct Case {
        const char* what;
        // `after` is drawn on top of `before`, so a row named only in `before` is still standing
        // at the second look and must not be told again.
        Rows before, after;
        Caret caret;
        // Text rows and gathered counts together, the counts last.
        Lines lines;
        std::string prompt;  // told after the lines, when not empty
    };
    // Spacing is part of what is expected. A count among words loses its leading blank and its
    // doubled blanks, so " 9  molted eggs begin to rock" is told as "9 molted eggs begin to rock",
    // but a number alone keeps its indent, as in "  42". In the case of rows apart, rows 4 and 6
    // have one empty row between them and get no empty line, while rows 6 and 10 have three and
    // get a single one.
    const Case cases[] = {
        {"a row written", {}, {{3, "Weyr unprepared for attack"}}, {}, {"Weyr unprepared for attack"}, ""},
        {"a row written over", {{12, "Vioth chooses..."}}, {{12, "Ruth chooses..."}}, {}, {"Ruth chooses..."}, ""},
        {"a row that grows is told whole",
         {{12, "Vioth chooses..."}},
         {{12, "Vioth chooses...Impression"}},
         {},
         {"Vioth chooses...Impression"},
         ""},
        {"the date ticking",
         {{25, "       DAY 12. 0. 0 TENTH PASS"}},
         {{25, "       DAY 13. 0. 0 TENTH PASS"}},
         {},
         {},
         ""},
        {"the date appearing", {}, {{25, "       DAY  0. 0. 5 NINTH INTERVAL"}}, {}, {}, ""},
        {"a count in its words",
         {{6, " 10 molted eggs begin to rock"}},
         {{6, " 9  molted eggs begin to rock"}},
         {},
         {"9 molted eggs begin to rock"},
         ""},
        {"the Thread at a level", {{18, " LEVEL 3 - 0"}}, {{18, " LEVEL 3 - 12"}}, {}, {"LEVEL 3 - 12"}, ""},
        {"a number alone is a new row", {}, {{5, "  42"}}, {}, {"  42"}, ""},
        {"a word that changes beside a number",
         {{25, "Wing 3 requests firestone run"}},
         {{25, "Wing 4 requests firestone"}},
         {},
         {"Wing 4 requests firestone"},
         ""},
        {"a flash going dark", {{4, "THREADFALL"}}, {{4, "          "}}, {}, {}, ""},
        {"a row erased in part", {{2, "Threadfall at Ruatha Hold"}}, {{2, "Threadfall at"}}, {}, {}, ""},
        {"a star eating a letter", {{9, "EMBERWRIGHT GAMEWORK"}}, {{9, "EMBERWRI*HT GAMEWORK"}}, {}, {}, ""},
        {"a sweep of blocks under way", {}, {{9, "\xdb\xdb\xdb\xdb\xdbIGHT GAMEWORK"}}, {}, {}, ""},
        {"a row of blocks", {}, {{11, std::string(40, '\xdb')}}, {}, {}, ""},
        {"a dragon's frame", {}, {{10, "                  /\x04\\"}}, {}, {}, ""},
        {"the bronzes climbing", {}, {{9, "       ^  ^  ^  ^  ^  ^  ^  ^  ^"}}, {}, {}, ""},
        {"rows apart: one empty line for two empty rows or more",
         {},
         {{4, "1 - CHARACTER PROFILE"}, {6, "2 - DRAGONWING STATUS"}, {10, "ENTER"}, {11, "MORE"}},
         {},
         {"1 - CHARACTER PROFILE", "2 - DRAGONWING STATUS", "", "ENTER", "MORE"},
         ""},
        {"the prompt comes last, after a row below it",
         {},
         {{24, "COMMAND: "}, {25, "K'vel of Wing 1 dies"}},
         At(24, 10),
         {"K'vel of Wing 1 dies"},
         "COMMAND: "},
        {"a mark alone asks too", {{21, "Enter file letter (A-Z)"}}, {{22, "? "}}, At(22, 3), {}, "? "},
        {"a number alone changing is told", {{5, "  42"}}, {{5, "  43"}}, {}, {"  43"}, ""},
        {"the menu's lines",
         {{4, "1 - CHARACTER PROFILE"}},
         {{4, "2 - DRAGONWING STATUS"}},
         {},
         {"2 - DRAGONWING STATUS"},
         ""},
        {"text after the cursor is no prompt", {}, {{22, "YES OR NO"}}, At(22, 1), {"YES OR NO"}, ""},
        {"a cursor on an empty row asks nothing", {{3, "DONE"}}, {{3, "DONE"}}, At(24, 1), {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen and a new ScreenNews for each case, since both remember what went before.
        Screen s;
        ScreenNews news;
        Draw(s, {{1, kHeader}});
        Draw(s, c.before);
        // The result is dropped on purpose: this look only makes the header and the `before` rows
        // count as told.
        news.look(s, Caret{}, 0);
        Draw(s, c.after);
        const Telling t = news.look(s, c.caret, 5);
        Lines lines = t.lines;  // with the counts gathered meanwhile
        // Changed counts are held back by look(), so due() is asked once the gathering time has
        // passed. Without this the count cases would see no lines at all.
        for (const auto& l : news.due(5 + ScreenNews::kGatherSeconds).lines) lines.push_back(l);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(t.promptTold, !c.prompt.empty());
        // With no prompt expected, the input must be empty too, not left over from the row under
        // the cursor.
        EXPECT_EQ(t.input, c.prompt.empty() ? std::string() : c.prompt);
        EXPECT_FALSE(t.typing);
    }
}

TEST(ScreenNews, ANewScreenBeginsAfterAnEmptyLineAndTellsAllAgain) {
    Screen s;
    ScreenNews news;
    Draw(s, {{1, kHeader}, {4, "1 - CHARACTER PROFILE"}});
    // The first empty line marks the new screen. The second stands for rows 2 and 3, which are
    // empty between the header and row 4.
    EXPECT_EQ(news.look(s, Caret{}, 0).lines, (Lines{"", kHeader, "", "1 - CHARACTER PROFILE"}));
    EXPECT_TRUE(news.look(s, Caret{}, 1).empty());
    s.clear();
    EXPECT_TRUE(news.look(s, Caret{}, 2).empty());  // nothing yet to mark
    Draw(s, {{1, kHeader}});
    // The header has the same text as before the clear, yet it is told again, because the clear
    // makes everything on the screen new.
    EXPECT_EQ(news.look(s, Caret{}, 3).lines, (Lines{"", kHeader}));
}

TEST(ScreenNews, AFlashIsToldOnceAndTextBackLaterOrAfterTypingAgain) {
    Screen s;
    ScreenNews news;
    Draw(s, {{1, kHeader}});
    news.look(s, Caret{}, 0);
    // Counts only lines with text, so an empty separator line would not pass for a second telling.
    int told = 0;
    double t = 1;
    // Eight flashes of 0.3 seconds take 2.4 seconds in all, but the text is never away for more
    // than 0.2 seconds at a time. It is the length of each absence that matters, not the time
    // since the first telling.
    for (int flash = 0; flash < 8; ++flash) {
        SetRow(s, 4, "THREADFALL");
        for (const auto& line : news.look(s, Caret{}, t += 0.2).lines) told += line.empty() ? 0 : 1;
        SetRow(s, 4, "");
        EXPECT_TRUE(news.look(s, Caret{}, t += 0.1).empty());
    }
    EXPECT_EQ(told, 1);

    // Back after more than a second: a message shown again.
    SetRow(s, 4, "THREADFALL");
    // t itself is not moved on here. The step of 2 seconds below passes this look's time, so the
    // times given to look() keep rising.
    EXPECT_EQ(news.look(s, Caret{}, t + 1.5).lines, Lines{"THREADFALL"});

    // Back at once, but the player answered in between: the same refusal again.
    SetRow(s, 7, "NOT A VALID DRAGON NAME");
    SetRow(s, 6, "DRAGON'S NAME: ");
    t += 2;
    // The message is on row 7, below the prompt on row 6, and still comes out as a line while the
    // prompt goes into the input.
    EXPECT_EQ(news.look(s, At(6, 16), t).lines, Lines{"NOT A VALID DRAGON NAME"});
    SetRow(s, 7, "");
    news.look(s, At(6, 16), t += 0.1);
    SetRow(s, 6, "DRAGON'S NAME: x");
    // One letter typed moves the cursor from column 16 to 17. This typing is what lets the message
    // count as new below, though it was gone for only about 0.2 seconds.
    EXPECT_TRUE(news.look(s, At(6, 17), t += 0.1).typing);
    SetRow(s, 7, "NOT A VALID DRAGON NAME");
    EXPECT_EQ(news.look(s, At(6, 17), t += 0.1).lines, Lines{"NOT A VALID DRAGON NAME"});
}

TEST(ScreenNews, ARowTheGameClearsIsNewEvenWithTheSameText) {
    Screen s;
    ScreenNews news;
    Draw(s, {{1, kHeader}, {24, "COMMAND: "}});
    EXPECT_TRUE(news.look(s, At(24, 10), 0).promptTold);
    // The window limits the clear to rows 24 and 25, so the header stays told. It is reset before
    // SetRow so that rows are addressed on the whole screen again.
    s.setWindow(24, 25);
    s.clearWindow();
    s.resetWindow();
    SetRow(s, 24, "COMMAND: ");
    // Both looks see identical text, only 0.1 seconds apart, so neither a comparison of rows nor
    // the passing of time could make the prompt new. The clear in between does.
    const Telling t = news.look(s, At(24, 10), 0.1);
    EXPECT_TRUE(t.promptTold);  // asked afresh
    EXPECT_EQ(t.input, "COMMAND: ");
}

TEST(ScreenNews, CountsGatherIntoOneLineASecondWhileTextIsToldAtOnce) {
    Screen s;
    ScreenNews news;
    Draw(s, {{1, kHeader},
             {18, " LEVEL 3 - 0"},
             {19, " LEVEL 2 - 0"},
             {20, " LEVEL 1 - 0"},
             {21, "GROUNDED - 0"},
             {22, "                          Standard"},
             {23, "                             V"},
             {24, "COMMAND: "}});
    // Takes the starting counts as told. Later lines name only the counts that have changed since.
    news.look(s, At(24, 10), 0);
    EXPECT_EQ(news.nextDue(), kNever);

    SetRow(s, 18, " LEVEL 3 - 1");
    EXPECT_TRUE(news.look(s, At(24, 10), 1.0).empty());  // a moment for the rest of the change
    // The first change after a quiet time waits half a second: seen at 1.0, due at 1.5.
    EXPECT_DOUBLE_EQ(news.nextDue(), 1.5);
    EXPECT_EQ(news.due(1.5).lines, Lines{"LEVEL 3 - 1"});
    SetRow(s, 18, " LEVEL 3 - 2");
    // Half a second from here would be 2.2, but the last line of counts went out at 1.5, so this
    // one is held until 2.5.
    EXPECT_TRUE(news.look(s, At(24, 10), 1.7).empty());
    SetRow(s, 19, " LEVEL 2 - 1");
    // This row holds digits too, but it was empty before, so it is news as text and not a count
    // that changed.
    SetRow(s, 25, "K'vel of Wing 1(13)");
    EXPECT_EQ(news.look(s, At(24, 10), 2.0).lines, (Lines{"K'vel of Wing 1(13)"}));  // a battle line waits not
    EXPECT_DOUBLE_EQ(news.nextDue(), 2.5);  // a second after the last line of counts
    EXPECT_TRUE(news.due(2.4).empty());
    // Both changes come out as one line, joined by "; ", though they were seen at different looks.
    EXPECT_EQ(news.due(2.5).lines, Lines{"LEVEL 3 - 2; LEVEL 2 - 1"});
    EXPECT_EQ(news.nextDue(), kNever);

    // A count that goes back to what was told before it was due says nothing.
    SetRow(s, 18, " LEVEL 3 - 3");
    news.look(s, At(24, 10), 3.0);
    SetRow(s, 18, " LEVEL 3 - 2");
    news.look(s, At(24, 10), 3.2);
    // The change seen at 3.0 would have been due by 3.5, so at 4.0 the silence comes from the
    // count being back at 2, not from asking too early.
    EXPECT_TRUE(news.due(4.0).empty());
}

TEST(ScreenNews, ThePlayersTypingIsEchoNeverNews) {
    Screen s;
    ScreenNews news;
    Draw(s, {{1, kHeader}, {6, "YOUR NAME: "}});
    Telling t = news.look(s, At(6, 12), 0);
    EXPECT_TRUE(t.promptTold);
    EXPECT_EQ(t.input, "YOUR NAME: ");

    struct Step {
        std::string row;
        // The cursor decides where the input ends, since typed blanks look the same as the blanks
        // SetRow fills in. The row "YOUR NAME: J'" with the cursor at 14 gives "J'", and at 15
        // gives "J' ".
        int caretCol;
        std::string input;
    };
    const Step steps[] = {{"YOUR NAME: J", 13, "YOUR NAME: J"},
                          {"YOUR NAME: J'x", 15, "YOUR NAME: J'x"},
                          {"YOUR NAME: J'", 14, "YOUR NAME: J'"},   // a Backspace
                          {"YOUR NAME: J'", 15, "YOUR NAME: J' "},  // a blank typed
                          {"YOUR NAME: J'xen", 17, "YOUR NAME: J'xen"}};
    double at = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.row);
        SetRow(s, 6, step.row);
        t = news.look(s, At(6, step.caretCol), at += 0.2);
        EXPECT_TRUE(t.lines.empty());
        EXPECT_FALSE(t.promptTold);
        EXPECT_TRUE(t.typing);
        EXPECT_EQ(t.input, step.input);
        // input() keeps the current line between looks and must agree with the telling just given.
        EXPECT_EQ(news.input(), step.input);
    }
    // Enter: the next question, the answer said already.
    SetRow(s, 9, " DRAGON'S NAME: ");
    t = news.look(s, At(9, 17), at += 0.2);
    // The last step's look already saw "J'xen", so no part of the answer is left to tell.
    EXPECT_FALSE(t.answered);
    EXPECT_TRUE(t.lines.empty());
    EXPECT_TRUE(t.promptTold);
    EXPECT_EQ(t.input, " DRAGON'S NAME: ");

    // An answer typed and taken between two looks ends its prompt first.
    SetRow(s, 9, " DRAGON'S NAME: quilth");
    SetRow(s, 12, " TIME: ");
    // The name on row 9 was never seen by a look while the cursor stood there. It is handed over
    // in `answer`, prompt included, together with the new prompt.
    t = news.look(s, At(12, 8), at += 0.2);
    EXPECT_TRUE(t.answered);
    EXPECT_EQ(t.answer, " DRAGON'S NAME: quilth");
    EXPECT_TRUE(t.promptTold);
    EXPECT_EQ(t.input, " TIME: ");
}

TEST(ScreenNews, TheDateIsKeptForWhoAsks) {
    Screen s;
    ScreenNews news;
    // Empty until a look has seen a date row.
    EXPECT_EQ(news.date(), "");
    Draw(s, {{25, "       DAY 12.34. 5 TENTH PASS"}});
    news.look(s, Caret{}, 0);
    // Kept without its leading blanks, but with the blank padding inside the date.
    EXPECT_EQ(news.date(), "DAY 12.34. 5 TENTH PASS");
    s.clear();  // a battle: no date on its screen, and the clock stands
    news.look(s, Caret{}, 1);
    EXPECT_EQ(news.date(), "DAY 12.34. 5 TENTH PASS");
}

TEST(ScreenNews, WhichRowIsTheDate) {
    // A date needs DAY as the row's first word, three numbers parted by dots, and an ending that
    // is the whole word PASS or INTERVAL. The numbers may be padded with a blank, negative or
    // longer than two digits. The bare "DAY" checks that a row ending early is simply refused.
    const std::pair<const char*, bool> cases[] = {
        {"       DAY 12.34. 5 TENTH PASS", true},
        {"       DAY  0. 0.50 TENTH INTERVAL", true},
        {"       DAY  3. 7.-9 NINTH PASS", true},
        {"       DAY 19.99.123 NINTH INTERVAL", true},
        {"    Begin DAY  0. 0. 0 TENTH PASS", false},
        {"TIME 12.34.567 TURNS", false},
        {"       DAY 12.34 TENTH PASS", false},
        {"       DAY 12.34. 5 TENTH PASSED", false},
        {"DAY", false},
    };
    for (const auto& [row, date] : cases) EXPECT_EQ(IsDateRow(row), date) << row;
}

TEST(ScreenNews, TheLastScreenIsToldWithoutItsMargin) {
    Screen s;
    ScreenNews news;
    Draw(s, {{1, kHeader}});
    news.look(s, Caret{}, 0);
    // The width is set before drawing because SetRow blanks up to the current width, and the
    // longest row here runs to column 44.
    s.setWidth(80);
    Draw(s, {{10, "                    The Healer's Vigil"},
             {11, "                      I have sat by the cot"},
             {12, "                    And asked for his mother"}});
    // Only the margin common to the rows is taken off. That is 20 blanks, so row 11, which has 22,
    // keeps 2 and its indent within the poem survives.
    EXPECT_EQ(news.last(s).lines,
              (Lines{"", "The Healer's Vigil", "  I have sat by the cot", "And asked for his mother"}));
}

TEST(Announcements, AtMostOneASecondWithThePromptsButNeverTheTyping) {
    Announcements a;
    Telling first;
    first.lines = {"", "         ZAROZODU' ZOVEZUR IVUZ", "", "1 - CHARACTER PROFILE"};
    first.promptTold = true;
    first.input = "ENTER COMMAND: ";
    a.add(first);
    // Empty lines are dropped, the margin of the header and the blank after the prompt are
    // trimmed, and the prompt comes last.
    EXPECT_EQ(a.take(0), "ZAROZODU' ZOVEZUR IVUZ\n1 - CHARACTER PROFILE\nENTER COMMAND:");
    Telling typing;
    typing.typing = true;
    typing.input = "ENTER COMMAND: 2";
    a.add(typing);
    EXPECT_EQ(a.take(2), "");
    Telling one, two;
    one.lines = {"9 molted eggs begin to rock"};
    two.lines = {"Ruth chooses..."};
    a.add(one);
    // The empty take at 2 did not start a new second of waiting. If it had, this one would be held
    // until 3.
    EXPECT_EQ(a.take(2.5), "9 molted eggs begin to rock");
    a.add(two);
    // Too early, half a second after the last announcement, but the text is kept and comes out at
    // 3.5.
    EXPECT_EQ(a.take(3.0), "");
    EXPECT_DOUBLE_EQ(a.nextDue(), 3.5);
    EXPECT_EQ(a.take(3.5), "Ruth chooses...");
    EXPECT_EQ(a.nextDue(), kNever);
}

// The line mode's bytes for a sequence of tellings.
TEST(LineTranscript, PromptsStandTypingIsEchoedAndLinesEndThem) {
    struct Step {
        const char* what;
        Telling telling;
        // Only what this one step adds, as `out` starts empty each time.
        std::string bytes;
    };
    auto lines = [](Lines l) {
        Telling t;
        t.lines = std::move(l);
        return t;
    };
    auto prompt = [](Lines l, std::string input) {
        Telling t;
        t.lines = std::move(l);
        t.promptTold = true;
        t.input = std::move(input);
        return t;
    };
    auto typing = [](std::string input) {
        Telling t;
        t.typing = true;
        t.input = std::move(input);
        return t;
    };
    // Models an answer typed and taken between two looks. "TIME: " already stands on the line, so
    // only the "10" that is missing from it is written before the line ends.
    Telling answered;
    answered.answered = true;
    answered.answer = "TIME: 10";
    answered.lines = {"", "Welcome"};
    // The order matters, as each step's bytes depend on the line the earlier ones left standing.
    // Going from "J'x" to "J'" sends just "\b \b", but once a line of news has ended the prompt's
    // line, the next typing must write the whole "YOUR NAME: J'o". Two empty lines in a row come
    // out as one.
    const Step steps[] = {
        {"no empty line opens the stream", lines({"", "KORVANTH", "", "", "PRESS"}), "KORVANTH\n\nPRESS\n"},
        {"a prompt stands", prompt({""}, "YOUR NAME: "), "\nYOUR NAME: "},
        {"typing is echoed", typing("YOUR NAME: J'x"), "J'x"},
        {"a Backspace rubs out", typing("YOUR NAME: J'"), "\b \b"},
        {"a line ends the prompt's line", lines({"9 molted eggs begin to rock"}), "\n9 molted eggs begin to rock\n"},
        {"typing after it writes the prompt again", typing("YOUR NAME: J'o"), "YOUR NAME: J'o"},
        {"a new prompt", prompt({}, "TIME: "), "\nTIME: "},
        {"an answer seen late ends its line first", answered, "10\n\nWelcome\n"},
    };
    // Shared by all the steps, because it carries what already stands on the current line.
    LineTranscript transcript;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::string out;
        transcript.write(step.telling, out);
        EXPECT_EQ(out, step.bytes);
    }
}

TEST(LineTranscript, TheDateIsALineOfItsOwnAndTheTypingComesBack) {
    LineTranscript transcript;
    // Not emptied between the first three calls, so the check covers the joined stream.
    std::string out;
    Telling t;
    t.promptTold = true;
    t.input = "ENTER COMMAND: ";
    transcript.write(t, out);
    Telling typed;
    typed.typing = true;
    typed.input = "ENTER COMMAND: 1";
    transcript.write(typed, out);
    // The second argument is the line to put back after the date. The unfinished prompt line is
    // ended first, so the date does not run on from the typing.
    transcript.date("DAY 12.34. 5 TENTH PASS", "ENTER COMMAND: 1", out);
    EXPECT_EQ(out, "ENTER COMMAND: 1\nDAY 12.34. 5 TENTH PASS\nENTER COMMAND: 1");
    out.clear();
    transcript.end(out);
    // The prompt was still standing, so ending the stream closes its line.
    EXPECT_EQ(out, "\n");
    out.clear();
    transcript.date("", "", out);
    // With no date a notice is written instead. No line break comes before it, as end() has closed
    // the line, and nothing follows it, as there is no input to put back.
    EXPECT_EQ(out, "No date yet: the clock starts with the game.\n");
}

TEST(ScreenNews, APromptShownBeforeItWaitsStandsAgainButIsNoNews) {
    Screen s;
    ScreenNews news;
    Draw(s, {{9, "        KORVANTH"}, {22, "        PRESS <ESCAPE> TO BEGIN: "}});
    // With no cursor waiting there, the row is told as an ordinary line and loses its trailing
    // blank.
    EXPECT_EQ(news.look(s, Caret{}, 0).lines.back(), "        PRESS <ESCAPE> TO BEGIN:");
    const Telling t = news.look(s, At(22, 34), 0.5);
    EXPECT_TRUE(t.lines.empty());
    EXPECT_TRUE(t.promptTold);
    // promptTold lets the prompt stand again as the input, with its trailing blank, while
    // promptHeard says that its words were already told as a line.
    EXPECT_TRUE(t.promptHeard);
    EXPECT_EQ(t.input, "        PRESS <ESCAPE> TO BEGIN: ");
    Announcements a;
    a.add(t);
    // A new Announcements has no earlier text to wait for, so the silence here comes from
    // promptHeard and not from the limit of one a second.
    EXPECT_EQ(a.take(1), "");
}
