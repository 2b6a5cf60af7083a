#include "numtheory/binary_quadratic_forms.h"

#include <cmath>
#include <numeric>

#include "kernel/error.h"
#include "kernel/int_util.h"
#include "kernel/wall_clock.h"
#include "numtheory/arithmetic_functions.h"
#include "numtheory/quadratic_field.h"

namespace orvanel {
namespace {

// |D| as a machine word after the checks shared by both routines.
std::int64_t checked_abs_discriminant(const QuadraticField& field) {
    const mpz_class& D = field.discriminant();
    if (sgn(D) > 0) throw Error(kErrUnsupported, "reduced_forms requires imaginary field");
    if (cmp(D, -kMaxFormsDiscriminant) < 0)
        throw Error(kErrLimit, "reduced_forms: |D| above " + std::to_string(kMaxFormsDiscriminant));
    return -D.get_si();
}

// Calls visit(a, b, c) for every primitive reduced form with b >= 0, by a then
// b ascending. For b = 0 nothing is mirrored; for 0 < b < a < c the caller adds
// the mirror (a, -b, c). t = b^2 + |D| is kept modulo 4a by additions only.
template <class Visit>
void walk_reduced_forms(std::int64_t n, Visit&& visit, std::int64_t first_a = 1) {
    const std::int64_t b0 = n & 1;  // b = D mod 2
    for (std::int64_t a = first_a; 3 * a * a <= n; ++a) {
        check_wall_clock();
        const std::int64_t m = 4 * a;
        std::int64_t r = (b0 * b0 + n) % m;
        for (std::int64_t b = b0; b <= a; b += 2) {
            if (r == 0) {
                const std::int64_t c = (b * b + n) / m;
                if (c >= a && std::gcd(std::gcd(a, b), c) == 1) visit(a, b, c);
            }
            r += 4 * b + 4;  // (b+2)^2 - b^2, below 2m + 4 <= 3m
            r = r >= m ? r - m : r;
            r = r >= m ? r - m : r;
        }
    }
}

// For a fundamental D = -n: the number of reduced forms with first
// coefficient a for a = 1..last, where 4 a^2 <= n makes every b in (-a, a]
// with b^2 = D (mod 4a) give a reduced form. That count r(a) of square roots
// of D modulo 4a (taken modulo 2a) is multiplicative: 1 + chi_D(p) at every
// power of an unramified p, 1 at a ramified p and 0 at its higher powers.
std::int64_t count_small_leading_coefficients(std::int64_t n, std::int64_t last) {
    std::vector<std::int32_t> least(static_cast<std::size_t>(last) + 1, 0), r(static_cast<std::size_t>(last) + 1, 0);
    std::int64_t total = last >= 1 ? 1 : 0;
    if (last >= 1) r[1] = 1;
    for (std::int64_t a = 2; a <= last; ++a) {
        if (least[static_cast<std::size_t>(a)] == 0)
            for (std::int64_t j = a; j <= last; j += a)
                if (least[static_cast<std::size_t>(j)] == 0) least[static_cast<std::size_t>(j)] = static_cast<std::int32_t>(a);
        const std::int64_t p = least[static_cast<std::size_t>(a)];
        std::int64_t rest = a / p;
        int e = 1;
        while (rest % p == 0) {
            rest /= p;
            ++e;
        }
        const int chi = kronecker_symbol(-n, p);
        const std::int32_t local = chi == 0 ? (e == 1 ? 1 : 0) : 1 + chi;
        r[static_cast<std::size_t>(a)] = r[static_cast<std::size_t>(rest)] * local;
        total += r[static_cast<std::size_t>(a)];
    }
    return total;
}

}  // namespace

std::vector<BinaryQuadraticForm> reduced_forms(const QuadraticField& field) {
    const std::int64_t n = checked_abs_discriminant(field);
    std::vector<BinaryQuadraticForm> forms;
    std::int64_t last_a = 0;
    std::size_t row = 0;  // first form with the current a
    walk_reduced_forms(n, [&](std::int64_t a, std::int64_t b, std::int64_t c) {
        if (a != last_a) {
            last_a = a;
            row = forms.size();
        }
        const auto form = [](std::int64_t x, std::int64_t y, std::int64_t z) {
            return BinaryQuadraticForm{mpz_from_int64(x), mpz_from_int64(y), mpz_from_int64(z)};
        };
        if (b != 0 && b != a && c != a) {
            // (a, -b, c) sorts before every form with this a seen so far.
            forms.insert(forms.begin() + static_cast<std::ptrdiff_t>(row), form(a, -b, c));
        }
        forms.push_back(form(a, b, c));
    });
    return forms;
}

std::int64_t class_number_imag(const QuadraticField& field) {
    const std::int64_t n = checked_abs_discriminant(field);
    std::int64_t h = 0, first_a = 1;
    if (n > 1000 && fundamental_discriminant(field.discriminant()).conductor == 1) {
        std::int64_t last = static_cast<std::int64_t>(std::sqrt(static_cast<double>(n))) / 2 + 1;
        while (4 * last * last > n) --last;
        h = count_small_leading_coefficients(n, last);
        first_a = last + 1;
    }
    walk_reduced_forms(
        n, [&](std::int64_t a, std::int64_t b, std::int64_t c) { h += (b == 0 || b == a || c == a) ? 1 : 2; },
        first_a);
    return h;
}

}  // namespace orvanel
