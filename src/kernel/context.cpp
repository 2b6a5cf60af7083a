#include "kernel/context.h"

#include <chrono>

#include "kernel/error.h"
#include "kernel/large_blocks.h"
#include "kernel/parser.h"
#include "kernel/rational.h"

namespace orvanel {

namespace {

inline bool has_position(const Span& s) noexcept { return !(s.end < s.begin); }

inline void set_span(ExprNode& n, const Span& s) noexcept {
    n.span_begin = clip_span_offset(s.begin);
    n.span_end = clip_span_offset(s.end);
}

constexpr const char* kCachedSymbolNames[8] = {"x", "y", "z", "t", "n", "a", "b", "c"};

}  // namespace

Context::Context() : workspace_(make_workspace()) {
    init_core(ResourceLimits{});
    replay_workspace_log(kWorkspaceLogName);
}

Context::~Context() {
    empty_replayed_workspace_log(*workspace_);
    {
        std::unique_lock<std::shared_mutex> g(cache_lock_);
        simplify_cache_.clear();
        integration_cache_.clear();
    }
    destroy_core();
    // Large term lists dropped on this thread keep their memory for the next
    // computation; a context torn down hands it back.
    detail::release_large_blocks();
}

bool Context::replay_workspace_log(const std::string& file_name) { return orvanel::replay_workspace_log(*workspace_, file_name); }

Expr Context::parse(const std::string& text) {
    // Texts up to this size are remembered (a few kilobytes at most in all).
    constexpr std::size_t kRememberedBytes = 1024;
    const bool remembered = text.size() <= kRememberedBytes;
    if (remembered) {
        std::lock_guard<std::mutex> g(parsed_lock_);
        for (const ParsedText& p : parsed_)
            if (p.expr && p.text == text) return p.expr;
    }
    Expr e = parse_expression(*this, text.data(), text.size());
    if (remembered) {
        std::lock_guard<std::mutex> g(parsed_lock_);
        ParsedText& slot = parsed_[parsed_next_++ % kParsedTexts];
        slot.text.assign(text);
        slot.expr = e;
    }
    return e;
}

void Context::init_core(const ResourceLimits& limits) {
    manager_ = std::make_shared<ExprManager>(limits.max_depth);
    register_builtin_functions(registry_);
    limits_ = limits;
    created_at_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    // Room for the 64 cached integers: one large block.
    while (manager_->arena().current_block_room() < 64) manager_->arena().add_block(NodeArena::kLargeBlock);
    build_cached_integers();
}

void Context::destroy_core() noexcept {
    for (ParsedText& p : parsed_) p.expr.release();
    memo_cache_.clear();
    derivative_cache_.clear();
    cached_zero_.release();
    cached_one_.release();
    cached_minus_one_.release();
    for (Expr& e : cached_symbols_) e.release();
    for (Expr& e : cached_small_integers_) e.release();
    manager_.reset();
}

void Context::build_cached_integers() {
    const Span at{};  // a position: every one is interned
    cached_zero_ = make_integer(mpz_class(0), at);
    cached_one_ = make_integer(mpz_class(1), at);
    cached_minus_one_ = make_integer(mpz_class(-1), at);
    for (int i = 0; i < 64; ++i) cached_small_integers_[i] = make_integer(mpz_class(i), at);
}

void Context::build_cached_symbols() {
    for (int i = 0; i < 8; ++i) {
        ExprNode proto;
        proto.kind = ExprKind::Symbol;
        proto.payload.set_name(kCachedSymbolNames[i]);
        cached_symbols_[i] = intern(proto);
    }
}

Expr Context::intern(ExprNode& prototype) { return manager_->intern(prototype); }

Expr Context::make_integer(const mpz_class& v, Span s) {
    if (!has_position(s) && mpz_fits_slong_p(v.get_mpz_t())) {
        long x = mpz_get_si(v.get_mpz_t());
        if (x == -1 && cached_minus_one_) return cached_minus_one_;
        if (x >= 0 && x < 64 && cached_small_integers_[x]) return cached_small_integers_[x];
    }
    ExprNode proto;
    proto.kind = ExprKind::Integer;
    proto.payload.set_integer(v);
    set_span(proto, s);
    return intern(proto);
}

Expr Context::make_integer(std::int32_t v, Span s) {
    if (!has_position(s)) {
        if (v == -1 && cached_minus_one_) return cached_minus_one_;
        if (v >= 0 && v < 64 && cached_small_integers_[v]) return cached_small_integers_[v];
    }
    return make_integer(mpz_class(static_cast<long>(v)), s);
}

Expr Context::make_number(const Rational& q, Span s) {
    if (q.is_integer()) return make_integer(q.num(), s);
    ExprNode proto;
    proto.kind = ExprKind::Rational;
    proto.payload.set_rational(q.num(), q.den());
    set_span(proto, s);
    return intern(proto);
}

Expr Context::number_node(Expr number, const Rational& value) {
    const ExprNode* n = number.get();
    const bool own = n != nullptr && n->header()->release_context == &manager_->arena();
    if (own && n->kind == ExprKind::Integer && value.is_integer() &&
        mpz_cmp(n->payload.u.z[0].get_mpz_t(), value.num().get_mpz_t()) == 0)
        return number;
    if (own && n->kind == ExprKind::Rational && !value.is_integer() &&
        mpz_cmp(n->payload.u.z[0].get_mpz_t(), value.num().get_mpz_t()) == 0 &&
        mpz_cmp(n->payload.u.z[1].get_mpz_t(), value.den().get_mpz_t()) == 0)
        return number;
    return make_number(value, Span{});
}

Expr Context::make_symbol(std::string name, Span s) {
    if (name.empty()) throw Error(kErrInvalidArgument, "symbol name must not be empty", s);
    if (!has_position(s) && name.size() == 1) {
        std::call_once(symbols_once_, [this] { build_cached_symbols(); });
        for (int i = 0; i < 8; ++i)
            if (name[0] == kCachedSymbolNames[i][0]) return cached_symbols_[i];
    }
    ExprNode proto;
    proto.kind = ExprKind::Symbol;
    proto.payload.set_name(std::move(name));
    set_span(proto, s);
    return intern(proto);
}

std::optional<Expr> Context::find_derivative(const Expr& e, const std::string& var) const {
    return derivative_cache_.find(e, var);
}

void Context::store_derivative(const Expr& e, const std::string& var, Expr derivative) {
    derivative_cache_.store(e, var, std::move(derivative));
}

}  // namespace orvanel
