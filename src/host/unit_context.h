#pragma once
// The engine context shared by the commands of the host unit (latex, latex_png,
// padic) and by the calculus, polynomial, matrix and translation commands.
namespace orvanel {

class Context;

/// The unit's context, built on the first call (thread-safe) and destroyed at
/// process exit.
Context& unit_context();

}  // namespace orvanel
