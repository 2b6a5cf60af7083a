#pragma once
// Keeps exceptions from crossing into the host: every entry, operator handler
// and overload handler runs its body through guarded_entry (the commands of the
// binding units through run_entry, bindings/entry_frame.h).
#include <exception>
#include <string>

#include "hov.h"
#include "kernel/memory_budget.h"
#include "kernel/wall_clock.h"

namespace orvanel {

/// Names the command the calling thread runs, for the life of the object: the
/// name the caller typed and the name of the entry it runs, which differ for
/// the names that share an entry (gb and std run the groebner entry). Every
/// record of the command table starts its entry under one; the previous names
/// come back on destruction.
class CommandNameScope {
public:
    explicit CommandNameScope(const char* name, const char* entry = nullptr) noexcept;
    ~CommandNameScope();
    CommandNameScope(const CommandNameScope&) = delete;
    CommandNameScope& operator=(const CommandNameScope&) = delete;

private:
    const char* saved_name_;
    const char* saved_entry_;
};

/// The name of the calling thread's command as the caller typed it, or ""
/// outside one.
const char* current_command_name() noexcept;

/// The one form of a failure answer, "<command>: <reason>" (the host puts
/// "error: " before it), for a message of the calling thread's command: a
/// leading "error: " is dropped, a leading "<name>: " that names the command or
/// the entry it runs is replaced by the name the caller typed, and a message
/// without one gets it. Outside a command the message keeps its own name. An
/// argument the message quotes (a run without blanks, or a text in single
/// quotes) of more than 256 bytes shows its first 240 and "…", so that the
/// reason around it always shows. Kept in a per-thread buffer (cut at 4095
/// bytes); message must not point into it.
const char* command_failure_text(const char* message) noexcept;

/// command_failure_text of an exception that left a command: the wall-clock
/// limit gives "<command>: Error 304: <message>", the memory budget
/// "<command>: Error 300: memory limit of ...", an allocation that failed
/// (std::bad_alloc) "<command>: Error 300: out of memory", anything else its
/// what() (nesting past the parser's limit included).
const char* entry_failure_text(const std::exception& e) noexcept;
/// command_failure_text(what).
const char* entry_failure_text(const char* what) noexcept;

/// Throws std::invalid_argument "<command>: argument 1 must not be empty" or
/// "... does not read as an expression" unless text parses in the host's
/// context (a p-adic literal or field text counts as read, a matrix text when
/// its rows read as one list, an equation when both sides do); the limits of the
/// parser (Error 300) pass through as they are.
void require_expression_text(const char* command, const std::string& text);

/// Throws std::invalid_argument "<command>: argument 1 must be a number, not
/// NaN" when v is a numeric array holding a NaN.
void require_no_nan(const char* command, HostValue v);

/// Runs body(); an exception that leaves it is reported through hvErrMsgTxt
/// with entry_failure_text, after the exception is gone (the host's error call
/// need not return). The command's wall-clock limit is armed around body.
template <class Body>
void guarded_entry(Body&& body) noexcept {
    const char* failure = nullptr;
    try {
        const CommandWallClock clock;
        const CommandMemoryBudget memory;
        body();
        check_wall_clock_now();
    } catch (const std::exception& e) {
        failure = entry_failure_text(e);
    } catch (...) {
        failure = entry_failure_text("unknown exception");
    }
    if (failure != nullptr) hvErrMsgTxt(failure);
}

}  // namespace orvanel
