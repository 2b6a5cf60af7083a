// Bessel functions: values at 0, negative integer orders, half-integer orders in closed form.
#include <array>

#include "kernel/context.h"
#include "kernel/rational.h"
#include "simplify/pass_util.h"
#include "simplify/special_passes.h"

namespace orvanel {
namespace {

// These names select the calls for the pass; bessel_value compares the same names again to tell
// the four kinds apart.
constexpr std::array<std::string_view, 4> kBessel{"BesselJ", "BesselY", "BesselI", "BesselK"};

// The pieces of the half-integer closed forms of one argument x.
struct HalfOrderParts {
    // Both members are references, so the object must not outlive the context or the argument;
    // bessel_value uses it only within one call.
    Context& ctx;
    const Expr& x;

    Expr num(std::int32_t v) const { return ctx.make_integer(v); }
    Expr call(const char* name) const { return ctx.make_function(name, {x}); }
    // Takes the positive power: inv(2) builds x^(-2).
    Expr inv(std::int32_t k) const { return ctx.pow(x, num(-k)); }
    // sqrt(2 (Pi x)^-1)
    Expr p() const {
        return ctx.make_function("sqrt", {ctx.mul({num(2), ctx.pow(ctx.mul({make_pi(ctx), x}), num(-1))})});
    }
    // sqrt(Pi (2 x)^-1)
    Expr q() const {
        return ctx.make_function("sqrt", {ctx.mul({make_pi(ctx), ctx.pow(ctx.mul({num(2), x}), num(-1))})});
    }
    // x^-1 sin(x) - cos(x): the bracket of J(3/2)
    Expr j32() const { return ctx.add({ctx.mul({inv(1), call("sin")}), ctx.mul({num(-1), call("cos")})}); }
    // -sin(x) - x^-1 cos(x): the bracket of J(-3/2)
    Expr jm32() const {
        return ctx.add({ctx.mul({num(-1), call("sin")}), ctx.mul({num(-1), inv(1), call("cos")})});
    }
};

bool equals(const Rational& v, long n, long d) { return v == Rational(mpz_class(n), mpz_class(d)); }

// The order v is matched against a fixed list, and any other order gives nullopt. J covers -3/2 to
// 5/2, Y only -3/2 to 3/2.
std::optional<Expr> bessel_jy_half(const HalfOrderParts& h, bool is_j, const Rational& v) {
    Context& ctx = h.ctx;
    if (is_j) {
        if (equals(v, 1, 2)) return ctx.mul({h.p(), h.call("sin")});
        if (equals(v, -1, 2)) return ctx.mul({h.p(), h.call("cos")});
        if (equals(v, 3, 2)) return ctx.mul({h.p(), h.j32()});
        if (equals(v, -3, 2)) return ctx.mul({h.p(), h.jm32()});
        // The result is p ((3 x^(-2) - 1) sin(x) - 3 x^(-1) cos(x)).
        if (equals(v, 5, 2)) {
            Expr s = ctx.mul({ctx.add({ctx.mul({h.num(3), h.inv(2)}), h.num(-1)}), h.call("sin")});
            Expr c = ctx.mul({h.num(-3), h.inv(1), h.call("cos")});
            return ctx.mul({h.p(), ctx.add({s, c})});
        }
        return std::nullopt;
    }
    // Y of half-integer order is J of the opposite order up to sign, so the J brackets are reused:
    // Y(3/2) equals J(-3/2), and Y(-3/2) equals -J(3/2).
    if (equals(v, 1, 2)) return ctx.mul({h.num(-1), h.p(), h.call("cos")});
    if (equals(v, -1, 2)) return ctx.mul({h.p(), h.call("sin")});
    if (equals(v, 3, 2)) return ctx.mul({h.p(), h.jm32()});
    if (equals(v, -3, 2)) return ctx.mul({h.num(-1), h.p(), h.j32()});
    return std::nullopt;
}

std::optional<Expr> bessel_ik_half(const HalfOrderParts& h, bool is_i, const Rational& v) {
    Context& ctx = h.ctx;
    if (is_i) {
        if (equals(v, 1, 2)) return ctx.mul({h.p(), h.call("sinh")});
        if (equals(v, -1, 2)) return ctx.mul({h.p(), h.call("cosh")});
        if (equals(v, 3, 2))
            return ctx.mul({h.p(), ctx.add({h.call("cosh"), ctx.mul({h.num(-1), h.inv(1), h.call("sinh")})})});
        if (equals(v, -3, 2))
            return ctx.mul({h.p(), ctx.add({h.call("sinh"), ctx.mul({h.num(-1), h.inv(1), h.call("cosh")})})});
        return std::nullopt;
    }
    Expr decay = ctx.make_function("exp", {ctx.mul({h.num(-1), h.x})});
    // K is even in its order, so both signs share one form.
    if (equals(v, 1, 2) || equals(v, -1, 2)) return ctx.mul({decay, h.q()});
    if (equals(v, 3, 2) || equals(v, -3, 2))
        return ctx.mul({decay, h.q(), ctx.add({h.num(1), h.inv(1)})});
    return std::nullopt;
}

// Tries the value at zero first, then the reflection of negative integer orders, then the
// half-integer forms. The order must be an exact number for any rewrite; x may be symbolic.
std::optional<Expr> bessel_value(Context& ctx, const Expr& n) {
    if (n.kind() != ExprKind::Function || n.children().size() != 2) return std::nullopt;
    const std::string& name = n.name();
    const bool j = name == "BesselJ", y = name == "BesselY", i = name == "BesselI", k = name == "BesselK";
    if (!j && !y && !i && !k) return std::nullopt;
    const Expr& order = n.children()[0];
    const Expr& x = n.children()[1];
    const std::optional<Rational> v = exact_number(order);
    const std::optional<Rational> x0 = exact_number(x);
    if (x0 && x0->is_zero()) {
        // Y and K are singular at 0, so those calls are left alone.
        if (y || k) return std::nullopt;
        if (v && v->is_zero()) return ctx.make_integer(1);
        if (v && sgn(v->num()) > 0) return ctx.make_integer(0);
    }
    if (!v) return std::nullopt;
    if (v->is_integer() && sgn(v->num()) < 0) {
        const mpz_class m = -v->num();
        Expr call = ctx.make_function(name, {ctx.make_integer(m), x});
        if ((j || y) && mpz_odd_p(m.get_mpz_t())) return ctx.mul({ctx.make_integer(-1), call});
        return call;
    }
    // Order 0 has no elementary form. Positive integer orders pass this test but match no entry in
    // the half-integer lists, so they are declined as well.
    if (v->is_zero()) return std::nullopt;
    const HalfOrderParts h{ctx, x};
    if (j || y) return bessel_jy_half(h, j, *v);
    return bessel_ik_half(h, i, *v);
}

}  // namespace

Expr bessel_pass(Context& ctx, const Expr& e) { return apply_family_pass(ctx, e, kBessel, bessel_value); }

}  // namespace orvanel
