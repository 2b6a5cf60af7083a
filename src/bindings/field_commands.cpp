// Field commands of the fields-and-ideals unit: finite fields given as
// "GF(p,k)" and number fields given as "NF(f)". A failure throws, and the
// command answers its reason, never a number or list that could be a value.
#include <exception>
#include <optional>
#include <string>

#include "bindings/dense_poly_text.h"
#include "bindings/entry_frame.h"
#include "bindings/field_text.h"
#include "bindings/unit2_commands.h"
#include "groups/finite_field.h"
#include "kernel/error.h"
#include "kernel/integer_literal.h"
#include "numtheory/maximal_order.h"
#include "numtheory/prime_decomposition.h"
#include "factor/factor_poly.h"
#include "poly/expr_to_poly.h"
#include "simplify/parse_simplify_cached.h"

namespace orvanel {

namespace {

/// Reads one non-negative integer numeral of at most 64 bits (read_integer_numeral:
/// blanks skipped, 010 is 8, 0x10 is 16); false for anything else.
bool read_u64(const std::string& s, uint64_t& out) {
    mpz_class v;
    if (!read_integer_numeral(s, v) || sgn(v) < 0 || mpz_sizeinbase(v.get_mpz_t(), 2) > 64) return false;
    out = static_cast<uint64_t>(std::stoull(v.get_str()));
    return true;
}

std::string finite_field_text(const Unit2Call& c) { return "GF(" + c.text(0) + "," + c.text(1) + ")"; }

/// The field of a finite-field text; Error 100 when it names none (the frame
/// checks the text first, so this holds for direct callers only).
FiniteFieldText finite_field_argument(const Unit2Call& c) {
    const FiniteFieldText f = parse_finite_field_text(c.text(0));
    if (!f.valid) throw Error(kErrInvalidArgument, "not a finite field");
    return f;
}

std::optional<nt::NumberField> number_field_argument(const Unit2Call& c) {
    std::optional<nt::NumberField> K = parse_number_field_text(c.context(), c.text(0));
    if (!K) throw Error(kErrInvalidArgument, "not a number field");
    return K;
}

std::string field_characteristic_text(const Unit2Call& c) { return std::to_string(finite_field_argument(c).p); }

std::string field_degree_text(const Unit2Call& c) { return std::to_string(finite_field_argument(c).k); }

std::string field_order_text(const Unit2Call& c) {
    const FiniteFieldText f = finite_field_argument(c);
    return finite_field_order(f.p, f.k).get_str();
}

std::string primitive_element_text(const Unit2Call& c) {
    const FiniteFieldText f = finite_field_argument(c);
    const FiniteFieldExtension F(f.p, f.k, find_irreducible_polynomial(f.p, f.k));
    const std::vector<uint64_t> g = F.primitive_element();
    // The answer is checked: its order is the order of the group.
    if (F.multiplicative_order(g) != F.order() - 1)
        throw Error(kErrUnsupported, "no primitive element could be verified");
    std::string out = "[";
    for (std::size_t i = 0; i < g.size(); ++i) out += (i ? ", " : "") + std::to_string(g[i]);
    return out + "]";
}

std::string number_field_text(const Unit2Call& c) { return "NF(" + c.text(0) + ")"; }

std::string number_field_degree_text(const Unit2Call& c) { return std::to_string(number_field_argument(c)->n); }

/// A field whose polynomial is not irreducible has no maximal order: the
/// reason reaches the host, named by the command.
std::string field_discriminant_text(const Unit2Call& c) {
    const std::optional<nt::NumberField> K = number_field_argument(c);
    std::string reason;
    try {
        const nt::MaximalOrderResult mo = nt::maximal_order(*K);
        if (mo.ok) return mo.discriminant.get_str();
        reason = mo.message;
    } catch (const Error& e) {
        if (ends_command(e)) throw;
        reason = e.what();
    }
    throw Error(kErrInvalidArgument, command_reason("FieldDiscriminant", reason));
}

std::string prime_ideal_decomposition_text(const Unit2Call& c) {
    const std::optional<nt::NumberField> K = number_field_argument(c);
    mpz_class p;
    if (!read_gmp_integer(c.text(1), p)) throw Error(kErrInvalidArgument, "p must be an integer");
    const std::vector<nt::SplittingPair> pairs = nt::prime_decomposition(*K, p);
    std::string out = "[";
    for (std::size_t i = 0; i < pairs.size(); ++i)
        out += (i ? ", " : "") + std::to_string(pairs[i].e) + ":" + std::to_string(pairs[i].f);
    return out + "]";
}

}  // namespace

FiniteFieldText parse_finite_field_text(const std::string& text) {
    FiniteFieldText r;
    if (text.size() < 3 || text.compare(0, 3, "GF(") != 0 || text.back() != ')') return r;
    const std::string inner = text.substr(3, text.size() - 4);
    const std::size_t comma = inner.find(',');
    if (comma == std::string::npos) return r;
    if (!read_u64(inner.substr(0, comma), r.p) || !read_u64(inner.substr(comma + 1), r.k)) return r;
    try {
        check_finite_field(r.p, r.k);
    } catch (const std::exception&) {
        return r;
    }
    r.valid = true;
    return r;
}

nt::NumberField read_number_field(Context& ctx, const std::string& text, const std::string& variable) {
    std::optional<nt::NumberField> K;
    try {
        if (auto c = read_dense_x_polynomial(text)) {
            K = nt::NumberField::from_coefficients(std::move(*c));
        } else {
            const Expr e = parse_simplify_cached(ctx, text);
            const std::optional<PolyQ> f =
                variable.empty() ? expr_to_poly_auto(ctx, e) : expr_to_univariate_poly(ctx, e, variable);
            if (!f || f->num_variables() > 1) {
                throw Error(kErrInvalidArgument,
                            variable.empty() ? "not a polynomial in one variable" : "not a polynomial in " + variable);
            }
            K = nt::NumberField::from_poly(*f);
        }
    } catch (const Error& e) {
        if (ends_command(e)) throw;
        // The field type's own name is no name the caller knows.
        std::string message = e.what();
        message = message.substr(0, message.find('\n'));
        if (message.rfind("NumberField: ", 0) == 0) message.erase(0, 13);
        throw Error(e.code(), message);
    }
    // Q[x]/(f) is a field only when f is irreducible.
    const std::vector<mpq_class>& c = K->f;
    PolyQ::TermList terms;
    for (std::size_t i = 0; i < c.size(); ++i)
        if (sgn(c[i]) != 0) terms.push_back({Monomial{static_cast<int>(i)}, Rational(c[i].get_num(), c[i].get_den())});
    const PolyQ f = PolyQ::from_terms({"x"}, 0, PolyQ::kDefaultParameter, std::move(terms));
    std::size_t factors = 0;
    for (const PolyQ& g : factor_poly(f)) factors += g.total_degree() > 0;
    if (factors != 1) throw Error(kErrInvalidArgument, "the polynomial is not irreducible over Q, so names no field");
    return *std::move(K);
}

nt::NumberField integral_generator_field(const nt::NumberField& K) {
    return K.integral() ? K : nt::integral_model(K).field;
}

std::optional<nt::NumberField> parse_number_field_text(Context& ctx, const std::string& text, std::string* bound) {
    if (text.size() < 3 || text.compare(0, 3, "NF(") != 0 || text.back() != ')') return std::nullopt;
    try {
        return read_number_field(ctx, text.substr(3, text.size() - 4), "x");
    } catch (const std::exception& e) {
        if (ends_command(e)) throw;
        const auto* error = dynamic_cast<const Error*>(&e);
        if (bound != nullptr && error != nullptr && error->code() == kErrLimit) *bound = error->what();
        return std::nullopt;
    }
}

bool read_gmp_integer(const std::string& text, mpz_class& out) { return read_integer_numeral(text, out); }

ORVANEL_UNIT2_ENTRY(FiniteField, finite_field_text)
ORVANEL_UNIT2_ENTRY(FieldCharacteristic, field_characteristic_text)
ORVANEL_UNIT2_ENTRY(FieldDegree, field_degree_text)
ORVANEL_UNIT2_ENTRY(FieldOrder, field_order_text)
ORVANEL_UNIT2_ENTRY(PrimitiveElement, primitive_element_text)
ORVANEL_UNIT2_ENTRY(NumberField, number_field_text)
ORVANEL_UNIT2_ENTRY(NumberFieldDegree, number_field_degree_text)
ORVANEL_UNIT2_ENTRY(FieldDiscriminant, field_discriminant_text)
ORVANEL_UNIT2_ENTRY(PrimeIdealDecomposition, prime_ideal_decomposition_text)

}  // namespace orvanel
