#pragma once
// The memory budget of one command: the large structures of the algebraic
// engines (the matrices, monomial tables, stored modular images and
// Chinese-remainder lifts of the Gröbner-basis methods) charge an estimate of
// the bytes they hold to the account of the command that runs them, and a
// charge that takes the account past its limit raises Error 300. The
// estimate is the structures' own arithmetic (elements times their size), not
// a count of malloc, which belongs to the host. GMP's and MPFR's blocks are
// counted apart, exactly, by the engine's allocation functions
// (kernel/gmp_memory.h; gathered per thread and passed on 64 KB at a time,
// so a count runs at most that far behind on each thread, and balances when
// the account's frames are left): past the limit, or when an allocation fails, they
// mark the account, and the command ends with Error 300 at its next check.
// The limit is ORVANEL_MAX_VIRTUAL_MEMORY_MB
// (default 800 MB, so that with the rest of the process a command stays under
// 1 GB; lower where the process has a smaller address-space limit).
#include <atomic>
#include <cstdint>
#include <exception>

namespace orvanel {

/// Bytes charged by the structures of one command, and its limit.
struct MemoryAccount {
    std::atomic<std::uint64_t> used{0};
    std::uint64_t limit = 0;  // bytes
    // GMP's and MPFR's bytes allocated less those freed while the account was
    // armed (negative when the command frees integers made before it).
    std::atomic<std::int64_t> library{0};
    // The same for the blocks of the engine's long term lists
    // (kernel/large_blocks.h), which no structure charges on its own.
    std::atomic<std::int64_t> lists{0};
    // The same for expression nodes (their arena slots, table entries and
    // operand lists; kernel/intern_table.cpp) and for the text the infix
    // printer writes and the entry hands to the host.
    std::atomic<std::int64_t> expressions{0};
    std::atomic<std::int64_t> text{0};
    // Why the command must end (MemoryShortage), set by the allocation
    // functions, which cannot raise, and read by check_memory_account.
    std::atomic<int> shortage{0};
};

/// What marked an account: its GMP and MPFR blocks passed its limit, or an
/// allocation failed (the process's address space is exhausted).
enum MemoryShortage : int {
    kNoShortage = 0,
    kLibraryPastLimit = 1,
    kAllocationFailed = 2,
    kListsPastLimit = 3,
    kExpressionsPastLimit = 4,
    kTextPastLimit = 5,
};

/// The limit of a command's account in bytes: max_virtual_memory_mb of
/// resource_limits(); when it is 0 (the default), 800 MB, or where the
/// process has an address-space limit (RLIMIT_AS) that leaves less, half of
/// the address space still free when the command starts (at least 16 MB).
std::uint64_t command_memory_limit();

/// The default limit for a process whose address-space limit leaves
/// `free_bytes` (UINT64_MAX: no limit).
std::uint64_t default_command_memory_limit(std::uint64_t free_bytes) noexcept;


/// The account the calling thread charges: the one armed by the command it
/// runs (or adopted from it), else one per thread with the same limit.
MemoryAccount& current_memory_account() noexcept;

/// True for the Error 300 a charge raises past its account's limit (its
/// message begins "memory limit of "): a limit of the command, never a failure
/// of one method that another could mend.
bool memory_limit_reached(const std::exception& e) noexcept;

/// A structure's charge to the calling thread's account (taken when the
/// charge is first set), released on destruction.
class MemoryCharge {
public:
    MemoryCharge() = default;
    ~MemoryCharge();
    /// A copied structure holds memory of its own: the copy charges as much
    /// to the calling thread's account (Error 300 past its limit).
    MemoryCharge(const MemoryCharge& other);
    MemoryCharge& operator=(const MemoryCharge& other);
    /// A moved structure takes its charge along.
    MemoryCharge(MemoryCharge&& other) noexcept;
    MemoryCharge& operator=(MemoryCharge&& other) noexcept;

    /// The charge becomes `bytes`; raises Error 300 "memory limit of <N> MB
    /// reached (<what>)" when a growth takes the account past its limit (the
    /// charge then stays as it was); a growth also raises the Error 300 of a
    /// marked account (check_memory_account). A shrink never raises.
    void set(std::uint64_t bytes, const char* what);
    std::uint64_t bytes() const noexcept { return bytes_; }

private:
    void release() noexcept;
    MemoryAccount* account_ = nullptr;
    std::uint64_t bytes_ = 0;
};

/// Text being written (the infix printer's, an answer handed to the host):
/// its bytes are counted with the account's GMP blocks, term lists and
/// expression nodes while the object lives. No account armed, no charge.
class TextCharge {
public:
    TextCharge() noexcept = default;
    ~TextCharge();
    TextCharge(const TextCharge&) = delete;
    TextCharge& operator=(const TextCharge&) = delete;

    /// The charge becomes `bytes`; a growth that takes the counted bytes past
    /// the limit raises Error 300 "memory limit of <N> MB reached (text)",
    /// as does an account marked before. A shrink never raises.
    void hold(std::uint64_t bytes);
    std::uint64_t bytes() const noexcept { return bytes_; }

private:
    MemoryAccount* account_ = nullptr;
    std::uint64_t bytes_ = 0;
};

/// A fresh account for the life of the object on the calling thread (the
/// entry frames arm one around every command); the previous one is restored
/// on destruction.
class CommandMemoryBudget {
public:
    CommandMemoryBudget();
    ~CommandMemoryBudget();
    CommandMemoryBudget(const CommandMemoryBudget&) = delete;
    CommandMemoryBudget& operator=(const CommandMemoryBudget&) = delete;

private:
    MemoryAccount account_;
    MemoryAccount* saved_;
};

/// Work handed to another thread charges the account of the thread that
/// handed it over (ThreadPool::submit carries it): `account` is armed on the
/// current thread for the life of the object.
class MemoryAccountAdoption {
public:
    explicit MemoryAccountAdoption(MemoryAccount* account) noexcept;
    ~MemoryAccountAdoption();
    MemoryAccountAdoption(const MemoryAccountAdoption&) = delete;
    MemoryAccountAdoption& operator=(const MemoryAccountAdoption&) = delete;

private:
    MemoryAccount* saved_;
};

namespace detail {
/// The account armed on the calling thread, null when none is.
MemoryAccount*& armed_memory_account() noexcept;
/// Charges `delta` bytes to the count `own` of the armed account (none when no
/// account is armed); when a growth takes the two counts (library and lists)
/// past its limit, the account is marked with `why` unless it is already.
/// Never raises.
void charge_counted_bytes(std::atomic<std::int64_t> MemoryAccount::*own, std::int64_t delta,
                          MemoryShortage why) noexcept;
/// Charges `delta` bytes of term-list blocks to the armed account: the above,
/// marked kListsPastLimit.
void charge_list_bytes(std::int64_t delta) noexcept;
/// Charges `delta` bytes of GMP's and MPFR's blocks (made or freed on the
/// calling thread) to the armed account, marked kLibraryPastLimit: gathered
/// per thread and passed on 64 KB at a time. Never raises.
void charge_library_bytes(std::int64_t delta) noexcept;
/// Passes the calling thread's gathered GMP and MPFR bytes on to the armed
/// account (none: dropped); the frames that arm an account call it first.
void flush_library_bytes() noexcept;
/// Charges `delta` bytes of expression nodes made (positive) or freed
/// (negative) on the calling thread: gathered per thread and passed on to the
/// armed account a quarter of a megabyte at a time, marked
/// kExpressionsPastLimit. True when the account is marked after a growth (the
/// caller then raises with check_memory_account). Never raises.
bool charge_expression_bytes(std::int64_t delta) noexcept;
/// The Error 300 of a marked account.
[[noreturn]] void raise_memory_shortage(const MemoryAccount& account);
}  // namespace detail

/// Raises Error 300 "memory limit of <N> MB reached (...)" when the account
/// armed on the calling thread has been marked; the entry frames and
/// check_wall_clock call it, so every loop that polls the clock ends there.
inline void check_memory_account() {
    const MemoryAccount* account = detail::armed_memory_account();
    if (account != nullptr && account->shortage.load(std::memory_order_relaxed) != kNoShortage)
        detail::raise_memory_shortage(*account);
}

}  // namespace orvanel
