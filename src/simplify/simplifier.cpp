/*
 * Walks an expression tree bottom-up and rebuilds nodes from their simplified children.
 * auto_simplify looks in the context's memo, takes a depth level, recurses into the children and
 * hands them to rebuild_node, which picks the sum, product, power or call routine by node kind.
 * Those routines read the child vector while searching for a rewrite and, when none applies, move
 * it into the kernel constructor. Several rewrites leave forms that a further call of
 * auto_simplify can finish.
 */
#include "simplify/simplifier.h"

#include <unordered_map>
#include <utility>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/rational.h"
#include "kernel/stack_guard.h"
#include "simplify/exact_values.h"
#include "simplify/simplify_rules_exp_log.h"
#include "simplify/simplify_rules_trig.h"

namespace orvanel {

// The first rule that gives a result wins, so position matters where two rules accept the same
// call. Multiples of Pi are tried before rewrite_tan and rewrite_cot, which accept every
// one-argument call of their name and would hide the table values. The double-angle rules stand
// before the table too, so sin(2*Pi) first becomes 2*sin(Pi)*cos(Pi).
const std::array<SimplifyRule, kSimplifyRuleCount> simplify_rules = {
    rewrite_exp_of_log,          rewrite_log_of_exp,
    rewrite_abs_of_even_power,   rewrite_log_of_integer_power,
    rewrite_log_of_e,            rewrite_abs_of_negated_product,
    rewrite_sin_double_angle,    rewrite_cos_double_angle,
    rewrite_sinh_double_angle,   rewrite_trig_at_pi_multiple,
    rewrite_exact_numeric_value, rewrite_tan,
    rewrite_sec,                 rewrite_csc,
    rewrite_cot,                 rewrite_exp_of_sum,
};

ThreadLocalState& thread_local_state() noexcept {
    thread_local ThreadLocalState state;
    return state;
}

namespace {

// Sums below this size pair squares by scanning index pairs; larger ones use maps.
constexpr std::size_t kPairScanLimit = 16;
// Sums of this size or more skip the two quadratic identities.
constexpr std::size_t kQuadraticIdentityLimit = 32;

[[noreturn, gnu::noinline]] void throw_too_deep(std::uint64_t max_depth) {
    throw Error(kErrLimit, "expression nesting too deep (> " + std::to_string(max_depth) + ")", Span{});
}

/// Raises the thread's simplify_depth for the lifetime of one memo-missing call.
class DepthGuard {
public:
    explicit DepthGuard(std::uint64_t max_depth) {
        // Runs even when max_depth is 0, which turns off only the counted limit.
        check_stack_depth();
        if (max_depth == 0) return;
        ThreadLocalState& s = thread_local_state();
        // With max_depth 3, a fourth active level throws. The test stands before the increment
        // because the destructor does not run when the constructor throws, so a raised counter
        // would stay raised.
        if (s.simplify_depth + 1 > max_depth) throw_too_deep(max_depth);
        ++s.simplify_depth;
        // Set only after the increment, so the destructor lowers the counter exactly when this
        // guard raised it.
        state_ = &s;
    }
    ~DepthGuard() {
        if (state_) --state_->simplify_depth;
    }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    ThreadLocalState* state_ = nullptr;
};

bool is_number_equal(const Expr& e, std::int32_t k) {
    return e.is_number() && e.to_rational() == Rational(k);
}

bool is_integer_minus_one(const Expr& e) {
    return e.kind() == ExprKind::Integer && e.integer_value() == -1;
}

/// u when e is fn(u, ...)^k (exponent a number equal to k), else null.
const Expr* power_of_call(const Expr& e, const char* fn, std::int32_t k) {
    if (e.kind() != ExprKind::Pow) return nullptr;
    const auto& pc = e.children();
    if (!is_number_equal(pc[1], k)) return nullptr;
    const Expr& base = pc[0];
    if (base.kind() != ExprKind::Function || base.name() != fn || base.children().empty()) return nullptr;
    return &base.children()[0];
}

/// As power_of_call, but the call must have exactly one argument.
const Expr* power_of_unary_call(const Expr& e, const char* fn, std::int32_t k) {
    const Expr* u = power_of_call(e, fn, k);
    if (!u || e.children()[0].children().size() != 1) return nullptr;
    return u;
}

/// u when e is -1 * sinh(u)^2 (a product of exactly these two factors), else null.
const Expr* negated_sinh_square(const Expr& e) {
    if (e.kind() != ExprKind::Mul) return nullptr;
    const auto& f = e.children();
    if (f.size() != 2) return nullptr;
    if (is_integer_minus_one(f[0])) return power_of_call(f[1], "sinh", 2);
    if (is_integer_minus_one(f[1])) return power_of_call(f[0], "sinh", 2);
    return nullptr;
}

/// add of [1, extra (when given), every term but i and j in order].
Expr replace_pair_by_one(Context& ctx, const std::vector<Expr>& terms, std::size_t i, std::size_t j,
                         Expr extra = Expr()) {
    // x + sin(u)^2 + y + cos(u)^2 with i = 1 and j = 3 becomes 1 + x + y. Only one pair goes per
    // call; further pairs wait for another pass.
    std::vector<Expr> out;
    out.reserve(terms.size());
    out.push_back(ctx.one());
    if (extra) out.push_back(std::move(extra));
    for (std::size_t k = 0; k < terms.size(); ++k) {
        if (k != i && k != j) out.push_back(terms[k]);
    }
    return ctx.add(std::move(out), Span{});
}

/// sin^2 + cos^2 or cosh^2 - sinh^2 in a large sum, through maps from argument node to index.
std::optional<Expr> pythagorean_by_maps(Context& ctx, const std::vector<Expr>& c) {
    using IndexMap = std::unordered_map<const ExprNode*, std::size_t>;
    // The keys are node addresses, so two arguments match when they are the same node. emplace
    // keeps the first index for a repeated argument, and the order vectors record sum order,
    // because iterating an unordered_map would make the chosen pair unpredictable.
    IndexMap sin_map, cos_map, cosh_map, sinh_map;
    std::vector<std::pair<const ExprNode*, std::size_t>> sin_order, cosh_order;
    for (std::size_t k = 0; k < c.size(); ++k) {
        const Expr& t = c[k];
        if (const Expr* u = power_of_call(t, "sin", 2)) {
            if (sin_map.emplace(u->get(), k).second) sin_order.emplace_back(u->get(), k);
        } else if (const Expr* u2 = power_of_call(t, "cos", 2)) {
            cos_map.emplace(u2->get(), k);
        } else if (const Expr* u3 = power_of_call(t, "cosh", 2)) {
            if (cosh_map.emplace(u3->get(), k).second) cosh_order.emplace_back(u3->get(), k);
        } else if (const Expr* u4 = negated_sinh_square(t)) {
            sinh_map.emplace(u4->get(), k);
        }
    }
    for (const auto& [arg, i] : sin_order) {
        auto it = cos_map.find(arg);
        if (it != cos_map.end()) return replace_pair_by_one(ctx, c, i, it->second);
    }
    // Reached only when no sine pair exists, so here a circular pair wins over a hyperbolic one
    // wherever they stand; the scan takes the pair with the smallest first index.
    for (const auto& [arg, i] : cosh_order) {
        auto it = sinh_map.find(arg);
        if (it != sinh_map.end()) return replace_pair_by_one(ctx, c, i, it->second);
    }
    return std::nullopt;
}

/// The same identities in a small sum by scanning the index pairs i < j.
std::optional<Expr> pythagorean_by_scan(Context& ctx, const std::vector<Expr>& c) {
    const std::size_t n = c.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Expr* si = power_of_call(c[i], "sin", 2);
        const Expr* ci = power_of_call(c[i], "cos", 2);
        const Expr* chi = power_of_call(c[i], "cosh", 2);
        if (!si && !ci && !chi) continue;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (si) {
                const Expr* cj = power_of_call(c[j], "cos", 2);
                if (cj && *cj == *si) return replace_pair_by_one(ctx, c, i, j);
            }
            if (ci) {
                const Expr* sj = power_of_call(c[j], "sin", 2);
                if (sj && *sj == *ci) return replace_pair_by_one(ctx, c, i, j);
            }
            // Checked only with cosh^2 at i, so in the scan it has to stand before -sinh^2; sine
            // and cosine may come in either order.
            if (chi) {
                const Expr* shj = negated_sinh_square(c[j]);
                if (shj && *shj == *chi) return replace_pair_by_one(ctx, c, i, j);
            }
        }
    }
    return std::nullopt;
}

/// sin(u)^4 + cos(u)^4 -> 1 - 2 sin(u)^2 cos(u)^2, the sine term standing first.
std::optional<Expr> fourth_powers(Context& ctx, const std::vector<Expr>& c) {
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Expr* u = power_of_unary_call(c[i], "sin", 4);
        if (!u) continue;
        for (std::size_t j = i + 1; j < c.size(); ++j) {
            const Expr* v = power_of_unary_call(c[j], "cos", 4);
            if (!v || !(*v == *u)) continue;
            // Squaring s^2 + c^2 = 1 gives s^4 + c^4 = 1 - 2*s^2*c^2. children()[0] is the whole
            // sin(u) or cos(u) call, reused as the base of the square.
            Expr two = ctx.make_integer(2);
            Expr extra = ctx.mul({ctx.make_integer(-2), ctx.pow(c[i].children()[0], two, Span{}),
                                  ctx.pow(c[j].children()[0], two, Span{})},
                                 Span{});
            return replace_pair_by_one(ctx, c, i, j, std::move(extra));
        }
    }
    return std::nullopt;
}

/// True when t is a product of -1, cos(u)^2 and sin(u)^-2 only, each kind present.
bool is_negated_cot_square(const Expr& t, const Expr& u) {
    if (t.kind() != ExprKind::Mul) return false;
    bool minus = false, cos2 = false, sin_m2 = false;
    for (const Expr& f : t.children()) {
        if (is_integer_minus_one(f)) {
            minus = true;
        } else if (const Expr* a = power_of_unary_call(f, "cos", 2); a && *a == u) {
            cos2 = true;
        } else if (const Expr* b = power_of_unary_call(f, "sin", -2); b && *b == u) {
            sin_m2 = true;
        } else {
            return false;
        }
    }
    return minus && cos2 && sin_m2;
}

/// sin(u)^-2 - cos(u)^2 sin(u)^-2 -> 1.
std::optional<Expr> cosecant_cotangent(Context& ctx, const std::vector<Expr>& c) {
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Expr& t = c[i];
        if (t.kind() != ExprKind::Pow) continue;
        const Expr& x = t.children()[1];
        if (x.kind() != ExprKind::Integer || x.integer_value() != -2) continue;
        const Expr* u = power_of_unary_call(t, "sin", -2);
        if (!u) continue;
        // 1/s^2 - c^2/s^2 = (1 - c^2)/s^2 = 1. The partner may stand on either side, hence j from
        // 0.
        for (std::size_t j = 0; j < c.size(); ++j) {
            if (j != i && is_negated_cot_square(c[j], *u)) return replace_pair_by_one(ctx, c, i, j);
        }
    }
    return std::nullopt;
}

Expr simplify_sum(Context& ctx, std::vector<Expr>& c) {
    const std::size_t n = c.size();
    // Up to 15 terms use the scan and 16 to 31 the maps, with the quadratic identities tried next;
    // from 32 on only the maps run. The helpers take c as const, so it is still whole for the add
    // below.
    std::optional<Expr> r = n >= kPairScanLimit ? pythagorean_by_maps(ctx, c) : pythagorean_by_scan(ctx, c);
    if (!r && n < kQuadraticIdentityLimit) {
        r = fourth_powers(ctx, c);
        if (!r) r = cosecant_cotangent(ctx, c);
    }
    if (r) return std::move(*r);
    return ctx.add(std::move(c), Span{});
}

Expr simplify_product(Context& ctx, std::vector<Expr>& c) {
    const std::size_t n = c.size();
    // Cancellation of f^-1 against f.
    for (std::size_t i = 0; i < n; ++i) {
        // x^-1 * y * x becomes 1 * y. The search for the base covers both sides of i and compares
        // whole factors, so x^-1 against x^2 is not cancelled here.
        if (c[i].kind() != ExprKind::Pow || !is_number_equal(c[i].children()[1], -1)) continue;
        const Expr& base = c[i].children()[0];
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i || !(c[j] == base)) continue;
            std::vector<Expr> out;
            out.reserve(n - 1);
            out.push_back(ctx.one());
            for (std::size_t k = 0; k < n; ++k) {
                if (k != i && k != j) out.push_back(c[k]);
            }
            return ctx.mul(std::move(out), Span{});
        }
    }
    // Distribution of a sum over the other factors when a reciprocal is present.
    std::size_t reciprocal = n, sum = n;
    // n stands for not found. Until both are found a later match replaces an earlier one; with
    // sums at 0 and 2 and the reciprocal at 3, the sum at 2 is distributed.
    for (std::size_t k = 0; k < n && (reciprocal == n || sum == n); ++k) {
        const ExprKind kind = c[k].kind();
        if (kind == ExprKind::Pow && is_integer_minus_one(c[k].children()[1])) reciprocal = k;
        if (kind == ExprKind::Add) sum = k;
    }
    if (reciprocal < n && sum < n) {
        // A copy, because the loop overwrites c[sum], the slot this sum came from; a reference
        // would turn into its own term after the first round.
        const Expr s = c[sum];
        std::vector<Expr> terms;
        terms.reserve(s.children().size());
        for (const Expr& t : s.children()) {
            c[sum] = t;
            // c is copied, not moved, as the next term reuses the other factors. (x + y)*x^-1 is
            // split into the products x*x^-1 and y*x^-1; the cancellation loop above does not see
            // them in this pass.
            terms.push_back(ctx.mul(c, Span{}));
        }
        return ctx.add(std::move(terms), Span{});
    }
    return ctx.mul(std::move(c), Span{});
}

Expr general_power(Context& ctx, Expr& b, Expr& x) {
    // The symbol e turns into a call so that the exp rules, which look for that name, can match on
    // a later pass.
    if (b.is_symbol() && b.name() == "e") return ctx.make_function("exp", {std::move(x)}, Span{});
    return ctx.pow(std::move(b), std::move(x), Span{});
}

Expr simplify_power(Context& ctx, std::vector<Expr>& c) {
    Expr& b = c[0];
    Expr& x = c[1];
    if (!x.is_number()) return general_power(ctx, b, x);
    const Rational k = x.to_rational();
    // Tested first, so a zero exponent gives 1 for every base, 0 included.
    if (k.is_zero() || (b.is_number() && b.to_rational().is_one())) return ctx.one();
    if (k.is_one()) return b;
    // sqrt(u)^6 gives u^3 and sqrt(u)^-2 gives u^-1. Only even exponents qualify, so the halving
    // is exact; an odd one falls through.
    if (b.kind() == ExprKind::Function && b.name() == "sqrt" && b.children().size() == 1 && k.is_integer() &&
        mpz_even_p(k.num().get_mpz_t()) != 0) {
        const Expr& u = b.children()[0];
        if (k == Rational(2)) return u;
        return ctx.pow(u, ctx.make_integer(mpz_class(k.num() / 2)), Span{});
    }
    if (b.is_number() && b.to_rational().is_zero() && k > Rational::zero()) return ctx.zero();
    // (x^2)^3 becomes x^6. The outer exponent must be an integer: (x^2)^(1/2) is not x for a
    // negative x.
    if (b.kind() == ExprKind::Pow && k.is_integer()) {
        const Expr& a = b.children()[1];
        if (a.kind() == ExprKind::Integer) return ctx.pow(b.children()[0], ctx.make_number(a.to_rational() * k), Span{});
    }
    // (a*b)^-1 becomes a^-1 * b^-1, which lets simplify_product meet each reciprocal as a factor
    // of its own in a later pass.
    if (k == Rational(-1) && b.kind() == ExprKind::Mul && b.children().size() >= 2) {
        std::vector<Expr> out;
        out.reserve(b.children().size());
        for (const Expr& f : b.children()) out.push_back(ctx.pow(f, ctx.minus_one(), Span{}));
        return ctx.mul(std::move(out), Span{});
    }
    return general_power(ctx, b, x);
}

Expr simplify_call(Context& ctx, const Expr& e, std::vector<Expr>& c) {
    const std::string& name = e.name();
    for (SimplifyRule rule : simplify_rules) {
        if (std::optional<Expr> r = rule(ctx, name, c)) return std::move(*r);
    }
    return ctx.make_function(name, std::move(c), Span{});
}

/// The node rebuilt from its simplified children with at most one rewrite of its kind. Kept out
/// of auto_simplify so that the recursive frame stays small.
[[gnu::noinline]] Expr rebuild_node(Context& ctx, const Expr& e, std::vector<Expr>& c) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
            return e;  // interned leaves: rebuilding gives back this very node
        case ExprKind::Add:
            return simplify_sum(ctx, c);
        case ExprKind::Mul:
            return simplify_product(ctx, c);
        case ExprKind::Pow:
            return simplify_power(ctx, c);
        case ExprKind::Function:
            return simplify_call(ctx, e, c);
    }
    return e;
}

}  // namespace

Expr auto_simplify(Context& ctx, const Expr& e) {
    if (std::optional<Expr> hit = ctx.memo_cache().find(e)) return std::move(*hit);
    DepthGuard guard(ctx.limits().max_depth);
    const auto& children = e.children();
    std::vector<Expr> c;
    c.reserve(children.size());
    for (const Expr& child : children) c.push_back(auto_simplify(ctx, child));
    Expr result = rebuild_node(ctx, e, c);
    // Childless nodes are not stored. The insert comes last, so when a child throws, the subtrees
    // already finished stay memoised and this node does not.
    if (!children.empty()) ctx.memo_cache().insert(e, result);
    return result;
}

}  // namespace orvanel
