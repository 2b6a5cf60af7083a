#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/span.h"

namespace orvanel {

/// Error codes used by every subsystem; no other value is ever raised.
enum ErrorCode : int {
    kErrInvalidArgument = 100,
    kErrParse = 101,
    kErrIncompatible = 102,
    kErrDomain = 200,
    kErrDivisionByZero = 201,
    kErrLimit = 300,
    kErrCoefficientExplosion = 303,
    kErrWallClock = 304,
    kErrUnsupported = 400,
    kErrGmpMismatch = 501,
};

/// The engine's one exception type. what() is the message followed by one
/// "\n  at <line>" per context line, last line first.
/// The first construction in the process runs check_gmp_runtime(); a
/// mismatched GMP turns every construction into an Error 501 instead.
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message, Span span = {});
    Error(const Error&) = default;
    Error& operator=(const Error&) = default;
    ~Error() override;

    const char* what() const noexcept override;
    int code() const noexcept { return code_; }
    const Span& span() const noexcept { return span_; }

    /// Context lines, innermost first; shown last-first by what().
    std::vector<std::string>& context() noexcept { return context_; }
    const std::vector<std::string>& context() const noexcept { return context_; }
    void add_context(std::string line);

private:
    int code_;
    Span span_;
    std::vector<std::string> context_;
    mutable std::string what_text_;
};

namespace detail {
/// True once the GMP runtime check has come back clean in this process.
bool gmp_runtime_checked() noexcept;
}  // namespace detail

}  // namespace orvanel
