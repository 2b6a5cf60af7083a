// Dimensions of S_2(Gamma0(N)) and traces of T_2 (U_2 for even N) against
// PARI/GP's mfinit / mfheckemat for every N <= 200.
#include <gtest/gtest.h>

#include "elliptic/modular_symbols.h"
#include "elliptic_data.h"
#include "kernel/error.h"

namespace orvanel {
namespace {

TEST(ModularSymbols, DimensionsAndTracesMatchPari) {
    std::ifstream in(testing::elliptic_data_path("t2_traces.txt"));
    std::int64_t n;
    std::uint64_t dim;
    std::int32_t trace;
    int rows = 0;
    while (in >> n >> dim >> trace) {
        const ModularSymbolsResult r = modular_symbols_t2(n);
        EXPECT_EQ(r.dimension, dim) << "N=" << n;
        if (dim > 0) {
            ASSERT_EQ(r.blocks.size(), 1u) << "N=" << n;
            EXPECT_EQ(r.blocks[0][0], trace) << "N=" << n;
        } else {
            EXPECT_TRUE(r.blocks.empty());
        }
        ++rows;
    }
    EXPECT_EQ(rows, 200);
}

TEST(ModularSymbols, LargerLevelsMatchPari) {
    const ModularSymbolsResult a = modular_symbols_t2(510);
    EXPECT_EQ(a.dimension, 101u);
    EXPECT_EQ(a.blocks.at(0).at(0), -6);
    const ModularSymbolsResult b = modular_symbols_t2(997);
    EXPECT_EQ(b.dimension, 82u);
    EXPECT_EQ(b.blocks.at(0).at(0), 0);
}

TEST(ModularSymbols, OtherPrimesAndRefusals) {
    // 11a: a_3 = -1, a_5 = 1; 37: a_3 = -3 + 1.
    EXPECT_EQ(modular_symbols(11, 3).blocks[0][0], -1);
    EXPECT_EQ(modular_symbols(11, 5).blocks[0][0], 1);
    EXPECT_EQ(modular_symbols(37, 3).blocks[0][0], -2);
    EXPECT_EQ(x0_genus(11), 1);
    EXPECT_EQ(x0_genus(37), 2);
    EXPECT_EQ(x0_genus(1), 0);
    EXPECT_THROW(modular_symbols(0, 2), Error);
    EXPECT_THROW(modular_symbols(11, 4), Error);
    EXPECT_THROW(modular_symbols(kMaxModularSymbolLevel + 1, 2), Error);
}

}  // namespace
}  // namespace orvanel
