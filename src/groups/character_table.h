#pragma once
// Character tables of permutation groups.
#include <vector>

#include "groups/conjugacy.h"
#include "groups/cyclotomic.h"
#include "groups/permutation_group.h"

namespace orvanel {

/// The irreducible characters of a group: one row per character, one value per
/// class (classes in the order of conjugacy_classes; their members are not
/// listed, only representative and size). The trivial character first, the
/// others by degree and then by their values in the order of
/// Cyclotomic::compare.
struct CharacterTable {
    std::vector<ConjugacyClass> classes;
    std::vector<std::vector<Cyclotomic>> values;
};

/// The full table by the Dixon-Schneider method: common eigenvectors of the
/// class multiplication matrices modulo a prime p = 1 mod the exponent, values
/// lifted through the eigenvalue multiplicities of each class. The table is
/// then proved exact before it is returned: every row satisfies the relations
/// of the class algebra and has norm 1, and the rows are told apart by their
/// central characters, checked modulo a prime above 2 |G|^3 under every
/// embedding of the roots of unity. A failed check is Error 200 (never a table
/// of non-characters). Error 300 when |G| exceeds kMaxCharacterTableOrder or
/// the elements cannot be listed.
CharacterTable character_table(const PermutationGroup& g);

}  // namespace orvanel
