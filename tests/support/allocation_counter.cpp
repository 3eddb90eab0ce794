// Every replaceable form of operator new and delete, replaced alike: each new counts and takes its
// memory from malloc (aligned_alloc for the aligned forms), and each delete gives it back with free.
// Replacing only some of them would pair a library's allocation through one form (GoogleTest's
// nothrow new, say) with the other side's release through another, which AddressSanitizer reports
// as an alloc-dealloc mismatch: so plain, array, nothrow, aligned and aligned nothrow new, and the
// plain, sized, nothrow and aligned deletes of each, are all here.
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> refusedFrom{0};

bool refused(std::size_t size)
{
    const std::size_t from = refusedFrom.load(std::memory_order_relaxed);
    return from != 0 && size >= from;
}

// Null when there is no memory.
void *tryAllocate(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (refused(size)) {
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void *tryAllocate(std::size_t size, std::align_val_t alignment)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (refused(size)) {
        return nullptr;
    }
    auto align = static_cast<std::size_t>(alignment);
    if (align < sizeof(void *)) {
        align = sizeof(void *);
    }
    // aligned_alloc takes a size that is a multiple of the alignment.
    const std::size_t rounded = size == 0 ? align : (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded);
}

void *allocate(std::size_t size)
{
    if (void *p = tryAllocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}

void *allocate(std::size_t size, std::align_val_t alignment)
{
    if (void *p = tryAllocate(size, alignment)) {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

std::size_t testsupport::allocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}

void testsupport::refuseAllocationsFrom(std::size_t bytes)
{
    refusedFrom.store(bytes, std::memory_order_relaxed);
}

void *operator new(std::size_t size)
{
    return allocate(size);
}

void *operator new[](std::size_t size)
{
    return allocate(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return tryAllocate(size);
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return tryAllocate(size);
}

void *operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate(size, alignment);
}

void *operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate(size, alignment);
}

void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return tryAllocate(size, alignment);
}

void *operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return tryAllocate(size, alignment);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    std::free(p);
}
