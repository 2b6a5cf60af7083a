#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <shared_mutex>
#include <vector>

#include "kernel/arena.h"
#include "kernel/expr.h"

namespace orvanel {

/// One open-addressing shard of the intern table: one control byte per position (0xFF empty,
/// 0xFE deleted, else a 7-bit tag of the hash) and the table's counted reference of each node.
/// Deleted positions count toward the growth test, so every probe meets an empty position.
/// A context's 4096 shards hold a node or two each in a session of small commands, so a shard
/// is one cache line holding its first 4 positions, control bytes and slots (the shards lie
/// in one array, whose pages the manager faults in at once); larger tables keep control bytes
/// and slots in one block of their own.
class alignas(64) InternShard {
public:
    static constexpr std::uint32_t kInlinePositions = 4;

    InternShard() noexcept = default;
    ~InternShard() { clear_table(); }
    InternShard(const InternShard&) = delete;
    InternShard& operator=(const InternShard&) = delete;

    /// The node equal to key (one more reference), or null. Aborts on a node with a bad magic.
    Expr find(std::uint64_t hash, const ExprNode& key) const;
    /// Inserts a node known to be absent (the table's reference is taken over).
    void insert(Expr node);
    /// Empties the table (releasing its nodes) with capacity max(4, n) rounded up to a power
    /// of two.
    void reset(std::uint64_t n);
    /// Rebuilds with n positions, dropping deleted positions.
    void rehash(std::uint64_t n);
    /// Turns every position whose node only the table references into a deleted position
    /// (releasing it); returns how many.
    std::uint64_t purge_unreferenced();
    /// Asks for the header line of every node of the table (a purge reads each one's count).
    void prefetch_nodes() const noexcept;
    std::uint64_t count() const noexcept { return count_; }
    std::uint64_t capacity() const noexcept { return capacity_; }
    /// Frees the table without releasing its nodes: only once every node of the manager has
    /// been ended (NodeArena::end_all_nodes). Capacity 0 afterwards.
    void abandon() noexcept;

private:
    bool inline_table() const noexcept { return capacity_ <= kInlinePositions; }
    std::uint8_t* control() noexcept { return inline_table() ? inline_control_ : heap_control_; }
    const std::uint8_t* control() const noexcept { return inline_table() ? inline_control_ : heap_control_; }
    Expr* inline_slots() noexcept { return std::launder(reinterpret_cast<Expr*>(inline_slot_bytes_)); }
    /// Makes an empty table of cap positions in block (null: the inline positions). The
    /// previous table must be gone.
    void install(std::uint64_t cap, std::uint8_t* block) noexcept;
    /// Releases the nodes and frees the block; capacity 0 afterwards.
    void clear_table() noexcept;
    void place(std::uint64_t hash, Expr node);

    union {
        std::uint8_t inline_control_[8];
        std::uint8_t* heap_control_ = nullptr;  // capacity_ control bytes, then the slots
    };
    Expr* slots_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t deleted_ = 0;
    alignas(Expr) unsigned char inline_slot_bytes_[kInlinePositions * sizeof(Expr)];
};
static_assert(sizeof(InternShard) == 64, "a shard is one cache line");

/// Owner of the nodes of one context: the node arena and the 4096-shard intern table behind
/// 64 reader/writer locks. Every node is built by handing a prototype to intern().
class ExprManager {
public:
    static constexpr std::uint32_t kShards = 4096;
    static constexpr std::uint32_t kLocks = 64;

    explicit ExprManager(std::uint64_t max_depth);
    ~ExprManager();
    ExprManager(const ExprManager&) = delete;
    ExprManager& operator=(const ExprManager&) = delete;

    /// The canonical node structurally equal to the prototype (existing or new), with one
    /// reference for the caller. Computes the prototype's sizes, hash, sort key and flags.
    /// Error 300 "expression exceeds maximum tree depth" when its depth exceeds the maximum.
    /// The prototype is left empty on every path.
    Expr intern(ExprNode& prototype);
    /// Removes the nodes that only the table references; returns how many.
    std::uint64_t purge();

    NodeArena& arena() noexcept { return *arena_; }
    std::uint32_t manager_id() const noexcept { return manager_id_; }
    std::uint64_t max_depth() const noexcept { return max_depth_; }
    /// Nodes held by the table.
    std::uint64_t size() const;

private:
    void maybe_purge();
    std::unique_ptr<NodeArena> arena_;
    // One cache line per lock: threads taking neighbouring locks do not share a line.
    struct alignas(64) ShardLock {
        std::shared_mutex mutex;
    };
    std::unique_ptr<ShardLock[]> locks_;
    InternShard* shards_;  // kShards of them, in one block whose pages are faulted in at once
    std::uint32_t manager_id_;
    std::atomic<std::uint32_t> serial_{1};
    std::uint64_t max_depth_;
    std::atomic<std::uint64_t> last_purge_check_{~0ULL};
    std::atomic<std::uint64_t> survivors_{0};  // table size after the last purge
};

}  // namespace orvanel
