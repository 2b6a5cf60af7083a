#include "numtheory/quadratic_field.h"

#include "factor/factor_integer.h"
#include "kernel/error.h"
#include "kernel/int_util.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

// Non-negative residue of D modulo 4.
unsigned long mod4(const mpz_class& D) { return mpz_fdiv_ui(D.get_mpz_t(), 4); }

void check_cf_argument(const mpz_class& d) {
    if (cmp(d, 1) <= 0) throw Error(kErrInvalidArgument, "continued_fraction_sqrt: d > 1 required");
    if (is_perfect_square(d)) throw Error(kErrDomain, "continued_fraction_sqrt: non-square-free d");
}

[[noreturn]] void period_too_long() {
    throw Error(kErrLimit, "continued_fraction_sqrt: period longer than " +
                               std::to_string(kMaxContinuedFractionPeriod) + " terms");
}

// Expands w = (p0 + sqrt(d))/q0 (q0 > 0 dividing d - p0^2, w > 1 reduced or
// w = sqrt(d) resp. (1 + sqrt(d))/2) one partial quotient at a time, calling
// term(a_n) for n = 0, 1, ... until the complete quotient returns to the form
// (P + sqrt(d))/q0; term is called for that last a_n as well. Returns the
// number of terms. Machine words while d < 2^62 (all of P, Q, a stay below
// 2*sqrt(d) + q0), GMP otherwise.
template <class Term>
std::size_t expand_quadratic_irrational(const mpz_class& d, unsigned q0, unsigned p0, Term&& term) {
    const mpz_class s = isqrt(d);
    std::size_t count = 0;
    if (mpz_sizeinbase(d.get_mpz_t(), 2) <= 62) {
        const std::uint64_t dw = mpz_get_ui(d.get_mpz_t()), sw = mpz_get_ui(s.get_mpz_t());
        std::uint64_t P = p0, Q = q0;
        for (;;) {
            check_wall_clock();
            const std::uint64_t a = (P + sw) / Q;
            term(mpz_from_uint64(a));
            ++count;
            P = a * Q - P;
            Q = (dw - P * P) / Q;
            if (Q == q0) return count;
            if (count > kMaxContinuedFractionPeriod) period_too_long();
        }
    }
    mpz_class P = p0, Q = q0, a;
    for (;;) {
        check_wall_clock();
        a = (P + s) / Q;
        term(a);
        ++count;
        P = a * Q - P;
        Q = (d - P * P) / Q;
        if (Q == q0) return count;
        if (count > kMaxContinuedFractionPeriod) period_too_long();
    }
}

}  // namespace

QuadraticField::QuadraticField(mpz_class discriminant) : d_(std::move(discriminant)) {
    if (sgn(d_) == 0) throw Error(kErrInvalidArgument, "QuadraticField: zero discriminant");
    if (mod4(d_) > 1) throw Error(kErrInvalidArgument, "QuadraticField: discriminant must be 0,1 mod 4");
}

std::int32_t unit_count(const QuadraticField& field) {
    const mpz_class& D = field.discriminant();
    if (sgn(D) > 0) throw Error(kErrUnsupported, "unit_count for imaginary fields only");
    if (D == -3) return 6;
    if (D == -4) return 4;
    return 2;
}

SqrtContinuedFraction continued_fraction_sqrt(const mpz_class& d) {
    check_cf_argument(d);
    SqrtContinuedFraction cf;
    // sqrt(d) = a0 + 1/w with w = (a0 + sqrt(d))/(d - a0^2) purely periodic;
    // the expansion of sqrt(d) itself returns to denominator 1 after a period.
    bool first = true;
    expand_quadratic_irrational(d, 1, 0, [&](mpz_class a) {
        if (first) {
            cf.a0 = std::move(a);
            first = false;
        } else {
            cf.period.push_back(std::move(a));
        }
    });
    // The term closing the period (2*a0) follows the return to denominator 1.
    cf.period.push_back(2 * cf.a0);
    return cf;
}

QuadraticUnit fundamental_unit(const mpz_class& d) {
    check_cf_argument(d);
    const bool one_mod_4 = mod4(d) == 1;
    // Partial quotients of sqrt(d) (resp. w = (1 + sqrt(d))/2) over the first
    // period, all gathered before any convergent is formed so that a refused
    // period costs no big arithmetic.
    std::vector<mpz_class> quotients;
    expand_quadratic_irrational(d, one_mod_4 ? 2 : 1, one_mod_4 ? 1 : 0,
                                [&](mpz_class a) { quotients.push_back(std::move(a)); });
    // Convergent p/q at the end of the period: p - q*sqrt(d) (resp. p - q*w')
    // is the unit.
    mpz_class p_prev = 1, p = 0, q_prev = 0, q = 1, t;
    for (const mpz_class& a : quotients) {
        check_wall_clock();
        t = a * p_prev + p;
        p.swap(p_prev);
        p_prev.swap(t);
        t = a * q_prev + q;
        q.swap(q_prev);
        q_prev.swap(t);
    }
    QuadraticUnit u;
    if (one_mod_4) {
        // p - q*(1 - sqrt(d))/2 = (2p - q + q*sqrt(d))/2
        u.x = 2 * p_prev - q_prev;
        u.y = std::move(q_prev);
    } else {
        u.x = std::move(p_prev);
        u.y = std::move(q_prev);
    }
    unit_norm(u, d);  // throws if the recurrence went wrong
    return u;
}

int unit_norm(const QuadraticUnit& u, const mpz_class& d) {
    mpz_class n = u.x * u.x - d * u.y * u.y;
    if (mod4(d) == 1) {
        if (!mpz_divisible_ui_p(n.get_mpz_t(), 4)) throw Error(kErrDomain, "unit_norm: not a unit");
        n /= 4;
    }
    if (n == 1) return 1;
    if (n == -1) return -1;
    throw Error(kErrDomain, "unit_norm: not a unit");
}

bool is_quadratic_discriminant(const mpz_class& D) {
    return mod4(D) <= 1 && !is_perfect_square(D);
}

DiscriminantSplit fundamental_discriminant(const mpz_class& D) {
    if (!is_quadratic_discriminant(D))
        throw Error(kErrInvalidArgument, "fundamental_discriminant: " + D.get_str() + " is not a discriminant");
    mpz_class core = sgn(D), f = 1;
    for (const IntegerFactor& pf : factor_integer(D)) {
        mpz_class pk;
        mpz_pow_ui(pk.get_mpz_t(), pf.prime.get_mpz_t(), static_cast<unsigned long>(pf.exponent / 2));
        f *= pk;
        if (pf.exponent % 2) core *= pf.prime;
    }
    // D = core * f^2 with core square-free; D0 = core when core = 1 mod 4,
    // else 4*core (and then 2 | f).
    if (mod4(core) != 1) {
        core *= 4;
        f /= 2;
    }
    return {core, f};
}

}  // namespace orvanel
