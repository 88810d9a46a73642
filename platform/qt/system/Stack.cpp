#include "platform/Backend.h"

#include <cstdint>
#include <pthread.h>
#include <sys/resource.h>

namespace platform::backend {

namespace {

// A stack that may grow is kept this far from the mapping below it: the kernel's default gap
// of 256 pages. It bounds the main thread's stack only when no limit is set.
constexpr std::uintptr_t GapBelowAGrowingStack { std::uintptr_t { 256 } * 4096 };

// The lowest address that the calling thread's stack may reach, or 0. For the main thread the
// C library takes it from the stack limit in force now, so a limit lowered or raised while the
// program runs is followed; its stack grows into that room as it is touched.
std::uintptr_t stackFloor()
{
    pthread_attr_t attributes {};
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    void* lowest = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
    // Only frees what the call above filled in; it has nothing to report.
    static_cast<void>(pthread_attr_destroy(&attributes));
    if (!known)
        return 0;
    auto floor = reinterpret_cast<std::uintptr_t>(lowest);
    rlimit limit {};
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY)
        floor += GapBelowAGrowingStack;
    return floor;
}

} // namespace

std::size_t stackBytesLeft()
{
    const std::uintptr_t floor = stackFloor();
    // The frame itself, also where a sanitizer keeps locals elsewhere.
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return floor != 0 && here > floor ? here - floor : 0;
}

} // namespace platform::backend
