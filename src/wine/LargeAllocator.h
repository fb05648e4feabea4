#pragma once
// An allocator for the few large buffers of a registry file in memory (its
// text, its key table). Blocks of 2 MB and more are mapped on their own and
// may be backed by huge pages, which spares the thousands of page faults
// that touching a fresh buffer of many megabytes costs otherwise; smaller
// ones come from operator new.

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace orv::wine {

template <typename T>
struct LargeAllocator {
    using value_type = T;
    static constexpr std::size_t kMapped = std::size_t(2) << 20;

    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kMapped)
            return static_cast<T*>(::operator new(bytes));
        void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        ::madvise(memory, bytes, MADV_HUGEPAGE);
        return static_cast<T*>(memory);
    }

    void deallocate(T* pointer, std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < kMapped)
            ::operator delete(pointer);
        else
            ::munmap(pointer, bytes);
    }

    template <typename U>
    bool operator==(const LargeAllocator<U>&) const noexcept
    {
        return true;
    }
};

using LargeString = std::basic_string<char, std::char_traits<char>, LargeAllocator<char>>;
template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace orv::wine
