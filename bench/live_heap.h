#pragma once
// Exact count of the heap a benchmark program holds: the C allocation functions (which operator
// new, the C++ library and the C libraries all go through) are replaced by thin wrappers over the
// C library's own allocator that note each block's requested size in a side table and drop it
// when the block is freed. The blocks themselves are the allocator's, untouched.
//
// The allocator's own figures cannot tell a kept block from its caches and rounding: blocks freed
// into a thread's cache still count as in use in mallinfo2, and a block carved from a free chunk
// may be a little larger than asked for (malloc_usable_size), so both move by some hundred or
// thousand bytes with the same blocks live. The requested sizes move only when a block is
// allocated or freed.
//
// Counting begins with Start() and then goes on for the rest of the run; until then the wrappers
// only pass the calls on, so that timed benchmarks run before it pay nothing for them. Blocks made
// before Start() are not counted, nor their freeing.
//
// Include this header in exactly one source file of a program (it defines the functions).
#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* block);
}

namespace live_heap {
namespace detail {

// Open addressing with linear probing; a removal shifts the entries after it back, so there are
// no tombstones and a lookup stops at the first empty slot.
struct Entry {
  uintptr_t block = 0;  ///< 0: empty slot
  size_t size = 0;
};
constexpr int kSlotBits = 22;
constexpr size_t kSlots = size_t{1} << kSlotBits;
constexpr size_t kMask = kSlots - 1;
/// Past this many live blocks new ones are no longer noted (and `Overflowed` says so).
constexpr size_t kMaxTracked = kSlots / 4 * 3;

inline std::atomic<bool> counting{false};
inline Entry* table = nullptr;  // mapped on first use (pages are touched only as needed)
inline std::atomic_flag busy;  // clear at start
inline size_t tracked = 0;
inline long long bytes = 0;
inline bool overflowed = false;

inline size_t Home(uintptr_t block) { return static_cast<size_t>(((block >> 4) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)); }

struct Lock {
  Lock() {
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Lock() { busy.clear(std::memory_order_release); }
};

inline void Note(void* p, size_t size) {  // caller holds the lock
  if (!p) return;
  if (!table) {
    void* mapped = mmap(nullptr, kSlots * sizeof(Entry), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) {
      overflowed = true;
      return;
    }
    table = static_cast<Entry*>(mapped);
  }
  if (tracked >= kMaxTracked) {
    overflowed = true;
    return;
  }
  const uintptr_t key = reinterpret_cast<uintptr_t>(p);
  size_t i = Home(key);
  while (table[i].block != 0) i = (i + 1) & kMask;
  table[i] = {key, size};
  ++tracked;
  bytes += static_cast<long long>(size);
}

inline void Drop(void* p) {  // caller holds the lock
  if (!p || !table) return;
  const uintptr_t key = reinterpret_cast<uintptr_t>(p);
  size_t i = Home(key);
  while (table[i].block != key) {
    if (table[i].block == 0) return;  // not noted (made before counting began, or past the limit)
    i = (i + 1) & kMask;
  }
  bytes -= static_cast<long long>(table[i].size);
  --tracked;
  for (size_t j = (i + 1) & kMask; table[j].block != 0; j = (j + 1) & kMask) {
    const size_t home = Home(table[j].block);
    // The entry at j may fill the hole at i unless its home lies cyclically in (i, j].
    const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (!stays) {
      table[i] = table[j];
      i = j;
    }
  }
  table[i] = {};
}

inline bool Counting() { return counting.load(std::memory_order_relaxed); }

inline void* Noted(void* p, size_t size) {
  if (Counting()) {
    Lock lock;
    Note(p, size);
  }
  return p;
}

}  // namespace detail

/// Starts counting (for the rest of the run).
inline void Start() { detail::counting.store(true, std::memory_order_relaxed); }

/// Requested bytes of all heap blocks not yet freed.
inline long long Bytes() {
  detail::Lock lock;
  return detail::bytes;
}
/// Count of heap blocks not yet freed.
inline long long Blocks() {
  detail::Lock lock;
  return static_cast<long long>(detail::tracked);
}
/// True once a block could not be noted (the counts then miss it).
inline bool Overflowed() {
  detail::Lock lock;
  return detail::overflowed;
}

}  // namespace live_heap

extern "C" {

void* malloc(size_t size) noexcept { return live_heap::detail::Noted(__libc_malloc(size), size); }

void* calloc(size_t count, size_t size) noexcept {
  return live_heap::detail::Noted(__libc_calloc(count, size), count * size);
}

void free(void* block) noexcept {
  if (!block) return;
  if (live_heap::detail::Counting()) {
    live_heap::detail::Lock lock;
    live_heap::detail::Drop(block);
  }
  __libc_free(block);
}

void* realloc(void* block, size_t size) noexcept {
  if (!live_heap::detail::Counting()) return __libc_realloc(block, size);
  // Held across the move so that no other thread is handed the old address before it is dropped.
  live_heap::detail::Lock lock;
  void* moved = __libc_realloc(block, size);
  if (moved || size == 0) live_heap::detail::Drop(block);  // moved, resized in place, or freed
  live_heap::detail::Note(moved, size);
  return moved;
}

void* reallocarray(void* block, size_t count, size_t size) noexcept {
  size_t total = 0;
  if (__builtin_mul_overflow(count, size, &total)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(block, total);
}

void* memalign(size_t alignment, size_t size) noexcept {
  return live_heap::detail::Noted(__libc_memalign(alignment, size), size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* block = memalign(alignment, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}

void* valloc(size_t size) noexcept { return live_heap::detail::Noted(__libc_valloc(size), size); }

void* pvalloc(size_t size) noexcept { return live_heap::detail::Noted(__libc_pvalloc(size), size); }

}  // extern "C"
