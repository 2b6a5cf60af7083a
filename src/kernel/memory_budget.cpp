#include "kernel/memory_budget.h"

#include <cstring>
#include <string>

#include "kernel/error.h"
#include "kernel/resource_limits.h"

namespace orvanel {

namespace {
constexpr std::uint64_t kDefaultCommandMemoryMb = 800;
}  // namespace

std::uint64_t command_memory_limit() {
    const std::uint64_t mb = resource_limits().max_virtual_memory_mb;
    return (mb == 0 ? kDefaultCommandMemoryMb : mb) << 20;
}

namespace detail {
MemoryAccount*& armed_memory_account() noexcept {
    thread_local MemoryAccount* armed = nullptr;
    return armed;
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
    const std::uint64_t growth = bytes - bytes_;
    const std::uint64_t after = account_->used.fetch_add(growth, std::memory_order_relaxed) + growth;
    if (after > account_->limit) {
        account_->used.fetch_sub(growth, std::memory_order_relaxed);
        throw Error(kErrLimit, "memory limit of " + std::to_string(account_->limit >> 20) + " MB reached (" +
                                   what + ")");
    }
    bytes_ = bytes;
}

CommandMemoryBudget::CommandMemoryBudget() : saved_(detail::armed_memory_account()) {
    account_.limit = command_memory_limit();
    // A command run inside another (a nested entry) charges the outer one.
    if (saved_ == nullptr) detail::armed_memory_account() = &account_;
}

CommandMemoryBudget::~CommandMemoryBudget() { detail::armed_memory_account() = saved_; }

MemoryAccountAdoption::MemoryAccountAdoption(MemoryAccount* account) noexcept
    : saved_(detail::armed_memory_account()) {
    detail::armed_memory_account() = account;
}

MemoryAccountAdoption::~MemoryAccountAdoption() { detail::armed_memory_account() = saved_; }

}  // namespace orvanel
