// The glyphs of the PC text screen's character set (code page 437), one for
// every byte, as UTF-8. Every cell a terminal shows is drawn through this
// map, so one byte is always one cell and no byte of a file or of the
// keyboard ever reaches the terminal as a control.
#pragma once

#include <string>

namespace t2a {

// Appends the UTF-8 bytes of the glyph for `byte`; 00h to 1Fh and 7Fh give
// their graphic forms (01h a smiling face, 1Bh a left arrow, 7Fh a house).
void appendGlyph(std::string& out, unsigned char byte);

}  // namespace t2a
