#include "factor/apart.h"

#include <gmpxx.h>

#include "kernel/error.h"
#include "poly/poly_div.h"

namespace orvanel {

std::vector<ApartTerm> apart(const RationalFunction& f, int32_t bound) {
    if (!f.numerator.is_constant())
        throw Error(kErrUnsupported, "apart slice requires constant numerator", Span{});
    const PolyQ& den = f.denominator();
    PolyQ w = den;
    std::vector<Rational> roots;
    // Every root lies within the Cauchy bound 1 + max |a_i / a_n|: no integer
    // beyond it needs a trial.
    int64_t window = bound;
    if (!den.is_constant()) {
        const Rational lead = den.leading_coefficient();
        Rational cauchy = Rational::zero();
        for (const auto& t : den.terms()) {
            Rational ratio = t.coefficient / lead;
            if (ratio < Rational::zero()) ratio = -ratio;
            if (ratio > cauchy) cauchy = ratio;
        }
        mpz_class limit;
        mpz_fdiv_q(limit.get_mpz_t(), cauchy.num().get_mpz_t(), cauchy.den().get_mpz_t());
        limit += 1;
        if (limit < window) window = limit.get_si();
    }
    for (int64_t i = -window; i <= window && !w.is_constant(); ++i) {
        const Rational r = Rational::from_int64(i);
        if (w.evaluate_univariate(r) != Rational::zero()) continue;
        PolyQ linear = PolyQ::from_variable(w.variables(), 0) - PolyQ(w.variables(), r);
        auto [q, rem] = poly_divmod(w, linear);
        if (!rem.is_zero()) continue;
        roots.push_back(r);
        w = std::move(q);
    }
    if (!w.is_constant())
        throw Error(kErrUnsupported, "denominator does not split into distinct integer roots", Span{});
    const PolyQ dprime = den.derivative();
    const Rational c = f.numerator.constant_term();
    std::vector<ApartTerm> out;
    out.reserve(roots.size());
    const PolyQ empty(default_variables(), 0, PolyQ::kDefaultParameter);
    for (const Rational& r : roots) out.push_back({c / dprime.evaluate_univariate(r), r, 1, empty, empty});
    return out;
}

}  // namespace orvanel
