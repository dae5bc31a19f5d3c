// Names for the rows of a table of cases, so that a failure says which row
// and ctest -R picks one: short, stable from build to build, and made of the
// letters, digits and underscores a test name may hold.
#pragma once

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <string_view>

namespace t2a::test {

// A text as a row name: letters and digits kept, a sign spelled ("minus",
// "plus"), any other byte an underscore; "empty" for no text. A name over
// 40 bytes keeps its first 32 and the text's length ("..._len255").
inline std::string rowName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      name += c;
    } else if (c == '-') {
      name += "minus";
    } else if (c == '+') {
      name += "plus";
    } else {
      name += '_';
    }
  }
  if (name.empty()) return "empty";
  if (name.size() > 40) name = name.substr(0, 32) + "_len" + std::to_string(text.size());
  return name;
}

// A number as a row name: its shortest form of at most nine significant
// digits ("minus0_5" for -0.5, "1eplus10" for 1e10).
inline std::string rowName(double number) {
  std::ostringstream text;
  text << std::setprecision(9) << number;
  return rowName(text.str());
}

// The name generator of a table whose case prints (PrintTo) as what tells
// its row apart: the printed form as a row name.
struct PrintedRowName {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return rowName(testing::PrintToString(info.param));
  }
};

// The name generator of a table whose case has a text (`kField`, a pointer
// to a member) that tells its row apart.
template <auto kField>
struct RowNameOf {
  template <typename Param>
  std::string operator()(const testing::TestParamInfo<Param>& info) const {
    return rowName(info.param.*kField);
  }
};

}  // namespace t2a::test
