// Allocations made to fail: the test program's operator new throws
// std::bad_alloc while a FilesAllocationFailure lives.
#pragma once

namespace t2a::test {

class FilesAllocationFailure {
 public:
  FilesAllocationFailure();
  ~FilesAllocationFailure();
};

}  // namespace t2a::test
