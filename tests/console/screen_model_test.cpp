/*
 * Runs short scripts of cursor placements, items, line ends and raw bytes against a ScreenModel
 * and checks the cursor, the cells and the scroll count. Each step acts on the state the one
 * before it left, so the order within a script matters. On the 80 x 25 model rows 1 to 24 are the
 * text area that scrolls, and row 25 stays put. Marked rows, the function key line and refused
 * placements have tests of their own.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"
#include "base/support/row_names.h"
#include "console/support/console_fakes.h"

namespace t2a {
namespace {

using testing::screenRow;

// One step of a script run against an 80 x 25 model.
struct Op {
  enum Kind { kPlace, kItem, kEnd, kBytes } kind;
  std::string text;
  int row = 0;
  int column = 0;
};
Op place(int row, int column) { return {Op::kPlace, {}, row, column}; }
Op item(std::string text) { return {Op::kItem, std::move(text)}; }
Op end() { return {Op::kEnd, {}}; }
// Sends the text through putByte() one byte at a time, the path the cases use for tabs, line ends
// and cursor movements.
Op bytes(std::string text) { return {Op::kBytes, std::move(text)}; }

void run(ScreenModel& model, const std::vector<Op>& ops) {
  for (const Op& op : ops) {
    switch (op.kind) {
      case Op::kPlace:
        model.placeCursor(op.row, op.column);
        break;
      case Op::kItem:
        model.writeItem(op.text);
        break;
      case Op::kEnd:
        model.lineEnd();
        break;
      case Op::kBytes:
        for (char b : op.text) model.putByte(static_cast<unsigned char>(b));
        break;
    }
  }
}

struct CursorCase {
  const char* name;
  std::vector<Op> ops;
  int rawRow, rawColumn;      // the model's own cursor (column 81: pending wrap)
  int queryRow, queryColumn;  // what the cursor queries answer
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

const std::string k80(80, 'x');
const std::string k20(20, 'y');

// An item too long for the rest of its row starts on the next: from column 70 only 11 of 20
// characters fit, so it ends at row 6, column 21, while from 61 it fills 61 to 80 and leaves
// column 81 pending. The queries answer a pending wrap as column 1 of the next row, but stay on
// row 24 when it stands on row 24 or 25. The last row gives its string a length of 4 because it
// begins with a zero byte.
const std::vector<CursorCase> kCursorCases = {
    {"FullRowThenLineEndLeavesNoEmptyRow", {item(k80), end()}, 2, 1, 2, 1},
    {"FullRowIsPendingWrap", {place(10, 1), item(k80)}, 10, 81, 11, 1},
    {"PendingWrapOnLastTextRowStaysThere", {place(24, 1), item(k80)}, 24, 81, 24, 1},
    {"PendingWrapOnRowOutsideTextArea", {place(25, 1), item(k80)}, 25, 81, 24, 1},
    {"ItemThatDoesNotFitStartsNextRow", {place(5, 70), item(k20)}, 6, 21, 6, 21},
    {"ItemThatJustFitsStaysOnRow", {place(5, 61), item(k20)}, 5, 81, 6, 1},
    {"ItemOneTooLongMoves", {place(5, 62), item(k20)}, 6, 21, 6, 21},
    {"LongItemFromColumnOneRunsOn", {item(std::string(100, 'z'))}, 2, 21, 2, 21},
    {"LongItemFromMidRowStartsOnNextRow", {place(3, 2), item(std::string(100, 'z'))}, 5, 21, 5, 21},
    {"PendingWrapMovesEveryItem", {item(k80), item("a")}, 2, 2, 2, 2},
    {"EmptyItemInPendingWrapWritesNothing", {item(k80), item("")}, 1, 81, 2, 1},
    {"CountAfterCountLine",
     {item("Processing data, please QRX."), item("  Records processed: "), item(" 0 ")},
     1,
     53,
     1,
     53},
    {"LineEndOnRowOutsideTextArea", {place(25, 5), end()}, 24, 1, 24, 1},
    {"TabFromColumnOne", {bytes("\t")}, 1, 9, 1, 9},
    {"TabFromColumnEight", {place(1, 8), bytes("\t")}, 1, 9, 1, 9},
    {"TabFromColumnNine", {place(1, 9), bytes("\t")}, 1, 17, 1, 17},
    {"TabFromLastColumn", {place(1, 80), bytes("\t")}, 1, 81, 2, 1},
    {"TabFromPendingWrap", {item(k80), bytes("\t")}, 2, 9, 2, 9},
    {"CarriageReturnAndLineFeedAreLineEnds", {bytes("ab\rc\nd")}, 3, 2, 3, 2},
    {"VerticalTabHomesToTextArea", {place(25, 7), bytes("\x0b")}, 1, 1, 1, 1},
    {"FormFeedClears", {place(7, 7), bytes("\x0c")}, 1, 1, 1, 1},
    {"RightFromLastColumnToNextRow", {place(3, 80), bytes("\x1c")}, 4, 1, 4, 1},
    {"RightStopsAtEndOfTextArea", {place(24, 80), bytes("\x1c")}, 24, 80, 24, 80},
    {"LeftFromColumnOneToRowAbove", {place(3, 1), bytes("\x1d")}, 2, 80, 2, 80},
    {"LeftStopsAtStartOfTextArea", {place(1, 1), bytes("\x1d")}, 1, 1, 1, 1},
    {"UpStopsAtFirstRow", {place(1, 4), bytes("\x1e")}, 1, 4, 1, 4},
    {"DownStopsAtLastTextRow", {place(24, 4), bytes("\x1f")}, 24, 4, 24, 4},
    {"RightFromPendingWrapToNextRow", {item(k80), bytes("\x1c")}, 2, 1, 2, 1},
    {"BellMovesNothing", {place(4, 4), bytes("\x07")}, 4, 4, 4, 4},
    {"OtherControlBytesAreGlyphs", {bytes(std::string("\x00\x08\x1b\x0e", 4))}, 1, 5, 1, 5},
};

class ScreenCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(ScreenCursor, EndsWhereTheScreenRulesSay) {
  ScreenModel model;
  run(model, GetParam().ops);
  EXPECT_EQ(model.row(), GetParam().rawRow);
  EXPECT_EQ(model.column(), GetParam().rawColumn);
  EXPECT_EQ(model.cursorRow(), GetParam().queryRow);
  EXPECT_EQ(model.cursorColumn(), GetParam().queryColumn);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenCursor, ::testing::ValuesIn(kCursorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Row 24 is full with the wrap pending; the "!" needs a new row, so rows 1 to 24 move up by one
// and row 25 stays.
TEST(ScreenModel, OneByteAfterFullLastTextRowScrollsTextAreaOnly) {
  ScreenModel model;
  run(model,
      {place(1, 1), item("top"), place(25, 1), item("status"), place(24, 1), item(k80), item("!")});
  EXPECT_EQ(model.scrollCount(), 1u);
  EXPECT_EQ(screenRow(model, 1), "");  // "top" scrolled away
  EXPECT_EQ(screenRow(model, 23), k80);
  EXPECT_EQ(screenRow(model, 24), "!");
  EXPECT_EQ(screenRow(model, 25), "status");
}

// The line end on row 25 scrolls the text area and puts the cursor at row 24, column 1, so "last"
// moves to 23 and "next" takes its place.
TEST(ScreenModel, LineEndFromRowOutsideTextAreaScrollsAndKeepsThatRow) {
  ScreenModel model;
  run(model, {place(24, 1), item("last"), place(25, 1), item("status"), end(), item("next")});
  EXPECT_EQ(screenRow(model, 23), "last");
  EXPECT_EQ(screenRow(model, 24), "next");
  EXPECT_EQ(screenRow(model, 25), "status");
}

// The first item has 28 characters and the second 21, so they fill columns 1 to 49 and " 0 " takes
// 50 to 52, with its digit at 51.
TEST(ScreenModel, CountLandsInColumnsFiftyToFiftyTwo) {
  ScreenModel model;
  run(model, {item("Processing data, please QRX."), item("  Records processed: "), item(" 0 ")});
  EXPECT_EQ(model.cell(1, 49), ' ');
  EXPECT_EQ(model.cell(1, 50), ' ');
  EXPECT_EQ(model.cell(1, 51), '0');
  EXPECT_EQ(model.cell(1, 52), ' ');
}

// A marked row follows its text: up with every scroll, 0 once the text is
// gone (scrolled off, or the screen cleared); row R stays where it is.
TEST(ScreenModel, MarkedRowMovesWithItsText) {
  ScreenModel model;
  model.markRow(3);
  // Both line ends start on row 24, so each scrolls and the mark goes from 3 to 2 to 1; the next
  // one takes it off the screen.
  run(model, {place(3, 1), item("mark"), place(24, 1), end(), end()});
  EXPECT_EQ(model.markedRow(), 1);
  EXPECT_EQ(screenRow(model, 1), "mark");
  run(model, {end()});
  EXPECT_EQ(model.markedRow(), 0) << "scrolled off";
  run(model, {end()});
  EXPECT_EQ(model.markedRow(), 0) << "it never comes back";
  model.markRow(25);
  run(model, {end(), end()});
  EXPECT_EQ(model.markedRow(), 25);
  model.markRow(10);
  model.putByte(0x0C);
  EXPECT_EQ(model.markedRow(), 0) << "cleared";
}

// The bell count outlives clear(), and the status text does not come back when the key line is
// switched off.
TEST(ScreenModel, ClearBlanksEverythingAndShowsFunctionKeyLineWhenOn) {
  ScreenModel model;
  run(model, {item("abc"), place(25, 1), item("status"), bytes("\x07")});
  model.setFunctionKeyLine(true);
  model.clear();
  EXPECT_EQ(screenRow(model, 1), "");
  EXPECT_EQ(screenRow(model, 25), std::string(ScreenModel::kFunctionKeyLine));
  EXPECT_EQ(model.bellCount(), 1u);
  model.setFunctionKeyLine(false);
  EXPECT_EQ(screenRow(model, 25), "");
}

// screenRow() drops trailing blanks, so this comparison also needs a cut text that does not end in
// one.
TEST(ScreenModel, FunctionKeyLineIsCutToNarrowScreen) {
  ScreenModel model(20, 10);
  model.setFunctionKeyLine(true);
  EXPECT_EQ(screenRow(model, 10), std::string(ScreenModel::kFunctionKeyLine.substr(0, 20)));
}

struct PlaceCase {
  int row, column;
  bool functionKeyLine;
  bool allowed;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
  *os << "row" << test::rowName(c.row) << "_column" << test::rowName(c.column)
      << (c.functionKeyLine ? "_withKeyLine" : "");
}

// Row 25 can be placed on only while the function key line is off. Column 81 occurs as a pending
// wrap but cannot be asked for.
const PlaceCase kPlaceCases[] = {
    {25, 1, false, true},  {25, 80, false, true},  {24, 80, true, true},  {1, 1, true, true},
    {25, 1, true, false},  {0, 1, false, false},   {26, 1, false, false}, {1, 0, false, false},
    {1, 81, false, false}, {-1, -1, false, false},
};

class ScreenPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ScreenPlace, RaisesFiveOutsideTheRangesAndKeepsTheCursor) {
  const PlaceCase& c = GetParam();
  ScreenModel model;
  model.setFunctionKeyLine(c.functionKeyLine);
  // A known position to compare with after the refused call, which must fail before it moves
  // anything.
  model.placeCursor(3, 7);
  if (c.allowed) {
    model.placeCursor(c.row, c.column);
    EXPECT_EQ(model.row(), c.row);
    EXPECT_EQ(model.column(), c.column);
    return;
  }
  try {
    model.placeCursor(c.row, c.column);
    // FAIL() returns from the test at once, so the cursor checks below run only after a Failure
    // was caught.
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), errc::kIllegalFunctionCall);
  }
  EXPECT_EQ(model.row(), 3);
  EXPECT_EQ(model.column(), 7);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenPlace, ::testing::ValuesIn(kPlaceCases),
                         test::PrintedRowName());

// The 80 characters leave a wrap pending. Placing the cursor at column 80 drops it; otherwise z
// would land on row 2. Writing z there fills the row, so a wrap is pending again.
TEST(ScreenModel, PlacingLeavesThePendingWrap) {
  ScreenModel model;
  run(model, {item(k80), place(1, 80), item("z")});
  EXPECT_EQ(model.cell(1, 80), 'z');
  EXPECT_TRUE(model.pendingWrap());
}

// With 30 rows the text area ends at 29. The full row and the line end together cause one scroll,
// not two, so the q row is found on 28. A size of 0 by 0 falls back to 80 by 25.
TEST(ScreenModel, OtherSizes) {
  ScreenModel model(100, 30);
  run(model, {place(29, 1), item(std::string(100, 'q')), end()});
  EXPECT_EQ(model.scrollCount(), 1u);
  EXPECT_EQ(model.cursorRow(), 29);
  EXPECT_EQ(screenRow(model, 28), std::string(100, 'q'));
  ScreenModel unusable(0, 0);
  EXPECT_EQ(unusable.width(), 80);
  EXPECT_EQ(unusable.rows(), 25);
}

}  // namespace
}  // namespace t2a
