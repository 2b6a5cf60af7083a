#include "kernel/intern_table.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "kernel/error.h"
#include "kernel/memory_budget.h"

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

// What a node holds: its arena slot, its place in a shard (a control byte and a slot at the
// table's load), and past two operands a list of its own (a vector with its heap header).
std::uint64_t node_charge_bytes(std::size_t operand_room) noexcept {
    constexpr std::uint64_t kTableEntryBytes = 24;
    constexpr std::uint64_t kOperandListBytes = 48;
    std::uint64_t bytes = kSlotSize + kTableEntryBytes;
    if (operand_room > 2) bytes += kOperandListBytes + operand_room * sizeof(Expr);
    return std::min<std::uint64_t>(bytes, UINT32_MAX);
}

}  // namespace

// ---- InternShard --------------------------------------------------------------------------

namespace {

std::uint64_t table_capacity(std::uint64_t n) noexcept {
    std::uint64_t cap = InternShard::kInlinePositions;
    while (cap < n) cap <<= 1;
    return cap;
}

// A block of cap control bytes (a multiple of 8 here) followed by cap slots; null for a table that
// fits in the shard object.
std::uint8_t* allocate_block(std::uint64_t cap) {
    if (cap <= InternShard::kInlinePositions) return nullptr;
    if (cap > (std::uint64_t{1} << 31)) throw std::bad_alloc();
    return static_cast<std::uint8_t*>(::operator new(cap + cap * sizeof(Expr)));
}

}  // namespace

void InternShard::install(std::uint64_t cap, std::uint8_t* block) noexcept {
    capacity_ = static_cast<std::uint32_t>(cap);
    if (block != nullptr) {
        heap_control_ = block;
        slots_ = reinterpret_cast<Expr*>(block + cap);
    } else {
        slots_ = inline_slots();
    }
    std::memset(control(), kEmpty, cap);
    count_ = 0;
    deleted_ = 0;
}

void InternShard::clear_table() noexcept {
    if (capacity_ == 0) return;
    const std::uint8_t* ctrl = control();
    for (std::uint64_t p = 0; p < capacity_; ++p)
        if (ctrl[p] < kDeleted) slots_[p].~Expr();
    if (!inline_table()) ::operator delete(heap_control_);
    heap_control_ = nullptr;
    slots_ = nullptr;
    capacity_ = 0;
    count_ = 0;
    deleted_ = 0;
}

void InternShard::abandon() noexcept {
    // The slots' handles point at ended nodes: they are dropped without releasing anything.
    if (capacity_ != 0 && !inline_table()) ::operator delete(heap_control_);
    heap_control_ = nullptr;
    slots_ = nullptr;
    capacity_ = 0;
    count_ = 0;
    deleted_ = 0;
}

void InternShard::reset(std::uint64_t n) {
    const std::uint64_t cap = table_capacity(n);
    std::uint8_t* block = allocate_block(cap);  // nothing has changed if this fails
    clear_table();
    install(cap, block);
}

Expr InternShard::find(std::uint64_t hash, const ExprNode& key) const {
    if (count_ == 0) return Expr();
    const std::uint8_t tag = control_tag(hash);
    const std::uint8_t* ctrl = control();
    const std::uint64_t mask = capacity_ - 1;
    std::uint64_t p = start_position(hash) & mask;
    // Insertion takes the first free position of the probe sequence and positions never
    // become empty again (purges leave deleted ones), so the first empty position ends it.
    for (std::uint64_t i = 0; i < capacity_; ++i, p = (p + 1) & mask) {
        const std::uint8_t c = ctrl[p];
        if (c == kEmpty) return Expr();
        if (c != tag) continue;
        const ExprNode* n = slots_[p].get();
        if (n) {
            checked(n);
            if (n->hash == hash && node_equal(*n, key)) return slots_[p];
        }
    }
    return Expr();
}

void InternShard::place(std::uint64_t hash, Expr node) {
    std::uint8_t* ctrl = control();
    const std::uint64_t mask = capacity_ - 1;
    for (std::uint64_t p = start_position(hash) & mask;; p = (p + 1) & mask) {
        const std::uint8_t c = ctrl[p];
        if (c == kEmpty || c == kDeleted) {
            if (c == kDeleted) --deleted_;
            ctrl[p] = control_tag(hash);
            new (&slots_[p]) Expr(std::move(node));
            ++count_;
            return;
        }
    }
}

void InternShard::rehash(std::uint64_t n) {
    const std::uint64_t cap = table_capacity(n);
    std::uint8_t* block = allocate_block(cap);  // the table stays whole if this fails
    const std::uint64_t old_cap = capacity_;
    std::uint8_t* old_ctrl = control();
    if (inline_table()) {
        // The new table may take the same inline positions: hold the nodes aside first.
        Expr kept[kInlinePositions];
        std::uint64_t k = 0;
        for (std::uint64_t p = 0; p < old_cap; ++p)
            if (old_ctrl[p] < kDeleted) {
                kept[k++] = std::move(slots_[p]);
                slots_[p].~Expr();
            }
        install(cap, block);
        for (std::uint64_t i = 0; i < k; ++i) {
            const std::uint64_t h = kept[i].get()->hash;
            place(h, std::move(kept[i]));
        }
        return;
    }
    Expr* old_slots = slots_;
    install(cap, block);
    for (std::uint64_t p = 0; p < old_cap; ++p)
        if (old_ctrl[p] < kDeleted) {
            const std::uint64_t h = old_slots[p].get()->hash;
            place(h, std::move(old_slots[p]));
            old_slots[p].~Expr();
        }
    ::operator delete(old_ctrl);
}

void InternShard::insert(Expr node) {
    // Deleted positions count toward the load, so an empty position always remains and every
    // probe ends; a table full of deleted positions is rebuilt at its present size.
    if (capacity_ == 0) install(kInlinePositions, nullptr);
    if ((std::uint64_t{count_} + deleted_) * 8 > std::uint64_t{capacity_} * 7)
        rehash(std::uint64_t{count_} * 8 > std::uint64_t{capacity_} * 7 ? std::uint64_t{capacity_} * 2 : capacity_);
    const std::uint64_t h = node.get()->hash;
    place(h, std::move(node));
}

void InternShard::prefetch_nodes() const noexcept {
    if (count_ == 0) return;
    const std::uint8_t* ctrl = control();
    for (std::uint64_t p = 0; p < capacity_; ++p)
        if (ctrl[p] < kDeleted) __builtin_prefetch(slots_[p].get()->header());
}

std::uint64_t InternShard::purge_unreferenced() {
    std::uint64_t removed = 0;
    std::uint8_t* ctrl = control();
    for (std::uint64_t p = 0; p < capacity_; ++p) {
        if (ctrl[p] >= kDeleted) continue;
        ExprNode* n = slots_[p].get();
        if (n == nullptr || n->header()->magic != kNodeMagic ||
            n->header()->strong_count.load(std::memory_order_acquire) <= 1) {
            ctrl[p] = kDeleted;
            slots_[p].release();
            slots_[p].~Expr();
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
      locks_(new ShardLock[kLocks]),
      shards_(static_cast<InternShard*>(::operator new(sizeof(InternShard) * kShards, std::align_val_t{4096}))),
      manager_id_(g_next_manager_id.fetch_add(1, std::memory_order_relaxed)),
      max_depth_(max_depth) {
    // Every page of the shard array is written soon (a node lands in a random shard), so its
    // pages are faulted in with one request rather than one fault each.
    populate_pages(shards_, sizeof(InternShard) * kShards);
    for (std::uint32_t s = 0; s < kShards; ++s) new (&shards_[s]) InternShard;
}

ExprManager::~ExprManager() {
    // Every node dies with the manager. Ending them block by block reads the arena in address
    // order; releasing them through the table would visit them in random order, one cache miss
    // after another. The table is then freed without touching the nodes again.
    arena_->end_all_nodes();
    for (std::uint32_t s = 0; s < kShards; ++s) {
        shards_[s].abandon();
        shards_[s].~InternShard();
    }
    ::operator delete(shards_, std::align_val_t{4096});
}

std::uint64_t ExprManager::size() const {
    std::uint64_t total = 0;
    for (std::uint32_t l = 0; l < kLocks; ++l) {
        std::shared_lock<std::shared_mutex> g(locks_[l].mutex);
        for (std::uint32_t s = l; s < kShards; s += kLocks) total += shards_[s].count();
    }
    return total;
}

std::uint64_t ExprManager::purge() {
    for (std::uint32_t l = 0; l < kLocks; ++l) locks_[l].mutex.lock();
    std::uint64_t before = 0, after = 0, removed = 0;
    for (std::uint32_t s = 0; s < kShards; ++s) before += shards_[s].count();
    // The nodes' counts are read a few shards ahead of the scan, so that their cache misses
    // overlap instead of following one another.
    constexpr std::uint32_t kAhead = 8;
    for (std::uint32_t s = 0; s < kAhead; ++s) shards_[s].prefetch_nodes();
    for (std::uint32_t s = 0; s < kShards; ++s) {
        if (s + kAhead < kShards) shards_[s + kAhead].prefetch_nodes();
        removed += shards_[s].purge_unreferenced();
    }
    for (std::uint32_t s = 0; s < kShards; ++s) after += shards_[s].count();
    double ratio = before == 0 ? 1.0 : static_cast<double>(after) / static_cast<double>(before);
    // The epoch changes while every lock is held, so a cached node is never trusted across it.
    arena_->note_purge(ratio);
    survivors_.store(after, std::memory_order_relaxed);
    for (std::uint32_t l = 0; l < kLocks; ++l) locks_[l].mutex.unlock();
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

    const std::uint64_t hash = proto.hash;
    InternShard& shard = shards_[hash & (kShards - 1)];
    // The shard is a random line of a large array: ask for it while the purge test, the lock
    // and the per-thread cache are dealt with.
    __builtin_prefetch(&shard);

    maybe_purge();

    std::shared_mutex& lock = locks_[hash & (kLocks - 1)].mutex;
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
    // A new node is charged to the command's memory account (counted with its integers and
    // term lists); past the limit the command ends here.
    // Operand lists are often built with room to spare (a product reserves for its factors'
    // factors): the node keeps no more than it holds.
    proto.children.trim();
    const std::uint64_t charge = node_charge_bytes(proto.children.capacity());
    if (detail::charge_expression_bytes(static_cast<std::int64_t>(charge))) check_memory_account();
    ExprNode* body = arena_->allocate();
    NodeHeader* h = body->header();
    h->serial = serial_.fetch_add(1, std::memory_order_relaxed);
    h->charged_bytes = static_cast<std::uint32_t>(charge);
    ExprNode* n = new (body) ExprNode;  // every field is set below: no zeroing first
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
