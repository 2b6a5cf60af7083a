#pragma once
// The one reading of an integer written as text. Every command, the expression
// parser's integer literals included, turns integer text into a number here,
// so that the same text means the same number everywhere and at every length.
#include <gmpxx.h>

#include <string_view>

namespace orvanel {

/// Reads an integer literal: white space (bytes 9 to 13 and the blank) around
/// it, an optional sign followed by optional white space, then the digits in
/// the base their prefix gives, as in C: "0x" or "0X" hexadecimal, "0b" or "0B"
/// binary, a leading "0" octal ("010" is 8, "0" and "00" are 0), any other
/// digits decimal. True with the value in out; false (out unchanged) for
/// anything else, such as "08", "0x", "1 1", "1e3" or an empty text. No digit
/// limit: a long text reads in GMP's subquadratic time.
bool read_integer_literal(std::string_view text, mpz_class& out);

/// Reads an integer argument written as a numeral, the way GMP's conversion
/// with base detection reads it: as read_integer_literal, but white space
/// inside the digits (and between a 0x or 0b prefix and them) is skipped, so
/// "1 000 003" is 1000003 and "0x 1F" is 31. Digits with a leading 0 that hold
/// an 8 or a 9 are no octal numeral and read in decimal ("08" is 8, "-09" is
/// -9), as every decimal reading of the engine takes them. False (out
/// unchanged) for anything else ("1e3", "0x", "08.5", "2^10"). The expression
/// parser keeps read_integer_literal: there blanks separate factors.
bool read_integer_numeral(std::string_view text, mpz_class& out);

/// One number of a list of integers: read_integer_numeral, but no blank inside
/// the digits, since in a list a blank separates numbers as in the host's
/// [1 2]: "1 2" is refused, not read as 12 ("08" is 8, "- 5" is -5).
bool read_list_integer(std::string_view text, mpz_class& out);

/// True when text is a word for an infinity or for NaN, in any case, with
/// white space around it and signs in front allowed: "Inf", "-inf", "INFINITY",
/// "infty", "NaN", "+nan". Such a text is no integer and no finite number.
bool names_infinity_or_nan(std::string_view text);

/// True when the identifier (a bare word, no blanks or signs) is one of those
/// words in any case.
bool is_infinity_or_nan_word(std::string_view word);

}  // namespace orvanel
