#pragma once
// The memory budget of one command: the large structures of the algebraic
// engines (the matrices, monomial tables, stored modular images and
// Chinese-remainder lifts of the Gröbner-basis methods) charge an estimate of
// the bytes they hold to the account of the command that runs them, and a
// charge that takes the account past its limit raises Error 300. The
// estimate is the structures' own arithmetic (elements times their size), not
// a count of the allocator, so the plug-in never touches the host's
// allocation. The limit is ORVANEL_MAX_VIRTUAL_MEMORY_MB (default 800 MB, so
// that with the rest of the process a command stays under 1 GB).
#include <atomic>
#include <cstdint>
#include <exception>

namespace orvanel {

/// Bytes charged by the structures of one command, and its limit.
struct MemoryAccount {
    std::atomic<std::uint64_t> used{0};
    std::uint64_t limit = 0;  // bytes
};

/// The limit of a command's account in bytes: max_virtual_memory_mb of
/// resource_limits(), 800 MB when it is 0 (the default).
std::uint64_t command_memory_limit();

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
    /// charge then stays as it was).
    void set(std::uint64_t bytes, const char* what);
    std::uint64_t bytes() const noexcept { return bytes_; }

private:
    void release() noexcept;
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
}  // namespace detail

}  // namespace orvanel
