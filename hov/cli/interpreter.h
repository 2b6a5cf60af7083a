#pragma once
// Statement interpreter of the command-line host: literals, variables,
// assignment, calls, operators and concatenation, dispatched to what the
// loaded plug-in registered.
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hov_host.h"

namespace hovcli {

/// A failure of one statement; what() is the message shown after "error: ".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Node;

/// The command records of the plug-in, by stored name ("orvanel::sym").
using CommandTable = std::unordered_map<std::string, hvEntryFunc>;

/// What an expression evaluates to: a value it owns, or a variable's value it
/// only reads (copied only when kept).
class Held {
public:
    Held() = default;
    Held(hov::Value v) noexcept : owned_(std::move(v)) {}  // NOLINT: a new value is held
    static Held borrow(HostValue v) noexcept {
        Held h;
        h.borrowed_ = v;
        return h;
    }
    HostValue get() const noexcept { return owned_ ? owned_.get() : borrowed_; }
    explicit operator bool() const noexcept { return get() != nullptr; }
    /// The value to keep: the owned one, or a copy of the one read.
    hov::Value take() { return owned_ ? std::move(owned_) : hov::copy(borrowed_); }

private:
    hov::Value owned_;
    HostValue borrowed_ = nullptr;
};

class Interpreter {
public:
    explicit Interpreter(CommandTable table);
    ~Interpreter();

    /// Runs the statements of text in order, printing results to out. The first
    /// failing statement ends the run: its message goes to err after "error: "
    /// and the result is false.
    bool run(const std::string& text, std::ostream& out, std::ostream& err);

private:
    Held eval(const Node& n, int32_t want);
    Held eval_call(const Node& n, int32_t want);
    Held eval_binary(const std::string& op, Held a, Held b);
    Held eval_unary(const std::string& op, Held a);
    Held eval_matrix(const Node& n);
    Held concat(int32_t operator_id, std::vector<Held> parts);
    hov::Value invoke(hvEntryFunc entry, std::string_view what, int32_t want, const Held* args,
                      std::size_t count, bool* declined);
    /// The record a call or bare name reaches, or null.
    hvEntryFunc command(const Node& n) const;

    CommandTable table_;
    std::unordered_map<std::string_view, hvEntryFunc> commands_;  // by name without "orvanel::"
    std::unordered_map<std::string, hov::Value> variables_;
    std::ostream* out_ = nullptr;  // of the running text
    bool unflushed_ = false;       // out_ holds printed results not yet flushed
};

}  // namespace hovcli
