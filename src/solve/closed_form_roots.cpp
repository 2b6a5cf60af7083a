/*
 * Turns a polynomial of degree 1 to 4 into radical expressions and returns them only after each
 * has passed substitution into the polynomial. Degrees 1 and 2 go straight from formula to check.
 * For degrees 3 and 4 the formula on the whole polynomial serves as a reference that fixes the
 * order, while the expressions returned come from simplification or from the factors over Q. The
 * two lists are paired by numeric distance. The code calls itself on the resolvent cubic of a
 * quartic and on factors of lower degree, so the recursion ends.
 */
#include "solve/closed_form_roots.h"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "factor/factor_poly.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "simplify/simplifier.h"
#include "simplify/simplify_options.h"
#include "solve/complex_mp.h"

namespace orvanel {

namespace {

// Precision of the first numeric check, and the largest one tried; each retry doubles it.
constexpr std::uint64_t kCheckBits = 384;
constexpr std::uint64_t kMaxCheckBits = 6144;
// Precision at which the formula's values are matched with the simplified roots.
constexpr std::uint64_t kMatchBits = 128;
// Terms the simplification of one root may expand to.
constexpr std::uint64_t kSimplifyTerms = 10000;

const char* const kFailedCheck = "closed-form root failed verification";

// Reads the exponent of the first variable alone. Constants and a polynomial without terms both
// give 0, which closed_form_roots then rejects.
std::uint32_t degree_of(const PolyQ& f) {
    std::uint32_t n = 0;
    for (const auto& t : f.terms()) n = std::max(n, static_cast<std::uint32_t>(t.exponents.get(0)));
    return n;
}

// c[k] = coefficient of x^k, k = 0..degree.
std::vector<Rational> coefficients(const PolyQ& f) {
    std::vector<Rational> c(std::size_t{degree_of(f)} + 1);
    // Coefficients are assigned, not summed, so f must hold at most one term per power of its
    // first variable. Powers without a term keep the default Rational, which the formulas use as
    // zero.
    for (const auto& t : f.terms()) c[static_cast<std::size_t>(t.exponents.get(0))] = t.coefficient;
    return c;
}

// Measures the largest numerator of the primitive part, so a common factor of all coefficients
// does not raise the working precision: 1000x^2 - 2000 counts as x^2 - 2 and gives 2 bits.
std::uint64_t coefficient_bits(const PolyQ& f) {
    std::uint64_t bits = 0;
    const PolyQ primitive = f.primitive_part();
    for (const auto& t : primitive.terms())
        bits = std::max<std::uint64_t>(bits, mpz_sizeinbase(t.coefficient.num().get_mpz_t(), 2));
    return bits;
}

Rational cube(const Rational& x) { return x * x * x; }

// Expression building through the canonical constructors only.
class Build {
public:
    explicit Build(Context& ctx) : ctx_(ctx) {}

    Expr num(const Rational& q) { return ctx_.make_number(q); }
    // The name matters: the numeric evaluator recognises this call by the string "sqrt".
    Expr sqrt(Expr e) { return ctx_.make_function("sqrt", {std::move(e)}); }
    // A power of 1/3 is evaluated on the principal branch, so the cube root of -8 is 1 + 1.732i
    // and not -2. cubic_formula has to arrange signs itself where it wants a real cube root.
    Expr cbrt(Expr e) { return ctx_.pow(std::move(e), num(Rational(mpz_class(1), mpz_class(3)))); }
    Expr inverse(Expr e) { return ctx_.pow(std::move(e), ctx_.make_integer(-1)); }
    Expr neg(Expr e) { return ctx_.mul({ctx_.make_integer(-1), std::move(e)}); }
    Expr add(std::vector<Expr> terms) { return ctx_.add(std::move(terms)); }
    Expr mul(std::vector<Expr> factors) { return ctx_.mul(std::move(factors)); }
    Expr half(Expr e) { return mul({num(Rational::one_half()), std::move(e)}); }
    // (-1 + sqrt(-3)) / 2, or its conjugate.
    Expr omega(bool conjugate) {
        Expr r = sqrt(ctx_.make_integer(-3));
        if (conjugate) r = neg(r);
        return half(add({ctx_.make_integer(-1), r}));
    }
    Context& ctx() { return ctx_; }

private:
    Context& ctx_;
};

struct Formula {
    std::vector<Expr> roots;
    std::string method;
};

// The root with +sqrt(D) comes first, which is the smaller one when a is negative and D positive.
// For x^2 - 5x + 6, D = 25 - 24 = 1 and the scale is 1/2, giving (5 + 1)/2 = 3 and then (5 - 1)/2
// = 2.
Formula quadratic_formula(Build& b, const std::vector<Rational>& c) {
    const Rational& a = c[2];
    const Rational& bb = c[1];
    const Rational disc = bb * bb - Rational(4) * a * c[0];
    const Expr w = b.sqrt(b.num(disc));
    const Expr minus_b = b.num(-bb);
    const Expr scale = b.inverse(b.num(Rational(2) * a));
    return {{b.mul({b.add({minus_b, w}), scale}), b.mul({b.add({minus_b, b.neg(w)}), scale})}, "quadratic formula"};
}

// Substituting x = y + s removes the square term and leaves y^3 + p y + q. Dividing by a is
// possible because the caller picks this formula only for degree 3.
Formula cubic_formula(Build& b, const std::vector<Rational>& coeff) {
    const Rational &a = coeff[3], &bb = coeff[2], &c = coeff[1], &d = coeff[0];
    const Rational p = (Rational(3) * a * c - bb * bb) / (Rational(3) * a * a);
    const Rational q = (Rational(2) * cube(bb) - Rational(9) * a * bb * c + Rational(27) * a * a * d) / (Rational(27) * cube(a));
    const Rational h = q / Rational(2);
    const Rational disc = h * h + cube(p / Rational(3));
    const Rational s = -bb / (Rational(3) * a);
    // p is tested before anything is divided by it; with D = 0, p = 0 also forces q = 0. For x^3 -
    // 3x + 2, p = -3, q = 2, h = 1 and D = 1 - 1 = 0, so the simple root is 6/-3 = -2 and the
    // double root is -6/-6 = 1.
    if (disc.is_zero()) {
        // A double root (or a triple one): all roots rational, listed once per multiplicity.
        if (p.is_zero()) return {{b.num(s), b.num(s), b.num(s)}, "Cardano cubic (multiple root)"};
        const Expr twice = b.num(-Rational(3) * q / (Rational(2) * p) + s);
        return {{b.num(Rational(3) * q / p + s), twice, twice}, "Cardano cubic (multiple root)"};
    }
    const Expr shift = b.num(s);
    Expr u, v;
    // With p = 0, sqrt(D) is |h|, and for h > 0 the general branch would get u = 0 and then invert
    // it. Here one cube root of -q is enough and v vanishes.
    if (p.is_zero()) {
        u = b.cbrt(b.num(-q));
        v = b.num(Rational());
    } else {
        // -h + sqrt(D) is negative exactly when h > 0 and p < 0 (then D > 0): take the real
        // cube root -(h - sqrt(D))^(1/3) there, so that u + v is the real root.
        const Expr w = b.sqrt(b.num(disc));
        // For x^3 - 6x + 9, p = -6, h = 4.5 and D = 20.25 - 8 = 12.25, so h - sqrt(D) = 1. Then u
        // = -1, v = 2/-1 = -2, and u + v = -3 is the real root. The principal cube root of -1
        // would have put a complex root first.
        if (disc > Rational() && h > Rational() && p < Rational())
            u = b.neg(b.cbrt(b.add({b.num(h), b.neg(w)})));
        else
            u = b.cbrt(b.add({b.num(-h), w}));
        // v is derived from u because the pair must satisfy u v = -p/3; a second, independent cube
        // root could land on the wrong branch. u is non-zero here, since (-h + sqrt(D))(-h -
        // sqrt(D)) = -(p/3)^3 and p is not 0.
        v = b.mul({b.num(-p / Rational(3)), b.inverse(u)});
    }
    const Expr w1 = b.omega(false), w2 = b.omega(true);
    // The two unit factors are conjugates with product 1, so swapping them between u and v keeps u
    // v unchanged in every listed root.
    return {{b.add({u, v, shift}), b.add({b.mul({w1, u}), b.mul({w2, v}), shift}),
             b.add({b.mul({w2, u}), b.mul({w1, v}), shift})},
            "Cardano cubic formula"};
}

// Depressed quartic y^4 + p y^2 + q y + r of x = y + s.
struct Depressed {
    Rational p, q, r, s;
};

// Divides by the leading coefficient first, then shifts by a quarter of the cubic coefficient. For
// x^4 - 4x^3 + 3 this gives s = 1, p = -6, q = -8 and r = 3 - 3 = 0, that is y^4 - 6y^2 - 8y.
Depressed depress(const std::vector<Rational>& c) {
    const Rational B = c[3] / c[4], C = c[2] / c[4], D = c[1] / c[4], E = c[0] / c[4];
    Depressed d;
    d.s = -B / Rational(4);
    d.p = C - Rational(mpz_class(3), mpz_class(8)) * B * B;
    d.q = D - B * C / Rational(2) + cube(B) / Rational(8);
    d.r = E - B * D / Rational(4) + B * B * C / Rational(16) - Rational(3) * B * B * B * B / Rational(256);
    return d;
}

// Valid only for q = 0, where y^2 solves a quadratic. For y^4 - 5y^2 + 4, delta = 25 - 16 = 9, so
// y^2 is (5 + 3)/2 = 4 or (5 - 3)/2 = 1, and the roots come out as 2, -2, 1, -1 before the shift.
Formula biquadratic_formula(Build& b, const Depressed& d) {
    const Expr shift = b.num(d.s);
    const Rational delta = d.p * d.p - Rational(4) * d.r;
    if (delta.is_zero()) {
        // (y^2 + p/2)^2: each root twice.
        const Expr z = b.sqrt(b.num(-d.p / Rational(2)));
        const Expr r1 = b.add({z, shift}), r2 = b.add({b.neg(z), shift});
        return {{r1, r2, r1, r2}, "biquadratic Ferrari"};
    }
    const Expr w = b.sqrt(b.num(delta));
    const Expr z1 = b.sqrt(b.half(b.add({b.num(-d.p), w})));
    const Expr z2 = b.sqrt(b.half(b.add({b.num(-d.p), b.neg(w)})));
    return {{b.add({z1, shift}), b.add({b.neg(z1), shift}), b.add({z2, shift}), b.add({b.neg(z2), shift})},
            "biquadratic Ferrari"};
}

// Roots of y^2 + P y + Q, each plus s.
std::vector<Expr> shifted_quadratic_roots(Build& b, const Expr& P, const Expr& Q, const Rational& s) {
    // The discriminant is simplified before it goes under the root. The two returned sums are left
    // as built, and ferrari_formula simplifies them.
    const Expr disc = auto_simplify(b.ctx(), b.add({b.mul({P, P}), b.mul({b.num(Rational(-4)), Q})}));
    const Expr w = b.sqrt(disc);
    const Expr minus_p = b.neg(P);
    return {b.add({b.half(b.add({minus_p, w})), b.num(s)}), b.add({b.half(b.add({minus_p, b.neg(w)})), b.num(s)})};
}

// Ferrari's split through the resolvent root M (non-zero since q != 0).
Formula ferrari_formula(Build& b, const Depressed& d, const Expr& M) {
    // The factors are y^2 + t y + (base - k) and y^2 - t y + (base + k), whose product has 2 t k =
    // q as its linear coefficient. For y^4 + 4y^2 + 4y + 15 with M = 4: t = 2, k = 1 and base = 4,
    // giving y^2 + 2y + 3 and y^2 - 2y + 5.
    const Expr t = b.sqrt(M);
    const Expr k = b.mul({b.num(d.q), b.inverse(b.mul({b.num(Rational(2)), t}))});
    const Expr base = b.add({b.num(d.p / Rational(2)), b.half(M)});
    const Expr q1 = b.add({base, b.neg(k)});
    const Expr q2 = b.add({base, k});
    std::vector<Expr> roots = shifted_quadratic_roots(b, t, q1, d.s);
    for (Expr& r : roots) r = auto_simplify(b.ctx(), r);
    // -t must go with q2. Pairing it with q1 would produce the quartic with -q in place of q.
    for (Expr& r : shifted_quadratic_roots(b, b.neg(t), q2, d.s)) roots.push_back(auto_simplify(b.ctx(), r));
    return {std::move(roots), "Ferrari quartic formula"};
}

PolyQ resolvent_cubic(const PolyQ& f, const Depressed& d) {
    PolyQ r(f.variables(), 0, PolyQ::kDefaultParameter);
    const std::size_t nv = f.num_variables();
    // The constant term -q^2 is non-zero because the caller takes this path only for q != 0. No
    // root M is therefore 0, and ferrari_formula can divide by sqrt(M).
    const Rational coeff[4] = {-d.q * d.q, d.p * d.p - Rational(4) * d.r, Rational(2) * d.p, Rational(1)};
    for (int k = 0; k < 4; ++k) {
        Monomial m;
        m.resize(nv, 0);
        m.set(0, k);
        r.add_term(std::move(m), coeff[k]);
    }
    return r;
}

// The first rational root of the list when there is one, else the first root.
const Expr& preferred_resolvent_root(const std::vector<Expr>& roots) {
    for (const Expr& r : roots)
        if (r.is_number()) return r;
    // The list must not be empty, which the caller has ensured. The returned reference points into
    // that list, so it has to outlive the use.
    return roots.front();
}

// Checks a root of f: exactly for a number, otherwise numerically from `bits` up, doubling
// the precision while the residual is not negligible. `value` receives the value at the last
// precision tried.
bool root_checks(const PolyQ& f, const Expr& root, std::uint64_t bits) {
    if (root.is_number()) return f.evaluate_univariate(root.to_rational()).is_zero();
    // Leaves room for at least three doublings. A start of 388 bits tries 388, 776, 1552 and 3104,
    // while a start of 1000 raises the limit to 8000.
    const std::uint64_t last = std::max(kMaxCheckBits, 8 * bits);
    for (; bits <= last; bits *= 2) {
        const std::optional<ComplexMp> z = evaluate_complex(root, {}, bits);
        // An expression without a finite value is rejected at once; more precision is not tried.
        if (!z) return false;
        ComplexHorner h(f, bits);
        // Half of the bits are allowed for rounding error: at 388 bits the residual must lie below
        // 2^-194 of the polynomial's scale. A wrong root keeps its residual as precision grows, so
        // it fails every round.
        if (residual_is_negligible(h, *z, bits / 2)) return true;
    }
    return false;
}

// For each reference value in order, the nearest candidate not yet used.
std::optional<std::vector<Expr>> match_candidates(const std::vector<Expr>& references,
                                                  const std::vector<Expr>& candidates, std::uint64_t bits) {
    std::vector<ComplexMp> cand_values;
    for (const Expr& c : candidates) {
        std::optional<ComplexMp> v = evaluate_complex(c, {}, bits);
        if (!v) return std::nullopt;
        cand_values.push_back(std::move(*v));
    }
    std::vector<bool> used(candidates.size(), false);
    std::vector<Expr> out;
    mpfr_t best, dist;
    // The differences are formed at full precision; only their magnitudes are rounded to 64 bits
    // for the comparison.
    mpfr_init2(best, 64);
    mpfr_init2(dist, 64);
    bool ok = true;
    for (const Expr& r : references) {
        const std::optional<ComplexMp> rv = evaluate_complex(r, {}, bits);
        if (!rv) {
            // Leaves the loop instead of returning, so that both MPFR numbers are cleared below.
            ok = false;
            break;
        }
        std::size_t pick = candidates.size();
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (used[i]) continue;
            complex_abs(dist, *rv - cand_values[i]);
            // The first unused candidate is taken without a comparison, because `best` holds no
            // distance yet for this reference.
            if (pick == candidates.size() || mpfr_less_p(dist, best)) {
                pick = i;
                mpfr_set(best, dist, MPFR_RNDN);
            }
        }
        if (pick == candidates.size()) {
            ok = false;
            break;
        }
        // Each candidate serves one reference, so a double root in the reference list uses up two
        // equal candidates.
        used[pick] = true;
        out.push_back(candidates[pick]);
    }
    mpfr_clear(best);
    mpfr_clear(dist);
    if (!ok) return std::nullopt;
    return out;
}

// Non-constant factors of f over Q, repeated by multiplicity.
std::vector<PolyQ> irreducible_factors(const PolyQ& f) {
    std::vector<PolyQ> out;
    for (PolyQ& g : factor_poly(f))
        if (degree_of(g) > 0) out.push_back(std::move(g));
    return out;
}

ClosedFormRoots failure(std::string method) {
    ClosedFormRoots r;
    r.method = std::move(method);
    return r;
}

}  // namespace

Expr simplify_root(Context& ctx, const Expr& e) {
    SimplifyOptions o;
    o.max_expand_terms = kSimplifyTerms;
    try {
        return simplify_with_options(ctx, e, o);
    } catch (const Error& err) {
        // Exceeding a limit is not treated as a failure, since the plainer form still stands for
        // the same value. Other errors are rethrown unchanged.
        if (err.code() != kErrLimit) throw;
        return auto_simplify(ctx, e);
    }
}

ClosedFormRoots closed_form_roots(Context& ctx, const PolyQ& f) {
    const std::uint32_t n = degree_of(f);
    if (n < 1 || n > 4) throw Error(kErrInvalidArgument, "closed_form_roots: degree must be 1 to 4");
    const std::vector<Rational> c = coefficients(f);
    // Larger coefficients get more bits from the start. For x^2 - 2 the largest numerator has 2
    // bits, so checking begins at 384 + 4 = 388.
    const std::uint64_t bits = kCheckBits + 2 * coefficient_bits(f);
    Build b(ctx);
    ClosedFormRoots out;
    if (n <= 2) {
        Formula formula = n == 1 ? Formula{{b.num(-c[0] / c[1])}, "linear equation"} : quadratic_formula(b, c);
        for (const Expr& r : formula.roots)
            if (!root_checks(f, r, bits)) return failure(kFailedCheck);
        out.ok = true;
        out.roots = std::move(formula.roots);
        out.method = std::move(formula.method);
        return out;
    }

    // The formula on f itself fixes the order; the expressions handed out are its values
    // written as simply as f's factorization over Q allows.
    Formula reference;
    std::optional<Formula> preferred;  // f's own formula in simpler form, when f is irreducible
    std::optional<Depressed> dep;
    std::vector<Expr> resolvent_roots;
    if (n == 3) {
        reference = cubic_formula(b, c);
    } else {
        dep = depress(c);
        if (dep->q.is_zero()) {
            reference = biquadratic_formula(b, *dep);
        } else {
            // q is non-zero here. The first root of this cubic builds the reference and thereby
            // fixes the order of the quartic's roots; the rest are kept in case one is rational.
            ClosedFormRoots rr = closed_form_roots(ctx, resolvent_cubic(f, *dep));
            if (!rr.ok || rr.roots.empty()) return failure("quartic resolvent cubic has no supported root");
            resolvent_roots = std::move(rr.roots);
            reference = ferrari_formula(b, *dep, resolvent_roots.front());
        }
    }

    std::vector<PolyQ> factors = irreducible_factors(f);
    std::vector<Expr> candidates;
    // A single factor of full degree means f is irreducible. A power such as (x - 1)^3 yields
    // three factors and takes the other branch.
    if (factors.size() == 1 && degree_of(factors.front()) == n) {
        if (n == 4 && !dep->q.is_zero()) {
            const Expr& m = preferred_resolvent_root(resolvent_roots);
            // A different M splits the quartic differently and may list the roots in another
            // order. That is harmless, because matching against the reference restores it.
            if (m != resolvent_roots.front()) preferred = ferrari_formula(b, *dep, m);
        }
        for (const Expr& r : preferred ? preferred->roots : reference.roots) candidates.push_back(simplify_root(ctx, r));
    } else {
        for (const PolyQ& g : factors) {
            // Each factor here has a lower degree than f. A failure inside it is passed on with
            // its own reason.
            const ClosedFormRoots sub = closed_form_roots(ctx, g);
            if (!sub.ok) return failure(sub.method);
            for (const Expr& r : sub.roots) candidates.push_back(simplify_root(ctx, r));
        }
    }
    // For x^3 - 6x^2 + 11x - 6 the formula's values are 3, 1, 2, though written with complex cube
    // roots. The factors supply the plain numbers, and matching puts them in that order.
    std::optional<std::vector<Expr>> ordered = match_candidates(reference.roots, candidates, kMatchBits + 2 * coefficient_bits(f));
    if (!ordered) return failure(kFailedCheck);
    // The check runs against f itself, not against the factor a root came from, so it also covers
    // factorization and simplification.
    for (const Expr& r : *ordered)
        if (!root_checks(f, r, bits)) return failure(kFailedCheck);
    out.ok = true;
    out.roots = std::move(*ordered);
    // The label names the formula that set the order, even when the expressions came from factors.
    out.method = std::move(reference.method);
    return out;
}

}  // namespace orvanel
