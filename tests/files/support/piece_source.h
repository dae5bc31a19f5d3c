// A source of bytes for the OMM readers' tests: a document handed over
// `piece` bytes at a time, so that every place a block may end is tried.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "files/omm_reader.h"

namespace t2a::test {

class PieceSource : public ByteSource {
 public:
  PieceSource(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  std::size_t read(char* data, std::size_t size) override {
    const std::size_t n = std::min({size, piece_, bytes_.size() - at_});
    bytes_.copy(data, n, at_);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

}  // namespace t2a::test
