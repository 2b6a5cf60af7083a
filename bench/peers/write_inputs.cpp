// Writes the benchmark inputs (bench/peer_inputs.h) as GP expressions into the
// directory given as argument, for bench/peers/pari_peer.gp.
#include <cstdio>
#include <fstream>
#include <string>

#include "peer_inputs.h"

using namespace orvanel::bench;

namespace {

// Commas separate entries and semicolons separate rows, so the entries 1, 2, 3, 4 with n = 2
// become [1,2;3,4].
void write_matrix(const std::string& path, std::uint64_t n, std::uint64_t seed, std::int64_t range) {
    const auto e = random_entries(n, seed, range);
    std::ofstream out(path);
    out << "[";
    for (std::uint64_t i = 0; i < n; ++i) {
        if (i) out << ";";
        for (std::uint64_t j = 0; j < n; ++j) out << (j ? "," : "") << e[i * n + j];
    }
    out << "]\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // Sizes, seeds and ranges here must stay equal to those in flint_peer.cpp, or the two peers
    // time different matrices. The directory has to exist already, since opening an output stream
    // creates the file but not its parent.
    for (std::uint64_t n : {100, 200}) write_matrix(dir + "/det" + std::to_string(n) + ".gp", n, n, kTenDigits);
    write_matrix(dir + "/inv50.gp", 50, 7 + 50, 9);
    write_matrix(dir + "/small500.gp", 500, 500500, 9);  // bench/linalg/bench_large_matrix.cpp
    for (std::uint64_t n : {40, 60}) write_matrix(dir + "/charpoly" + std::to_string(n) + ".gp", n, 7 + n, 99);
    // The count 20 and the seed 9001 + digits (9010 for 9 digits) match flint_peer.cpp, so both
    // factor the same numbers, written as one decimal vector per file.
    for (unsigned digits : {9u, 15u, 20u}) {
        std::ofstream out(dir + "/semiprimes" + std::to_string(digits) + ".gp");
        out << "[";
        bool first = true;
        for (const auto& v : semiprimes(digits, 20, 9001u + digits)) {
            out << (first ? "" : ",") << v.get_str();
            first = false;
        }
        out << "]\n";
    }
    return 0;
}
