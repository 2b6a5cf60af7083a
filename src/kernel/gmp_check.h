#pragma once
#include <string>

namespace orvanel {

/// Compares the loaded GMP library's version with the headers the engine was
/// compiled against and, when they agree, self-tests the integer layout that the
/// fast paths read directly. Returns "" when all is in order, else a one-line
/// report. Never raises.
std::string check_gmp_runtime();

/// The same check against a given runtime version text (for tests).
std::string check_gmp_runtime(const char* runtime_version);

}  // namespace orvanel
