#include "kernel/stack_guard.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>

#include "kernel/error.h"

namespace orvanel {

namespace {

constexpr std::uintptr_t kMinReserve = 64 * 1024;
constexpr std::uintptr_t kMaxReserve = 256 * 1024;

struct StackBounds {
    std::uintptr_t low = 0;    // lowest usable address (the stack grows down)
    std::uintptr_t limit = 0;  // below this the guard raises; 0: bounds unknown
    bool read = false;
};

thread_local StackBounds t_bounds;

const StackBounds& bounds() noexcept {
    StackBounds& b = t_bounds;
    if (b.read) return b;
    b.read = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return b;
    void* address = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &address, &size) == 0 && address != nullptr && size != 0) {
        const std::uintptr_t reserve = std::clamp<std::uintptr_t>(size / 8, kMinReserve, kMaxReserve);
        b.low = reinterpret_cast<std::uintptr_t>(address);
        b.limit = b.low + std::min<std::uintptr_t>(reserve, size / 2);
    }
    pthread_attr_destroy(&attr);
    return b;
}

std::uintptr_t current_frame() noexcept { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

}  // namespace

void check_stack_depth() {
    const StackBounds& b = bounds();
    const std::uintptr_t here = current_frame();
    // A frame outside [low, ...) is on another stack (a coroutine or a
    // signal stack): nothing known, nothing checked.
    if (b.limit != 0 && here >= b.low && here < b.limit) {
        throw Error(kErrLimit, "expression nesting too deep for the stack");
    }
}

unsigned long stack_bytes_left() noexcept {
    const StackBounds& b = bounds();
    const std::uintptr_t here = current_frame();
    if (b.limit == 0 || here < b.low) return ~0ul;
    return static_cast<unsigned long>(here - b.low);
}

}  // namespace orvanel
