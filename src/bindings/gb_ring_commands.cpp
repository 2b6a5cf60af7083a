// gbp and gbz: Gröbner bases over Z/p and strong Gröbner bases over Z of an
// ideal text, printed term by term in stored (ascending lexicographic) order.
#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bindings/ideal_text.h"
#include "bindings/unit2_commands.h"
#include "groebner/buchberger_zp.h"
#include "groebner/fglm.h"
#include "groebner/groebner_zp_wide.h"
#include "groebner/strong_gb_z.h"
#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/integer_literal.h"

namespace orvanel {

namespace {

template <class C, class Coefficient>
std::string polynomial_text(const Poly<C>& p, Coefficient&& coefficient) {
    if (p.is_zero()) return "0";
    std::string out;
    for (const auto& t : p.terms()) {
        if (!out.empty()) out += " + ";
        out += "(" + coefficient(t.coefficient) + ")";
        for (std::size_t k = 0; k < t.exponents.size() && k < p.num_variables(); ++k) {
            if (t.exponents[k] == 0) continue;
            out += "*" + p.variables()[k];
            if (t.exponents[k] > 1) out += "^" + std::to_string(t.exponents[k]);
        }
    }
    return out;
}

template <class C, class Coefficient>
std::string basis_text(const std::vector<Poly<C>>& basis, Coefficient&& coefficient) {
    std::string out = "[";
    for (std::size_t i = 0; i < basis.size(); ++i) {
        if (i) out += "; ";
        out += polynomial_text(basis[i], coefficient);
    }
    return out + "]";
}

/// The modulus, an integer numeral (read_integer_numeral); 0 when it does not
/// read, is negative or leaves 63 bits.
std::int64_t read_modulus(const std::string& text) {
    mpz_class v;
    if (!read_integer_numeral(text, v) || sgn(v) < 0 || mpz_sizeinbase(v.get_mpz_t(), 2) > 63) return 0;
    return std::stoll(v.get_str());
}

bool is_prime_below_bound(std::int64_t p) {
    return p >= 2 && p < kWidePrimeBound && mpz_probab_prime_p(mpz_class(std::to_string(p)).get_mpz_t(), 30) != 0;
}

/// a/b modulo p; Error 100 when p divides b.
ModularIntRT residue(const Rational& c, std::int64_t p) {
    const mpz_class pm(std::to_string(p));
    mpz_class a = c.num() % pm;
    if (a < 0) a += pm;
    if (c.den() != 1) {
        mpz_class inv;
        if (mpz_invert(inv.get_mpz_t(), c.den().get_mpz_t(), pm.get_mpz_t()) == 0)
            throw Error(kErrInvalidArgument, "gbp: the modulus divides a denominator of the input");
        a = a * inv % pm;
    }
    return ModularIntRT(std::stoll(a.get_str()), p);
}

std::string modular_text(const ModularIntRT& c) {
    return std::to_string(c.value) + " mod " + std::to_string(c.modulus);
}

std::string gbp_text(const Unit2Call& call) {
    Context& ctx = call.context();
    // The zero ideal's basis is empty.
    const IdealGenerators I = read_ideal_argument(ctx, call.text(1), true);
    if (I.empty()) return "[]";
    const std::int64_t p = read_modulus(call.text(0));
    if (!is_prime_below_bound(p)) throw Error(kErrInvalidArgument, "the modulus must be a prime below 2^62");
    ModularIntRT::current_modulus() = p;
    std::vector<PolyP> gens;
    for (const PolyQ& g : I) {
        PolyP h(g.variables(), g.order_code(), g.parameter());
        for (const auto& t : g.terms()) {
            const ModularIntRT r = residue(t.coefficient, p);
            ModularIntRT::current_modulus() = p;
            h.add_term(t.exponents, r);
        }
        gens.push_back(std::move(h));
    }
    // Zero-dimensional ideals by change of order from a graded basis; the
    // others by Buchberger's algorithm, modulo the wide primes first by F4
    // under lex in 64-bit words.
    if (auto lex = gb::lex_basis_by_conversion_zp(gens)) return basis_text(*lex, modular_text);
    if (p >= (std::int64_t{1} << 31))
        if (auto lex = gb::lex_basis_by_f4_zp(gens)) return basis_text(*lex, modular_text);
    std::vector<PolyP> basis;
    if (p < (std::int64_t{1} << 31)) {
        GroebnerResultZp r = groebner_basis_zp(std::move(gens));
        if (!r.verified) throw Error(kErrUnsupported, "the basis could not be verified (" + r.note + ")");
        basis = std::move(r.basis);
    } else {
        basis = groebner_basis_zp_wide(std::move(gens));
        if (basis.empty()) basis.push_back(PolyP(I[0].variables(), 0, PolyP::kDefaultParameter));
    }
    return basis_text(basis, modular_text);
}

std::string gbz_text(const Unit2Call& call) {
    Context& ctx = call.context();
    // The zero ideal's basis is empty.
    const IdealGenerators I = read_ideal_argument(ctx, call.text(0), true);
    if (I.empty()) return "[]";
    std::vector<PolyZ> gens;
    for (const PolyQ& g : I) {
        PolyZ h(g.variables(), g.order_code(), g.parameter());
        for (const auto& t : g.terms()) {
            if (t.coefficient.den() != 1) throw Error(kErrInvalidArgument, "the generators must have integer coefficients");
            h.add_term(t.exponents, t.coefficient.num());
        }
        gens.push_back(std::move(h));
    }
    return basis_text(groebner_basis_z(std::move(gens)), [](const mpz_class& c) { return c.get_str(); });
}

}  // namespace

ORVANEL_UNIT2_ENTRY(gbp, gbp_text)

ORVANEL_UNIT2_ENTRY(gbz, gbz_text)

}  // namespace orvanel
