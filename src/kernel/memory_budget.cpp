#include "kernel/memory_budget.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "kernel/error.h"
#include "kernel/gmp_memory.h"
#include "kernel/resource_limits.h"

namespace orvanel {

namespace {
constexpr std::uint64_t kDefaultCommandMemoryMb = 800;
constexpr std::uint64_t kLeastDefaultMemoryMb = 16;

// The address space the process may still map under its limit (RLIMIT_AS),
// UINT64_MAX without one.
std::uint64_t free_address_space() noexcept {
    constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return none;
    // The first field of statm is the size of every mapping, in pages.
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return none;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return none;
    text[n] = '\0';
    const std::uint64_t pages = std::strtoull(text, nullptr, 10);
    const std::uint64_t mapped = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
    return cap > mapped ? cap - mapped : 0;
}
}  // namespace

std::uint64_t default_command_memory_limit(std::uint64_t free_bytes) noexcept {
    // The allocators' arenas, the threads' stacks and the memory no estimate
    // counts take address space beside what the budget counts: half of what
    // is free is left to them.
    const std::uint64_t half = free_bytes / 2;
    return std::clamp(half, kLeastDefaultMemoryMb << 20, kDefaultCommandMemoryMb << 20);
}

std::uint64_t command_memory_limit() {
    const std::uint64_t mb = resource_limits().max_virtual_memory_mb;
    if (mb != 0) return mb << 20;
    return default_command_memory_limit(free_address_space());
}

namespace detail {
MemoryAccount*& armed_memory_account() noexcept {
    thread_local MemoryAccount* armed = nullptr;
    return armed;
}

void charge_counted_bytes(std::atomic<std::int64_t> MemoryAccount::*own, std::int64_t delta,
                          MemoryShortage why) noexcept {
    MemoryAccount* account = armed_memory_account();
    if (account == nullptr) return;
    (account->*own).fetch_add(delta, std::memory_order_relaxed);
    if (delta <= 0 || account->limit == 0) return;
    const std::int64_t counted =
        account->library.load(std::memory_order_relaxed) + account->lists.load(std::memory_order_relaxed) +
        account->expressions.load(std::memory_order_relaxed) + account->text.load(std::memory_order_relaxed);
    if (counted > static_cast<std::int64_t>(account->limit) &&
        account->shortage.load(std::memory_order_relaxed) == kNoShortage)
        account->shortage.store(why, std::memory_order_relaxed);
}

void charge_list_bytes(std::int64_t delta) noexcept { charge_counted_bytes(&MemoryAccount::lists, delta, kListsPastLimit); }

namespace {
// GMP's and MPFR's bytes of the calling thread not yet passed on to the
// armed account: an integer operation allocates and frees small blocks by
// the thousand, and one shared count touched by each would cost more than
// the arithmetic. Passed on 64 KB at a time, and in full whenever the thread
// arms another account (the frames that do so flush first), so an account
// balances exactly once its frames are left.
thread_local std::int64_t t_library_pending = 0;
constexpr std::int64_t kLibraryBatch = std::int64_t{1} << 16;
}  // namespace

void charge_library_bytes(std::int64_t delta) noexcept {
    std::int64_t& pending = t_library_pending;
    pending += delta;
    if (pending < kLibraryBatch && pending > -kLibraryBatch) return;
    const std::int64_t passed = pending;
    pending = 0;
    charge_counted_bytes(&MemoryAccount::library, passed, kLibraryPastLimit);
}

void flush_library_bytes() noexcept {
    const std::int64_t passed = t_library_pending;
    if (passed == 0) return;
    t_library_pending = 0;
    charge_counted_bytes(&MemoryAccount::library, passed, kLibraryPastLimit);
}

namespace {
// Expression bytes of the calling thread not yet passed on, and the account
// they belong to (a change of account drops them: they were the old one's).
struct ExpressionTally {
    MemoryAccount* account;
    std::int64_t pending;
};
thread_local ExpressionTally t_expression_tally{nullptr, 0};
constexpr std::int64_t kExpressionBatch = std::int64_t{1} << 18;
}  // namespace

bool charge_expression_bytes(std::int64_t delta) noexcept {
    MemoryAccount* account = armed_memory_account();
    if (account == nullptr) return false;
    ExpressionTally& tally = t_expression_tally;
    if (tally.account != account) tally = ExpressionTally{account, 0};
    tally.pending += delta;
    if (tally.pending < kExpressionBatch && tally.pending > -kExpressionBatch) return false;
    const std::int64_t passed = tally.pending;
    tally.pending = 0;
    charge_counted_bytes(&MemoryAccount::expressions, passed, kExpressionsPastLimit);
    return passed > 0 && account->shortage.load(std::memory_order_relaxed) != kNoShortage;
}

void raise_memory_shortage(const MemoryAccount& account) {
    const int shortage = account.shortage.load(std::memory_order_relaxed);
    const char* what = shortage == kAllocationFailed      ? "the address space of the process is exhausted"
                       : shortage == kListsPastLimit       ? "polynomial terms"
                       : shortage == kExpressionsPastLimit ? "expressions"
                       : shortage == kTextPastLimit        ? "text"
                                                           : "integers and floats";
    throw Error(kErrLimit, "memory limit of " + std::to_string(account.limit >> 20) + " MB reached (" + what + ")");
}
}  // namespace detail

MemoryAccount& current_memory_account() noexcept {
    if (MemoryAccount* armed = detail::armed_memory_account()) return *armed;
    thread_local MemoryAccount own;
    return own;
}

bool memory_limit_reached(const std::exception& e) noexcept {
    const auto* error = dynamic_cast<const Error*>(&e);
    return error != nullptr && error->code() == kErrLimit && std::strncmp(error->what(), "memory limit of ", 16) == 0;
}

MemoryCharge::~MemoryCharge() { release(); }

MemoryCharge::MemoryCharge(const MemoryCharge& other) {
    if (other.bytes_ != 0) set(other.bytes_, "a copy");
}

MemoryCharge& MemoryCharge::operator=(const MemoryCharge& other) {
    if (this != &other) set(other.bytes_, "a copy");
    return *this;
}

MemoryCharge::MemoryCharge(MemoryCharge&& other) noexcept : account_(other.account_), bytes_(other.bytes_) {
    other.account_ = nullptr;
    other.bytes_ = 0;
}

MemoryCharge& MemoryCharge::operator=(MemoryCharge&& other) noexcept {
    if (this != &other) {
        release();
        account_ = other.account_;
        bytes_ = other.bytes_;
        other.account_ = nullptr;
        other.bytes_ = 0;
    }
    return *this;
}

void MemoryCharge::release() noexcept {
    if (account_ != nullptr) account_->used.fetch_sub(bytes_, std::memory_order_relaxed);
    account_ = nullptr;
    bytes_ = 0;
}

void MemoryCharge::set(std::uint64_t bytes, const char* what) {
    if (account_ == nullptr) {
        account_ = &current_memory_account();
        if (account_->limit == 0) account_->limit = command_memory_limit();
    }
    if (bytes <= bytes_) {
        account_->used.fetch_sub(bytes_ - bytes, std::memory_order_relaxed);
        bytes_ = bytes;
        return;
    }
    // A growth is where a command whose integers have passed the limit ends
    // (a shrink never raises).
    check_memory_account();
    const std::uint64_t growth = bytes - bytes_;
    const std::uint64_t after = account_->used.fetch_add(growth, std::memory_order_relaxed) + growth;
    if (after > account_->limit) {
        account_->used.fetch_sub(growth, std::memory_order_relaxed);
        throw Error(kErrLimit, "memory limit of " + std::to_string(account_->limit >> 20) + " MB reached (" +
                                   what + ")");
    }
    bytes_ = bytes;
}

TextCharge::~TextCharge() {
    if (account_ != nullptr) account_->text.fetch_sub(static_cast<std::int64_t>(bytes_), std::memory_order_relaxed);
}

void TextCharge::hold(std::uint64_t bytes) {
    if (account_ == nullptr) {
        account_ = detail::armed_memory_account();
        if (account_ == nullptr) return;
    }
    const auto delta = static_cast<std::int64_t>(bytes) - static_cast<std::int64_t>(bytes_);
    bytes_ = bytes;
    detail::charge_counted_bytes(&MemoryAccount::text, delta, kTextPastLimit);
    if (delta > 0) check_memory_account();
}

CommandMemoryBudget::CommandMemoryBudget() : saved_(detail::armed_memory_account()) {
    // A command run inside another (a nested entry) charges the outer one.
    if (saved_ != nullptr) return;
    // The reserve a failed allocation gave back is taken again first, so
    // that the limit reckons with it.
    renew_memory_reserve();
    account_.limit = command_memory_limit();
    detail::flush_library_bytes();
    detail::armed_memory_account() = &account_;
    detail::t_expression_tally = detail::ExpressionTally{&account_, 0};
}

CommandMemoryBudget::~CommandMemoryBudget() {
    detail::flush_library_bytes();
    detail::armed_memory_account() = saved_;
}

MemoryAccountAdoption::MemoryAccountAdoption(MemoryAccount* account) noexcept
    : saved_(detail::armed_memory_account()) {
    detail::flush_library_bytes();
    detail::armed_memory_account() = account;
}

MemoryAccountAdoption::~MemoryAccountAdoption() {
    detail::flush_library_bytes();
    detail::armed_memory_account() = saved_;
}

}  // namespace orvanel
