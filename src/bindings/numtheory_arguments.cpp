/*
 * Turns argument text into integers, refusing bad input with an Error that names the command.
 * Single arguments go through nt_integer, and the bounded readers then compare the
 * arbitrary-precision value with their limits before narrowing it to a machine word. Lists are
 * split at commas and read piece by piece with a different reader, read_list_integer.
 */
#include "bindings/numtheory_arguments.h"

#include <exception>

#include "bindings/entry_frame.h"
#include "host/integer_text.h"
#include "kernel/error.h"
#include "kernel/integer_literal.h"

namespace orvanel {

mpz_class nt_integer(const std::string& text, const char* who) {
    mpz_class v;
    bool ok = false;
    try {
        ok = integer_from_text(text, v);
    } catch (const std::exception& e) {
        // Exceptions that keeps_its_reason picks out pass through unchanged; other standard
        // exceptions are reported below as text that is not an integer.
        if (keeps_its_reason(e)) throw;
        ok = false;
    }
    if (!ok) throw Error(kErrInvalidArgument, std::string(who) + ": " + text + " is not an integer");
    return v;
}

mpz_class nt_integer_at_least(const std::string& text, long least, const char* who, const char* name) {
    mpz_class v = nt_integer(text, who);
    if (cmp(v, least) < 0)
        throw Error(kErrInvalidArgument, std::string(who) + ": " + name + " must be at least " + std::to_string(least));
    return v;
}

namespace {

/// v within [least, most]: Error 100 below, Error 300 above.
void require_within(const mpz_class& v, const std::string& least, const std::string& most, const char* who,
                    const char* name) {
    // Bounds arrive as decimal text because mpz_class has no portable constructor from 64-bit
    // integers where long is 32 bits; the same text completes the message.
    if (v < mpz_class(least))
        throw Error(kErrInvalidArgument, std::string(who) + ": " + name + " must be at least " + least);
    if (v > mpz_class(most)) throw Error(kErrLimit, std::string(who) + ": " + name + " above " + most);
}

}  // namespace

// Keep least at zero or more: stoull accepts a minus sign and would turn "-1" into 2^64 - 1.
std::uint64_t nt_bounded(const std::string& text, long least, std::uint64_t most, const char* who,
                         const char* name) {
    const mpz_class v = nt_integer(text, who);
    require_within(v, std::to_string(least), std::to_string(most), who, name);
    // Within [least, most]: the decimal text converts without loss on any word size.
    return std::stoull(v.get_str());
}

std::int64_t bounded_integer(const std::string& text, std::int64_t least, std::int64_t most, const char* who,
                             const char* name) {
    const mpz_class v = nt_integer(text, who);
    require_within(v, std::to_string(least), std::to_string(most), who, name);
    return std::stoll(v.get_str());
}

std::vector<std::int64_t> bounded_integer_list(const std::string& text, std::int64_t least, std::int64_t most,
                                               const char* who, const char* name) {
    std::vector<std::int64_t> out;
    // The whole list is parsed before the first range check, so with most = 100 the text "500, x"
    // is refused for x, not for 500.
    for (const mpz_class& v : nt_integer_list(text, who)) {
        require_within(v, std::to_string(least), std::to_string(most), who, name);
        out.push_back(std::stoll(v.get_str()));
    }
    return out;
}

std::string nt_list_text(const std::vector<mpz_class>& values) {
    std::string s = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) s += ", ";
        s += values[i].get_str();
    }
    return s + "]";
}

std::vector<mpz_class> nt_integer_list(const std::string& text, const char* who) {
    auto trim = [](std::string s) {
        const auto b = s.find_first_not_of(" \t");
        if (b == std::string::npos) return std::string();
        const auto e = s.find_last_not_of(" \t");
        return s.substr(b, e - b + 1);
    };
    std::string body = trim(text);
    // Each bracket is optional by itself, and the pieces are trimmed later, so blanks just inside
    // the brackets do no harm.
    if (!body.empty() && body.front() == '[') body.erase(0, 1);
    if (!body.empty() && body.back() == ']') body.pop_back();
    std::vector<mpz_class> out;
    std::size_t start = 0;
    // With <= an empty body still gets one pass, whose empty piece is skipped. "1,,2" yields
    // pieces at 0, 2 and 3, then start becomes 5, past the size of 4, and the loop ends.
    while (start <= body.size()) {
        std::size_t comma = body.find(',', start);
        if (comma == std::string::npos) comma = body.size();
        const std::string piece = trim(body.substr(start, comma - start));
        // Must advance before the continue below, or an empty piece would repeat forever.
        start = comma + 1;
        if (piece.empty()) continue;
        mpz_class v;
        if (!read_list_integer(piece, v))
            throw Error(kErrInvalidArgument, std::string(who) + ": " + piece + " is not an integer");
        out.push_back(v);
    }
    return out;
}

}  // namespace orvanel
