#include "control/usage.h"

#include <string_view>

#include "console/console.h"
#include "files/file_name.h"

#ifndef T2A_VERSION
#error "T2A_VERSION names the version; the build sets it from the project's"
#endif

namespace t2a {

namespace {

constexpr std::string_view kUsage =
    "Converts a file of NORAD two-line element sets into the AMSAT Keplerian\n"
    "format.\n"
    "\n"
    "Usage: tle2amsat [SOURCE] [/CKS | /NCS]\n"
    "       tle2amsat --help | -h\n"
    "       tle2amsat --version | -V\n"
    "\n"
    "  SOURCE  the file of element sets, opened as typed, else without regard\n"
    "          to case; asked for with \"Source filename in full: \" when left out\n"
    "  /CKS    AMSAT checksum lines on; /NCS off; either as the last word of the\n"
    "          command line, in any case; without one the question is asked\n"
    "\n"
    "The blocks go to AMSAT.KEP in the current folder. An AMSAT.KEP that holds\n"
    "data is kept as AMSAT.BAK first (an older AMSAT.BAK is deleted); a run that\n"
    "writes nothing leaves AMSAT.BAK as it was.\n"
    "\n"
    "Keys: Ctrl+C (or SIGINT) stops the run; Ctrl+^ holds it until pressed\n"
    "again; Ctrl+_ switches the printer echo.\n"
    "\n"
    "Exit status: 0 when the conversion is done (\"All done\"); 1 after an error\n"
    "report, an incompatible file, or input that ended before the conversion;\n"
    "130 after a stop; 143 after SIGTERM; 129 after SIGHUP.\n"
    "\n"
    "The manual: man tle2amsat\n";

bool isOneOf(const std::string& tail, std::string_view longForm, std::string_view shortForm) {
  return sameNameIgnoringCase(tail, longForm) || sameNameIgnoringCase(tail, shortForm);
}

}  // namespace

std::string versionLine() { return std::string("tle2amsat ") + T2A_VERSION + "\n"; }

std::optional<std::string> informationRequested(const std::vector<std::string>& arguments) {
  const std::string tail = commandTailOf(arguments);
  if (isOneOf(tail, "--help", "-h")) return std::string(kUsage);
  if (isOneOf(tail, "--version", "-V")) return versionLine();
  return std::nullopt;
}

}  // namespace t2a
