// The fixture of the text file tests: a TextFile on a FakeHostFiles over a
// fresh temporary directory. Base is testing::Test, or testing::TestWithParam
// for a table of cases.
#pragma once

#include <gtest/gtest.h>

#include "files/support/fake_host_files.h"
#include "files/text_file.h"

namespace t2a::test {

template <typename Base = testing::Test>
class TextFileFixture : public Base {
 protected:
  FilesTempDir dir_;
  FakeHostFiles host_{dir_.path()};
  TextFile files_{host_};
};

}  // namespace t2a::test
