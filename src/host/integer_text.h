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

/// Reads an integer from text: a numeral as read_integer_numeral reads it
/// (kernel/integer_literal.h: GMP's base detection, 0x hexadecimal, 0b binary,
/// leading 0 octal, blanks anywhere skipped: "1 000 003" is 1000003), else the
/// text trimmed of blanks and tabs, parsed and simplified in
/// numtheory::unit_context(): its printed form read as a numeral, or its exact
/// value when it is built from numbers by sums, products, integer powers and
/// factorials ("10!+1", "10!/3!"). Always returns true; throws
/// std::invalid_argument("mpz_set_str") when no reading gives an integer (the
/// callers refuse in their own words), Error 300 "the integer would have more
/// than 1 million bits" for a factorial or power past that, and lets parse and
/// simplifier errors through.
bool integer_from_text(const std::string& text, mpz_class& out);

}  // namespace orvanel
