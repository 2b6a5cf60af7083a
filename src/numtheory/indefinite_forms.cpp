/*
 * Counts cycles of reduced forms by listing them in an ordered map and then walking the reduction
 * step from each unvisited form, marking forms until the walk meets a marked one. The class number
 * follows from that count and the norm of the fundamental unit, which decides whether to halve it.
 */
#include "numtheory/indefinite_forms.h"

#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "kernel/error.h"
#include "kernel/wall_clock.h"
#include "numtheory/quadratic_field.h"

namespace orvanel::nt {

namespace {

int64_t isqrt64(int64_t D) {
    mpz_class r;
    mpz_class d(std::to_string(D));
    mpz_sqrt(r.get_mpz_t(), d.get_mpz_t());
    return r.get_si();
}

int64_t floor_mod(int64_t a, int64_t m) {
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace

int64_t narrow_class_number_real(int64_t D) {
    if (D <= 0 || (D % 4 != 0 && D % 4 != 1)) throw Error(kErrInvalidArgument, "narrow_class_number_real: D must be a positive discriminant");
    if (D > kMaxIndefiniteDiscriminant) throw Error(kErrLimit, "narrow_class_number_real: D above 10^7");
    const int64_t s = isqrt64(D);
    if (s * s == D) throw Error(kErrInvalidArgument, "narrow_class_number_real: D is a square");
    // Reduced forms: 0 < b < sqrt D, sqrt D - b < 2|a| < sqrt D + b, primitive.
    using Form = std::tuple<int64_t, int64_t, int64_t>;
    std::map<Form, bool> seen;
    // b has the parity of D, so b * b - D is divisible by 4.
    for (int64_t b = (D % 2 == 0) ? 2 : 1; b <= s; b += 2) {
        check_wall_clock();
        const int64_t num = b * b - D;  // = 4ac < 0
        // The smallest a with 2a > s - b; as sqrt D is irrational, comparing with its floor s
        // loses no form.
        for (int64_t a = (s - b + 2) / 2; 2 * a <= s + b; ++a) {
            if (a < 1 || num % (4 * a) != 0) continue;
            const int64_t c = num / (4 * a);
            if (std::gcd(std::gcd(a, b), c < 0 ? -c : c) != 1) continue;
            seen.emplace(Form{a, b, c}, false);
            seen.emplace(Form{-a, b, -c}, false);
        }
    }
    int64_t cycles = 0;
    for (auto& [form, visited] : seen) {
        if (visited) continue;
        ++cycles;
        Form f = form;
        for (;;) {
            check_wall_clock();
            auto it = seen.find(f);
            if (it == seen.end()) throw Error(kErrInvalidArgument, "narrow_class_number_real: reduction left the reduced forms");
            if (it->second) break;
            it->second = true;
            const auto [a, b, c] = f;
            const int64_t m = 2 * (c < 0 ? -c : c);
            // r is the largest number <= s congruent to -b modulo 2|c|, which keeps the new third
            // coefficient integral. For D = 5, s = 2: (1, 1, -1) gives r = 2 - 3 % 2 = 1 and the
            // form (-1, 1, 1).
            const int64_t r = s - floor_mod(s + b, m);
            f = Form{c, r, (r * r - D) / (4 * c)};
        }
    }
    return cycles;
}

int64_t class_number_real(const mpz_class& D) {
    if (D <= 1 || D > kMaxIndefiniteDiscriminant)
        throw Error(kErrLimit, "class_number_real: D must be in 2..10^7");
    const int64_t d64 = std::stoll(D.get_str());
    const int64_t hplus = narrow_class_number_real(d64);
    const mpz_class d = d64 % 4 == 0 ? mpz_class(D / 4) : D;
    const QuadraticUnit u = fundamental_unit(d);
    // For D = 12 there are two cycles and the unit 2 + sqrt 3 has norm 1, so the result is 1.
    return unit_norm(u, d) == -1 ? hplus : hplus / 2;
}

}  // namespace orvanel::nt
