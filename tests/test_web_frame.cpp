// SPDX-License-Identifier: GPL-3.0-or-later
// The frame the browser page draws from: the page reads it by offsets, so
// its layout is checked byte for byte.
#include <gtest/gtest.h>

#include "platform/web_frame.h"

using namespace korvanth;

namespace {

int Offset(int width, int row, int col) { return ((row - 1) * width + (col - 1)) * 2; }

}  // namespace

TEST(WebFrame, CellsAreCharacterAndAttributeRowByRowForTheWidth) {
    for (int width : {40, 80}) {
        Screen s;
        s.setWidth(width);
        s.setColours(14, 1);
        s.locate(1, 1);
        s.putChar('A');
        s.setColours(7, 0);
        s.locate(2, width);
        s.putChar(219);
        s.setColours(15, 4);
        s.locate(25, 3);
        s.putChar(4);
        WebFrame f;
        PackFrame(s, Caret{12, 5, true}, f);
        SCOPED_TRACE(width);
        EXPECT_EQ(f.width, width);
        EXPECT_EQ(f.cells[Offset(width, 1, 1)], 'A');
        EXPECT_EQ(f.cells[Offset(width, 1, 1) + 1], 0x1E);  // yellow on blue
        EXPECT_EQ(f.cells[Offset(width, 2, width)], 219);
        EXPECT_EQ(f.cells[Offset(width, 2, width) + 1], 0x07);
        EXPECT_EQ(f.cells[Offset(width, 25, 3)], 4);
        EXPECT_EQ(f.cells[Offset(width, 25, 3) + 1], 0x4F);  // bright white on red
        EXPECT_EQ(f.cursorRow, 12);
        EXPECT_EQ(f.cursorCol, 5);
        EXPECT_TRUE(f.cursorVisible);
    }
}

TEST(WebFrame, TextIsTheTwentyFiveRowsAsScriptsPrintThem) {
    Screen s;
    s.locate(1, 1);
    for (char c : std::string("DAY  7.28. 2   ")) s.putChar(static_cast<std::uint8_t>(c));
    s.locate(3, 2);
    s.putChar(219);
    s.putChar(4);
    s.showCursor(true);  // the model's cursor is not the one the player sees
    WebFrame f;
    PackFrame(s, Caret{}, f);
    std::string want = "DAY  7.28. 2\n\n \u2588\u2666";
    want += std::string(22, '\n');
    EXPECT_EQ(f.text, want);
    EXPECT_FALSE(f.cursorVisible);
}
