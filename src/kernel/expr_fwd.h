/*
 * Forward declarations that let headers name the kernel's types without their definitions.
 */
#pragma once
#include <cstdint>

namespace orvanel {

enum class ExprKind : std::uint8_t;
struct ExprNode;
class Expr;
class ExprManager;
class Context;
class FunctionRegistry;
struct FunctionInfo;
class Rational;

}  // namespace orvanel
