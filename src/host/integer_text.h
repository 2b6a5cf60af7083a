#pragma once
// Integer arguments of the number-theory commands, given as text.
#include <gmpxx.h>

#include <string>

namespace orvanel {

class Context;

namespace numtheory {
/// The engine context of the number-theory command unit, built on first use
/// (thread-safe) and destroyed at process exit.
Context& unit_context();
}  // namespace numtheory

/// Reads an integer from text: a literal as read_integer_literal reads it
/// (kernel/integer_literal.h: C prefix rules, 0x hexadecimal, 0b binary, leading
/// 0 octal, blanks around only), else the printed form of the text trimmed of
/// blanks and tabs, parsed and simplified in numtheory::unit_context(). Always
/// returns true; throws std::invalid_argument("mpz_set_str") when neither
/// reading gives an integer, and lets parse and simplifier errors through.
bool integer_from_text(const std::string& text, mpz_class& out);

}  // namespace orvanel
