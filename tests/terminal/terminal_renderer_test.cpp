// The renderer's output fed into a real terminal emulator: what the emulator
// shows must be what the screen model holds, cursor and pending wrap
// included.
#include "terminal/terminal_renderer.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <set>
#include <string>

#include "console/screen_model.h"
#include "terminal/glyph_map.h"
#include "terminal/support/vterm_screen.h"

namespace t2a {
namespace {

using termtest::utf8;
using termtest::VtermScreen;

// The UTF-8 glyph of a byte, as the map gives it to the renderer.
std::string glyphOf(unsigned char byte) {
  std::string glyph;
  appendGlyph(glyph, byte);
  return glyph;
}

class RendererTest : public ::testing::Test {
 protected:
  explicit RendererTest(int width = 80, int rows = 25)
      : model(width, rows), terminal(rows, width), renderer([this](std::string_view bytes) {
          sent += bytes;
          ++sends;
          terminal.feed(bytes);
        }) {
    model.clear();
  }

  // show and flush, as the console does; the bytes this one sent.
  std::string render(bool insertMode = false) {
    const std::size_t before = sent.size();
    renderer.show(model, insertMode);
    renderer.flush();
    return sent.substr(before);
  }

  // Every cell and the cursor of the emulator match the model.
  void expectTerminalShowsModel() {
    for (int row = 1; row <= model.rows(); ++row) {
      for (int column = 1; column <= model.width(); ++column) {
        const std::string want = glyphOf(model.cell(row, column));
        const char32_t got = terminal.codePoint(row, column);
        ASSERT_EQ(utf8(got == 0 ? U' ' : got), want)
            << "row " << row << " column " << column << "\n"
            << terminal.dump();
      }
    }
    if (!model.pendingWrap()) {
      EXPECT_EQ(terminal.cursorRow(), model.row());
      EXPECT_EQ(terminal.cursorColumn(), model.column());
    }
  }

  std::string line(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

  ScreenModel model;
  VtermScreen terminal;
  std::string sent;
  int sends = 0;
  TerminalRenderer renderer;
};

TEST_F(RendererTest, FirstShowClearsTheTerminal) {
  terminal.feed("left over from the shell");
  model.writeItem("Title");
  render();
  EXPECT_EQ(terminal.rowText(1), "Title");
  expectTerminalShowsModel();
}

// After a suspend the shell has written over the terminal: the next show
// draws the whole model again, cursor shape included, not just what changed.
TEST_F(RendererTest, InvalidatedTerminalIsDrawnAgainWhole) {
  model.writeItem("Title");
  model.lineEnd();
  model.writeItem("Source filename in full: ");
  render();
  terminal.feed("\033[H\033[2J[1]+  Stopped\r\n$ fg\r\n\033[1 q");
  renderer.invalidate();
  render();
  EXPECT_EQ(terminal.rowText(1), "Title");
  EXPECT_EQ(terminal.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  expectTerminalShowsModel();
}

TEST_F(RendererTest, ShowsTextAndCursor) {
  model.placeCursor(2, 20);
  model.writeItem("Processing data, please QRX.");
  model.writeItem("  Records processed: ");
  model.writeItem(" 0 ");
  render();
  EXPECT_EQ(terminal.rowText(2),
            std::string(19, ' ') + "Processing data, please QRX.  Records processed:  0");
  EXPECT_EQ(terminal.cursorColumn(), 72);
  expectTerminalShowsModel();
}

TEST_F(RendererTest, SendsOnlyOnFlushAndNothingWhenUnchanged) {
  model.writeItem("abc");
  renderer.show(model, false);
  EXPECT_EQ(sends, 0);
  renderer.flush();
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(render(), "");
}

TEST_F(RendererTest, ChangedCountIsRedrawnInPlace) {
  model.placeCursor(3, 1);
  model.writeItem("  Records processed: ");
  const int row = model.cursorRow(), column = model.cursorColumn();
  model.writeItem(" 0 ");
  model.lineEnd();
  render();
  model.placeCursor(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
  model.writeItem(" 12 ");
  model.placeCursor(4, 1);
  const std::string bytes = render();
  EXPECT_LT(bytes.size(), 20u) << "only the count is sent again";
  EXPECT_EQ(terminal.rowText(3), "  Records processed:  12");
  expectTerminalShowsModel();
}

// After a byte in the last column the terminal must be in its own pending
// wrap: what is written next (here straight to the terminal, as the
// end-of-program texts are) starts on the next row and the last cell stays.
TEST_F(RendererTest, PendingWrapIsReproduced) {
  model.placeCursor(10, 1);
  model.writeItem(line('x', 79) + "Z");
  ASSERT_TRUE(model.pendingWrap());
  render();
  terminal.feed("*");
  EXPECT_EQ(terminal.rowText(10), line('x', 79) + "Z");
  EXPECT_EQ(terminal.rowText(11), "*");
}

TEST_F(RendererTest, PendingWrapSurvivesABellAndAShapeChange) {
  model.placeCursor(10, 1);
  model.writeItem(line('y', 80));
  render();
  model.putByte(0x07);
  render(true);
  terminal.feed("*");
  EXPECT_EQ(terminal.rowText(10), line('y', 80));
  EXPECT_EQ(terminal.rowText(11), "*");
  EXPECT_EQ(terminal.bells(), 1);
}

TEST_F(RendererTest, FullLineAndLineEndLeaveNoEmptyRow) {
  model.writeItem(line('a', 80));
  model.lineEnd();
  model.writeItem("next");
  render();
  EXPECT_EQ(terminal.rowText(1), line('a', 80));
  EXPECT_EQ(terminal.rowText(2), "next");
  expectTerminalShowsModel();
}

// The text area scrolls, row R keeps its content: one scroll at a time,
// several between two shows, and more than the text area holds.
class RendererScrollTest : public RendererTest, public ::testing::WithParamInterface<int> {};

TEST_P(RendererScrollTest, TextAreaScrollsRowRStays) {
  model.placeCursor(25, 1);
  model.writeItem("row 25 stays");
  model.placeCursor(1, 1);
  for (int i = 1; i <= 24; ++i) {
    model.writeItem("line " + std::to_string(i));
    if (i < 24) model.lineEnd();
  }
  render();
  int next = 25;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < GetParam(); ++i) {
      model.lineEnd();
      model.writeItem("line " + std::to_string(next++));
    }
    render();
    expectTerminalShowsModel();
  }
  EXPECT_EQ(terminal.rowText(24), "line " + std::to_string(next - 1));
  EXPECT_EQ(terminal.rowText(25), "row 25 stays");
}

INSTANTIATE_TEST_SUITE_P(Scrolls, RendererScrollTest, ::testing::Values(1, 3, 30),
                         [](const auto& info) { return "By" + std::to_string(info.param); });

TEST_F(RendererTest, ScrollUsesTheScrollRegion) {
  for (int i = 1; i <= 24; ++i) {
    model.writeItem(line(static_cast<char>('A' + i), 80));
  }
  render();
  model.lineEnd();
  model.writeItem("new");
  const std::string bytes = render();
  EXPECT_NE(bytes.find("\033[1;24r"), std::string::npos);
  EXPECT_LT(bytes.size(), 40u) << "a scroll, not a redraw";
  expectTerminalShowsModel();
}

TEST_F(RendererTest, LineEndOnRowRScrollsTheTextArea) {
  model.placeCursor(24, 1);
  model.writeItem("on 24");
  model.placeCursor(25, 1);
  model.writeItem("on 25");
  model.lineEnd();
  model.writeItem("after");
  render();
  EXPECT_EQ(terminal.rowText(23), "on 24");
  EXPECT_EQ(terminal.rowText(24), "after");
  EXPECT_EQ(terminal.rowText(25), "on 25");
  expectTerminalShowsModel();
}

// A name holding ESC and the bytes of a clear-screen command is drawn as
// glyphs; the terminal sees no command.
TEST_F(RendererTest, EscInATextIsAGlyph) {
  model.placeCursor(5, 1);
  model.writeItem("above");
  model.placeCursor(6, 1);
  for (unsigned char byte : std::string("A\033[2J\033[HB")) model.putGlyph(byte);
  render();
  EXPECT_EQ(terminal.rowText(5), "above");
  EXPECT_EQ(terminal.rowText(6), "A\u2190[2J\u2190[HB");
  expectTerminalShowsModel();
}

TEST_F(RendererTest, BellSounds) {
  model.writeItem("x");
  render();
  model.putByte(0x07);
  render();
  EXPECT_EQ(terminal.bells(), 1);
  render();
  EXPECT_EQ(terminal.bells(), 1);
}

TEST_F(RendererTest, CursorShapeShowsInsertMode) {
  render(false);
  EXPECT_EQ(terminal.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  render(true);
  EXPECT_EQ(terminal.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  render(false);
  EXPECT_EQ(terminal.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_EQ(renderer.restoreSequence(), "\033[0 q");
}

TEST_F(RendererTest, FunctionKeyLineOnRowR) {
  model.setFunctionKeyLine(true);
  render();
  expectTerminalShowsModel();
  model.setFunctionKeyLine(false);
  render();
  EXPECT_EQ(terminal.rowText(25), "");
}

class WideRendererTest : public RendererTest {
 protected:
  WideRendererTest() : RendererTest(100, 30) {}
};

TEST_F(WideRendererTest, SecondScreenSize) {
  model.placeCursor(30, 1);
  model.writeItem("bottom");
  model.placeCursor(1, 1);
  for (int i = 0; i < 40; ++i) {
    model.writeItem(line(static_cast<char>('a' + i % 26), 100));
    model.lineEnd();
  }
  render();
  expectTerminalShowsModel();
  EXPECT_EQ(terminal.rowText(30), "bottom");
}

// Every byte is one printable glyph of one cell, and no two bytes share one.
TEST(GlyphMap, EveryByteIsOneDistinctCell) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    VtermScreen terminal(2, 10);
    terminal.feed(glyphOf(static_cast<unsigned char>(byte)));
    EXPECT_EQ(terminal.cursorColumn(), 2) << "byte " << byte;
    EXPECT_EQ(terminal.cursorRow(), 1) << "byte " << byte;
    EXPECT_EQ(terminal.cellWidth(1, 1), 1) << "byte " << byte;
    const char32_t shown = terminal.codePoint(1, 1);
    if (byte != 0x00 && byte != 0x20) {
      EXPECT_GE(shown, 0x21u) << "byte " << byte;
      EXPECT_TRUE(seen.insert(shown).second) << "byte " << byte;
    }
  }
}

}  // namespace
}  // namespace t2a
