// Fuzz target: statements for the host interpreter built from the input bytes, random nestings
// of the commands with small arguments (numbers, short texts, sym values, nested calls). Every
// statement must end with an answer or an error message; a crash, a sanitizer report or a hang
// past the wall-clock limit (armed at 2 s for each command) is a finding.
//
//   fuzz_statements -max_len=256 -timeout=20 -rss_limit_mb=2048 fuzz/corpus_statements
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "hov.h"
#include "interpreter.h"

extern "C" int32_t hvPluginInit();
extern "C" const hvCommandRecord* hvPluginFunctions();

namespace {

const char* const kCommands[] = {
    "diff", "int", "limit", "taylor", "simplify", "expand", "factor", "solve", "roots", "symdisc",
    "gcd", "resultant", "groebner", "inv", "det", "rank", "eig", "laplace", "ilaplace", "fourier",
    "dsolve", "subs", "latex", "padic", "gradient", "hessian", "factor_over", "coeffs", "sym",
};
const char* const kAtoms[] = {
    "x", "y", "t", "s", "0", "1", "2", "-1", "1/2", "Pi", "inf", "-inf", "NaN", "Inf", "-5", "2.5", "1e300",
    "x^2", "x+1", "1/x", "sin(x)", "exp(-x)", "x^1000", "(x+1)^50", "[1, 2; 2, 4]", "Order", "",
};

/// Reads the input bytes as choices, in order; past the end every choice is 0.
class Choices {
public:
    Choices(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned next(unsigned n) { return n == 0 ? 0 : (at_ < size_ ? data_[at_++] : 0) % n; }
    bool left() const { return at_ < size_; }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::string atom(Choices& c) {
    const std::string a = kAtoms[c.next(sizeof kAtoms / sizeof kAtoms[0])];
    switch (c.next(3)) {
        case 0: return "'" + a + "'";
        case 1: return "sym('" + (a.empty() ? std::string("x") : a) + "')";
        default: return a.empty() || a.find_first_not_of("0123456789.-e/") != std::string::npos ? "'" + a + "'" : a;
    }
}

std::string call(Choices& c, int depth) {
    std::string out = kCommands[c.next(sizeof kCommands / sizeof kCommands[0])];
    out += "(";
    const unsigned arguments = c.next(5);
    for (unsigned i = 0; i < arguments; ++i) {
        if (i > 0) out += ", ";
        out += depth < 4 && c.left() && c.next(4) == 0 ? call(c, depth + 1) : atom(c);
    }
    return out + ")";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ORVANEL_MAX_WALL_CLOCK_SECONDS", "2", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const hovcli::CommandTable table = [] {
        hovcli::CommandTable t;
        if (hvPluginInit() != 0) std::abort();
        for (const hvCommandRecord* r = hvPluginFunctions(); r->entry != nullptr; ++r) t.emplace(r->name, r->entry);
        return t;
    }();
    if (size > 256) return 0;
    Choices choices(data, size);
    std::string statements;
    for (int k = 0; k < 3 && (k == 0 || choices.left()); ++k) {
        if (k > 0) statements += "; ";
        statements += call(choices, 0);
    }
    hovcli::Interpreter interp(table);
    std::ostringstream out, err;
    interp.run(statements, out, err);
    if (std::getenv("ORVANEL_FUZZ_ECHO") != nullptr) {
        std::fprintf(stderr, ">> %s\n%s%s", statements.c_str(), out.str().c_str(), err.str().c_str());
    }
    return 0;
}
