#include "kernel/gmp_memory.h"

#include <gmp.h>
#include <malloc.h>
#include <mpfr.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "kernel/memory_budget.h"

// GMP's own allocation functions, exported by the library: the engine's
// functions compare the ones they replace with them.
extern "C" {
void* __gmp_default_allocate(std::size_t);
void* __gmp_default_reallocate(void*, std::size_t, std::size_t);
void __gmp_default_free(void*, std::size_t);
}

namespace orvanel {
namespace {

using AllocateFn = void* (*)(std::size_t);
using ReallocateFn = void* (*)(void*, std::size_t, std::size_t);
using FreeFn = void (*)(void*, std::size_t);

// A host's own functions, when it had set some before the engine's came; null
// for GMP's (the engine's then call malloc, realloc and free themselves).
std::atomic<AllocateFn> g_host_allocate{nullptr};
std::atomic<ReallocateFn> g_host_reallocate{nullptr};
std::atomic<FreeFn> g_host_free{nullptr};

std::atomic<void*> g_memory_reserve{nullptr};

bool release_memory_reserve() noexcept {
    void* reserve = g_memory_reserve.exchange(nullptr, std::memory_order_acq_rel);
    if (reserve == nullptr) return false;
    ::munmap(reserve, kMemoryReserveBytes);
    return true;
}

void* raw_reallocate(void* old, std::size_t old_size, std::size_t size) noexcept {
    if (ReallocateFn host = g_host_reallocate.load(std::memory_order_relaxed)) return host(old, old_size, size);
    return old == nullptr ? std::malloc(size) : std::realloc(old, size);
}

// malloc has failed: the reserve makes room for this block and for the work
// up to the command's next check, which ends the command.
void* reallocate_after_failure(void* old, std::size_t old_size, std::size_t size) {
    MemoryAccount* account = detail::armed_memory_account();
    if (account != nullptr) account->shortage.store(kAllocationFailed, std::memory_order_relaxed);
    if (release_memory_reserve()) {
        if (void* block = raw_reallocate(old, old_size, size)) return block;
    }
    // No check follows outside a command: the process ends, as it would have
    // with GMP's own functions.
    if (account == nullptr) {
        std::fprintf(stderr, "orvanel: cannot allocate %zu bytes for GMP\n", size);
        std::abort();
    }
    // GMP's state stays sound: an integer keeps its block when its growth fails.
    throw std::bad_alloc();
}

void* engine_allocate(std::size_t size) {
    if (size == 0) size = 1;
    void* block = raw_reallocate(nullptr, 0, size);
    if (block == nullptr) block = reallocate_after_failure(nullptr, 0, size);
    detail::charge_library_bytes(static_cast<std::int64_t>(size));
    return block;
}

void* engine_reallocate(void* old, std::size_t old_size, std::size_t size) {
    if (size == 0) size = 1;
    void* block = raw_reallocate(old, old_size, size);
    if (block == nullptr) block = reallocate_after_failure(old, old_size, size);
    detail::charge_library_bytes(static_cast<std::int64_t>(size) - static_cast<std::int64_t>(old_size));
    return block;
}

void engine_free(void* block, std::size_t size) {
    if (FreeFn host = g_host_free.load(std::memory_order_relaxed))
        host(block, size);
    else
        std::free(block);
    detail::charge_library_bytes(-static_cast<std::int64_t>(size));
}

}  // namespace

GmpMemoryFunctions::GmpMemoryFunctions() noexcept {
    mp_get_memory_functions(&saved_allocate_, &saved_reallocate_, &saved_free_);
    if (saved_allocate_ == &engine_allocate) return;  // installed already: this one only restores
    // MPFR keeps integers of its own between calls: they go back under the
    // functions that made them.
    mpfr_mp_memory_cleanup();
    if (saved_allocate_ != &__gmp_default_allocate || saved_reallocate_ != &__gmp_default_reallocate ||
        saved_free_ != &__gmp_default_free) {
        g_host_allocate.store(saved_allocate_);
        g_host_reallocate.store(saved_reallocate_);
        g_host_free.store(saved_free_);
    }
    mp_set_memory_functions(&engine_allocate, &engine_reallocate, &engine_free);
}

GmpMemoryFunctions::~GmpMemoryFunctions() {
    if (saved_allocate_ == &engine_allocate) return;
    mpfr_mp_memory_cleanup();
    mp_set_memory_functions(saved_allocate_, saved_reallocate_, saved_free_);
    g_host_allocate.store(nullptr);
    g_host_reallocate.store(nullptr);
    g_host_free.store(nullptr);
    release_memory_reserve();
}

void fit_malloc_arenas_to_address_space() noexcept {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    const std::uint64_t per_arena = std::uint64_t{256} << 20;
    const std::uint64_t arenas = static_cast<std::uint64_t>(limit.rlim_cur) / per_arena;
    ::mallopt(M_ARENA_MAX, static_cast<int>(arenas < 2 ? 2 : arenas > 8 ? 8 : arenas));
}

void renew_memory_reserve() noexcept {
    if (g_memory_reserve.load(std::memory_order_acquire) != nullptr) return;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    void* reserve = ::mmap(nullptr, kMemoryReserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserve == MAP_FAILED) return;
    void* none = nullptr;
    if (!g_memory_reserve.compare_exchange_strong(none, reserve, std::memory_order_acq_rel))
        ::munmap(reserve, kMemoryReserveBytes);
}

}  // namespace orvanel
