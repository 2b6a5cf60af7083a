#include "kernel/intern_table.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "kernel/error.h"

namespace orvanel {

namespace {

constexpr std::uint8_t kEmpty = 0xFF;
constexpr std::uint8_t kDeleted = 0xFE;

// The shard index uses the low 12 bits of the hash, so the position inside a shard and the
// control tag are taken from other bits.
inline std::uint8_t control_tag(std::uint64_t hash) noexcept {
    auto t = static_cast<std::uint8_t>((hash >> 57) & 0x7F);
    return t ? t : 1;
}
inline std::uint64_t start_position(std::uint64_t hash) noexcept { return hash >> 12; }

// Recently interned nodes of this thread, for all managers. Entries hold no reference: one is
// valid only for its manager and that manager's purge epoch, and it is read under the lock of
// the node's shard, which a purge must hold exclusively.
struct ThreadInternCache {
    struct Entry {
        std::uint64_t hash;
        ExprNode* node;
        std::uint32_t manager_id;
        std::int32_t epoch;
    };
    Entry entries[8];
    std::uint32_t counter;

    void store(std::uint64_t hash, ExprNode* node, std::uint32_t manager, std::int32_t epoch) noexcept {
        entries[counter & 7] = Entry{hash, node, manager, epoch};
        ++counter;
    }
};
thread_local ThreadInternCache t_intern_cache{};

std::atomic<std::uint32_t> g_next_manager_id{1};

}  // namespace

// ---- InternShard --------------------------------------------------------------------------

void InternShard::reset(std::uint64_t n) {
    std::uint64_t cap = 32;
    while (cap < n) cap <<= 1;
    std::vector<std::uint8_t> control(cap, kEmpty);
    std::vector<Expr> slots(cap);
    control_.swap(control);
    slots_.swap(slots);
    capacity_ = cap;
    mask_ = cap - 1;
    count_ = 0;
    deleted_ = 0;
}

Expr InternShard::find(std::uint64_t hash, const ExprNode& key) const {
    if (count_ == 0) return Expr();
    const std::uint8_t tag = control_tag(hash);
    std::uint64_t pos = start_position(hash) & mask_;
    for (std::uint64_t g = 0; g <= capacity_ / 16; ++g) {
        bool saw_empty = false;
        for (std::uint64_t i = 0; i < 16; ++i) {
            std::uint64_t p = (pos + i) & mask_;
            std::uint8_t c = control_[p];
            if (c == tag) {
                const ExprNode* n = slots_[p].get();
                if (n) {
                    checked(n);
                    if (n->hash == hash && node_equal(*n, key)) return slots_[p];
                }
            } else if (c == kEmpty) {
                saw_empty = true;
            }
        }
        if (saw_empty) return Expr();
        pos = (pos + 16) & mask_;
    }
    return Expr();
}

void InternShard::place(std::uint64_t hash, Expr node) {
    std::uint64_t pos = start_position(hash) & mask_;
    for (;;) {
        for (std::uint64_t i = 0; i < 16; ++i) {
            std::uint64_t p = (pos + i) & mask_;
            std::uint8_t c = control_[p];
            if (c == kEmpty || c == kDeleted) {
                if (c == kDeleted) --deleted_;
                control_[p] = control_tag(hash);
                slots_[p] = std::move(node);
                ++count_;
                return;
            }
        }
        pos = (pos + 16) & mask_;
    }
}

void InternShard::rehash(std::uint64_t n) {
    std::vector<std::uint8_t> old_control;
    std::vector<Expr> old_slots;
    old_control.swap(control_);
    old_slots.swap(slots_);
    try {
        reset(n);
    } catch (...) {
        control_.swap(old_control);
        slots_.swap(old_slots);
        throw;
    }
    for (std::size_t p = 0; p < old_control.size(); ++p)
        if (old_control[p] < kDeleted) {
            std::uint64_t h = old_slots[p].get()->hash;
            place(h, std::move(old_slots[p]));
        }
}

void InternShard::insert(Expr node) {
    // Deleted positions count toward the load, so an empty position always remains and every
    // probe ends; a table full of deleted positions is rebuilt at its present size.
    if (capacity_ == 0) reset(32);
    if ((count_ + deleted_) * 8 > capacity_ * 7) rehash(count_ * 8 > capacity_ * 7 ? capacity_ * 2 : capacity_);
    std::uint64_t h = node.get()->hash;
    place(h, std::move(node));
}

std::uint64_t InternShard::purge_unreferenced() {
    std::uint64_t removed = 0;
    for (std::uint64_t p = 0; p < capacity_; ++p) {
        if (control_[p] >= kDeleted) continue;
        ExprNode* n = slots_[p].get();
        if (n == nullptr || n->header()->magic != kNodeMagic ||
            n->header()->strong_count.load(std::memory_order_acquire) <= 1) {
            control_[p] = kDeleted;
            slots_[p].release();
            --count_;
            ++deleted_;
            ++removed;
        }
    }
    return removed;
}

// ---- ExprManager --------------------------------------------------------------------------

ExprManager::ExprManager(std::uint64_t max_depth)
    : arena_(std::make_unique<NodeArena>()),
      locks_(new std::shared_mutex[kLocks]),
      shards_(new InternShard[kShards]),
      manager_id_(g_next_manager_id.fetch_add(1, std::memory_order_relaxed)),
      max_depth_(max_depth) {}

ExprManager::~ExprManager() = default;

std::uint64_t ExprManager::size() const {
    std::uint64_t total = 0;
    for (std::uint32_t l = 0; l < kLocks; ++l) {
        std::shared_lock<std::shared_mutex> g(locks_[l]);
        for (std::uint32_t s = l; s < kShards; s += kLocks) total += shards_[s].count();
    }
    return total;
}

std::uint64_t ExprManager::purge() {
    for (std::uint32_t l = 0; l < kLocks; ++l) locks_[l].lock();
    std::uint64_t before = 0, after = 0, removed = 0;
    for (std::uint32_t s = 0; s < kShards; ++s) before += shards_[s].count();
    for (std::uint32_t s = 0; s < kShards; ++s) removed += shards_[s].purge_unreferenced();
    for (std::uint32_t s = 0; s < kShards; ++s) after += shards_[s].count();
    double ratio = before == 0 ? 1.0 : static_cast<double>(after) / static_cast<double>(before);
    // The epoch changes while every lock is held, so a cached node is never trusted across it.
    arena_->note_purge(ratio);
    survivors_.store(after, std::memory_order_relaxed);
    for (std::uint32_t l = 0; l < kLocks; ++l) locks_[l].unlock();
    return removed;
}

void ExprManager::maybe_purge() {
    NodeArena& a = *arena_;
    std::uint64_t total = a.total_allocated();
    if (total % 256 != 0) return;
    std::uint64_t blocks = a.block_count();
    if (blocks == 0) return;
    // A purge scans the whole table, so it waits until a quarter of the last survivors' count
    // has been allocated since, and as many nodes as there are shards when few survive (a
    // session of small commands): building an expression then costs amortised constant time
    // per node instead of a scan of every shard every 256 nodes.
    const std::uint64_t wait = std::max<std::uint64_t>(survivors_.load(std::memory_order_relaxed) / 4, kShards);
    if (a.allocated_since_purge() < wait) return;
    // Looked at once per value of the allocation count: lookups that allocate nothing do not
    // purge again and again.
    if (last_purge_check_.exchange(total, std::memory_order_acq_rel) == total) return;
    std::uint64_t freed = a.total_freed();
    auto live_bound = static_cast<std::uint64_t>(static_cast<double>(blocks * 341) * 0.85);
    bool run = (total > freed && total - freed > live_bound) || (total != 0 && freed > total / 4);
    if (run) purge();
}

Expr ExprManager::intern(ExprNode& proto) {
    struct Clear {
        ExprNode& n;
        ~Clear() { n.clear(); }
    } clear_guard{proto};

    std::uint32_t count = 1, depth = 1;
    for (const Expr& c : proto.children) {
        const ExprNode* cn = c.get();
        if (!cn) continue;
        checked(cn);
        count = (count + cn->node_count) & 0xFFFFF;
        if (cn->depth + 1 > depth) depth = cn->depth + 1;
    }
    proto.node_count = count;
    proto.depth = depth;
    proto.hash = expr_hash(proto);
    proto.sort_key = static_cast<std::uint32_t>(proto.hash & 0xFFFFFF) | (kind_rank(proto.kind) << 24);
    proto.numeric_flags = proto.kind == ExprKind::Integer ? 3 : proto.kind == ExprKind::Rational ? 1 : 0;
    if (depth > max_depth_) throw Error(kErrLimit, "expression exceeds maximum tree depth");

    maybe_purge();

    const std::uint64_t hash = proto.hash;
    InternShard& shard = shards_[hash & (kShards - 1)];
    std::shared_mutex& lock = locks_[hash & (kLocks - 1)];
    ThreadInternCache& tc = t_intern_cache;
    {
        std::shared_lock<std::shared_mutex> g(lock);
        const std::int32_t epoch = arena_->purge_epoch();
        for (auto& e : tc.entries) {
            if (e.manager_id != manager_id_ || e.epoch != epoch) {
                e = ThreadInternCache::Entry{};
                continue;
            }
            if (e.hash != hash || !e.node) continue;
            if (e.node->header()->magic != kNodeMagic) {
                e = ThreadInternCache::Entry{};
                continue;
            }
            if (node_equal(*e.node, proto)) return Expr::share(e.node);
        }
        if (Expr hit = shard.find(hash, proto)) {
            tc.store(hash, hit.get(), manager_id_, epoch);
            return hit;
        }
    }
    std::unique_lock<std::shared_mutex> g(lock);
    const std::int32_t epoch = arena_->purge_epoch();
    if (Expr hit = shard.find(hash, proto)) {
        tc.store(hash, hit.get(), manager_id_, epoch);
        return hit;
    }
    ExprNode* body = arena_->allocate();
    NodeHeader* h = body->header();
    h->serial = serial_.fetch_add(1, std::memory_order_relaxed);
    ExprNode* n = new (body) ExprNode();
    n->hash = hash;
    n->sort_key = proto.sort_key;
    n->kind = proto.kind;
    n->numeric_flags = proto.numeric_flags;
    n->node_count = proto.node_count;
    n->depth = proto.depth;
    n->span_begin = proto.span_begin;
    n->span_end = proto.span_end;
    n->payload.move_from(proto.payload);
    n->children = std::move(proto.children);
    h->release_callback = &NodeArena::return_slot;
    h->release_context = arena_.get();
    // The slot's initial reference is the caller's; if the insertion fails, dropping it frees
    // the node, which never entered the table.
    Expr result = Expr::adopt(n);
    shard.insert(Expr::share(n));  // the table's reference
    tc.store(hash, n, manager_id_, epoch);
    return result;
}

}  // namespace orvanel
