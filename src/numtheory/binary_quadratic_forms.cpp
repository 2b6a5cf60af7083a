#include "numtheory/binary_quadratic_forms.h"

#include <numeric>

#include "kernel/error.h"
#include "kernel/int_util.h"
#include "kernel/wall_clock.h"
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
void walk_reduced_forms(std::int64_t n, Visit&& visit) {
    const std::int64_t b0 = n & 1;  // b = D mod 2
    for (std::int64_t a = 1; 3 * a * a <= n; ++a) {
        check_wall_clock();
        const std::int64_t m = 4 * a;
        std::int64_t r = (b0 * b0 + n) % m;
        for (std::int64_t b = b0; b <= a; b += 2) {
            if (r == 0) {
                const std::int64_t c = (b * b + n) / m;
                if (c >= a && std::gcd(std::gcd(a, b), c) == 1) visit(a, b, c);
            }
            r += 4 * b + 4;  // (b+2)^2 - b^2
            while (r >= m) r -= m;
        }
    }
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
    std::int64_t h = 0;
    walk_reduced_forms(n, [&](std::int64_t a, std::int64_t b, std::int64_t c) {
        h += (b == 0 || b == a || c == a) ? 1 : 2;
    });
    return h;
}

}  // namespace orvanel
