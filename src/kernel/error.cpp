#include "kernel/error.h"

#include <atomic>

#include "kernel/gmp_check.h"

namespace orvanel {

namespace {
// Set once a check came back clean; racing first constructions both run the
// check, which has no side effects.
std::atomic<bool> gmp_runtime_ok{false};

std::string checked_message(int& code, const std::string& message) {
    if (gmp_runtime_ok.load(std::memory_order_acquire)) return message;
    std::string report = check_gmp_runtime();
    if (report.empty()) {
        gmp_runtime_ok.store(true, std::memory_order_release);
        return message;
    }
    code = kErrGmpMismatch;
    std::string text = "GMP ABI/runtime mismatch detected: ";
    text.append(report);
    text.append("\nRecompile Orvanel with the GMP development headers matching the installed GMP "
                "library (libgmp-dev / gmp-devel).");
    return text;
}
}  // namespace

Error::Error(int code, const std::string& message, Span span)
    : std::runtime_error(checked_message(code, message)), code_(code), span_(span) {
    if (code_ == kErrGmpMismatch && !gmp_runtime_ok.load(std::memory_order_acquire)) span_ = Span{};
}

Error::~Error() = default;

void Error::add_context(std::string line) {
    context_.push_back(std::move(line));
    what_text_.clear();
}

const char* Error::what() const noexcept {
    if (context_.empty()) {
        if (!what_text_.empty()) return what_text_.c_str();
        return std::runtime_error::what();
    }
    if (what_text_.empty()) {
        try {
            std::string text = std::runtime_error::what();
            for (auto it = context_.rbegin(); it != context_.rend(); ++it) {
                text += "\n  at ";
                text += *it;
            }
            what_text_ = std::move(text);
        } catch (...) {
            return std::runtime_error::what();
        }
    }
    return what_text_.c_str();
}

namespace detail {
bool gmp_runtime_checked() noexcept { return gmp_runtime_ok.load(std::memory_order_acquire); }
}  // namespace detail

}  // namespace orvanel
