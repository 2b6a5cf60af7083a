#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/rational.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

// Value of a number node without building a Rational for integers when not needed.
Rational number_value(const Expr& e) {
    const ExprNode* n = e.get();
    if (n->kind == ExprKind::Integer) return Rational::from_integer(n->payload.u.z[0]);
    return n->rational_value();
}

}  // namespace

std::uint64_t exponent_magnitude(const mpz_class& e) {
    mpz_class m = abs(e);
    if (mpz_sizeinbase(m.get_mpz_t(), 2) <= 64) {
        std::uint64_t v = 0;
        mpz_export(&v, nullptr, -1, sizeof v, 0, 0, m.get_mpz_t());
        return v;
    }
    throw Error(kErrLimit, "rational_pow exponent " + mpz_to_decimal(m) + " exceeds maximum 2147483647");
}

void multiply_by_numeric_power(Rational& coefficient, const Rational& base, const mpz_class& exponent) {
    std::uint64_t m = exponent_magnitude(exponent);
    if (sgn(exponent) >= 0)
        coefficient *= rational_pow(base, m);
    else
        coefficient /= rational_pow(base, m);
}

Expr Context::pow(Expr base, Expr exponent, Span s) { return canonical_pow(std::move(base), std::move(exponent), s); }

Expr Context::canonical_pow(Expr b, Expr e, Span s) {
    check_wall_clock();
    (void)b.kind();  // Error 100 "invalid expression" for a null base
    (void)e.kind();
    // Power of a power: (b^a)^c = b^(a c) for the principal branch exactly when c is an integer or
    // -1 < a <= 1 (then a arg(b) stays in (-pi, pi]). Otherwise (x^2)^(1/2) is |x|, not x, and
    // the power is kept as it is.
    while (b.get()->kind == ExprKind::Pow && b.get()->children.size() == 2 && b.get()->children[1].is_number() &&
           e.is_number()) {
        Rational a = number_value(b.get()->children[1]);
        Rational c = number_value(e);
        if (!c.is_integer() && !(a > Rational(-1) && a <= Rational::one())) break;
        Rational p = a * c;
        if (p.is_zero()) return make_integer(std::int32_t{1}, s);
        if (p.is_one()) return b.get()->children[0];
        Expr inner = b.get()->children[0];
        e = make_number(p, s);
        b = std::move(inner);
    }
    if (e.is_number()) {
        Rational c = number_value(e);
        if (c.is_zero()) return make_integer(std::int32_t{1}, s);
        if (c.is_one()) return b;
        if (b.is_number()) {
            Rational v = number_value(b);
            if (v.is_one()) return make_integer(std::int32_t{1}, s);
            if (v.is_zero() && sgn(c.num()) > 0) return make_integer(std::int32_t{0}, s);
            if (c.is_integer() && sgn(c.num()) >= 0) return make_number(rational_pow(v, exponent_magnitude(c.num())), s);
            if (c.is_integer() && !v.is_zero())
                return make_number(Rational::one() / rational_pow(v, exponent_magnitude(c.num())), s);
        }
        if (c.is_integer() && sgn(c.num()) > 0 && b.get()->kind == ExprKind::Mul) {
            std::vector<Expr> factors;
            factors.reserve(b.get()->children.size());
            for (const Expr& f : b.get()->children) factors.push_back(canonical_pow(f, e, s));
            return mul(std::move(factors), s);
        }
    }
    ExprNode proto;
    proto.kind = ExprKind::Pow;
    proto.span_begin = clip_span_offset(s.begin);
    proto.span_end = clip_span_offset(s.end);
    proto.children.push_back(std::move(b));
    proto.children.push_back(std::move(e));
    return intern(proto);
}

Expr Context::make_raw_pow(Expr base, Expr exponent) {
    ExprNode proto;
    proto.kind = ExprKind::Pow;
    proto.children.push_back(std::move(base));
    proto.children.push_back(std::move(exponent));
    return intern(proto);
}

}  // namespace orvanel
