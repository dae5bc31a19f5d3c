#include "control/usage.h"

#include <string>

#ifndef T2A_VERSION
#error "T2A_VERSION names the version; the build sets it from the project's"
#endif

namespace t2a {

namespace {

// The pieces are adjacent literals that the compiler joins into one, so each line needs its own \n
// and a comma between two of them would break the initialiser. No line is longer than 79
// characters, which keeps the columns whole on an 80-column terminal. A0000 is the Alpha-5 form of
// 100000, the first number above 99,999.
constexpr std::string_view kUsage =
    "Usage: tle2amsat [OPTION]... [SOURCE] [/CKS | /NCS]\n"
    "Converts a file of NORAD two-line element sets into the AMSAT Keplerian format.\n"
    "\n"
    "Options:\n"
    "      --checksums      end every block with an AMSAT checksum line (/CKS)\n"
    "      --no-checksums   no AMSAT checksum lines (/NCS)\n"
    "  -q, --quiet          no running count; on a redirected output no title and\n"
    "                       no count line either, and a line end at the end\n"
    "  -C, --directory=DIR  change to DIR first; SOURCE and AMSAT.KEP are in DIR\n"
    "  -h, --help           show this text and exit\n"
    "  -V, --version        show the version and exit\n"
    "      --               the end of the options: SOURCE may then begin with \"-\"\n"
    "\n"
    "SOURCE is the file of element sets, opened as typed, else without regard to\n"
    "case; asked for with \"Source filename in full: \" when left out. \"-\" is the\n"
    "standard input: it needs a switch or a checksum option, and no key is then\n"
    "read.\n"
    "\n"
    "SOURCE may be OMM, told by its first line that is not blank: \"[\" or \"{\" JSON,\n"
    "\"<\" XML, names with NORAD_CAT_ID and MEAN_MOTION CSV, \"CCSDS_OMM_VERS =\" KVN.\n"
    "Numbers above 99,999: Alpha-5 (A0000) in element lines, whole in OMM.\n"
    "CelesTrak: add &FORMAT=csv (json, xml, kvn; tle: element lines) to\n"
    "celestrak.org/NORAD/elements/gp.php?GROUP=amateur\n"
    "\n"
    "Switches, the short forms of the checksum options, as the last word of the\n"
    "command line, in any case:\n"
    "  /CKS  AMSAT checksum lines on, as --checksums\n"
    "  /NCS  AMSAT checksum lines off, as --no-checksums\n"
    "Without either the question is asked; a switch that disagrees with the\n"
    "option given is an error.\n"
    "\n"
    "Files, in the current folder:\n"
    "  AMSAT.KEP       the output\n"
    "  AMSAT.KEP.part  the output while it is written; AMSAT.KEP after a good run\n"
    "  AMSAT.BAK       the previous AMSAT.KEP, kept when it held data\n"
    "\n"
    "Keys: Ctrl+C (or SIGINT) stops the run; Ctrl+^ holds it until pressed\n"
    "again; Ctrl+_ switches the printer echo.\n"
    "\n"
    "Exit status:\n"
    "  0    the conversion is done (\"All done\")\n"
    "  1    a failure: an error report, an incompatible file, input that ended\n"
    "       before the conversion, or nothing converted\n"
    "  2    the command line was not understood\n"
    "  129  SIGHUP; 130 a stop (Ctrl+C, SIGINT); 143 SIGTERM\n"
    "\n"
    "The manual: man tle2amsat\n";

constexpr std::string_view kCopyright =
    "Copyright (C) 2026 the tle2amsat developers.\n"
    "License: MIT (Expat) <https://opensource.org/license/mit>\n";

}  // namespace

// The view stays valid for the whole run, since it refers to a string literal.
std::string_view usageText() { return kUsage; }

std::string versionText() {
  // The first operand must be a std::string, as two plain literals cannot be added with +.
  return std::string("tle2amsat ") + T2A_VERSION + "\n" + std::string(kCopyright);
}

}  // namespace t2a
