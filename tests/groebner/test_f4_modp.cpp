#include <gtest/gtest.h>

#include "gb_test_util.h"
#include "groebner/f4_modp.h"
#include "groebner/gb_ring.h"

namespace orvanel {
namespace {

using namespace gbtest;

std::vector<PolyP> f4_image(const std::vector<PolyQ>& gens, std::uint32_t p, bool parallel = true) {
    const gb::RingShape shape = gb::ring_shape_of(gens[0]);
    gb::MonomialTable table(shape.vars.size(), gb::engine_order(shape));
    std::vector<gb::ModpPoly> images;
    for (const auto& g : gens) images.push_back(*gb::to_modp(g, table, p));
    gb::GbStats stats;
    gb::F4Options options;
    options.max_pairs = 1u << 30;
    options.parallel = parallel;
    const auto basis = gb::f4_modp(table, images, p, options, stats);
    std::vector<PolyP> out;
    for (const auto& g : basis) out.push_back(gb::to_poly(g, table, shape, p));
    return out;
}

TEST(F4Modp, ClassicIdealsAgreeWithReference) {
    struct Case {
        const char* name;
        std::vector<std::string> gens;
        std::vector<std::string> vars;
        std::int32_t order;
        const char* file;
    };
    const Case cases[] = {
        {"cyclic4", cyclic_texts(4), cyclic_vars(4), 2, "cyclic4_p32003_dp.txt"},
        {"cyclic5", cyclic_texts(5), cyclic_vars(5), 2, "cyclic5_p32003_dp.txt"},
        {"cyclic6", cyclic_texts(6), cyclic_vars(6), 2, "cyclic6_p32003_dp.txt"},
        {"katsura3", katsura_texts(3), katsura_vars(3), 2, "katsura3_p32003_dp.txt"},
        {"katsura5", katsura_texts(5), katsura_vars(5), 2, "katsura5_p32003_dp.txt"},
        {"katsura6", katsura_texts(6), katsura_vars(6), 2, "katsura6_p32003_dp.txt"},
        {"katsura4 lex", katsura_texts(4), katsura_vars(4), 0, "katsura4_p32003_lp.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gens = parse_list(c.gens, c.vars, c.order);
        const auto want = parse_list<ModularIntRT>(data_lines(c.file), c.vars, c.order, 32003);
        EXPECT_TRUE(same_basis(f4_image(gens, 32003), want));
        EXPECT_TRUE(same_basis(f4_image(gens, 32003, false), want));
    }
}

}  // namespace
}  // namespace orvanel
