#include "calculus/differentiate.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "calculus/expr_size.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/rational.h"
#include "kernel/wall_clock.h"
#include "kernel/stack_guard.h"
#include "simplify/collect.h"

namespace orvanel {

namespace {

enum class Rule {
    Sin, Cos, Tan, Cot, Sec, Csc, Asin, Acos, Atan,
    Sinh, Cosh, Tanh, Sech, Csch, Coth, Asinh, Acosh, Atanh, Acoth,
    Exp, Log, Log2, Log10, Sqrt, Abs, Gamma, Polylog,
    Erf, Si, Ci, Shi, Chi, Erfc, Erfi, Ei, Li, BesselY, BesselI, LegendreP, BesselJ,
};

const std::unordered_map<std::string_view, Rule>& rule_table() {
    static const std::unordered_map<std::string_view, Rule> table{
        {"sin", Rule::Sin},         {"cos", Rule::Cos},         {"tan", Rule::Tan},
        {"cot", Rule::Cot},         {"sec", Rule::Sec},         {"csc", Rule::Csc},
        {"asin", Rule::Asin},       {"acos", Rule::Acos},       {"atan", Rule::Atan},
        {"sinh", Rule::Sinh},       {"cosh", Rule::Cosh},       {"tanh", Rule::Tanh},
        {"sech", Rule::Sech},       {"csch", Rule::Csch},       {"coth", Rule::Coth},
        {"asinh", Rule::Asinh},     {"acosh", Rule::Acosh},     {"atanh", Rule::Atanh},
        {"acoth", Rule::Acoth},     {"exp", Rule::Exp},         {"log", Rule::Log},
        {"log2", Rule::Log2},       {"log10", Rule::Log10},     {"sqrt", Rule::Sqrt},
        {"abs", Rule::Abs},         {"Gamma", Rule::Gamma},     {"Polylog", Rule::Polylog},
        {"Erf", Rule::Erf},         {"Si", Rule::Si},           {"Ci", Rule::Ci},
        {"Shi", Rule::Shi},         {"Chi", Rule::Chi},         {"Erfc", Rule::Erfc},
        {"Erfi", Rule::Erfi},       {"Ei", Rule::Ei},           {"li", Rule::Li},
        {"BesselY", Rule::BesselY},
        {"BesselI", Rule::BesselI}, {"LegendreP", Rule::LegendreP}, {"BesselJ", Rule::BesselJ},
    };
    return table;
}

[[noreturn]] void no_rule(ExprKind kind) {
    throw Error(kErrUnsupported, "derivative rule not implemented for " + kind_name(kind));
}

bool is_two_argument_rule(Rule r) {
    return r == Rule::Polylog || r == Rule::BesselY || r == Rule::BesselI || r == Rule::LegendreP ||
           r == Rule::BesselJ;
}

class Differentiator {
public:
    Differentiator(Context& ctx, const std::string& var) : ctx_(ctx), var_(var) {}

    Expr run(const Expr& e) {
        check_stack_depth();
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational: return ctx_.zero();
            case ExprKind::Symbol: return e.name() == var_ ? ctx_.one() : ctx_.zero();
            case ExprKind::Add:
            case ExprKind::Mul:
            case ExprKind::Pow:
            case ExprKind::Function: break;
        }
        check_wall_clock();
        if (std::optional<Expr> hit = ctx_.find_derivative(e, var_)) return *hit;
        bool cacheable = true;
        Expr d;
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
            case ExprKind::Symbol: break;
            case ExprKind::Add: d = sum_rule(e); break;
            case ExprKind::Mul: d = product_rule(e); break;
            case ExprKind::Pow: d = power_rule(e); break;
            case ExprKind::Function: d = call_rule(e, cacheable); break;
        }
        if (!d) no_rule(e.kind());
        if (cacheable) ctx_.store_derivative(e, var_, d);
        return d;
    }

private:
    Expr num(std::int32_t v) { return ctx_.make_integer(v); }
    Expr num(const Rational& q) { return ctx_.make_number(q); }
    Expr fn(const char* name, Expr a) { return ctx_.make_function(name, {std::move(a)}); }
    Expr fn(const char* name, Expr a, Expr b) { return ctx_.make_function(name, {std::move(a), std::move(b)}); }
    Expr pw(Expr b, Expr e) { return ctx_.pow(std::move(b), std::move(e)); }
    Expr pw(Expr b, std::int32_t e) { return ctx_.pow(std::move(b), num(e)); }
    Expr mul(std::vector<Expr> f) { return ctx_.mul(std::move(f)); }
    // Context::add only folds numbers and cancels a term against its negation; the derivative's
    // sums also merge the terms that differ in their numeric coefficient alone (the product rule
    // gives the same term from several factors: 2*x*cos(x) from both 2*x*sin(x) and x^2*cos(x)).
    // Every level collects its own sum, so cached and nested derivatives stay collected.
    // A merged term whose coefficient comes to 1 and whose rest is a sum spreads into the sum,
    // where its terms may meet like terms again: collect until none are left (each round makes
    // the sum smaller, so this ends).
    Expr add(std::vector<Expr> t) {
        Expr s = ctx_.add(std::move(t));
        while (s.kind() == ExprKind::Add && has_like_terms(s)) s = collect_terms(ctx_, s);
        return s;
    }

    // Whether two terms of the sum s differ only in their numeric coefficient (a product's
    // coefficient sorts first). Most sums have none and are kept as built.
    bool has_like_terms(const Expr& s) {
        std::vector<Expr> rests;  // holds the nodes that seen points at
        rests.reserve(s.children().size());
        std::unordered_set<const ExprNode*> seen;
        for (const Expr& t : s.children()) {
            const bool scaled = t.kind() == ExprKind::Mul && t.children()[0].is_number();
            rests.push_back(t.is_number() ? ctx_.one() : scaled ? split_coefficient(ctx_, t).second : t);
            if (!seen.insert(rests.back().get()).second) return true;
        }
        return false;
    }

    [[gnu::noinline]] Expr sum_rule(const Expr& e) {
        std::vector<Expr> terms;
        terms.reserve(e.children().size());
        for (const Expr& t : e.children()) terms.push_back(run(t));
        return add(std::move(terms));
    }

    [[gnu::noinline]] Expr product_rule(const Expr& e) {
        const auto& f = e.children();
        const std::size_t k = f.size();
        std::vector<Expr> derivs;
        derivs.reserve(k);
        for (const Expr& fi : f) derivs.push_back(run(fi));
        // The derivative of a product of k factors writes out k products of k factors: for long
        // products this is what the derivative holds, charged to the command's memory budget.
        std::uint64_t width = 0;
        for (const Expr& d : derivs) width += d.is_number() && d.to_rational().is_zero() ? 0 : 1;
        if (width > 1)
            built_.set(built_.bytes() + width * (k * sizeof(Expr) + kNodeBytes), "derivative of a product");
        std::vector<Expr> terms;
        terms.reserve(k);
        for (std::size_t i = 0; i < k; ++i) {
            if (derivs[i].is_number() && derivs[i].to_rational().is_zero()) continue;  // the product is 0
            std::vector<Expr> factors;
            factors.reserve(k);
            for (std::size_t j = 0; j < k; ++j) factors.push_back(j == i ? derivs[i] : f[j]);
            terms.push_back(mul(std::move(factors)));
        }
        return add(std::move(terms));
    }

    [[gnu::noinline]] Expr power_rule(const Expr& e) {
        const Expr& b = e.children()[0];
        const Expr& x = e.children()[1];
        const Expr db = run(b);
        if (x.is_number()) {
            const Rational n = x.to_rational();
            if (n.is_integer()) return mul({x, pw(b, num(n - Rational::one())), db});
        }
        if (free_of(x, var_)) return mul({e, x, pw(b, -1), db});
        const Expr dx = run(x);
        return mul({e, add({mul({dx, fn("log", b)}), mul({x, db, pw(b, -1)})})});
    }

    // 1 - u^2 and u^2 - 1.
    Expr one_minus_square(const Expr& u) { return add({ctx_.one(), mul({ctx_.minus_one(), pw(u, 2)})}); }
    Expr square_minus_one(const Expr& u) { return add({pw(u, 2), ctx_.minus_one()}); }
    Expr two_over_sqrt_pi() { return mul({num(2), pw(fn("sqrt", ctx_.make_function("Pi", {})), -1)}); }

    // The rules are kept out of line: the frame of each level of a nested expression is then
    // only that of run and call_rule, and deep nesting fits small thread stacks.
    [[gnu::noinline]] Expr call_rule(const Expr& e, bool& cacheable) {
        const auto& args = e.children();
        if (args.empty()) return ctx_.zero();  // a registered constant
        const Expr du = run(args[0]);
        return chain_rule(e, du, cacheable);
    }

    [[gnu::noinline]] Expr chain_rule(const Expr& e, const Expr& du, bool& cacheable) {
        const auto& args = e.children();
        const Expr& u = args[0];
        const auto& table = rule_table();
        auto it = table.find(e.name());
        if (it == table.end()) return int_rule(e, cacheable);
        const Rule r = it->second;
        if (is_two_argument_rule(r)) {
            // The rows below differentiate in the second argument only, so the first (order or
            // index) must not depend on the variable.
            if (args.size() != 2) return int_rule(e, cacheable);
            if (!du.is_number() || !du.to_rational().is_zero()) no_rule(ExprKind::Function);
            return two_argument_rule(r, args[0], args[1]);
        }
        const Expr m1 = ctx_.minus_one();
        switch (r) {
            case Rule::Sin: return mul({fn("cos", u), du});
            case Rule::Cos: return mul({m1, fn("sin", u), du});
            case Rule::Tan: return mul({pw(fn("cos", u), -2), du});
            case Rule::Cot: return mul({m1, pw(fn("sin", u), -2), du});
            case Rule::Sec: return mul({fn("sec", u), fn("tan", u), du});
            case Rule::Csc: return mul({m1, fn("csc", u), fn("cot", u), du});
            case Rule::Asin: return mul({du, pw(one_minus_square(u), num(-Rational::one_half()))});
            case Rule::Acos: return mul({m1, du, pw(one_minus_square(u), num(-Rational::one_half()))});
            case Rule::Atan: return mul({du, pw(add({ctx_.one(), pw(u, 2)}), -1)});
            case Rule::Sinh: return mul({fn("cosh", u), du});
            case Rule::Cosh: return mul({fn("sinh", u), du});
            case Rule::Tanh: return mul({pw(fn("cosh", u), -2), du});
            case Rule::Sech: return mul({m1, fn("sech", u), fn("tanh", u), du});
            case Rule::Csch: return mul({m1, fn("csch", u), fn("coth", u), du});
            case Rule::Coth: return mul({m1, pw(fn("csch", u), 2), du});
            case Rule::Asinh: return mul({du, pw(add({ctx_.one(), pw(u, 2)}), num(-Rational::one_half()))});
            case Rule::Acosh: return mul({du, pw(square_minus_one(u), num(-Rational::one_half()))});
            // atanh and acoth share their derivative 1/(1 - u^2) on their separate domains.
            case Rule::Atanh:
            case Rule::Acoth: return mul({du, pw(one_minus_square(u), -1)});
            case Rule::Exp: return mul({e, du});
            case Rule::Log: return mul({du, pw(u, -1)});
            case Rule::Log2: return mul({du, pw(mul({u, fn("log", num(2))}), -1)});
            case Rule::Log10: return mul({du, pw(mul({u, fn("log", num(10))}), -1)});
            case Rule::Sqrt: return mul({num(Rational::one_half()), pw(u, num(-Rational::one_half())), du});
            case Rule::Abs: return mul({fn("sign", u), du});
            case Rule::Gamma: return mul({du, fn("Gamma", u), fn("Polygamma", ctx_.zero(), u)});
            case Rule::Erf: return mul({du, two_over_sqrt_pi(), fn("exp", mul({m1, pw(u, 2)}))});
            case Rule::Si: return mul({du, fn("sin", u), pw(u, -1)});
            case Rule::Ci: return mul({du, fn("cos", u), pw(u, -1)});
            case Rule::Shi: return mul({du, fn("sinh", u), pw(u, -1)});
            case Rule::Chi: return mul({du, fn("cosh", u), pw(u, -1)});
            case Rule::Erfc: return mul({m1, du, two_over_sqrt_pi(), fn("exp", mul({m1, pw(u, 2)}))});
            case Rule::Erfi: return mul({du, two_over_sqrt_pi(), fn("exp", pw(u, 2))});
            case Rule::Ei: return mul({du, fn("exp", u), pw(u, -1)});
            case Rule::Li: return mul({du, pw(fn("log", u), -1)});
            case Rule::Polylog:
            case Rule::BesselY:
            case Rule::BesselI:
            case Rule::LegendreP:
            case Rule::BesselJ: break;
        }
        no_rule(ExprKind::Function);
    }

    Expr two_argument_rule(Rule r, const Expr& nu, const Expr& z) {
        const Expr dz = run(z);
        const Expr m1 = ctx_.minus_one();
        const Expr half = num(Rational::one_half());
        switch (r) {
            case Rule::Polylog: {
                const Expr t = add({nu, m1});
                if (t.is_number() && t.to_rational().is_one())
                    return mul({dz, m1, fn("log", one_minus_square_free(z)), pw(z, -1)});
                return mul({dz, fn("Polylog", t, z), pw(z, -1)});
            }
            case Rule::BesselY:
                return mul({dz, half, add({fn("BesselY", add({nu, m1}), z),
                                           mul({m1, fn("BesselY", add({nu, ctx_.one()}), z)})})});
            case Rule::BesselI:
                return mul({dz, half, add({fn("BesselI", add({nu, m1}), z), fn("BesselI", add({nu, ctx_.one()}), z)})});
            case Rule::LegendreP:
                return mul({dz, mul({nu, add({fn("LegendreP", add({nu, m1}), z), mul({m1, z, fn("LegendreP", nu, z)})}),
                                     pw(one_minus_square(z), -1)})});
            case Rule::BesselJ:
                return mul({dz, half, add({fn("BesselJ", add({nu, m1}), z),
                                           mul({m1, fn("BesselJ", add({nu, ctx_.one()}), z)})})});
            default: break;
        }
        no_rule(ExprKind::Function);
    }

    // 1 - z (the argument of the logarithm in the dilogarithm's derivative).
    Expr one_minus_square_free(const Expr& z) { return add({ctx_.one(), mul({ctx_.minus_one(), z})}); }

    // Int(f, var) by var is f and is never cached; Int(f, t) with f free of var is a constant
    // (an iterated integral differentiated in its outer variable); everything else has no rule.
    Expr int_rule(const Expr& e, bool& cacheable) {
        const auto& args = e.children();
        if (e.name() == "Int" && args.size() >= 2 && args[1].is_symbol() && args[1].name() == var_) {
            cacheable = false;
            return args[0];
        }
        if (e.name() == "Int" && args.size() == 2 && args[1].is_symbol() && free_of(args[0], var_))
            return ctx_.zero();
        no_rule(ExprKind::Function);
    }

    // Bytes of a product node besides its factors, with its place in the context's tables.
    static constexpr std::uint64_t kNodeBytes = 128;

    Context& ctx_;
    const std::string& var_;
    MemoryCharge built_;
};

}  // namespace

Expr differentiate(Context& ctx, const Expr& e, const std::string& var) { return Differentiator(ctx, var).run(e); }

Expr differentiate_repeatedly(Context& ctx, const Expr& e, const std::string& var, std::uint64_t count) {
    // history[i] is the i-th derivative; seen maps each (interned) node to its first step.
    std::vector<Expr> history{e};
    std::unordered_map<const ExprNode*, std::uint64_t> seen{{e.get(), 0}};
    for (std::uint64_t i = 1; i <= count; ++i) {
        const Expr& g = history.back();
        if (g.is_number() && g.to_rational().is_zero()) return g;
        if (i > kMaxRepeatedDerivatives) throw Error(kErrLimit, "diff: more than 4096 derivatives");
        check_wall_clock_now();
        Expr d = differentiate(ctx, g, var);
        // The differentiator collects the sums it builds; anything else is tidied here.
        if (count > 1 && d.kind() != ExprKind::Add) d = collect_terms(ctx, d);
        if (dag_size(d, kMaxDerivativeNodes) > kMaxDerivativeNodes)
            throw Error(kErrLimit, "diff: a derivative exceeds 200000 nodes");
        auto [it, fresh] = seen.emplace(d.get(), i);
        if (!fresh) {
            // The derivatives repeat with period i - first from step `first` on.
            const std::uint64_t first = it->second, period = i - first;
            return history[first + (count - first) % period];
        }
        history.push_back(std::move(d));
    }
    return history.back();
}

}  // namespace orvanel
