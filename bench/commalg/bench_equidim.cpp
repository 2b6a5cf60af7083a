// Equidimensional decompositions of a fixed batch of small ideals, one
// process's worth of the per-ideal work that dominates such batches (bases of
// saturations, quotients and intersections, the thread pool's hand-offs, the
// memory account's charges). The ideals are those of small_ideal_inputs.py
// (seed 4096, eight of each of the shapes products, embedded, binomial and
// large, the one slow large ideal left out), each over the variable order the
// command gives it; small_ideal_batch.py times such batches against Singular.
// The benchmark reports the number of parts and of their basis elements over
// the batch, so that a fast wrong answer shows.
#include <benchmark/benchmark.h>

#include "../../tests/commalg/commalg_test_util.h"
#include "commalg/equidimensional.h"

namespace orvanel {
namespace {

struct EquidimInput {
    const char* vars;
    const char* gens;
};

const EquidimInput kEquidimBatch[] = {
    {"x,z,y", "4*x*z + 4*x + 5*z + 5, -2*x*y*z + 3*x*z"},  // products
    {"x,z,y", "3*x^2*z - 2*x*z, -2*x*y^2 - 10*y^2, 10*x*y + 10*x + 5*y + 5"},  // products
    {"w,x,z", "-4*x*z*w - 4*z*w, 15*x*z*w - 12*z*w - 15*x + 12"},  // products
    {"w,x,y", "-15*w^2 + 16*w - 4, -3*x*y*w - 5*x*y + 9*y*w + 15*y"},  // products
    {"x,w,z,y", "-10*x^2 + 4*x, -4*z*w - z + 8*w + 2, 4*x^2*z*w + 4*y*z*w"},  // products
    {"w,z,y", "15*z*w^2 - 3*w^2 - 25*z + 5, 12*y*z + 6*y"},  // products
    {"x,y,z,w", "15*x*y*z + 25*x^2 + 12*y*z + 20*x, 12*x^2*w - 3*x*w + 12*x - 3, -y^2 + 4*y, 10*y^3 - 2*y^2 + "
     "8*y*z + 2*y"},  // products
    {"w,y,z", "15*y*z*w + 6*y*w + 25*z*w + 10*w, 25*y*w^2 + 15*y*w + 15*w + 9"},  // products
    {"v,y,z", "-5*y^2*v^2 - 5*y^3, -y^2 - 5*y, 3*y*z^2 - 5*y^2 - 4*y*z"},  // embedded
    {"v,w,x,y,z", "-x*w^2 + x*w*v + 2*y*w - 2*y*v - 5*w + 5*v, y*w*v^2 - 5*y*z^2 + w*v^2 - 5*z^2, 3*w^2 - 3*w*v + "
     "w - v"},  // embedded
    {"x,z,w", "-2*x^2*z, 2*x*z + 4*x, -2*x*w - 4*x"},  // embedded
    {"w,z,v", "-z*w^2 - 4*z, 2*z*w, -5*z^2*v - 3*z^2"},  // embedded
    {"v,x,y,z,w", "-x*y + y*v, -5*x^2*y*v + 10*x*y*v^2 - 5*y*v^3 + 2*x^2*y - 2*x^2*z - 4*x*y*v + 4*x*z*v + "
     "2*y*v^2 - 2*z*v^2, -4*x*y*w + 4*y*w*v + 3*x*w - 3*w*v"},  // embedded
    {"v,w,x,z", "-2*x*w*v + 2*z*w*v, -3*x^2 + 3*x*z - 2*x + 2*z, -4*x^2*w^2 + 8*x*z*w^2 - 4*z^2*w^2 - 2*x^3 + "
     "4*x^2*z - 2*x*z^2"},  // embedded
    {"w,y,v,z", "-4*y*w, -4*y*w*v - 12*w*v, -3*y*z"},  // embedded
    {"w,y,v", "-4*y^2 - y*w, -15*y*w^3 + 5*y*w^2 - 12*w^2*v + 4*w*v, 8*y*v^2 + 2*w*v^2 - 4*y^2 - y*w"},  // embedded
    {"y,z,v", "y*z + 2*z, -3*y*v^2 + z"},  // binomial
    {"v,w,y", "-2*v^4 + v^3, -w^2*v^3 + y^2*w*v"},  // binomial
    {"v,w,x,y,z", "x^3*v + 3*w, -2*y^2*w*v + x*v^2, 3*w*v^2 + z"},  // binomial
    {"w,y,z,v", "5*y*z + z*w, y^3*z*v - 2*w*v, y*v - 2*v"},  // binomial
    {"v,w,z,y", "4*z*w^3*v + w, y^2*v^2 + w*v"},  // binomial
    {"v,w,x,y", "w^4*v + 5*x*v, x^4 + 3*x*y^2*w, y*w*v^2 + x^3"},  // binomial
    {"v,w,y,x", "-2*y*w^2 + y*v, x^2*y*v^2 - 2*x^2*w^2*v"},  // binomial
    {"x,y,z,v", "x*z + 2*y, -2*z^2*v + z*v^2, -3*x*y^3 + y, z^2*v^2 - 2*x*v"},  // binomial
    {"y,z,v", "49768619*y*z + 1895003133*y + 53060057*z + 2020328799, 1007341968*y^2*v + 608722728*y^2 + "
     "4284306060*z*v + 2588946510*z"},  // large
    {"v,w,x,y,z", "629485428*x*v^3 - 60447972*y*v^2 + 152065524*w*v^2, -3547530888*x*z + 2363266968*x + "
     "698389681*z - 465247891, 606847272*y^2 + 3631845552*y + 2318966046"},  // large
    {"v,w,y", "174326237*y*w^2 - 949013478*y*w + 1704386014*y*v, -3606224310*w^2*v + 1996781850*w^2 - "
     "5622715345*w*v + 3113321575*w"},  // large
    {"w,x,v,y", "-2870775150*x*w - 2707378775*x + 1696062948*w + 1599527858, 791418208*x*v^2 + 7272407030*x*v - "
     "83702080*y*v - 769145300*y, -740159145*x^2*w^2 - 2536009113*x^3 + 60832290*w^2 + 208429826*x"},  // large
    {"w,y,v", "-7674902600*y*w - 1131567300*w, -5192280075*w^3*v + 2764989445*y*w*v - 3316006800*w^3 + "
     "1765837680*y*w"},  // large
    {"v,w,z", "2306554307*w*v + 789644985*w, -1718226696*z^2*v^2 + 577783977*z^3 + 3985525958*z^2*w - "
     "2295745318*z^2*v"},  // large
    {"v,w", "2868505800*w^3*v + 4564234480*v^2 + 3160869632*v, 1179571230*w^2*v^2 + 29662893*w*v^2 + "
     "7543601073*v^3"},  // large
};

// range(0): the index of one ideal, or the batch size for the whole batch.
void BM_EquidimSmallIdeals(benchmark::State& state) {
    std::vector<IdealGenerators> ideals;
    std::vector<std::size_t> counts;
    for (const EquidimInput& in : kEquidimBatch) {
        const auto vars = catest::split(in.vars, ',');
        ideals.push_back(catest::ideal(in.gens, vars));
        counts.push_back(vars.size());
    }
    const auto pick = static_cast<std::size_t>(state.range(0));
    if (pick < ideals.size()) {
        ideals = {ideals[pick]};
        counts = {counts[pick]};
    }
    std::size_t parts = 0, elements = 0;
    for (auto _ : state) {
        parts = elements = 0;
        for (std::size_t k = 0; k < ideals.size(); ++k)
            for (const IdealGenerators& E : equidimensional_decomposition(ideals[k], counts[k])) {
                ++parts;
                elements += E.size();
            }
        benchmark::DoNotOptimize(elements);
    }
    state.counters["parts"] = static_cast<double>(parts);
    state.counters["elements"] = static_cast<double>(elements);
}

constexpr auto kEquidimBatchSize = static_cast<std::int64_t>(sizeof(kEquidimBatch) / sizeof(kEquidimBatch[0]));
// Processor time of the whole process: the work handed to the pool counts.
BENCHMARK(BM_EquidimSmallIdeals)
    ->DenseRange(0, kEquidimBatchSize)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanel
