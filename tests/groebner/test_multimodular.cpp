/*
 * Runs the multimodular Gröbner basis routine on cyclic and katsura systems and checks its proof
 * flag and basis. Each table row holds generators, variables, an order code, a reference file and
 * the expected flag. One loop parses generators and reference over the same variables and order,
 * so the two bases can be compared.
 */
#include <gtest/gtest.h>

#include "gb_test_util.h"
#include "groebner/multimodular.h"

namespace orvanel {
namespace {

using namespace gbtest;

TEST(Multimodular, ClassicIdealsAgreeWithReference) {
    struct Case {
        const char* name;
        std::vector<std::string> gens;
        std::vector<std::string> vars;
        // In the rows below, 0 stands for lex, 1 for deglex and 2 for graded reverse lex.
        std::int32_t order;
        const char* file;
        bool proven;  // homogeneous, or no excess at infinity under graded reverse lex
    };
    const Case cases[] = {
        {"cyclic4", cyclic_texts(4), cyclic_vars(4), 2, "cyclic4_q_dp.txt", true},
        {"cyclic5", cyclic_texts(5), cyclic_vars(5), 2, "cyclic5_q_dp.txt", false},
        {"katsura4", katsura_texts(4), katsura_vars(4), 2, "katsura4_q_dp.txt", true},
        {"katsura5", katsura_texts(5), katsura_vars(5), 2, "katsura5_q_dp.txt", true},
        {"katsura3 lex", katsura_texts(3), katsura_vars(3), 0, "katsura3_q_lp.txt", false},
        {"cyclic5 deglex", cyclic_texts(5), cyclic_vars(5), 1, "cyclic5_q_Dp.txt", false},
        {"cyclic5 homogenized", homogenized_cyclic_texts(5), names("x", 1, 6), 2, "cyclic5_h_q_dp.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gens = parse_list(c.gens, c.vars, c.order);
        const auto want = parse_list(data_lines(c.file), c.vars, c.order);
        gb::MultimodularReport report;
        const auto got = gb::groebner_multimodular(gens, {}, report);
        EXPECT_EQ(report.proven, c.proven);
        // Without a proof the method declines.
        EXPECT_EQ(got.has_value(), c.proven);
        // Rows expected to be unproven normally stop here, so their reference is parsed but not
        // compared.
        if (got) {
            EXPECT_TRUE(same_basis(*got, want));
        }
    }
}

}  // namespace
}  // namespace orvanel
