// The ideal and commutative-algebra commands against Singular's answers
// (data/ideal_commands.txt, written by data/make_ideal_commands.sing): Hilbert
// series and Betti tables as printed, prime components as sets of ideals,
// primary decompositions by their number of components and by intersecting
// back to the ideal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bindings/ideal_text.h"
#include "bindings_test_util.h"
#include "commalg/ideal_ops.h"
#include "host/command_list.h"
#include "kernel/context.h"

namespace {

using bindings_test::call;
using bindings_test::outcome;
using orvanel::IdealGenerators;

// One line of the data file, split as kind|ideal|answer; the answer stays raw text, since its form
// depends on the kind.
struct Reference {
    std::string kind, ideal, answer;
};

std::vector<Reference> references() {
    // Without the environment variable the path is taken from the working directory. A file that
    // cannot be opened yields an empty list rather than an error, which the size check in
    // AgreeWithSingular turns into a failure.
    const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/tests/bindings/data/ideal_commands.txt");
    std::vector<Reference> out;
    for (std::string line; std::getline(in, line);) {
        // Only the first two bars split the line, because the answer may itself hold bars between
        // ideals: minimalPrimes|x*y|x | y would give the answer "x | y". Lines with fewer than two
        // bars are skipped.
        const std::size_t a = line.find('|'), b = line.find('|', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        out.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return out;
}

// Calls the command with the ideal as its single text argument. The value is held in a local
// because the call receives only what get() returns.
std::string run(hvEntryFunc entry, const std::string& ideal) {
    hov::Value v = hov::make_char(ideal);
    return outcome(call(entry, {v.get()}));
}

/// "g1, g2 | h1" (Singular's lists) or "[[g1; g2], [h1]]" (ours) as ideals.
std::vector<IdealGenerators> components(const std::string& text, bool ours) {
    orvanel::Context& ctx = bindings_test::ctx();
    std::vector<std::string> parts;
    if (ours) {
        // "[[x], [x^2; y]]" becomes "[x], [x^2; y]", so each remaining bracket pair is one ideal.
        // The text must not be empty, since substr would throw for a start past the end.
        std::string body = text.substr(1, text.size() - 2);  // drop the outer brackets
        for (std::size_t start = 0; start < body.size();) {
            // When no bracket is left, open is npos and the search for close from there finds
            // nothing either, so both can be computed before the test that ends the loop.
            const std::size_t open = body.find('[', start), close = body.find(']', open);
            if (open == std::string::npos) break;
            std::string inner = body.substr(open + 1, close - open - 1);
            // Commands print generators separated by semicolons, but parse_ideal_text splits at
            // commas: "x^2; y" has to become "x^2, y".
            for (char& c : inner)
                if (c == ';') c = ',';
            parts.push_back(inner);
            start = close + 1;
        }
    } else {
        for (std::size_t start = 0;;) {
            const std::size_t bar = text.find(" | ", start);
            // For the last ideal bar is npos, and substr cuts the oversized length at the end of
            // the text. A text without any separator therefore gives one part.
            parts.push_back(text.substr(start, bar - start));
            if (bar == std::string::npos) break;
            start = bar + 3;
        }
    }
    std::vector<IdealGenerators> out;
    for (const std::string& p : parts) out.push_back(orvanel::parse_ideal_text(ctx, p));
    return out;
}

/// Both lists hold the same ideals, each once (over the ideal's variables).
bool same_ideal_sets(std::vector<IdealGenerators> a, std::vector<IdealGenerators> b,
                     const IdealGenerators& over) {
    // With equal sizes, finding a separate partner in b for each ideal of a is enough to make the
    // match one-to-one.
    if (a.size() != b.size()) return false;
    for (auto* list : {&a, &b})
        for (IdealGenerators& I : *list) {
            // Each ideal was parsed alone and may know fewer variables than the tested one, so the
            // lists are aligned before comparing. J is a copy because over is const; the lists
            // themselves are by-value parameters, so callers keep theirs unchanged.
            IdealGenerators J = over;
            orvanel::share_variables(J, I);
            orvanel::share_variables(I, J);
        }
    // Marks partners already taken, so a repeated ideal cannot match twice: {P, P} against {P, Q}
    // fails at the second P. Taking the first equal partner loses nothing, because equal ideals
    // are interchangeable.
    std::vector<bool> used(b.size(), false);
    for (const IdealGenerators& P : a) {
        bool found = false;
        for (std::size_t k = 0; k < b.size() && !found; ++k)
            if (!used[k] && orvanel::ideals_equal(P, b[k])) used[k] = found = true;
        if (!found) return false;
    }
    return true;
}

TEST(IdealCommands, AgreeWithSingular) {
    bindings_test::init_plugin();
    const std::vector<Reference> refs = references();
    // Without this a missing or truncated data file would leave the loop with little or nothing to
    // check, and the test would pass.
    ASSERT_GE(refs.size(), 40u);
    for (const Reference& r : refs) {
        SCOPED_TRACE(r.kind + "(" + r.ideal + ")");
        const IdealGenerators I = orvanel::parse_ideal_text(bindings_test::ctx(), r.ideal);
        if (r.kind == "hilbertSeries") {
            EXPECT_EQ(run(orvanel::cmd_hilbertSeries, r.ideal), r.answer);
        } else if (r.kind == "betti") {
            EXPECT_EQ(run(orvanel::cmd_betti, r.ideal), r.answer);
        } else if (r.kind == "minimalPrimes") {
            // Primes are compared as sets, since Singular's order and choice of generators may
            // differ from ours. Both spellings of the command must match the same answer.
            EXPECT_TRUE(same_ideal_sets(components(run(orvanel::cmd_minimalPrimes, r.ideal), true),
                                        components(r.answer, false), I));
            EXPECT_TRUE(same_ideal_sets(components(run(orvanel::cmd_MinimalPrimes, r.ideal), true),
                                        components(r.answer, false), I));
        } else if (r.kind == "associatedPrimes") {
            EXPECT_TRUE(same_ideal_sets(components(run(orvanel::cmd_associatedPrimes, r.ideal), true),
                                        components(r.answer, false), I));
            EXPECT_TRUE(same_ideal_sets(components(run(orvanel::cmd_AssociatedPrimes, r.ideal), true),
                                        components(r.answer, false), I));
        } else if (r.kind == "primaryDecomposition") {
            // Embedded primary components are not unique: (x^2, x*y) is (x) meet (x^2, y) but also
            // (x) meet (x^2, x + y). So the components are not compared with Singular's one by
            // one; their number and their intersection are checked instead.
            std::vector<IdealGenerators> ours = components(run(orvanel::cmd_primaryDecomposition, r.ideal), true);
            EXPECT_EQ(ours.size(), components(r.answer, false).size());
            // Must come before ours[0] is read; a failure here ends the whole test, not just this
            // reference.
            ASSERT_FALSE(ours.empty());
            IdealGenerators meet = ours[0];
            for (std::size_t k = 1; k < ours.size(); ++k) meet = orvanel::ideal_intersection(meet, ours[k]);
            IdealGenerators J = I;
            orvanel::share_variables(J, meet);
            EXPECT_TRUE(orvanel::ideals_equal(J, meet));
        }
    }
}

// Components and primes come in variable order, whatever the order of the
// generators and whichever method found them: a caller may index the lists, and
// the k-th component of a decomposition belongs to the k-th associated prime.
TEST(IdealCommands, ComponentsInVariableOrder) {
    bindings_test::init_plugin();
    // The three expected texts belong to one ideal. For x^2, x*y the components are (x) and (x^2,
    // y), with associated primes (x) and (x, y); only (x) is minimal, because (x, y) contains it.
    struct Case {
        const char* ideal;
        const char* decomposition;
        const char* associated;
        const char* minimal;
    };
    const Case cases[] = {
        {"x*y", "[[x], [y]]", "[[x], [y]]", "[[x], [y]]"},
        {"x^2*y", "[[x^2], [y]]", "[[x], [y]]", "[[x], [y]]"},
        {"z*y^3*x^2", "[[x^2], [y^3], [z]]", "[[x], [y], [z]]", "[[x], [y], [z]]"},
        {"(x^2 + 1)*(x - 1)", "[[-1 + x], [1 + x^2]]", "[[-1 + x], [1 + x^2]]", "[[-1 + x], [1 + x^2]]"},
        {"x^2 - 1", "[[-1 + x], [1 + x]]", "[[-1 + x], [1 + x]]", "[[-1 + x], [1 + x]]"},
        {"(x + 1)^2*(y + 1)", "[[1 + x^2 + 2*x], [1 + y]]", "[[1 + x], [1 + y]]", "[[1 + x], [1 + y]]"},
        {"x*y*(x + 1)*(y + 1)", "[[x], [y], [1 + x], [1 + y]]", "[[x], [y], [1 + x], [1 + y]]",
         "[[x], [y], [1 + x], [1 + y]]"},
        {"x^2, x*y", "[[x], [x^2; y]]", "[[x], [x; y]]", "[[x]]"},
        {"x*y, z", "[[x; z], [y; z]]", "[[x; z], [y; z]]", "[[x; z], [y; z]]"},
        {"x*y, x*z", "[[x], [y; z]]", "[[x], [y; z]]", "[[x], [y; z]]"},
    };
    // Compares the printed text exactly, unlike the set comparison above, so a change in order or
    // in the printing of a generator fails here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ideal);
        EXPECT_EQ(run(orvanel::cmd_primaryDecomposition, c.ideal), c.decomposition);
        EXPECT_EQ(run(orvanel::cmd_associatedPrimes, c.ideal), c.associated);
        EXPECT_EQ(run(orvanel::cmd_AssociatedPrimes, c.ideal), c.associated);
        EXPECT_EQ(run(orvanel::cmd_minimalPrimes, c.ideal), c.minimal);
        EXPECT_EQ(run(orvanel::cmd_MinimalPrimes, c.ideal), c.minimal);
    }
    // The same ideal written with its generators and factors in another order.
    EXPECT_EQ(run(orvanel::cmd_primaryDecomposition, "y*x"), "[[x], [y]]");
    EXPECT_EQ(run(orvanel::cmd_minimalPrimes, "z, y*x"), "[[z; x], [z; y]]");  // over (z, x, y)
    // The generators of the x^2, x*y row swapped; the answer must stay the same.
    EXPECT_EQ(run(orvanel::cmd_primaryDecomposition, "x*y, x^2"), "[[x], [x^2; y]]");
}

}  // namespace
