// Counts every allocation made through operator new in the program that
// includes this header (include it in exactly one file of a test or
// benchmark program).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace kvx_test {
inline std::atomic<long> allocations{0};
}  // namespace kvx_test

// GCC sees free() meet memory from operator new and warns; here operator new
// itself takes its memory from malloc, so the pair is right.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  kvx_test::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
