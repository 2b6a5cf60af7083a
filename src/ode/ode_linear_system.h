#pragma once
// Homogeneous linear systems dx/dt = A*x with a constant rational matrix A.
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/expr.h"
#include "linalg/matrix.h"

namespace orvanel {

class Context;

/// Largest order of a system this solver takes ("system too large" beyond it).
inline constexpr std::uint64_t kMaxSystemOrder = 32;

struct LinearOdeSystemResult {
    bool ok = false;
    /// x1(t) .. xn(t), in the order of A's rows; linear combinations of c1 .. cn.
    std::vector<Expr> components;
    /// "linear system dx/dt = A·x (2×2)" or "(n×n)" on success, else the failure message.
    std::string method;
};

/// General solution of dx/dt = A*x in the variable t with the constants c1..cn.
/// 2x2: closed form from trace and determinant (complex, distinct real and repeated
/// eigenvalues, Jordan chain when A is not scalar). Other sizes: exact eigenvalues and
/// eigenvectors; refused for a non-rational eigenvalue ("linear system: non-rational eigenvalue
/// in n×n case"), a missing eigenvector ("linear system: generalized eigenvectors not supported
/// for n>2"), no eigenvalues ("linear system: eigenvalues not all exact"). Refusals without an
/// Error: "system solver requires a square matrix", "system too large". Every answer is
/// substituted back; one that fails gives "linear system: solution failed the substitution check".
LinearOdeSystemResult solve_linear_ode_system(Context& ctx, const Matrix& a, const std::string& t);

}  // namespace orvanel
