// Reading and writing the text forms of p-adic literals and fields.
#include "host/padic_text.h"

#include <stdexcept>
#include <string>

#include "kernel/integer_literal.h"

namespace orvanel {

namespace {

bool all_digits(const std::string& s) {
    // Refusing the empty text is what rejects a literal with a part left out, such as "5 mod ^3".
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

/// The engine's integer reading (C prefix rules); throws when the text is no literal.
mpz_class read_integer(const std::string& s) {
    mpz_class v;
    if (!read_integer_literal(s, v)) throw std::invalid_argument("mpz_set_str");
    return v;
}

/// The same for a precision; throws std::out_of_range beyond 64 bits.
uint64_t read_u64(const std::string& s) {
    const mpz_class v = read_integer(s);
    // The size is tested before the conversion: 2^64-1 has 64 bits and passes, 2^64 has 65 and
    // throws. The decimal digits of v then always fit stoull, and an octal 010 arrives there as
    // "8".
    if (sgn(v) < 0 || mpz_sizeinbase(v.get_mpz_t(), 2) > 64) throw std::out_of_range("stoull");
    return std::stoull(v.get_str());
}

}  // namespace

ParsedPAdic parse_padic_text(const std::string& text) {
    ParsedPAdic out;
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return out;
    std::size_t end = text.find_last_not_of(' ');
    const std::string t = text.substr(begin, end - begin + 1);
    // In "7 mod 5^3" this is 1, leaving the value "7" and the rest "5^3". Exactly one blank may
    // stand on each side of mod, as a second one would end up in a part and fail the digit test.
    const std::size_t mod = t.find(" mod ");
    if (mod == std::string::npos) return out;
    const std::string value = t.substr(0, mod);
    const std::string rest = t.substr(mod + 5);
    const std::size_t caret = rest.find('^');
    if (rest.empty() || caret == std::string::npos) return out;
    const std::string prime = rest.substr(0, caret);
    const std::string precision = rest.substr(caret + 1);
    // This also keeps a literal inside a longer text from passing: "7 mod 5^3 + 1" has the
    // precision "3 + 1". Whether the prime is prime is not tested here.
    if (!all_digits(value) || !all_digits(prime) || !all_digits(precision)) return out;
    out.value = read_integer(value);
    out.prime = read_integer(prime);
    out.precision = read_u64(precision);
    out.valid = true;
    return out;
}

bool is_padic_literal(const std::string& text) {
    try {
        return parse_padic_text(text).valid;
    } catch (const std::exception&) {
        return false;
    }
}

std::string padic_field_text(const std::string& prime, const std::string& precision) {
    return "pAdicField(" + prime + ", " + precision + ")";
}

bool parse_padic_field(const std::string& field, std::string& prime, std::string& precision) {
    static const std::string kHead = "pAdicField(";
    // The head has 11 characters and the bracket is the twelfth, so the length computed below
    // cannot wrap around.
    if (field.size() < 12 || field.compare(0, kHead.size(), kHead) != 0 || field.back() != ')') {
        return false;
    }
    const std::string inner = field.substr(kHead.size(), field.size() - kHead.size() - 1);
    // The separator padic_field_text writes is tried first, then a bare comma: "pAdicField(5,3)"
    // splits at index 1 with skip 1 into "5" and "3".
    std::size_t comma = inner.find(", ");
    std::size_t skip = 2;
    if (comma == std::string::npos) {
        comma = inner.find(',');
        skip = 1;
    }
    if (comma == std::string::npos) return false;
    std::string p = inner.substr(0, comma);
    std::string r = inner.substr(comma + skip);
    const std::size_t first = r.find_first_not_of(' ');
    r = first == std::string::npos ? std::string() : r.substr(first);
    if (p.empty() || r.empty()) return false;
    // The outputs are set only once both parts are known to be non-empty; cmd_padic checks what
    // they contain.
    prime = p;
    precision = r;
    return true;
}

}  // namespace orvanel
