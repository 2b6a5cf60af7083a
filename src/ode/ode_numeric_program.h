#pragma once
// A small stack machine on doubles for evaluating one expression at many points: the
// expression is compiled once (constant folding, Horner form, a peephole pass) and run per
// point. Compiled programs are kept in a per-thread cache.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "kernel/expr.h"
#include "kernel/rational.h"

namespace orvanel {

class Context;

/// The instruction set. "top" is the value on top of the stack; binary instructions combine
/// the value below it ("below") with top and pop one value.
enum class NumericOp : std::uint8_t {
    PushNumber = 0,    ///< push the instruction's number
    PushConstant = 1,  ///< push constants[index] as a double (NaN for an index out of range)
    PushVariable = 2,  ///< push the value bound to names[index] (NaN when unbound)
    Add = 3,
    Sub = 4,
    Mul = 5,
    Div = 6,
    Pow = 7,
    Neg = 8,
    Sin = 9,
    Cos = 10,
    Tan = 11,
    Asin = 12,
    Acos = 13,
    Atan = 14,
    Sinh = 15,
    Cosh = 16,
    Tanh = 17,
    Exp = 18,
    Log = 19,
    Log2 = 20,
    Log10 = 21,
    Sqrt = 22,
    Cbrt = 23,
    Abs = 24,
    Floor = 25,
    Ceil = 26,
    Round = 27,  ///< halves away from zero
    Erf = 28,
    Erfc = 29,
    Atan2 = 30,  ///< atan2(below, top)
    Hypot = 31,  ///< hypot(below, top)
    End = 32,    ///< stop; top is the result
};

struct NumericInstr {
    NumericOp op = NumericOp::End;
    double number = 0;        ///< operand of PushNumber
    std::uint32_t index = 0;  ///< operand of PushConstant and PushVariable
};

/// A compiled expression. Copied by value; evaluation leaves it unchanged.
struct NumericProgram {
    std::vector<NumericInstr> code;     ///< ends with End
    std::vector<std::string> names;     ///< variables in order of first use
    std::vector<Rational> constants;    ///< exact numbers (exact-constant mode only)
    std::uint64_t max_depth = 0;        ///< deepest nesting level met while compiling (root: 1)
    bool exact_constants = false;       ///< numbers kept exact until evaluation

    /// The value with the names bound by `values`; unbound names, functions outside the table
    /// and constants out of range give NaN. Error 300 from Rational::to_double for an exact
    /// constant beyond 1020 bits. A program without instructions gives 0.
    double evaluate(const std::unordered_map<std::string, double>& values) const;
};

/// Compiles e. Exact-constant mode when e is built from numbers, symbols, sums, products and
/// integer powers only; otherwise numbers become doubles at once (Error 300 beyond 1020 bits)
/// and the peephole pass folds constants. Functions by exact name: sin cos tan asin acos atan
/// sinh cosh tanh exp log log2 log10 sqrt cbrt abs floor ceil round erf erfc (also Erf, Erfc),
/// atan2 and hypot of two arguments; Pi() and the symbols Pi and pi are pi. Any other call is
/// NaN. The peephole never folds exp(log(u)) (u <= 0 must stay NaN).
NumericProgram compile_numeric(const Expr& e);

/// compile_numeric through the calling thread's cache of at most 256 programs, replaced oldest
/// first. A hit needs an equal hash and an equal structure, so distinct expressions never share
/// a program. The cache holds no expression handles (it outlives any context). The context is
/// not consulted.
NumericProgram compile_numeric_cached(Context& ctx, const Expr& e);

/// Number of programs in the calling thread's cache (for tests).
std::size_t numeric_program_cache_size() noexcept;

}  // namespace orvanel
