/*
 * Turns a typed name, with an optional drive and either slash, into a list of path components that
 * is joined again with "/" for the host. A name without a leading separator starts from the
 * components of the current directory, and the typed ones are then applied one by one. Letter case
 * is folded for the typed part only; the current directory keeps its own.
 */
#include "files/file_name.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/failure.h"

namespace t2a {

namespace {

constexpr std::array<std::string_view, 9> kDeviceNames = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                          "LPT1", "LPT2", "LPT3", "PIPE"};

constexpr std::string_view kForbidden = "\"+,:;<=>[]|";

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isForbidden(char c) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
  // control characters.
  return static_cast<unsigned char>(c) < 0x20 || kForbidden.find(c) != std::string_view::npos;
}

// Adds one component of the name to the path: "." is dropped, ".." drops the
// component before it (64 above the root), empty components (doubled
// separators) are dropped.
void addComponent(std::vector<std::string>& components, const std::string& component,
                  bool relative) {
  if (component.empty() || component == ".") return;
  if (component == "..") {
    // With no known folder to climb out of, a leading ".." has to stay: "..\..\A" keeps both,
    // while "B\..\A" becomes "A".
    if (relative && (components.empty() || components.back() == "..")) {
      components.push_back(component);
      return;
    }
    if (components.empty()) raise(errc::kBadFileName);
    components.pop_back();
    return;
  }
  components.push_back(component);
}

std::vector<std::string> splitHostPath(std::string_view path) {
  std::vector<std::string> components;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) components.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

bool hasDrive(std::string_view name) { return name.size() >= 2 && name[1] == ':'; }

std::string_view afterDrive(std::string_view name) {
  return hasDrive(name) ? name.substr(2) : name;
}

}  // namespace

bool FullPath::isPattern() const {
  return !components.empty() && components.back().find_first_of("*?") != std::string::npos;
}

std::string FullPath::hostPath() const {
  if (components.empty()) return relative ? "." : "/";
  std::string path;
  for (const std::string& component : components) {
    if (!relative || !path.empty()) path += '/';
    path += component;
  }
  return path;
}

bool isDeviceName(std::string_view name) {
  // The colon must be the fifth character, so "COM1" is a file name and "com1:" a device, whatever
  // follows the colon.
  if (name.size() < 5 || name[4] != ':') return false;
  std::string head;
  for (char c : name.substr(0, 4)) head += upper(c);
  return std::find(kDeviceNames.begin(), kDeviceNames.end(), head) != kDeviceNames.end();
}

bool isRelativeName(std::string_view name) {
  std::string_view rest = afterDrive(name);
  return rest.empty() || !isSeparator(rest.front());
}

FullPath normaliseName(std::string_view name, std::string_view currentDirectory, bool keepCase) {
  if (hasDrive(name) && upper(name[0]) != 'C') raise(errc::kDeviceUnavailable);
  std::string_view rest = afterDrive(name);
  FullPath path;
  path.relative = isRelativeName(name) && currentDirectory.empty();
  // A drive does not make a name absolute: "C:X" starts from the current directory just as "X"
  // does.
  if (isRelativeName(name)) path.components = splitHostPath(currentDirectory);
  std::string component;
  for (char c : rest) {
    if (isSeparator(c)) {
      addComponent(path.components, component, path.relative);
      component.clear();
      continue;
    }
    // The drive's colon is already cut off, so any colon met here is refused; "*" and "?" pass,
    // for isPattern to find.
    if (isForbidden(c)) raise(errc::kBadFileName);
    component += keepCase ? c : upper(c);
  }
  // No separator ends the last component; after a trailing one it is empty and dropped.
  addComponent(path.components, component, path.relative);
  if (path.hostPath().size() > kMaxFullPathLength) raise(errc::kBadFileName);
  return path;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

}  // namespace t2a
