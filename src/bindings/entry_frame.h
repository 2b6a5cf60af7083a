#pragma once
// The frame every command entry of the two binding units runs in. An entry's
// body reads its inputs and computes an EntryAnswer while everything it owns is
// in scope; the frame releases all of it and only then talks to the host
// (stores the result, declines the call, or reports an error), because the
// host's error call need not return. No exception leaves the frame.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "hov.h"

namespace orvanel {

/// Raised by a text routine whose engine is not part of this build; the frame
/// answers "<command>: not available in this build" through hvErrMsgTxt.
struct CommandNotAvailable {
    const char* command;
};
[[noreturn]] void not_available(const char* command);

/// True for the exceptions that end the whole command instead of giving its
/// failure answer: the wall-clock limit (Error 304), nesting too deep for the
/// parser or the stack (Error 300 "expression nesting ..."), the command's
/// memory budget (Error 300 "memory limit of ...") and memory exhaustion. The frame reports them through the host's error call.
bool ends_command(const std::exception& e) noexcept;

/// True for the failures that a reader of an argument passes on instead of
/// refusing the argument as unreadable: those of ends_command, and a size limit
/// (Error 300) met while reading, which is the argument's reason, not that it
/// is no integer or no polynomial.
bool keeps_its_reason(const std::exception& e) noexcept;

/// body() of a text routine, or fallback when it raises a standard exception
/// (CommandNotAvailable and the exceptions of ends_command pass on to the entry).
template <class Body>
std::string text_or(const std::string& fallback, Body&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        if (ends_command(e)) throw;
        return fallback;
    }
}

/// "<command>: <reason>" of a failure's message: a leading "error: " dropped,
/// the command's own prefix written once, and the name of an engine routine
/// that leads the message ("class_number: ...") dropped.
std::string command_reason(const char* command, std::string message);

/// Raises Error 300 with command_reason(command, message): a size limit met by a
/// text routine, which the command gives as its refusal.
[[noreturn]] void refuse_past_limit(const char* command, const char* message);

/// body() of a text routine, or fallback when it raises a standard exception,
/// except that a size limit (Error 300) is the command's refusal with that limit
/// as its reason (refuse_past_limit), and the exceptions of ends_command pass on.
template <class Body>
std::string text_or_limit(const char* command, const std::string& fallback, Body&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        if (ends_command(e)) throw;
        if (keeps_its_reason(e)) refuse_past_limit(command, e.what());
        return fallback;
    }
}

/// What an entry hands back to the host.
struct EntryAnswer {
    enum class Kind : std::uint8_t { Sym, HostString, DoubleScalar, DoubleMatrix, Message, Decline };
    Kind kind = Kind::Decline;
    std::string text;                     // Sym and HostString: the value; Message: a built message
    const char* fixed_message = nullptr;  // Message: a static text (usage messages), used when set
    double number = 0;                    // DoubleScalar
    std::size_t rows = 0, cols = 0;       // DoubleMatrix: rows x cols, numbers column by column
    std::vector<double> numbers;

    /// A new `sym` value holding text.
    static EntryAnswer sym(std::string text);
    /// A host character value holding text.
    static EntryAnswer host_string(std::string text);
    static EntryAnswer scalar(double x);
    /// rows x cols numbers, column by column (numbers.size() must be rows * cols).
    static EntryAnswer matrix(std::size_t rows, std::size_t cols, std::vector<double> numbers);
    /// hvErrMsgTxt with a static text (a usage message); nothing is stored.
    static EntryAnswer usage(const char* message);
    /// hvErrMsgTxt with a built text; nothing is stored.
    static EntryAnswer error(std::string message);
    /// hvReturnOverloadFailure: the entry does not take these inputs.
    static EntryAnswer decline();
};

/// Runs body(state) and acts on its answer. CommandNotAvailable gives
/// "<command>: not available in this build", any other exception the text of
/// entry_failure_text (host/entry_guard.h: "<command>: Error 304: ..." for the
/// time limit), all through hvErrMsgTxt, after the answer and the exception are
/// gone. Every message, usage messages and built ones included, takes the one
/// form of command_failure_text: "<command>: <reason>" with the name the
/// caller typed (messages are cut at 4095 bytes; the host puts "error: "
/// before them).
void run_entry(HostValue* outputs, EntryAnswer (*body)(const void* state), const void* state) noexcept;

/// The same for a callable returning EntryAnswer.
template <class Body>
void run_entry(HostValue* outputs, const Body& body) noexcept {
    run_entry(
        outputs, [](const void* s) { return (*static_cast<const Body*>(s))(); }, &body);
}

/// The inputs of one call, read without bounds surprises.
class EntryInputs {
public:
    EntryInputs(std::int32_t count, const HostValue* values) noexcept
        : count_(count < 0 || values == nullptr ? 0 : count), values_(values) {}
    std::int32_t count() const noexcept { return count_; }
    /// Input i, or null past the last one.
    HostValue operator[](std::int32_t i) const noexcept { return i >= 0 && i < count_ ? values_[i] : nullptr; }
    /// True when input i is a numeric array with data.
    bool is_numeric(std::int32_t i) const;
    /// First number of input i truncated towards zero and saturated to 32 bits
    /// (NaN reads 0); fallback when input i is not numeric.
    std::int32_t leading_int(std::int32_t i, std::int32_t fallback) const;

private:
    std::int32_t count_;
    const HostValue* values_;
};

}  // namespace orvanel
