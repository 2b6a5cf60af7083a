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
