// The radical split at a factor that is a zero divisor: rad(I) is met from
// rad(I : p^∞) and rad(I + p), against radicals Singular printed
// (data/split_radicals.txt, data/make_split_radicals.sing).

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "commalg/ideal.h"
#include "commalg/ideal_ops.h"
#include "commalg/radical.h"
#include "commalg_test_util.h"
#include "kernel/wall_clock.h"

namespace orvanel {
namespace {

struct Row {
    std::string name;
    std::vector<std::string> vars;
    IdealGenerators gens, peer;
};

std::vector<Row> split_rows() {
    std::vector<Row> out;
    for (const std::vector<std::string>& f : catest::data_rows("split_radicals.txt")) {
        if (f.size() != 4) throw std::runtime_error("split_radicals.txt: a row without four fields");
        const std::vector<std::string> vars = catest::split(f[1], ',');
        out.push_back({f[0], vars, catest::ideal(f[2], vars), catest::ideal(f[3], vars)});
    }
    return out;
}

// The small rows: a line beside a plane, a nilpotent factor (the radical is
// that of I + p alone), a doubled circle on a cylinder, points beside a curve.
// The last: inputs of fresh sets, 13 of seed 8072 (dimension 1, multiplicity
// 13, its radical 9) and 10 of seed 8092 (dimension 2, a lexicographic
// radical of megabytes), where every other route ran out its budget and the
// reduction ended past the limit.
TEST(RadicalByFactorSplit, MeetOfThePiecesIsThePeersRadical) {
    for (const Row& r : split_rows()) {
#if defined(__SANITIZE_ADDRESS__)
        if (r.name.rfind("random", 0) == 0) continue;  // run in the optimised build
#endif
        SCOPED_TRACE(r.name);
        std::optional<std::vector<PolyQ>> R;
        {
            ScopedWallClockLimit limit(60000);
            ASSERT_NO_THROW(R = radical_by_factor_split(r.gens, graded_basis(r.gens, "test")));
        }
        ASSERT_TRUE(R);
        EXPECT_EQ(*R, graded_basis(r.peer, "test"));
    }
}

// No element with two distinct factors, or none of them a zero divisor.
TEST(RadicalByFactorSplit, NothingWithoutAZeroDivisor) {
    const std::vector<std::string> vars{"x", "y", "z"};
    for (const char* gens : {"x*y - 1, z^2 - x", "x*y, x - 1", "x*z - y^2, y*z - x^2"}) {
        SCOPED_TRACE(gens);
        const IdealGenerators I = catest::ideal(gens, vars);
        EXPECT_FALSE(radical_by_factor_split(I, graded_basis(I, "test")));
    }
}

}  // namespace
}  // namespace orvanel
