// Shows the screen model on a real terminal with standard VT/ANSI
// sequences. It keeps a copy of what the terminal shows and sends only the
// changes: scrolls of the text area (rows 1 to R - 1, through a scroll
// region, so row R stays), changed cells as glyphs of the PC character set,
// the bell, the cursor's shape for insert mode, and last the cursor, in the
// terminal's own pending wrap when the model is in it. No alternate screen:
// what the run showed stays visible after it ends. Pure apart from the sink.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/seams.h"

namespace t2a {

class TerminalRenderer : public TerminalScreen {
 public:
  using Sink = std::function<void(std::string_view)>;

  // How the terminal is told the cursor's shape.
  enum class CursorShapes {
    kDecscusr,      // ESC [ n SP q (xterm and its kin, tmux, the VT520)
    kLinuxConsole,  // ESC [ ? n c
  };

  explicit TerminalRenderer(Sink sink, CursorShapes shapes = CursorShapes::kDecscusr);
  ~TerminalRenderer() override = default;

  // Renders the changes since the last show into the buffer. The first show
  // clears the terminal first. Overwrite mode shows an underline cursor,
  // insert mode a block, as the PC does.
  void show(const ScreenModel& model, bool insertMode) override;
  // Sends the buffer in one piece.
  void flush() override;
  // The terminal no longer shows what was sent (the run was suspended and
  // others wrote on it): the next show clears it and draws every cell and
  // the cursor's shape, as the first show does.
  void invalidate();

  // The bytes that put the cursor's shape back to the terminal's default,
  // once the renderer has changed it; empty otherwise.
  std::string restoreSequence() const;
  // The bytes that put the cursor's shape back to the terminal's default.
  static std::string_view defaultShape(CursorShapes shapes);

 private:
  void start(const ScreenModel& model);
  void scroll(const ScreenModel& model);
  void drawRow(const ScreenModel& model, int row, int skipColumn);
  void drawRun(const ScreenModel& model, int row, int first, int last);
  void showCursor(const ScreenModel& model, bool force);
  void moveTo(int row, int column);
  short& shadow(int row, int column);

  Sink sink_;
  CursorShapes shapes_;
  std::string buffer_;
  int width_ = 0;
  int rows_ = 0;
  std::vector<short> shadow_;  // the byte each cell shows; -1 when not known
  std::uint64_t scrolls_ = 0;
  std::uint64_t bells_ = 0;
  std::optional<bool> insertShape_;  // the shape the terminal shows, once set
  int termRow_ = 0;                  // the terminal's cursor; column W + 1 is its pending wrap
  int termColumn_ = 0;
};

}  // namespace t2a
