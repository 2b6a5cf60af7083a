// Matrices of numbers of large order in det, rank, inv, rref and trace: the
// answer, equal to PARI/GP's (stored as data), never the call given back; the
// answer's text within the command's memory limit, else Error 300 with its reason.
#include <gtest/gtest.h>

#include <string>

#include <gmpxx.h>

#include "bindings/matrix_text.h"
#include "bindings/unit1_commands.h"
#include "bindings_test_util.h"
#include "kernel/context.h"
#include "kernel/memory_budget.h"

namespace {

using bindings_test::call_named;
using bindings_test::ctx;
using bindings_test::outcome;

// Entries in [-9, 9] from x = 6364136223846793005 x + 1442695040888963407 mod
// 2^64, entry (x >> 33) mod 19 - 9, row by row (the peer reads the same); every
// entry is divided by den when it is above 1.
std::string congruential_text(std::size_t n, std::uint64_t seed, int den = 1) {
    std::string text = "[";
    std::uint64_t x = seed;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) text += "; ";
        for (std::size_t j = 0; j < n; ++j) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            if (j > 0) text += ", ";
            text += std::to_string(static_cast<int>((x >> 33) % 19) - 9);
            if (den > 1) text += "/" + std::to_string(den);
        }
    }
    return text + "]";
}

// The peer's matdet of congruential_text(300, 1).
constexpr const char* kDeterminant300 =
    "55014669575383091396317955004617570616877872123195878233242502381773734349257558309107634959107380087621710376676032172289609391568075919268967639198669702383641047589730629402350971967651515718181067355695133117362235253394155263482338872397815954921188204435814900040312120229009459150880625652669048278488324096537055529544673020907861416650238126434031107785702842023691035034952358057190609467014094827224728986150415406675073770583540492864978450107956068709194253464398464719375911982027816820580870302940338791117434260";

TEST(NumericMatrices, LargeOrdersAreAnsweredNotEchoed) {
    const std::string a = congruential_text(300, 1);
    EXPECT_EQ(orvanel::det_text(a), kDeterminant300);
    EXPECT_EQ(orvanel::rank_text(a), "300");
    EXPECT_EQ(orvanel::poly_det_text(a), kDeterminant300);
    // Each entry over 3: det over 3^300, and the same rank.
    const std::string third = congruential_text(300, 1, 3);
    const mpz_class d(kDeterminant300);
    mpz_class three_power;
    mpz_ui_pow_ui(three_power.get_mpz_t(), 3, 300);
    EXPECT_EQ(orvanel::det_text(third), orvanel::Rational(d, three_power).to_string());
    EXPECT_EQ(orvanel::rank_text(third), "300");
#if !defined(__SANITIZE_ADDRESS__)  // seconds at -O2: the slow sanitized build skips these
    // The fraction-free form is upper triangular with the determinant, up to
    // sign, last.
    const std::string r = orvanel::rref_text(a);
    ASSERT_EQ(r.front(), '[');
    const std::size_t last = r.rfind(", ");
    std::string corner = r.substr(last + 2, r.size() - last - 3);
    if (corner[0] == '-') corner.erase(0, 1);
    EXPECT_EQ(corner, kDeterminant300);
    // Order 150 inverse (once given back past order 128): rows of the matrix
    // times the inverse are rows of the identity.
    const std::string b = congruential_text(150, 5);
    const std::string inverse = orvanel::inv_text(b);
    ASSERT_EQ(inverse.front(), '[');
    bool ok = false;
    const orvanel::Matrix x = orvanel::rational_matrix_from_exprs(orvanel::parse_expr_matrix(ctx(), inverse, ok));
    ASSERT_TRUE(ok);
    const orvanel::Matrix m = orvanel::rational_matrix_from_exprs(orvanel::parse_expr_matrix(ctx(), b, ok));
    ASSERT_EQ(x.rows, 150u);
    for (std::uint64_t i : {0, 77, 149}) {
        for (std::uint64_t j = 0; j < 150; ++j) {
            orvanel::Rational s;
            for (std::uint64_t k = 0; k < 150; ++k) s = s + m.at(i, k) * x.at(k, j);
            EXPECT_EQ(s, orvanel::Rational(i == j ? 1 : 0)) << i << ", " << j;
        }
    }
#endif
    EXPECT_EQ(orvanel::trace_text("[1/2, 7, 7; 7, 2, 7; 7, 7, -5/3]"), "5/6");
    EXPECT_EQ(orvanel::poly_det_text("[1/2, 0; 0, -3]"), "-3/2");
    EXPECT_NE(orvanel::trace_text(congruential_text(400, 3, 2)).back(), ')');
}

TEST(NumericMatrices, RankDeficientAndSingular) {
    // Rows j, j^2 and their sum repeated: rank 2 at order 200, det 0, inv refused as singular.
    std::string rows = "[";
    for (int i = 0; i < 200; ++i) {
        if (i) rows += "; ";
        for (int j = 0; j < 200; ++j)
            rows += (j ? ", " : "") + std::to_string(i % 3 == 0 ? j : i % 3 == 1 ? j * j : j + j * j);
    }
    rows += "]";
    EXPECT_EQ(orvanel::rank_text(rows), "2");
    EXPECT_EQ(orvanel::det_text(rows), "0");
    EXPECT_EQ(orvanel::inv_text(rows), "inv(" + rows + ")");
    const std::string echelon = orvanel::rref_text(rows);
    EXPECT_EQ(echelon.substr(0, 9), "[0, 1, 2,");
}

TEST(NumericMatrices, AnswerTextPastTheMemoryLimitIsRefusedWithItsReason) {
    orvanel::MemoryAccount account;
    account.limit = 2 * 1024 * 1024;
    const orvanel::MemoryAccountAdoption armed(&account);
    const hov::CallResult r = call_named("inv", {congruential_text(120, 9)});
    EXPECT_EQ(r.outcome, hov::Outcome::Error);
    EXPECT_EQ(outcome(r).rfind("error: inv: Error 300: memory limit of ", 0), 0u) << outcome(r).substr(0, 200);
}

}  // namespace
