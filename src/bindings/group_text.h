#pragma once
// The group text ("S5", "A5", "C5", "D5") and the numbers of the group
// commands, shared by the group commands and the group cohomology commands.
#include <cstdint>
#include <optional>
#include <string>

#include "groups/permutation.h"
#include "groups/permutation_group.h"

namespace orvanel {

/// A whole number read from argument text as the decimal string-to-integer
/// conversion reads it: leading white space, one optional sign, decimal digits,
/// the rest ignored.
struct CountText {
    enum Kind : std::uint8_t {
        Unreadable,  // no digits after the white space and sign
        Negative,    // a minus sign before digits that are not all 0
        TooLarge,    // more than 2^64 - 1
        Value,
    };
    Kind kind = Unreadable;
    std::uint64_t value = 0;
    std::string digits;  // the digits without leading zeros ("0" for zero)
};
CountText read_count(const std::string& text);

/// letter followed by the degree text: its digits when it reads as a number of
/// any size, else the text unchanged. Error 100 "<command>: the degree must not
/// be negative" for a negative number.
std::string make_group_text(char letter, const std::string& degree, const char* command);

/// The group a group text names: S symmetric, A alternating, C cyclic of
/// length n on n points, D dihedral on n points; nullopt for text shorter than
/// two characters, another first character or a degree that does not read.
/// Errors of the construction pass through (dihedral below degree 3, degrees
/// past kMaxGroupDegree); Error 100 for a negative degree and for C0, Error
/// 300 for a degree beyond 2^64 - 1.
std::optional<PermutationGroup> parse_group_text(const std::string& text);

/// "()" or the cycles with 1-based points joined by ",": "(1,2,3)(4,5)".
std::string permutation_cycle_text(const Permutation& p);

}  // namespace orvanel
