#pragma once
// Reference values computed once with PARI/GP and stored under tests/elliptic/data.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvanel::testing {

inline std::string elliptic_data_path(const std::string& name) {
    const char* root = std::getenv("ORVANEL_TEST_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/elliptic/data/" + name;
}

/// One row of short_curves.txt: y^2 = x^3 + a x + b for |a|, |b| <= 20.
struct ShortCurveRow {
    long a, b;
    std::string conductor;
    int root_number;
    double l1, omega;
    long ap[6];  // p = 2, 3, 5, 7, 11, 13 on the minimal model
    int rank;    // -1 where PARI's bounds did not meet
};

inline std::vector<ShortCurveRow> short_curve_rows() {
    std::vector<ShortCurveRow> rows;
    std::ifstream in(elliptic_data_path("short_curves.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        ShortCurveRow r{};
        std::string l1, om;
        s >> r.a >> r.b >> r.conductor >> r.root_number >> l1 >> om;
        for (long& v : r.ap) s >> v;
        s >> r.rank;
        r.l1 = std::strtod(l1.c_str(), nullptr);
        r.omega = std::strtod(om.c_str(), nullptr);
        rows.push_back(r);
    }
    return rows;
}

}  // namespace orvanel::testing
