#include "files/support/allocation_failure.h"

#include <cstdlib>
#include <new>

namespace t2a::test {

namespace {
bool failAllocations = false;
}  // namespace

FilesAllocationFailure::FilesAllocationFailure() { failAllocations = true; }
FilesAllocationFailure::~FilesAllocationFailure() { failAllocations = false; }

}  // namespace t2a::test

// Every allocation of the test program passes here; it fails only while a
// FilesAllocationFailure lives.
void* operator new(std::size_t size) {
  if (t2a::test::failAllocations) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

// GCC, seeing the library's own operator new inlined under the sanitizers,
// takes these frees for mismatched ones.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
