// GMP's and MPFR's memory under the engine's allocation functions: counted in
// the account of the command that runs, past its limit or when an allocation
// fails the command ends with Error 300 at its next check, never the process.
#include <gtest/gtest.h>
#include <gmpxx.h>
#include <mpfr.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "kernel/error.h"
#include "kernel/gmp_memory.h"
#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

constexpr std::uint64_t kMb = std::uint64_t{1} << 20;

TEST(GmpMemory, IntegersAndFloatsCountInTheCommandsAccount) {
    const GmpMemoryFunctions installed;
    MemoryAccount account;
    account.limit = kMb;
    {
        const MemoryAccountAdoption armed(&account);
        mpz_class big;
        mpz_ui_pow_ui(big.get_mpz_t(), 2, 4 * kMb);  // half a megabyte of limbs
        EXPECT_GE(account.library.load(), static_cast<std::int64_t>(kMb / 2));
        EXPECT_EQ(account.shortage.load(), kNoShortage);
        check_wall_clock();
        mpfr_t f;
        mpfr_init2(f, 8 * kMb);  // a megabyte of mantissa: past the limit
        EXPECT_GE(account.library.load(), static_cast<std::int64_t>(kMb + kMb / 2));
        EXPECT_EQ(account.shortage.load(), kLibraryPastLimit);
        try {
            check_wall_clock();
            ADD_FAILURE() << "no error past the limit";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), kErrLimit);
            EXPECT_STREQ(e.what(), "memory limit of 1 MB reached (integers and floats)");
        }
        mpfr_clear(f);
    }
    // Every block was given back under the account that took it.
    EXPECT_EQ(account.library.load(), 0);
    EXPECT_EQ(account.used.load(), 0u);
}

TEST(GmpMemory, DefaultLimitFollowsTheFreeAddressSpace) {
    struct Case {
        std::uint64_t free_bytes;
        std::uint64_t limit;
    };
    const Case cases[] = {
        {std::numeric_limits<std::uint64_t>::max(), 800 * kMb},  // no address-space limit
        {4096 * kMb, 800 * kMb},
        {1000 * kMb, 500 * kMb},
        {20 * kMb, 16 * kMb},
        {0, 16 * kMb},
    };
    for (const Case& c : cases) EXPECT_EQ(default_command_memory_limit(c.free_bytes), c.limit) << c.free_bytes;
}

#if !defined(__SANITIZE_ADDRESS__)
// The address space the process has mapped, in bytes.
std::uint64_t mapped_bytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long long pages = 0;
    if (statm == nullptr) return 0;
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Made in a child under an address-space limit 256 MB above what it maps:
// integers of 4 MB each until malloc fails. The blocks are never written, so
// the child holds address space, not memory. Returns the child's exit status
// (0: the failure ended the command as `expect` says), -signal when a signal
// ended it: with GMP's own functions, SIGABRT.
int run_until_the_address_space_is_exhausted(bool with_reserve) {
    const pid_t pid = ::fork();
    if (pid < 0) return 100;
    if (pid == 0) {
        const GmpMemoryFunctions installed;
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = mapped_bytes() + 256 * kMb;
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(10);
        if (with_reserve) renew_memory_reserve();
        MemoryAccount account;
        account.limit = std::uint64_t{1} << 50;  // only the address space can run out
        const MemoryAccountAdoption armed(&account);
        std::vector<mpz_class> held;
        held.reserve(4096);
        try {
            for (int i = 0; i < 4096; ++i) {
                held.emplace_back();
                mpz_realloc2(held.back().get_mpz_t(), 32 * kMb);
                check_wall_clock();
            }
            ::_exit(11);
        } catch (const Error& e) {
            const bool right = with_reserve && e.code() == kErrLimit && std::strstr(e.what(), "address space");
            ::_exit(right ? 0 : 12);
        } catch (const std::bad_alloc&) {
            ::_exit(with_reserve ? 13 : 0);
        }
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return 101;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// With the reserve, GMP gets its block and the next check ends the command
// with Error 300; without one (taken already by an earlier failure of the same
// command), std::bad_alloc unwinds through GMP's frames and the process lives.
TEST(GmpMemory, AFailedAllocationEndsTheCommandNotTheProcess) {
    EXPECT_EQ(run_until_the_address_space_is_exhausted(true), 0);
    EXPECT_EQ(run_until_the_address_space_is_exhausted(false), 0);
}
#endif

}  // namespace
}  // namespace orvanel
