#pragma once
#include <gmpxx.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kernel/expr_fwd.h"
#include "kernel/small_vector.h"
#include "kernel/span.h"

namespace orvanel {

/// Kind of an expression node (one byte in the node).
enum class ExprKind : std::uint8_t {
    Integer = 0,
    Rational = 1,
    Symbol = 2,
    Add = 3,
    Mul = 4,
    Pow = 5,
    Function = 6,
};

/// Place of a kind in the canonical order: Integer 0, Rational 1, Symbol 2, Pow 3, Mul 4,
/// Add 5, Function 6, anything else 7.
constexpr std::uint32_t kind_rank(ExprKind k) noexcept {
    switch (static_cast<std::uint8_t>(k)) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 2;
        case 5: return 3;
        case 4: return 4;
        case 3: return 5;
        case 6: return 6;
        default: return 7;
    }
}

/// "Integer", "Rational", "Symbol", "Add", "Mul", "Pow", "Function"; "Unknown" otherwise.
std::string kind_name(ExprKind k);

/// MurmurHash3's 64-bit finaliser.
constexpr std::uint64_t fmix64(std::uint64_t x) noexcept {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

/// Hash of a byte string (8-byte big-endian blocks, then the packed tail). Stable across runs;
/// the canonical order of operands depends on it.
std::uint64_t string_hash(const char* data, std::size_t n) noexcept;
inline std::uint64_t string_hash(const std::string& s) noexcept { return string_hash(s.data(), s.size()); }

/// Decimal text of a GMP integer ("-" in front of negatives).
std::string mpz_to_decimal(const mpz_class& z);
inline bool mpz_is_negative(const mpz_class& z) noexcept { return sgn(z) < 0; }
inline bool mpz_is_positive(const mpz_class& z) noexcept { return sgn(z) > 0; }

/// Aborts the process: a node whose magic is wrong can only mean corrupted memory.
[[noreturn]] void abort_corrupted_node() noexcept;

/// Payload of a node: tag 0 none, 1 one GMP integer, 2 numerator and denominator, 3 a name.
struct NodePayload {
    std::uint8_t tag = 0;
    union Storage {
        Storage() noexcept {}
        ~Storage() {}
        mpz_class z[2];
        std::string name;
    } u;

    NodePayload() noexcept = default;
    NodePayload(const NodePayload&) = delete;
    NodePayload& operator=(const NodePayload&) = delete;
    ~NodePayload() { reset(); }

    void set_integer(const mpz_class& v);
    void set_rational(const mpz_class& num, const mpz_class& den);
    void set_name(std::string&& s);
    /// Moves the contents of o here (after resetting this); o is left with tag 0.
    void move_from(NodePayload& o) noexcept;
    /// Frees the integers or the string; tag becomes 0.
    void reset() noexcept;
};

struct NodeHeader;

/// Counted handle to an interned node; null is the invalid expression. One pointer wide.
class Expr {
public:
    Expr() noexcept = default;
    Expr(const Expr& o) noexcept : node_(o.node_) { retain(); }
    Expr(Expr&& o) noexcept : node_(o.node_) { o.node_ = nullptr; }
    Expr& operator=(const Expr& o) noexcept {
        if (this != &o && node_ != o.node_) {
            release();
            node_ = o.node_;
            retain();
        }
        return *this;
    }
    Expr& operator=(Expr&& o) noexcept {
        if (this != &o) {
            release();
            node_ = o.node_;
            o.node_ = nullptr;
        }
        return *this;
    }
    ~Expr() { release(); }

    /// Wraps a node whose reference the caller hands over (no count change).
    static Expr adopt(ExprNode* n) noexcept {
        Expr e;
        e.node_ = n;
        return e;
    }
    /// Wraps a node adding one reference.
    static Expr share(ExprNode* n) noexcept {
        Expr e;
        e.node_ = n;
        e.retain();
        return e;
    }

    explicit operator bool() const noexcept { return node_ != nullptr; }
    ExprNode* get() const noexcept { return node_; }
    /// The structural hash; 0 for a null handle.
    std::uint64_t hash() const noexcept;
    /// Error 100 "invalid expression" for a null handle.
    ExprKind kind() const;
    /// Integer or Rational node; false for null.
    bool is_number() const noexcept;
    bool is_symbol() const noexcept;
    /// Name of a Symbol or Function. Error 200 "expression has no name" for other kinds.
    const std::string& name() const;
    /// Value of an Integer node. Error 200 "expression is not integer" otherwise.
    const mpz_class& integer_value() const;
    /// Value of an Integer or Rational node. Error 200 "expression is not numeric" otherwise.
    Rational to_rational() const;
    /// Operands in order. Error 100 "invalid expression" for a null handle.
    const SmallVector<Expr, 2>& children() const;
    /// Drops this handle's reference (the node dies with its last reference); never throws.
    void release() noexcept;

private:
    void retain() const noexcept;
    ExprNode* node_ = nullptr;
};

using ExprChildren = SmallVector<Expr, 2>;

/// The immutable body of a node; it follows its 64-byte NodeHeader inside a 192-byte slot.
struct ExprNode {
    std::uint64_t hash = 0;
    std::uint32_t sort_key = 0;
    ExprKind kind = ExprKind::Integer;
    std::uint8_t numeric_flags = 0;
    std::uint32_t node_count = 0;
    std::uint32_t depth = 0;
    std::uint16_t span_begin = 0;
    std::uint16_t span_end = 0;
    NodePayload payload;
    ExprChildren children;

    NodeHeader* header() noexcept;
    const NodeHeader* header() const noexcept;
    /// Value of a Rational node (small values come from a shared table with text and hash cached).
    Rational rational_value() const;
    /// Empties the prototype: children released, payload destroyed.
    void clear() noexcept {
        children.clear();
        payload.reset();
    }
};

/// Function called with (body, context) when a node's slot count reaches 0.
using NodeReleaseCallback = void (*)(ExprNode*, void*);

inline constexpr std::uint16_t kNodeMagic = 0xACDC;
inline constexpr std::uint16_t kNodeGuard = 0xBDDC;
inline constexpr std::size_t kSlotSize = 192;
inline constexpr std::size_t kHeaderSize = 64;

/// First cache line of a slot (bytes not named here stay zero).
struct alignas(64) NodeHeader {
    std::uint16_t magic = kNodeMagic;
    std::uint16_t guard_offset = 0;
    std::atomic<std::int32_t> strong_count{1};
    std::atomic<std::int32_t> slot_count{1};
    NodeReleaseCallback release_callback = nullptr;
    void* release_context = nullptr;
    std::uint32_t serial = 0;
    /// Bytes the node charged to the memory account of the command that made it (its slot,
    /// its table entry and its operand list), given back when it dies.
    std::uint32_t charged_bytes = 0;
    /// Link of the arena's free list while the slot is free; only ever accessed atomically.
    std::atomic<std::uint64_t> free_link{0};

    /// True when no guard is set or the guard word past the body reads 0xBDDC.
    bool guard_ok() const noexcept;
};
static_assert(sizeof(NodeHeader) == kHeaderSize);
static_assert(sizeof(NodeHeader) + sizeof(ExprNode) <= kSlotSize);

inline NodeHeader* ExprNode::header() noexcept {
    return reinterpret_cast<NodeHeader*>(reinterpret_cast<unsigned char*>(this) - kHeaderSize);
}
inline const NodeHeader* ExprNode::header() const noexcept {
    return reinterpret_cast<const NodeHeader*>(reinterpret_cast<const unsigned char*>(this) - kHeaderSize);
}

/// Aborts unless the node's magic is intact; returns the node.
inline const ExprNode* checked(const ExprNode* n) noexcept {
    if (n->header()->magic != kNodeMagic) abort_corrupted_node();
    return n;
}

inline void Expr::retain() const noexcept {
    if (node_) node_->header()->strong_count.fetch_add(1, std::memory_order_relaxed);
}
inline void Expr::release() noexcept {
    ExprNode* n = node_;
    if (!n) return;
    node_ = nullptr;
    NodeHeader* h = n->header();
    if (h->magic != kNodeMagic) return;
    if (h->strong_count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    n->clear();
    if (h->slot_count.fetch_sub(1, std::memory_order_acq_rel) == 1 && h->release_callback)
        h->release_callback(n, h->release_context);
}
inline std::uint64_t Expr::hash() const noexcept { return node_ ? checked(node_)->hash : 0; }
inline bool Expr::is_number() const noexcept { return node_ && (checked(node_)->numeric_flags & 1u); }
inline bool Expr::is_symbol() const noexcept { return node_ && checked(node_)->kind == ExprKind::Symbol; }

/// Structural hash of a body from its kind, payload, node count and its children's hashes.
std::uint64_t expr_hash(const ExprNode& n) noexcept;
/// Structural equality of two bodies (sort key, node count, kind, payload, children).
bool node_equal(const ExprNode& a, const ExprNode& b) noexcept;

/// Structural equality: same node, or equal hashes and equal structure. Two nulls are equal.
inline bool operator==(const Expr& a, const Expr& b) noexcept {
    if (a.get() == b.get()) return true;
    if (!a.get() || !b.get()) return false;
    return a.hash() == b.hash() && node_equal(*a.get(), *b.get());
}
inline bool operator!=(const Expr& a, const Expr& b) noexcept { return !(a == b); }

/// Canonical strict order of operands: sort key (kind rank, then low 24 hash bits), then values,
/// names, full hash, creation serial, children. Error 100 "invalid expression" on a null handle
/// (two nulls compare false).
bool expr_less(const Expr& a, const Expr& b);

/// False exactly when a Symbol with this name occurs in e (function names are not compared).
bool free_of(const Expr& e, const std::string& name);
/// Symbol "Pi"/"pi", or a Function "Pi"/"pi" without arguments.
bool is_pi_constant(const Expr& e);

/// Hasher for unordered containers keyed by Expr (pair it with operator==).
struct ExprHasher {
    std::size_t operator()(const Expr& e) const noexcept { return static_cast<std::size_t>(e.hash()); }
};

}  // namespace orvanel
