#pragma once
// Size limits of the group algorithms. Groups come from user text, so every
// algorithm whose cost grows with the degree, the group order or the number of
// subgroups checks its limit first and raises Error 300 with a message that
// names the limit, instead of exhausting memory or time.
#include <cstdint>

namespace orvanel {

/// Largest degree of a group built by the standard constructions and of any
/// permutation group the algorithms accept: a permutation holds one number per
/// point, and the chains, tables and searches over a group hold many of them
/// (charged to the command's memory budget where they grow with the order).
inline constexpr std::uint64_t kMaxGroupDegree = std::uint64_t{1} << 16;

/// Largest order times degree of a group whose elements are listed (classes,
/// centres, Sylow subgroups, automorphisms, cycle indices): S9 fits, S10 not.
inline constexpr std::uint64_t kMaxElementEntries = std::uint64_t{1} << 24;

/// Largest order times degree of an element list returned as text by the
/// Elements command (S8 fits, S9 not).
inline constexpr std::uint64_t kMaxListedEntries = std::uint64_t{1} << 20;

/// Largest order of a group whose whole subgroup lattice is enumerated
/// (subgroups, normal subgroups): S6 and A6 fit, S7 not.
inline constexpr std::uint64_t kMaxLatticeOrder = 1024;

/// Largest order of a group whose whole multiplication table (the order
/// squared positions, 64 MiB here) is built, whatever the caller's own limit.
inline constexpr std::uint64_t kMaxMultiplicationTableOrder = 4096;

/// Largest number of subgroups the lattice walk lists before it gives up.
inline constexpr std::uint64_t kMaxSubgroupCount = 20000;

/// Largest order of a group whose character table is computed (the exact
/// check of the table works modulo a prime above twice the cube of the order,
/// which must stay below 2^62).
inline constexpr std::uint64_t kMaxCharacterTableOrder = 1000000;

/// Largest order of a group whose isomorphisms and automorphisms are searched
/// (the search works on its multiplication table, and Aut(G) acts on its
/// element positions, so it is also a degree).
inline constexpr std::uint64_t kMaxHomomorphismGroupOrder = 1024;

/// Largest number of Cayley-graph steps the isomorphism and automorphism
/// searches take in all (each complete choice of generator images costs up to
/// the group order times the number of generators).
inline constexpr std::uint64_t kMaxHomomorphismSearchSteps = std::uint64_t{1} << 28;

/// Largest bit length of a computed count or order (orders of classical groups,
/// Polya counts): about 315000 decimal digits. The arguments are checked
/// before any product is formed.
inline constexpr std::uint64_t kMaxResultBits = std::uint64_t{1} << 20;

}  // namespace orvanel
