#pragma once
// The records every integration method answers with, and the type of a rule of
// the rule table.
//
// IntegrationResult states (ok is always read first):
//   answer                  ok  true,  non_elementary false, the antiderivative, the method text
//   special-function answer ok  false, non_elementary true,  a form in Si, Ci, Ei, li, Fresnel,
//                                                             Polylog functions, the rule text
//   non-elementary report   ok  false, non_elementary true,  the integrand itself, the reason
//   failure                 ok  false, non_elementary false, the integrand or null, the reason
// Only the dispatcher's "no basic rule matched" carries a null antiderivative.
#include <optional>
#include <string>
#include <utility>

#include "kernel/expr.h"

namespace orvanel {

class Context;

struct IntegrationResult {
    bool ok = false;
    Expr antiderivative;
    std::string text;
    bool non_elementary = false;

    IntegrationResult() = default;
    IntegrationResult(bool ok_, Expr antiderivative_, std::string text_, bool non_elementary_)
        : ok(ok_), antiderivative(std::move(antiderivative_)), text(std::move(text_)), non_elementary(non_elementary_) {}
    IntegrationResult(const IntegrationResult&) = default;
    IntegrationResult& operator=(const IntegrationResult&) = default;
    /// Takes over the expression and the text; the source keeps a null expression and an empty
    /// text, and its flags.
    IntegrationResult(IntegrationResult&& o) noexcept
        : ok(o.ok), antiderivative(std::move(o.antiderivative)), text(std::move(o.text)), non_elementary(o.non_elementary) {
        o.text.clear();
    }
    IntegrationResult& operator=(IntegrationResult&& o) noexcept {
        if (this != &o) {
            ok = o.ok;
            antiderivative = std::move(o.antiderivative);
            text = std::move(o.text);
            o.text.clear();
            non_elementary = o.non_elementary;
        }
        return *this;
    }

    /// An answer: F is an antiderivative of the integrand.
    static IntegrationResult answer(Expr F, std::string text) { return {true, std::move(F), std::move(text), false}; }
    /// A closed form in special functions that are not elementary.
    static IntegrationResult special_function(Expr F, std::string text) {
        return {false, std::move(F), std::move(text), true};
    }
    /// The integral has no elementary antiderivative; carries the integrand.
    static IntegrationResult non_elementary_report(Expr integrand, std::string reason) {
        return {false, std::move(integrand), std::move(reason), true};
    }
    /// No antiderivative found; carries the integrand (or null) and the reason.
    static IntegrationResult failure(Expr integrand, std::string reason) {
        return {false, std::move(integrand), std::move(reason), false};
    }
};

/// What integrate() hands to its callers: the result without the non-elementary flag. A
/// caller that must tell a report from a failure calls integrate_step itself.
struct IntegrationOutcome {
    bool ok = false;
    Expr antiderivative;
    std::string method;

    IntegrationOutcome(bool ok_, Expr antiderivative_, std::string method_)
        : ok(ok_), antiderivative(std::move(antiderivative_)), method(std::move(method_)) {}
    explicit IntegrationOutcome(IntegrationResult&& r)
        : ok(r.ok), antiderivative(std::move(r.antiderivative)), method(std::move(r.text)) {}
    IntegrationOutcome(IntegrationOutcome&&) noexcept = default;
    IntegrationOutcome& operator=(IntegrationOutcome&&) noexcept = default;
};

/// A rule of the rule table: (context, integrand, variable name) -> empty when the integrand
/// has none of the rule's forms, else the rule's final word on it (an answer, a special-function
/// answer, a non-elementary report, or a claimed failure). Rules keep no state, catch nothing,
/// and raise only what the kernel operations they call raise; the dispatcher takes such an
/// Error (other than the wall clock's) as the rule declining.
using IntegrationRule = std::optional<IntegrationResult> (*)(Context& ctx, const Expr& integrand,
                                                             const std::string& var);

}  // namespace orvanel
