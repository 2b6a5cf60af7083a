/*
 * Builds cyclotomic polynomials by dividing x^d - 1 by those of the proper divisors of d, and uses
 * them to factor a two-term polynomial. A memo local to each public call saves repeated divisions.
 */
#include "factor/cyclotomic.h"

#include <map>

#include "kernel/wall_clock.h"

namespace orvanel::factor_detail {
namespace {

/// x^e - 1.
zpoly::ZCoeffs x_power_minus_one(uint32_t e) {
    zpoly::ZCoeffs c(e + 1, mpz_class(0));
    c[0] = -1;
    c[e] = 1;
    return c;
}

/// Phi_d for every divisor of d, by x^d - 1 = prod over e | d of Phi_e.
zpoly::ZCoeffs cyclotomic_memo(uint32_t d, std::map<uint32_t, zpoly::ZCoeffs>& memo) {
    if (auto it = memo.find(d); it != memo.end()) return it->second;
    zpoly::ZCoeffs num = x_power_minus_one(d);
    for (uint32_t e = 1; e < d; ++e) {
        if (d % e != 0) continue;
        check_wall_clock();
        zpoly::ZCoeffs q;
        // Exact by the identity above, so the result is not tested. For d = 6, removing Phi_1,
        // Phi_2 and Phi_3 leaves x^2 - x + 1.
        zpoly::divides_exactly(num, cyclotomic_memo(e, memo), q);
        num = std::move(q);
    }
    memo.emplace(d, num);
    return num;
}

}  // namespace

zpoly::ZCoeffs cyclotomic(uint32_t d) {
    std::map<uint32_t, zpoly::ZCoeffs> memo;
    return cyclotomic_memo(d, memo);
}

std::optional<std::vector<zpoly::ZCoeffs>> cyclotomic_factors(const zpoly::ZCoeffs& w) {
    if (w.size() < 2) return std::nullopt;
    const uint32_t n = static_cast<uint32_t>(w.size() - 1);
    for (uint32_t i = 1; i < n; ++i)
        if (sgn(w[i]) != 0) return std::nullopt;
    // The last entry must be nonzero, as the sign test compares against it; a itself is not among
    // the returned factors.
    const mpz_class& a = w.back();
    int sign;
    if (w[0] == -a) sign = -1;
    else if (w[0] == a) sign = 1;
    else return std::nullopt;
    std::map<uint32_t, zpoly::ZCoeffs> memo;
    std::vector<zpoly::ZCoeffs> out;
    // x^n + 1 is (x^(2n) - 1)/(x^n - 1), so divisors of n drop out: n = 3 leaves d = 2 and 6.
    const uint32_t m = sign < 0 ? n : 2 * n;
    for (uint32_t d = 1; d <= m; ++d) {
        if (m % d != 0) continue;
        if (sign > 0 && n % d == 0) continue;
        out.push_back(cyclotomic_memo(d, memo));
    }
    return out;
}

}  // namespace orvanel::factor_detail
