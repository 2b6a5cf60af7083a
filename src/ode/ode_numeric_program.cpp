#include "ode/ode_numeric_program.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "kernel/expr.h"

namespace orvanel {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kCacheCapacity = 256;

struct FunctionOp {
    const char* name;
    NumericOp op;
};
// One-argument functions of the machine, in the order of their instructions.
constexpr FunctionOp kUnaryFunctions[] = {
    {"sin", NumericOp::Sin},     {"cos", NumericOp::Cos},     {"tan", NumericOp::Tan},
    {"asin", NumericOp::Asin},   {"acos", NumericOp::Acos},   {"atan", NumericOp::Atan},
    {"sinh", NumericOp::Sinh},   {"cosh", NumericOp::Cosh},   {"tanh", NumericOp::Tanh},
    {"exp", NumericOp::Exp},     {"log", NumericOp::Log},     {"log2", NumericOp::Log2},
    {"log10", NumericOp::Log10}, {"sqrt", NumericOp::Sqrt},   {"cbrt", NumericOp::Cbrt},
    {"abs", NumericOp::Abs},     {"floor", NumericOp::Floor}, {"ceil", NumericOp::Ceil},
    {"round", NumericOp::Round}, {"erf", NumericOp::Erf},     {"erfc", NumericOp::Erfc},
    {"Erf", NumericOp::Erf},     {"Erfc", NumericOp::Erfc},
};

bool all_numbers(const Expr& e) {
    for (const Expr& c : e.children())
        if (!c.is_number()) return false;
    return true;
}

/// Numbers, symbols, sums, products and powers with integer exponents: exact-constant mode.
bool has_exact_polynomial_form(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol: return true;
        case ExprKind::Add:
        case ExprKind::Mul:
            for (const Expr& c : e.children())
                if (!has_exact_polynomial_form(c)) return false;
            return true;
        case ExprKind::Pow:
            return e.children()[1].kind() == ExprKind::Integer && has_exact_polynomial_form(e.children()[0]);
        case ExprKind::Function: return false;
    }
    return false;
}

class NumericCompiler {
public:
    NumericProgram compile(const Expr& e) {
        program_ = NumericProgram{};
        program_.exact_constants = has_exact_polynomial_form(e);
        if (program_.exact_constants) collect_constants(e);
        compile_node(e, 1);
        emit(NumericOp::End);
        if (!program_.exact_constants && program_.code.size() >= 2) peephole_optimize();
        return std::move(program_);
    }

private:
    void emit(NumericOp op, double number = 0, std::uint32_t index = 0) { program_.code.push_back({op, number, index}); }

    void collect_constants(const Expr& e) {
        if (e.is_number()) {
            intern_constant(e.to_rational());
            return;
        }
        for (const Expr& c : e.children()) collect_constants(c);
    }

    std::uint32_t intern_constant(const Rational& q) {
        auto& cs = program_.constants;
        for (std::size_t i = 0; i < cs.size(); ++i)
            if (cs[i] == q) return static_cast<std::uint32_t>(i);
        cs.push_back(q);
        return static_cast<std::uint32_t>(cs.size() - 1);
    }

    std::uint32_t intern_name(const std::string& name) {
        auto& ns = program_.names;
        for (std::size_t i = 0; i < ns.size(); ++i)
            if (ns[i] == name) return static_cast<std::uint32_t>(i);
        ns.push_back(name);
        return static_cast<std::uint32_t>(ns.size() - 1);
    }

    void push_number(const Rational& q) {
        if (program_.exact_constants)
            emit(NumericOp::PushConstant, 0, intern_constant(q));
        else
            emit(NumericOp::PushNumber, q.to_double());
    }

    /// c0 + v*(c1 + v*(c2 + ... + v*cn)) with numbers ci and one symbol v: Horner code.
    bool try_horner(const Expr& sum) {
        const auto& s = sum.children();
        if (s.size() != 2 || !s[0].is_number()) return false;
        std::vector<Rational> coefficients{s[0].to_rational()};
        std::string v;
        const Expr* tail = &s[1];
        for (;;) {
            if (tail->kind() != ExprKind::Mul || tail->children().size() != 2) return false;
            const auto& f = tail->children();
            const int sym = f[0].is_symbol() ? 0 : f[1].is_symbol() ? 1 : -1;
            if (sym < 0) return false;
            if (v.empty()) v = f[sym].name();
            if (f[sym].name() != v) return false;
            const Expr& b = f[1 - sym];
            if (b.is_number()) {
                coefficients.push_back(b.to_rational());
                break;
            }
            if (b.kind() != ExprKind::Add || b.children().size() != 2 || !b.children()[0].is_number()) return false;
            coefficients.push_back(b.children()[0].to_rational());
            tail = &b.children()[1];
        }
        const std::uint32_t var = intern_name(v);
        const std::size_t n = coefficients.size() - 1;
        emit(NumericOp::PushVariable, 0, var);
        push_number(coefficients[n]);
        emit(NumericOp::Mul);
        for (std::size_t k = n; k-- > 0;) {
            push_number(coefficients[k]);
            emit(NumericOp::Add);
            if (k > 0) {
                emit(NumericOp::PushVariable, 0, var);
                emit(NumericOp::Mul);
            }
        }
        return true;
    }

    void compile_node(const Expr& e, std::uint64_t level) {
        if (level > program_.max_depth) program_.max_depth = level;
        const ExprKind kind = e.kind();
        if ((kind == ExprKind::Add || kind == ExprKind::Mul) && all_numbers(e)) {
            Rational r = kind == ExprKind::Add ? Rational(0) : Rational(1);
            for (const Expr& c : e.children()) r = kind == ExprKind::Add ? r + c.to_rational() : r * c.to_rational();
            push_number(r);
            return;
        }
        switch (kind) {
            case ExprKind::Integer:
            case ExprKind::Rational: push_number(e.to_rational()); return;
            case ExprKind::Symbol:
                if (is_pi_constant(e))
                    emit(NumericOp::PushNumber, std::numbers::pi);
                else
                    emit(NumericOp::PushVariable, 0, intern_name(e.name()));
                return;
            case ExprKind::Add: {
                if (try_horner(e)) return;
                const auto& c = e.children();
                compile_node(c[0], level + 1);
                for (std::size_t i = 1; i < c.size(); ++i) {
                    compile_node(c[i], level + 1);
                    emit(NumericOp::Add);
                }
                return;
            }
            case ExprKind::Mul: {
                const auto& c = e.children();
                const bool negate = c.size() >= 2 && c[0].is_number() && c[0].to_rational() == Rational(-1);
                std::size_t i = negate ? 1 : 0;
                compile_node(c[i], level + 1);
                for (++i; i < c.size(); ++i) {
                    compile_node(c[i], level + 1);
                    emit(NumericOp::Mul);
                }
                if (negate) emit(NumericOp::Neg);
                return;
            }
            case ExprKind::Pow:
                compile_node(e.children()[0], level + 1);
                compile_node(e.children()[1], level + 1);
                emit(NumericOp::Pow);
                return;
            case ExprKind::Function: compile_call(e, level); return;
        }
    }

    void compile_call(const Expr& e, std::uint64_t level) {
        const std::string& name = e.name();
        const auto& a = e.children();
        if (is_pi_constant(e)) {
            emit(NumericOp::PushNumber, std::numbers::pi);
            return;
        }
        for (const FunctionOp& f : kUnaryFunctions) {
            if (name != f.name) continue;
            if (a.empty())
                emit(NumericOp::PushNumber, 0);
            else
                compile_node(a[0], level + 1);
            emit(f.op);
            return;
        }
        if ((name == "atan2" || name == "hypot") && a.size() == 2) {
            compile_node(a[0], level + 1);
            compile_node(a[1], level + 1);
            emit(name == "atan2" ? NumericOp::Atan2 : NumericOp::Hypot);
            return;
        }
        emit(NumericOp::PushNumber, kNaN);
    }

    void peephole_optimize() {
        std::vector<NumericInstr> out;
        out.reserve(program_.code.size());
        auto last_is_number = [&](std::size_t back) {
            return out.size() >= back && out[out.size() - back].op == NumericOp::PushNumber;
        };
        for (const NumericInstr& in : program_.code) {
            const NumericOp op = in.op;
            const bool arith = op == NumericOp::Add || op == NumericOp::Mul || op == NumericOp::Sub || op == NumericOp::Div;
            if (arith && last_is_number(1) && last_is_number(2) && !(op == NumericOp::Div && out.back().number == 0)) {
                const double e = out.back().number;
                out.pop_back();
                double& f = out.back().number;
                f = op == NumericOp::Add ? f + e : op == NumericOp::Mul ? f * e : op == NumericOp::Sub ? f - e : f / e;
                continue;
            }
            if (op == NumericOp::Neg && last_is_number(1)) {
                out.back().number = -out.back().number;
                continue;
            }
            if (op == NumericOp::Neg && !out.empty() && out.back().op == NumericOp::Neg) {
                out.pop_back();
                continue;
            }
            if (op == NumericOp::Mul && last_is_number(1) && (out.back().number == 1 || out.back().number == -1)) {
                const bool flip = out.back().number == -1;
                out.pop_back();
                if (flip) out.push_back({NumericOp::Neg, 0, 0});
                continue;
            }
            if (op == NumericOp::Add && last_is_number(1) && out.back().number == 0) {
                out.pop_back();
                continue;
            }
            // log(exp(u)) is u for every real u; exp(log(u)) is not folded (NaN for u <= 0).
            if (op == NumericOp::Log && !out.empty() && out.back().op == NumericOp::Exp) {
                out.pop_back();
                continue;
            }
            if (op == NumericOp::Floor && !out.empty() && out.back().op == NumericOp::Ceil) continue;
            out.push_back(in);
        }
        program_.code = std::move(out);
    }

    NumericProgram program_;
};

double apply_unary(NumericOp op, double t) {
    switch (op) {
        case NumericOp::Neg: return -t;
        case NumericOp::Sin: return std::sin(t);
        case NumericOp::Cos: return std::cos(t);
        case NumericOp::Tan: return std::tan(t);
        case NumericOp::Asin: return std::asin(t);
        case NumericOp::Acos: return std::acos(t);
        case NumericOp::Atan: return std::atan(t);
        case NumericOp::Sinh: return std::sinh(t);
        case NumericOp::Cosh: return std::cosh(t);
        case NumericOp::Tanh: return std::tanh(t);
        case NumericOp::Exp: return std::exp(t);
        case NumericOp::Log: return std::log(t);
        case NumericOp::Log2: return std::log2(t);
        case NumericOp::Log10: return std::log10(t);
        case NumericOp::Sqrt: return std::sqrt(t);
        case NumericOp::Cbrt: return std::cbrt(t);
        case NumericOp::Abs: return std::fabs(t);
        case NumericOp::Floor: return std::floor(t);
        case NumericOp::Ceil: return std::ceil(t);
        case NumericOp::Round: return std::round(t);
        case NumericOp::Erf: return std::erf(t);
        case NumericOp::Erfc: return std::erfc(t);
        default: return t;
    }
}

/// Exact structure of e as a byte string: the key that confirms a cache hit.
void append_structure(const Expr& e, std::string& out) {
    const ExprKind k = e.kind();
    out.push_back(static_cast<char>('0' + static_cast<int>(k)));
    switch (k) {
        case ExprKind::Integer:
        case ExprKind::Rational: out += e.to_rational().to_string(); break;
        case ExprKind::Symbol:
        case ExprKind::Function: out += e.name(); break;
        case ExprKind::Add:
        case ExprKind::Mul:
        case ExprKind::Pow: break;
    }
    out.push_back('(');
    for (const Expr& c : e.children()) append_structure(c, out);
    out.push_back(')');
}

struct CacheEntry {
    std::uint64_t hash = 0;
    std::string structure;
    NumericProgram program;
};

struct ProgramCache {
    std::vector<CacheEntry> entries;
    std::size_t next = 0;
};

ProgramCache& thread_cache() {
    thread_local ProgramCache cache;
    return cache;
}

}  // namespace

double NumericProgram::evaluate(const std::unordered_map<std::string, double>& values) const {
    if (code.empty()) return 0;
    std::vector<double> bound(names.size(), kNaN);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (auto it = values.find(names[i]); it != values.end()) bound[i] = it->second;
    std::vector<double> stack(max_depth + 4, 0.0);
    std::size_t sp = 0;  // values below top
    double top = 0;
    auto push = [&](double v) {
        if (sp == stack.size()) stack.push_back(0.0);
        stack[sp++] = top;
        top = v;
    };
    auto pop = [&]() { return sp > 0 ? stack[--sp] : 0.0; };
    for (const NumericInstr& in : code) {
        switch (in.op) {
            case NumericOp::PushNumber: push(in.number); break;
            case NumericOp::PushConstant:
                push(in.index < constants.size() ? constants[in.index].to_double() : kNaN);
                break;
            case NumericOp::PushVariable: push(in.index < bound.size() ? bound[in.index] : kNaN); break;
            case NumericOp::Add: top = pop() + top; break;
            case NumericOp::Sub: top = pop() - top; break;
            case NumericOp::Mul: top = pop() * top; break;
            case NumericOp::Div: top = pop() / top; break;
            case NumericOp::Pow: top = std::pow(pop(), top); break;
            case NumericOp::Atan2: top = std::atan2(pop(), top); break;
            case NumericOp::Hypot: top = std::hypot(pop(), top); break;
            case NumericOp::End: return top;
            default:
                if (static_cast<std::uint8_t>(in.op) < static_cast<std::uint8_t>(NumericOp::End))
                    top = apply_unary(in.op, top);
                break;
        }
    }
    return top;
}

NumericProgram compile_numeric(const Expr& e) { return NumericCompiler().compile(e); }

NumericProgram compile_numeric_cached(Context&, const Expr& e) {
    ProgramCache& cache = thread_cache();
    const std::uint64_t hash = e.hash();
    std::string structure;
    append_structure(e, structure);
    for (const CacheEntry& entry : cache.entries)
        if (entry.hash == hash && entry.structure == structure) return entry.program;
    NumericProgram program = compile_numeric(e);
    if (cache.entries.size() < kCacheCapacity) {
        cache.entries.push_back({hash, std::move(structure), program});
    } else {
        cache.entries[cache.next] = {hash, std::move(structure), program};
        cache.next = (cache.next + 1) % kCacheCapacity;
    }
    return program;
}

std::size_t numeric_program_cache_size() noexcept { return thread_cache().entries.size(); }

}  // namespace orvanel
