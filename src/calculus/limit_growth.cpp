// Growth at plus infinity: directions of powers of x, cofactors of x, growth levels and the
// tree rewritings of the last stage of the limit engine.
#include <algorithm>

#include "calculus/limit_internal.h"
#include "kernel/context.h"

namespace orvanel::limit_detail {

namespace {

// Requires exactly one argument, so callers may read children()[0] as soon as this returns true.
bool is_call(const Expr& e, const char* f) {
    return e.kind() == ExprKind::Function && e.name() == f && e.children().size() == 1;
}

bool contains_equal(const std::vector<Expr>& list, const Expr& e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

}  // namespace

// Returns 1 or -1 when the shape of e shows it running to plus or minus infinity with var, and 0
// when no direction is found. Zero therefore covers constants, decaying powers and function calls
// alike, and must not be read as "bounded".
std::int32_t growth_sign(const Expr& e, const std::string& var) {
    if (is_variable_symbol(e, var)) return 1;
    switch (e.kind()) {
        case ExprKind::Pow:
            // Only a positive numeric exponent counts: x^2 gives 1, while x^-2 and x^n with a
            // symbolic n give 0.
            if (is_variable_symbol(e.children()[0], var) && e.children()[1].is_number())
                return sgn(e.children()[1].to_rational().num()) > 0 ? 1 : 0;
            return 0;
        case ExprKind::Mul: {
            std::int32_t s = 1;
            for (const Expr& f : e.children()) {
                const std::int32_t g = growth_sign(f, var);
                // Signs multiply across the factors. For -3*x^2 the factor -3 has no direction but
                // is a negative number, so s becomes -1; x^2 yields 1 and leaves it, and the
                // product returns -1.
                if (g == -1) s = -s;
                if (g != 0) continue;
                // A directionless factor that is not a number has an unknown sign, or may decay as
                // x^-1 does, so the whole product is left undecided.
                if (!f.is_number()) return 0;
                if (sgn(f.to_rational().num()) < 0) s = -s;
            }
            return s;
        }
        case ExprKind::Add:
            for (const Expr& t : e.children())
                if (std::int32_t g = growth_sign(t, var); g != 0) return g;
            return 0;
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
        case ExprKind::Function: return 0;
    }
    return 0;
}

namespace {

// Finds a bare factor var in e and returns what multiplies it. For 3*x*log(x) the result is
// 3*log(x), or nullopt when others_free is set, because log(x) still depends on x. A power such as
// x^2 is not a bare factor and gives nullopt.
std::optional<Expr> cofactor(Context& ctx, const Expr& e, const std::string& var, bool others_free) {
    if (is_variable_symbol(e, var)) return ctx.one();
    if (e.kind() == ExprKind::Mul) {
        bool has_x = false;
        // Starting with one keeps the product non-empty even if var is the only factor.
        std::vector<Expr> rest{ctx.one()};
        for (const Expr& f : e.children()) {
            // Only the first bare var is taken out; a further one goes through the checks below
            // like any other factor.
            if (!has_x && is_variable_symbol(f, var)) {
                has_x = true;
                continue;
            }
            if (others_free && !free_of(f, var)) return std::nullopt;
            rest.push_back(f);
        }
        if (!has_x) return std::nullopt;
        return ctx.mul(std::move(rest));
    }
    // A sum yields the cofactor of its first term that has one, so 2*x + 5 gives 2; the remaining
    // terms are not examined.
    if (e.kind() == ExprKind::Add)
        for (const Expr& t : e.children())
            if (std::optional<Expr> c = cofactor(ctx, t, var, others_free)) return c;
    return std::nullopt;
}

}  // namespace

std::optional<Expr> variable_cofactor(Context& ctx, const Expr& e, const std::string& var) {
    return cofactor(ctx, e, var, false);
}

std::optional<Expr> scaled_variable_coefficient(Context& ctx, const Expr& e, const std::string& var) {
    return cofactor(ctx, e, var, true);
}

// Ranks growth on an integer scale: 0 for numbers, 1 for logarithms of growing arguments, 2 for
// var and its powers, 3 and up for exponentials of growing arguments. It measures scale and not
// direction, so exp(-x) gets 4 just as exp(x) does.
std::int32_t growth_level(const Expr& e, const std::string& var) {
    if (is_variable_symbol(e, var)) return 2;
    if (e.is_number()) return 0;
    // Nested logarithms stay on level 1, since log(log(x)) only needs its argument to be above 0.
    if (is_call(e, "log") && growth_level(e.children()[0], var) > 0) return 1;
    if (is_call(e, "exp")) {
        const Expr& u = e.children()[0];
        if (is_variable_symbol(u, var)) return 4;
        if (u.kind() == ExprKind::Mul && u.children().size() == 2) {
            const Expr& a = u.children()[0];
            const Expr& b = u.children()[1];
            if ((a.is_number() && sgn(a.to_rational().num()) > 0 && is_variable_symbol(b, var)) ||
                (b.is_number() && sgn(b.to_rational().num()) > 0 && is_variable_symbol(a, var)))
                return 4;
        }
        // The level of an exponential follows from its argument: exp(log(x)^2) has w = 1 and gets
        // 3, exp(x^2) has w = 2 and gets 4, exp(exp(x)) has w = 4 and gets 5.
        const std::int32_t w = growth_level(u, var);
        if (w == 1) return 3;
        if (w == 2) return 4;
        if (w == 4) return 5;
        return std::max(w + 1, 1);
    }
    if (e.kind() == ExprKind::Pow && is_variable_symbol(e.children()[0], var) && e.children()[1].is_number() &&
        sgn(e.children()[1].to_rational().num()) > 0)
        return 2;
    std::int32_t level = 0;
    // Everything else takes the highest level among its children, so x^2*exp(x) is max(2, 4) = 4.
    for (const Expr& c : e.children()) level = std::max(level, growth_level(c, var));
    return level;
}

// Gathers the subexpressions of e that represent level k: logarithms for 1, var itself for 2, and
// exponentials of exactly that level from 3 up. An outer match is listed before those found inside
// it.
std::vector<Expr> collect_growth_candidates(const Expr& e, std::int32_t k, const std::string& var) {
    std::vector<Expr> list;
    if (is_variable_symbol(e, var)) {
        if (k == 2) list.push_back(e);
        return list;
    }
    const bool is_log = e.kind() == ExprKind::Function && e.name() == "log";
    const bool is_exp = e.kind() == ExprKind::Function && e.name() == "exp";
    if (is_log || is_exp || e.kind() == ExprKind::Pow) {
        if (is_log && k == 1) list.push_back(e);
        // The level must match exactly. In exp(exp(x)) the outer call is taken for k = 5 and the
        // inner one for k = 4.
        if (is_exp && k >= 3 && growth_level(e, var) == k) list.push_back(e);
        if (e.kind() == ExprKind::Pow && k == 2 && is_variable_symbol(e.children()[0], var))
            list.push_back(e.children()[0]);
        for (const Expr& c : e.children()) {
            std::vector<Expr> sub = collect_growth_candidates(c, k, var);
            list.insert(list.end(), sub.begin(), sub.end());
        }
        return list;
    }
    // Merging children drops repeats by structural equality, so a candidate shared by several
    // terms is listed once. The test has to precede the move, which empties s.
    for (const Expr& c : e.children())
        for (Expr& s : collect_growth_candidates(c, k, var))
            if (!contains_equal(list, s)) list.push_back(std::move(s));
    return list;
}

// Works from the top down and compares whole nodes, so a target x*y is not found within the
// product x*y*z. A replacement is returned without being searched again, which lets it contain the
// target without endless recursion.
Expr replace_subexpression(Context& ctx, const Expr& target, const Expr& replacement, const Expr& e) {
    if (e == target) return replacement;
    switch (e.kind()) {
        case ExprKind::Function: {
            std::vector<Expr> args;
            for (const Expr& a : e.children()) args.push_back(replace_subexpression(ctx, target, replacement, a));
            return ctx.make_function(e.name(), std::move(args));
        }
        case ExprKind::Pow:
            return ctx.pow(replace_subexpression(ctx, target, replacement, e.children()[0]),
                           replace_subexpression(ctx, target, replacement, e.children()[1]));
        case ExprKind::Add:
        case ExprKind::Mul: {
            std::vector<Expr> parts;
            for (const Expr& c : e.children()) parts.push_back(replace_subexpression(ctx, target, replacement, c));
            return e.kind() == ExprKind::Add ? ctx.add(std::move(parts)) : ctx.mul(std::move(parts));
        }
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol: return e;
    }
    return e;
}

// Substitutes a for var and b for log(var) in a single pass. With a = exp(x) and b = x, x + log(x)
// becomes exp(x) + x; the x inside the inserted a is not rewritten again.
Expr rewrite_at_exp_scale(Context& ctx, const std::string& var, const Expr& a, const Expr& b, const Expr& e) {
    if (is_variable_symbol(e, var)) return a;
    // This has to come before the general function case, which would descend into the argument and
    // build log(a) instead of using b.
    if (is_call_of_variable(e, var, "log")) return b;
    switch (e.kind()) {
        case ExprKind::Function: {
            std::vector<Expr> args;
            for (const Expr& c : e.children()) args.push_back(rewrite_at_exp_scale(ctx, var, a, b, c));
            return ctx.make_function(e.name(), std::move(args));
        }
        case ExprKind::Pow:
            return ctx.pow(rewrite_at_exp_scale(ctx, var, a, b, e.children()[0]),
                           rewrite_at_exp_scale(ctx, var, a, b, e.children()[1]));
        case ExprKind::Add:
        case ExprKind::Mul: {
            std::vector<Expr> parts;
            for (const Expr& c : e.children()) parts.push_back(rewrite_at_exp_scale(ctx, var, a, b, c));
            return e.kind() == ExprKind::Add ? ctx.add(std::move(parts)) : ctx.mul(std::move(parts));
        }
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol: return e;
    }
    return e;
}

}  // namespace orvanel::limit_detail
