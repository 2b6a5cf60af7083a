#include "kernel/integer_literal.h"

#include <gmp.h>

#include <string>

namespace orvanel {

namespace {

bool literal_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view literal_trim(std::string_view t) {
    while (!t.empty() && literal_blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && literal_blank(t.back())) t.remove_suffix(1);
    return t;
}

int literal_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

char literal_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool literal_same_word(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (literal_lower(a[i]) != literal_lower(b[i])) return false;
    return true;
}

}  // namespace

bool read_integer_literal(std::string_view text, mpz_class& out) {
    std::string_view t = literal_trim(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
        while (!t.empty() && literal_blank(t.front())) t.remove_prefix(1);
    }
    if (t.empty() || t.front() < '0' || t.front() > '9') return false;
    int base = 10;
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    } else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'b' || t[1] == 'B')) {
        base = 2;
        t.remove_prefix(2);
    } else if (t[0] == '0') {
        base = 8;
    }
    if (t.empty()) return false;
    for (const char c : t)
        if (literal_digit(c) >= base) return false;
    // The digits are checked: GMP's conversion, which would also skip blanks
    // inside them, sees only digits of the base.
    const std::string digits(t);
    mpz_class v;
    if (mpz_set_str(v.get_mpz_t(), digits.c_str(), base) != 0) return false;
    if (negative) v = -v;
    out = std::move(v);
    return true;
}

bool read_integer_numeral(std::string_view text, mpz_class& out) {
    if (read_integer_literal(text, out)) return true;
    std::string_view t = literal_trim(text);
    std::string compact;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        compact.push_back(t.front());
        t.remove_prefix(1);
        while (!t.empty() && literal_blank(t.front())) t.remove_prefix(1);
    }
    if (t.empty() || t.front() < '0' || t.front() > '9') return false;
    // The prefix is taken as written ("0 x1F" is no hexadecimal numeral); blanks
    // after it are skipped with the others.
    const bool prefixed = t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X' || t[1] == 'b' || t[1] == 'B');
    if (prefixed) {
        compact.append(t.substr(0, 2));
        t.remove_prefix(2);
    }
    const std::size_t digits_at = compact.size();
    for (const char c : t)
        if (!literal_blank(c)) compact.push_back(c);
    // "0 x1F": the blank removed must not make a prefix.
    if (!prefixed && compact.size() > digits_at + 1 && compact[digits_at] == '0' &&
        (literal_lower(compact[digits_at + 1]) == 'x' || literal_lower(compact[digits_at + 1]) == 'b'))
        return false;
    if (read_integer_literal(compact, out)) return true;
    // 08, 0129: decimal digits behind a leading 0 that no octal reading takes.
    if (prefixed || compact.size() <= digits_at || compact[digits_at] != '0') return false;
    for (std::size_t i = digits_at; i < compact.size(); ++i)
        if (compact[i] < '0' || compact[i] > '9') return false;
    const std::string decimal = compact.substr(0, digits_at) == "-" ? "-" + compact.substr(digits_at)
                                                                     : compact.substr(digits_at);
    return mpz_set_str(out.get_mpz_t(), decimal.c_str(), 10) == 0;
}

bool read_list_integer(std::string_view text, mpz_class& out) {
    std::string_view t = literal_trim(text);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
    while (!t.empty() && literal_blank(t.front())) t.remove_prefix(1);
    for (const char c : t)
        if (literal_blank(c)) return false;
    return read_integer_numeral(text, out);
}

bool is_infinity_or_nan_word(std::string_view word) {
    for (const std::string_view w : {"inf", "infinity", "infty", "nan"})
        if (literal_same_word(word, w)) return true;
    return false;
}

bool names_infinity_or_nan(std::string_view text) {
    std::string_view t = literal_trim(text);
    while (!t.empty() && (t.front() == '+' || t.front() == '-' || literal_blank(t.front()))) t.remove_prefix(1);
    return is_infinity_or_nan_word(t);
}

}  // namespace orvanel
