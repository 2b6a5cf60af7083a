#include "host/entry_guard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/padic_text.h"
#include "host/unit_context.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"

namespace orvanel {

namespace {

thread_local char t_failure[4096];
thread_local const char* t_command = nullptr;
thread_local const char* t_entry = nullptr;

/// True when text starts with name and ": ".
bool named_by(std::string_view text, const char* name) noexcept {
    const std::string_view n = name != nullptr ? name : "";
    return !n.empty() && text.size() > n.size() + 1 && text.starts_with(n) && text.compare(n.size(), 2, ": ") == 0;
}

// A quoted argument (a run without blanks, or a text in single quotes) longer
// than kLongQuote bytes is shown by its first kQuoteShown bytes and "…", so that
// the reason after it is never cut off with the message.
constexpr std::size_t kLongQuote = 256;
constexpr std::size_t kQuoteShown = 240;
constexpr std::string_view kEllipsis = "…";

bool message_blank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/// The first kQuoteShown bytes of run, not ending inside a UTF-8 sequence.
std::string_view quote_shown_part(std::string_view run) noexcept {
    std::size_t n = kQuoteShown;
    while (n > 0 && (static_cast<unsigned char>(run[n]) & 0xC0) == 0x80) --n;
    return run.substr(0, n);
}

/// Appends text to out (capacity cap, used so far: used), as much as fits.
void append_within(char* out, std::size_t cap, std::size_t& used, std::string_view text) noexcept {
    const std::size_t n = std::min(text.size(), cap - 1 - used);
    std::memcpy(out + used, text.data(), n);
    used += n;
}

/// End of the text in single quotes that opens at m[i] (a quote at the start or
/// after a blank, '(' or ','; its closing quote followed by the end, a blank or
/// punctuation), else npos. An apostrophe inside a word opens nothing.
std::size_t quote_end_at(std::string_view m, std::size_t i) noexcept {
    if (m[i] != '\'' || (i > 0 && !message_blank(m[i - 1]) && m[i - 1] != '(' && m[i - 1] != ',')) return std::string_view::npos;
    for (std::size_t j = i + 1; j < m.size(); ++j) {
        if (m[j] != '\'') continue;
        if (j + 1 == m.size() || message_blank(m[j + 1]) || std::strchr(",.;:)", m[j + 1]) != nullptr) return j;
    }
    return std::string_view::npos;
}

/// m copied to out (NUL-terminated, at most cap - 1 bytes) with each long
/// quoted argument cut.
void copy_with_long_quotes_cut(std::string_view m, char* out, std::size_t cap, std::size_t used) noexcept {
    for (std::size_t i = 0; i < m.size() && used + 1 < cap;) {
        if (const std::size_t close = quote_end_at(m, i); close != std::string_view::npos) {
            const std::string_view inner = m.substr(i + 1, close - i - 1);
            if (inner.size() > kLongQuote) {
                append_within(out, cap, used, "'");
                append_within(out, cap, used, quote_shown_part(inner));
                append_within(out, cap, used, kEllipsis);
                append_within(out, cap, used, "'");
                i = close + 1;
                continue;
            }
        }
        if (message_blank(m[i])) {
            append_within(out, cap, used, m.substr(i, 1));
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < m.size() && !message_blank(m[end])) ++end;
        // The run's opening quotes and brackets and its closing punctuation stay.
        const std::string_view run = m.substr(i, end - i);
        std::size_t first = 0, last = run.size();
        while (first < last && std::strchr("'\"([", run[first]) != nullptr) ++first;
        while (last > first && std::strchr("'\")],.;:", run[last - 1]) != nullptr) --last;
        if (last - first > kLongQuote) {
            append_within(out, cap, used, run.substr(0, first));
            append_within(out, cap, used, quote_shown_part(run.substr(first, last - first)));
            append_within(out, cap, used, kEllipsis);
            append_within(out, cap, used, run.substr(last));
        } else {
            append_within(out, cap, used, run);
        }
        i = end;
    }
    out[used] = '\0';
}

/// The messages of the exact-power limits and of a vector literal past the
/// arity bound in the caller's words (the engine's name the routine or the
/// function that met them), wherever they stand in m; m itself when it holds
/// none of them or the new text cannot be built.
std::string_view in_user_words(std::string_view m, std::string& buffer) noexcept {
    constexpr std::string_view bits = "rational_pow would produce result exceeding 1 million bits";
    constexpr std::string_view exponent = "rational_pow exponent ";
    constexpr std::string_view maximum = " exceeds maximum ";
    // Vector takes any number of elements up to the arity bound, so this is the
    // only way its arity fails.
    constexpr std::string_view vector = "unknown function or invalid arity: Vector";
    try {
        if (const std::size_t at = m.find(bits); at != std::string_view::npos) {
            buffer.assign(m.substr(0, at));
            buffer.append("an exact power would exceed the limit of 1 million bits").append(m.substr(at + bits.size()));
            return buffer;
        }
        if (const std::size_t at = m.find(vector);
            at != std::string_view::npos &&
            (at + vector.size() == m.size() || !std::isalnum(static_cast<unsigned char>(m[at + vector.size()])))) {
            buffer.assign(m.substr(0, at));
            buffer.append("a vector or matrix written as an expression holds at most 64 elements")
                .append(m.substr(at + vector.size()));
            return buffer;
        }
        const std::size_t at = m.find(exponent);
        if (at == std::string_view::npos) return m;
        const std::size_t digits = at + exponent.size();
        const std::size_t end = m.find(' ', digits);
        if (end == std::string_view::npos || m.compare(end, maximum.size(), maximum) != 0) return m;
        buffer.assign(m.substr(0, at));
        buffer.append("the exponent ").append(m.substr(digits, end - digits));
        buffer.append(" of an exact power exceeds the limit of ").append(m.substr(end + maximum.size()));
        return buffer;
    } catch (...) {
        return m;
    }
}

}  // namespace

CommandNameScope::CommandNameScope(const char* name, const char* entry) noexcept
    : saved_name_(t_command), saved_entry_(t_entry) {
    t_command = name;
    t_entry = entry != nullptr ? entry : name;
}

CommandNameScope::~CommandNameScope() {
    t_command = saved_name_;
    t_entry = saved_entry_;
}

const char* current_command_name() noexcept { return t_command != nullptr ? t_command : ""; }

const char* command_failure_text(const char* message) noexcept {
    std::string words;
    std::string_view m = in_user_words(message != nullptr ? message : "", words);
    const char* command = current_command_name();
    if (*command != '\0') {
        if (m.starts_with("error: ")) m.remove_prefix(7);
        for (const char* own : {command, t_entry}) {
            if (named_by(m, own)) {
                m.remove_prefix(std::strlen(own) + 2);
                break;
            }
        }
    }
    std::size_t used = 0;
    append_within(t_failure, sizeof t_failure, used, command);
    if (*command != '\0') append_within(t_failure, sizeof t_failure, used, ": ");
    copy_with_long_quotes_cut(m, t_failure, sizeof t_failure, used);
    return t_failure;
}

const char* entry_failure_text(const char* what) noexcept { return command_failure_text(what); }

const char* entry_failure_text(const std::exception& e) noexcept {
    const auto* error = dynamic_cast<const Error*>(&e);
    // The time limit's and the memory budget's own texts never start with a name, nor does an
    // allocation that failed: the code goes before them.
    const bool exhausted = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
    const bool wall_clock = error != nullptr && error->code() == kErrWallClock;
    const bool memory = memory_limit_reached(e);
    if (wall_clock || memory || exhausted) {
        const char* command = current_command_name();
        std::snprintf(t_failure, sizeof t_failure, "%s%sError %d: %s", command, *command != '\0' ? ": " : "",
                      wall_clock ? 304 : 300, exhausted ? "out of memory" : e.what());
        return t_failure;
    }
    return command_failure_text(e.what());
}

void require_no_nan(const char* command, HostValue v) {
    const double* x = v != nullptr && !hvIsChar(v) ? hvGetDoublesRO(v) : nullptr;
    if (x == nullptr) return;
    const std::size_t n = hvGetNumberOfElements(v);
    for (std::size_t i = 0; i < n; ++i) {
        if (std::isnan(x[i])) throw std::invalid_argument(std::string(command) + ": argument 1 must be a number, not NaN");
    }
}

void require_expression_text(const char* command, const std::string& text) {
    if (text.find_first_not_of(" \t") == std::string::npos) {
        throw std::invalid_argument(std::string(command) + ": argument 1 must not be empty");
    }
    std::string prime, precision;
    if (is_padic_literal(text) || parse_padic_field(text, prime, precision)) return;
    // A matrix text [1, 2; 3, 4] reads when its rows read as one list; an
    // equation when both sides of its "=" (or "==") read.
    std::string list = text;
    for (char& c : list) {
        if (c == ';') c = ',';
    }
    const std::size_t eq = list.find('=');
    const std::size_t rhs = eq != std::string::npos && eq + 1 < list.size() && list[eq + 1] == '=' ? eq + 2 : eq + 1;
    try {
        if (eq == std::string::npos) {
            (void)unit_context().parse(list);
        } else {
            (void)unit_context().parse(list.substr(0, eq));
            (void)unit_context().parse(list.substr(rhs));
        }
    } catch (const Error& e) {
        if (e.code() == kErrLimit || e.code() == kErrWallClock) throw;
        throw std::invalid_argument(std::string(command) + ": argument 1 does not read as an expression: " + e.what());
    }
}

}  // namespace orvanel
