// Curve commands of the second arithmetic unit: TwoIsogeny, IsogenyClass,
// IsomorphicQ and MWRankVerify.
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "bindings/comma_list.h"
#include "bindings/unit2_commands.h"
#include "elliptic/isogeny.h"
#include "elliptic/mw_verify.h"
#include "kernel/printer_infix.h"
#include "simplify/parse_simplify_cached.h"

namespace orvanel {

namespace {

/// Comma-separated integers, one optional pair of brackets around them; empty
/// pieces skipped, each piece read as its leading integer (0 when it has none).
std::vector<long long> integer_list(const std::string& text, std::size_t at_most = 0) {
    std::string t = trim_blanks(text);
    if (!t.empty() && t.front() == '[') t.erase(0, 1);
    if (!t.empty() && t.back() == ']') t.pop_back();
    std::vector<long long> out;
    std::size_t start = 0;
    while (start <= t.size()) {
        const std::size_t comma = t.find(',', start);
        const std::string piece = trim_blanks(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!piece.empty()) {
            out.push_back(std::strtoll(piece.c_str(), nullptr, 10));
            if (at_most && out.size() == at_most) break;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

/// The text simplified in the unit's context, read as its leading integer.
bool integer_argument(const Unit2Call& call, const std::string& text, long long& out) {
    try {
        const std::string printed = to_string(parse_simplify_cached(call.context(), trim_blanks(text)));
        out = std::strtoll(printed.c_str(), nullptr, 10);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

EllipticCurve curve_of(const std::vector<long long>& c) { return curve_from_int64(c[0], c[1], c[2]); }

std::string message_of(const std::exception& e) {
    const std::string w = e.what();
    return w.substr(0, w.find('\n'));
}

std::string two_isogeny_text(const Unit2Call& call) {
    const std::vector<long long> c = integer_list(call.text(0));
    if (c.size() != 3) return "need a2,a4,a6";
    long long x2 = 0;
    if (!integer_argument(call, call.text(1), x2)) return "invalid x2";
    const TwoIsogenyResult r =
        two_isogeny(curve_of(c), CurvePoint::affine(Rational::from_int64(x2), Rational()));
    if (!r.ok) return r.note;
    return "{image=[a2=" + r.image.a2.to_string() + ", a4=" + r.image.a4.to_string() + ", a6=" + r.image.a6.to_string() +
           "]}";
}

std::string isogeny_class_text(const Unit2Call& call) {
    const std::vector<long long> c = integer_list(call.text(0));
    if (c.size() != 3) return "need a2,a4,a6";
    try {
        const IsogenyClassResult r = isogeny_class(curve_of(c));
        std::string out = "{count=" + std::to_string(r.curves.size()) + ", curves=[";
        for (std::size_t i = 0; i < r.curves.size(); ++i) {
            const EllipticCurve& e = r.curves[i];
            out += (i ? ", [" : "[") + e.a2.to_string() + "," + e.a4.to_string() + "," + e.a6.to_string() + "]";
        }
        return out + "]}";
    } catch (const std::exception& ex) {
        return "error: " + message_of(ex);
    }
}

std::string isomorphic_q_text(const Unit2Call& call) {
    const std::vector<long long> c1 = integer_list(call.text(0), 3);
    if (c1.size() != 3) return "need 3 coeffs each";
    const std::vector<long long> c2 = integer_list(call.text(1), 3);
    if (c2.size() != 3) return "need 3 coeffs each";
    return curves_isomorphic(curve_of(c1), curve_of(c2)) ? "1" : "0";
}

std::string mw_rank_verify_text(const Unit2Call& call) {
    const std::vector<long long> c = integer_list(call.text(0));
    if (c.size() != 5) return "need 5 coefficients";
    const EllipticCurve e{Rational::from_int64(c[0]), Rational::from_int64(c[1]), Rational::from_int64(c[2]),
                          Rational::from_int64(c[3]), Rational::from_int64(c[4])};
    try {
        const MWRankVerifyResult r = mw_rank_verify(e, 400);
        std::string out = "{rank2=" + std::to_string(r.rank2) + ", confirmed=" + std::to_string(r.confirmed) +
                          ", independent=" + (r.independent ? "1" : "0") + ", gens=[";
        for (std::size_t i = 0; i < r.gens.size(); ++i) out += (i ? ", " : "") + r.gens[i];
        return out + "]}";
    } catch (const std::exception& ex) {
        return "error: " + message_of(ex);
    }
}

}  // namespace

ORVANEL_UNIT2_ENTRY(TwoIsogeny, two_isogeny_text)
ORVANEL_UNIT2_ENTRY(IsogenyClass, isogeny_class_text)
ORVANEL_UNIT2_ENTRY(IsomorphicQ, isomorphic_q_text)
ORVANEL_UNIT2_ENTRY(MWRankVerify, mw_rank_verify_text)

}  // namespace orvanel
