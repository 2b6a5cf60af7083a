#include "kernel/expr.h"

#include <cstdlib>
#include <cstring>

#include "kernel/error.h"
#include "kernel/rational.h"

namespace orvanel {

void abort_corrupted_node() noexcept { std::abort(); }

bool NodeHeader::guard_ok() const noexcept {
    if (guard_offset == 0) return true;
    const unsigned char* body = reinterpret_cast<const unsigned char*>(this) + kHeaderSize;
    std::uint16_t w;
    std::memcpy(&w, body + guard_offset, sizeof w);
    return w == kNodeGuard;
}

std::string kind_name(ExprKind k) {
    switch (static_cast<std::uint8_t>(k)) {
        case 0: return "Integer";
        case 1: return "Rational";
        case 2: return "Symbol";
        case 3: return "Add";
        case 4: return "Mul";
        case 5: return "Pow";
        case 6: return "Function";
        default: return "Unknown";
    }
}

std::uint64_t string_hash(const char* data, std::size_t n) noexcept {
    constexpr std::uint64_t kMul = 0x8bb84b93962eacc9ULL;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    std::uint64_t a = 0x2d358dccaa6c78a5ULL;
    std::size_t i = 0;
    for (; n - i >= 8; i += 8) {
        std::uint64_t w = 0;
        for (int k = 0; k < 8; ++k) w = (w << 8) | p[i + k];
        a ^= w;
        a *= kMul;
        a ^= a >> 33;
    }
    std::uint64_t t = 0;
    for (; i < n; ++i) t = (t << 8) | p[i];
    std::uint64_t b = (a ^ t) * kMul;
    return b ^ (b >> 33);
}

std::string mpz_to_decimal(const mpz_class& z) { return z.get_str(10); }

namespace {

// string_hash of the decimal text of z, without a heap allocation for small values.
std::uint64_t decimal_hash(const mpz_class& z) {
    if (mpz_fits_slong_p(z.get_mpz_t())) {
        char buf[24];
        long v = mpz_get_si(z.get_mpz_t());
        unsigned long m = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        char* end = buf + sizeof buf;
        char* p = end;
        do {
            *--p = static_cast<char>('0' + m % 10);
            m /= 10;
        } while (m);
        if (v < 0) *--p = '-';
        return string_hash(p, static_cast<std::size_t>(end - p));
    }
    std::size_t n = mpz_sizeinbase(z.get_mpz_t(), 10) + 2;
    std::string buf(n, '\0');
    mpz_get_str(buf.data(), 10, z.get_mpz_t());
    return string_hash(buf.data(), std::strlen(buf.data()));
}

}  // namespace

void NodePayload::set_integer(const mpz_class& v) {
    reset();
    new (&u.z[0]) mpz_class(v);
    tag = 1;
}

void NodePayload::set_rational(const mpz_class& num, const mpz_class& den) {
    reset();
    new (&u.z[0]) mpz_class(num);
    new (&u.z[1]) mpz_class(den);
    tag = 2;
}

void NodePayload::set_name(std::string&& s) {
    reset();
    new (&u.name) std::string(std::move(s));
    tag = 3;
}

void NodePayload::move_from(NodePayload& o) noexcept {
    if (this == &o) return;
    reset();
    switch (o.tag) {
        case 1:
            new (&u.z[0]) mpz_class();
            mpz_swap(u.z[0].get_mpz_t(), o.u.z[0].get_mpz_t());
            break;
        case 2:
            new (&u.z[0]) mpz_class();
            new (&u.z[1]) mpz_class();
            mpz_swap(u.z[0].get_mpz_t(), o.u.z[0].get_mpz_t());
            mpz_swap(u.z[1].get_mpz_t(), o.u.z[1].get_mpz_t());
            break;
        case 3: new (&u.name) std::string(std::move(o.u.name)); break;
        default: break;
    }
    tag = o.tag;
    o.reset();
}

void NodePayload::reset() noexcept {
    switch (tag) {
        case 1: u.z[0].~mpz_class(); break;
        case 2:
            u.z[0].~mpz_class();
            u.z[1].~mpz_class();
            break;
        case 3: u.name.~basic_string(); break;
        default: break;
    }
    tag = 0;
}

std::uint64_t expr_hash(const ExprNode& n) noexcept {
    switch (n.kind) {
        case ExprKind::Add:
        case ExprKind::Mul: {
            std::uint64_t h = static_cast<std::uint64_t>(n.kind);
            for (const Expr& c : n.children) h ^= c.hash() + (h << 6) + (h >> 2) + 0x9E3779B97F4A7C15ULL;
            return h;
        }
        case ExprKind::Pow: {
            std::uint64_t h = 5;
            for (const Expr& c : n.children) h ^= fmix64(c.hash());
            return h;
        }
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
        case ExprKind::Function: break;
    }
    std::uint64_t h = fmix64(n.node_count) ^ (kind_rank(n.kind) + 17);
    switch (n.payload.tag) {
        case 1: h ^= fmix64(decimal_hash(n.payload.u.z[0])); break;
        case 2: {
            std::uint64_t t = decimal_hash(n.payload.u.z[0]) ^ fmix64(decimal_hash(n.payload.u.z[1]));
            h ^= fmix64(t);
            break;
        }
        case 3: h ^= fmix64(string_hash(n.payload.u.name)); break;
        default: break;
    }
    for (const Expr& c : n.children) h ^= fmix64(c.hash());
    return h;
}

bool node_equal(const ExprNode& a, const ExprNode& b) noexcept {
    if (&a == &b) return true;
    if (a.sort_key != b.sort_key || a.node_count != b.node_count || a.kind != b.kind ||
        a.payload.tag != b.payload.tag)
        return false;
    switch (a.payload.tag) {
        case 0: break;
        case 1:
            if (mpz_cmp(a.payload.u.z[0].get_mpz_t(), b.payload.u.z[0].get_mpz_t()) != 0) return false;
            break;
        case 2:
            if (mpz_cmp(a.payload.u.z[0].get_mpz_t(), b.payload.u.z[0].get_mpz_t()) != 0 ||
                mpz_cmp(a.payload.u.z[1].get_mpz_t(), b.payload.u.z[1].get_mpz_t()) != 0)
                return false;
            break;
        case 3:
            if (a.payload.u.name != b.payload.u.name) return false;
            break;
        default: return false;
    }
    std::size_t n = a.children.size();
    if (n != b.children.size()) return false;
    const Expr* ca = a.children.begin();
    const Expr* cb = b.children.begin();
    for (std::size_t i = 0; i < n; ++i)
        if (!(ca[i] == cb[i])) return false;
    return true;
}

namespace {

[[noreturn]] void throw_invalid_expression() { throw Error(kErrInvalidArgument, "invalid expression"); }

const ExprNode& body_of(const Expr& e) {
    if (!e) throw_invalid_expression();
    return *checked(e.get());
}

}  // namespace

ExprKind Expr::kind() const { return body_of(*this).kind; }

const ExprChildren& Expr::children() const { return body_of(*this).children; }

const std::string& Expr::name() const {
    const ExprNode& n = body_of(*this);
    if (n.kind != ExprKind::Symbol && n.kind != ExprKind::Function)
        throw Error(kErrDomain, "expression has no name");
    return n.payload.u.name;
}

const mpz_class& Expr::integer_value() const {
    const ExprNode& n = body_of(*this);
    if (n.kind != ExprKind::Integer) throw Error(kErrDomain, "expression is not integer");
    return n.payload.u.z[0];
}

namespace {

// Rationals n/d with |n| <= 64 and d <= 256 in lowest terms, with text and hash cached.
struct SmallRationalTable {
    static constexpr int kMaxNum = 64;
    static constexpr int kMaxDen = 256;
    std::vector<Rational> values;
    std::vector<bool> valid;

    SmallRationalTable()
        : values(static_cast<std::size_t>(kMaxDen + 1) * (2 * kMaxNum + 1)),
          valid(values.size(), false) {
        for (int d = 1; d <= kMaxDen; ++d)
            for (int n = -kMaxNum; n <= kMaxNum; ++n) {
                if (n == 0) continue;
                mpz_class g;
                mpz_class nn(n), dd(d);
                mpz_gcd(g.get_mpz_t(), nn.get_mpz_t(), dd.get_mpz_t());
                if (g != 1) continue;
                std::size_t i = index(n, d);
                values[i] = Rational(nn, dd);
                values[i].to_string();
                values[i].hash();
                valid[i] = true;
            }
    }
    static std::size_t index(long n, long d) noexcept {
        return static_cast<std::size_t>(d) * (2 * kMaxNum + 1) + static_cast<std::size_t>(n + kMaxNum);
    }
};

const SmallRationalTable& small_rational_table() {
    static const SmallRationalTable table;
    return table;
}

}  // namespace

Rational ExprNode::rational_value() const {
    const mpz_class& n = payload.u.z[0];
    const mpz_class& d = payload.u.z[1];
    if (mpz_fits_slong_p(n.get_mpz_t()) && mpz_fits_slong_p(d.get_mpz_t())) {
        long nv = mpz_get_si(n.get_mpz_t()), dv = mpz_get_si(d.get_mpz_t());
        if (nv >= -SmallRationalTable::kMaxNum && nv <= SmallRationalTable::kMaxNum && dv >= 1 &&
            dv <= SmallRationalTable::kMaxDen) {
            const SmallRationalTable& t = small_rational_table();
            std::size_t i = SmallRationalTable::index(nv, dv);
            if (t.valid[i]) return t.values[i];
        }
    }
    return Rational(n, d);
}

Rational Expr::to_rational() const {
    const ExprNode& n = body_of(*this);
    if (n.kind == ExprKind::Integer) return Rational::from_integer(n.payload.u.z[0]);
    if (n.kind == ExprKind::Rational) return n.rational_value();
    throw Error(kErrDomain, "expression is not numeric");
}

bool expr_less(const Expr& a0, const Expr& b0) {
    const Expr* pa = &a0;
    const Expr* pb = &b0;
    for (;;) {
        const Expr& a = *pa;
        const Expr& b = *pb;
        if (a.get() == b.get()) return false;
        const ExprNode& na = body_of(a);
        const ExprNode& nb = body_of(b);
        // Equal nodes have equal sort keys, so a differing key decides before the equality test.
        if (na.sort_key != nb.sort_key) return na.sort_key < nb.sort_key;
        if (a == b) return false;
        std::uint32_t ra = kind_rank(na.kind), rb = kind_rank(nb.kind);
        if (ra != rb) return ra < rb;
        if (na.kind == ExprKind::Integer && nb.kind == ExprKind::Integer) {
            int c = mpz_cmp(na.payload.u.z[0].get_mpz_t(), nb.payload.u.z[0].get_mpz_t());
            if (c != 0) return c < 0;
        } else if (na.kind == ExprKind::Rational && nb.kind == ExprKind::Rational) {
            const mpz_class& an = na.payload.u.z[0];
            const mpz_class& ad = na.payload.u.z[1];
            const mpz_class& bn = nb.payload.u.z[0];
            const mpz_class& bd = nb.payload.u.z[1];
            int c;
            if (mpz_cmp(ad.get_mpz_t(), bd.get_mpz_t()) == 0) {
                c = mpz_cmp(an.get_mpz_t(), bn.get_mpz_t());
            } else {
                mpz_class l = an * bd, r = bn * ad;
                c = mpz_cmp(l.get_mpz_t(), r.get_mpz_t());
            }
            if (c != 0) return c < 0;
        } else if ((na.kind == ExprKind::Symbol || na.kind == ExprKind::Function) && na.kind == nb.kind) {
            int c = na.payload.u.name.compare(nb.payload.u.name);
            if (c != 0) return c < 0;
        }
        if (na.hash != nb.hash) return na.hash < nb.hash;
        std::uint32_t sa = na.header()->serial, sb = nb.header()->serial;
        if (sa != sb) return sa < sb;
        std::size_t n = std::min(na.children.size(), nb.children.size());
        const Expr* ca = na.children.begin();
        const Expr* cb = nb.children.begin();
        std::size_t i = 0;
        while (i < n && ca[i] == cb[i]) ++i;
        if (i == n) return na.children.size() < nb.children.size();
        pa = &ca[i];
        pb = &cb[i];
    }
}

bool free_of(const Expr& e, const std::string& name) {
    if (!e) return true;
    const ExprNode& n = *checked(e.get());
    if (n.kind == ExprKind::Symbol) return n.payload.u.name != name;
    for (const Expr& c : n.children)
        if (!free_of(c, name)) return false;
    return true;
}

bool is_pi_constant(const Expr& e) {
    if (!e) return false;
    const ExprNode& n = *checked(e.get());
    if (n.kind != ExprKind::Symbol && n.kind != ExprKind::Function) return false;
    if (n.kind == ExprKind::Function && !n.children.empty()) return false;
    return n.payload.u.name == "Pi" || n.payload.u.name == "pi";
}

}  // namespace orvanel
