// Replaces the global operator new and delete with counting versions over malloc and free.
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed order is enough, as the value is only a tally read by allocationCount and orders no
// other memory.
std::atomic<std::uint64_t> gAllocations{0};

// Counts before allocating. A size of zero asks malloc for one byte, so each call returns a
// distinct block; failure aborts instead of throwing, so the nothrow forms never return null
// either.
void* countedAllocate(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        std::abort();
    }
    return block;
}

} // namespace

std::uint64_t allocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

// Only allocations are counted, as every delete form frees without changing the count; the value
// is calls to new, not live blocks.
void* operator new(std::size_t size) { return countedAllocate(size); }
void* operator new[](std::size_t size) { return countedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
// The sized forms ignore the size, since free finds it from the block.
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
