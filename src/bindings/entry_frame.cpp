#include "bindings/entry_frame.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include "host/entry_guard.h"
#include "host/host_value.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// Message handed to hvErrMsgTxt once the entry's own values are gone.
thread_local char t_message[4096];

const char* keep_message(const char* a, const char* b) noexcept {
    std::snprintf(t_message, sizeof t_message, "%s%s", a, b);
    return t_message;
}

}  // namespace

void not_available(const char* command) { throw CommandNotAvailable{command}; }

bool ends_command(const std::exception& e) noexcept {
    if (const auto* error = dynamic_cast<const Error*>(&e)) {
        if (error->code() == kErrWallClock) return true;
        // Nesting past the parser's limit or the stack's room (Error 300 "expression nesting ..."),
        // and the command's memory budget (Error 300 "memory limit of ...").
        return (error->code() == kErrLimit && std::strncmp(error->what(), "expression nesting", 18) == 0) ||
               memory_limit_reached(e);
    }
    return dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
}

bool keeps_its_reason(const std::exception& e) noexcept {
    if (ends_command(e)) return true;
    const auto* error = dynamic_cast<const Error*>(&e);
    return error != nullptr && error->code() == kErrLimit;
}

namespace {

/// Length of a leading "name: " where name is an engine routine's name (lower
/// case words joined by underscores, such as "class_number"), else 0.
std::size_t routine_prefix_length(const std::string& message) {
    std::size_t i = 0;
    bool underscore = false;
    while (i < message.size() && ((message[i] >= 'a' && message[i] <= 'z') || (message[i] >= '0' && message[i] <= '9') ||
                                  message[i] == '_')) {
        underscore = underscore || message[i] == '_';
        ++i;
    }
    const bool named = i > 0 && underscore && message[0] >= 'a' && message[0] <= 'z';
    return named && message.compare(i, 2, ": ") == 0 ? i + 2 : 0;
}

}  // namespace

std::string command_reason(const char* command, std::string message) {
    if (message.rfind("error: ", 0) == 0) message.erase(0, 7);
    // The engine's trace lines ("\n  at ...") are for its developers.
    message = message.substr(0, message.find("\n  at "));
    const std::string own = std::string(command) + ": ";
    if (message.rfind(own, 0) == 0) message.erase(0, own.size());
    // The reason speaks for the command: the engine routine that raised it is
    // no name the caller knows.
    while (const std::size_t n = routine_prefix_length(message)) message.erase(0, n);
    return own + message;
}

void refuse_past_limit(const char* command, const char* message) {
    throw Error(kErrLimit, command_reason(command, message));
}

EntryAnswer EntryAnswer::sym(std::string text) {
    EntryAnswer a;
    a.kind = Kind::Sym;
    a.text = std::move(text);
    return a;
}

EntryAnswer EntryAnswer::host_string(std::string text) {
    EntryAnswer a;
    a.kind = Kind::HostString;
    a.text = std::move(text);
    return a;
}

EntryAnswer EntryAnswer::scalar(double x) {
    EntryAnswer a;
    a.kind = Kind::DoubleScalar;
    a.number = x;
    return a;
}

EntryAnswer EntryAnswer::matrix(std::size_t rows, std::size_t cols, std::vector<double> numbers) {
    EntryAnswer a;
    a.kind = Kind::DoubleMatrix;
    a.rows = rows;
    a.cols = cols;
    a.numbers = std::move(numbers);
    return a;
}

EntryAnswer EntryAnswer::usage(const char* message) {
    EntryAnswer a;
    a.kind = Kind::Message;
    a.fixed_message = message;
    return a;
}

EntryAnswer EntryAnswer::error(std::string message) {
    EntryAnswer a;
    a.kind = Kind::Message;
    a.text = std::move(message);
    return a;
}

EntryAnswer EntryAnswer::decline() { return EntryAnswer{}; }

void run_entry(HostValue* outputs, EntryAnswer (*body)(const void*), const void* state) noexcept {
    const char* message = nullptr;
    bool decline = false;
    try {
        const CommandWallClock clock;
        const CommandMemoryBudget memory;
        EntryAnswer a = body(state);
        // An engine that met the limit and gave its failure answer instead: the limit is the answer.
        check_wall_clock_now();
        // The answer's text, and the copy of it the host takes to show it, count against the
        // command's memory with the expressions it still holds.
        TextCharge answer;
        if (a.kind == EntryAnswer::Kind::Sym || a.kind == EntryAnswer::Kind::HostString)
            answer.hold(2 * static_cast<std::uint64_t>(a.text.size()));
        switch (a.kind) {
            case EntryAnswer::Kind::Sym:
                outputs[0] = make_handle(std::move(a.text));
                break;
            case EntryAnswer::Kind::HostString:
                outputs[0] = make_host_string(a.text);
                break;
            case EntryAnswer::Kind::DoubleScalar:
                outputs[0] = hvCreateDoubleScalar(a.number);
                break;
            case EntryAnswer::Kind::DoubleMatrix: {
                HostValue v = hvCreateDoubleMatrix(a.rows, a.cols);
                double* data = v != nullptr ? hvGetDoublesRW(v) : nullptr;
                // A matrix the host could not give storage for is a failure,
                // never an unfilled answer.
                if (v == nullptr || (data == nullptr && !a.numbers.empty()) ||
                    a.numbers.size() != a.rows * a.cols) {
                    message = command_failure_text("the result matrix could not be allocated");
                    break;
                }
                for (std::size_t i = 0; i < a.numbers.size(); ++i) data[i] = a.numbers[i];
                outputs[0] = v;
                break;
            }
            case EntryAnswer::Kind::Message:
                message = command_failure_text(a.fixed_message != nullptr ? a.fixed_message : a.text.c_str());
                break;
            case EntryAnswer::Kind::Decline:
                decline = true;
                break;
        }
    } catch (const CommandNotAvailable& n) {
        message = command_failure_text(keep_message(n.command, ": not available in this build"));
    } catch (const std::exception& e) {
        // The host labels every message "error: "; every failure names the
        // command the caller typed, whoever raised it.
        message = entry_failure_text(e);
    } catch (...) {
        message = command_failure_text("unknown exception");
    }
    // Nothing the entry owned is alive past this point.
    if (decline) {
        hvReturnOverloadFailure();
    } else if (message != nullptr) {
        hvErrMsgTxt(message);
    }
}

bool EntryInputs::is_numeric(std::int32_t i) const {
    HostValue v = (*this)[i];
    return v != nullptr && hvGetDoublesRO(v) != nullptr;
}

std::int32_t EntryInputs::leading_int(std::int32_t i, std::int32_t fallback) const {
    if (!is_numeric(i)) return fallback;
    const double x = hvGetDoublesRO((*this)[i])[0];
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

}  // namespace orvanel
