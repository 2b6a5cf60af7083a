#include <gtest/gtest.h>

#include <time.h>

#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <thread>

#include "kernel/error.h"
#include "kernel/memory_budget.h"
#include "kernel/thread_pool.h"
#include "kernel/wall_clock.h"
#include "poly/chunked_product.h"
#include "poly/poly_mul.h"
#include "poly_test_util.h"

namespace orvanel {
namespace {

using test::P;
using test::vars;

TEST(PolyMul, ThresholdAndChunks) {
    EXPECT_EQ(parallel_threshold_for(0), 256u);
    EXPECT_EQ(parallel_threshold_for(2), 256u);
    EXPECT_EQ(parallel_threshold_for(4), 192u);
    EXPECT_EQ(parallel_threshold_for(7), 192u);
    EXPECT_EQ(parallel_threshold_for(8), 128u);

    const auto r = product_chunk_ranges(300, 8);
    ASSERT_EQ(r.size(), 9u);
    for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(r[k], (ChunkRange{37 * k, 37 * k + 37}));
    EXPECT_EQ(r[8], (ChunkRange{296, 300}));
    // 0 or 1 hardware thread divides by 2; fewer terms than threads gives chunks of 1.
    EXPECT_EQ(product_chunk_ranges(10, 0), (std::vector<ChunkRange>{{0, 5}, {5, 10}}));
    EXPECT_EQ(product_chunk_ranges(10, 1), product_chunk_ranges(10, 2));
    EXPECT_EQ(product_chunk_ranges(3, 8).size(), 3u);
    EXPECT_TRUE(product_chunk_ranges(0, 8).empty());
}

TEST(PolyMul, VariableListsAndFields) {
    const Poly<Rational> xy = P("x", vars({"x"})) * P("y", vars({"y"}));
    EXPECT_EQ(xy.variables(), vars({"x", "y"}));
    ASSERT_EQ(xy.size(), 1u);
    EXPECT_TRUE(xy.terms()[0].exponents == Monomial({1, 1}));

    Poly<Rational> a = P("x + 1", vars({"x"}), 3);
    a.set_block_size(2);
    const Poly<Rational> p = a * P("x - 1", vars({"x"}));
    EXPECT_EQ(p, P("x^2 - 1", vars({"x"})));
    EXPECT_EQ(p.order_code(), 3);
    EXPECT_EQ(p.block_size(), 0);

    const Poly<Rational> z = P("x + 1", vars({"x"})) * Poly<Rational>(vars({"y"}), 0, 2);
    EXPECT_TRUE(z.is_zero());
    EXPECT_EQ(z.variables(), vars({"x", "y"}));
}

// The kernel (packed keys, hashing, integer scaling of fractions) against the
// term-by-term product, serial and chunked, over several shapes of input:
// fractions, seven variables (heap vectors), huge exponents (no packing).
TEST(PolyMul, KernelsAgreeWithTermByTermProduct) {
    std::mt19937_64 rng(test::seed("PolyMul.KernelsAgree"));
    struct Shape {
        std::vector<std::string> vs;
        int terms, max_exp, dmax;
    };
    const Shape shapes[] = {
        {vars({"x", "y", "z"}), 60, 6, 1},
        {vars({"x", "y"}), 40, 5, 12},
        {vars({"a", "b", "c", "d", "e", "f", "g"}), 25, 3, 3},
        {vars({"x"}), 50, 60, 1},
    };
    for (int it = 0; it < test::iterations(); ++it) {
        for (const auto& s : shapes) {
            const auto a = test::random_poly(rng, s.vs, s.terms, s.max_exp, 40, s.dmax);
            auto b = test::random_poly(rng, s.vs, s.terms, s.max_exp, 40, s.dmax);
            const auto ref = poly_mul_schoolbook(a, b);
            EXPECT_EQ(poly_mul_serial(a, b), ref) << test::show(a);
            EXPECT_EQ(poly_mul_parallel(a, b, 3), ref);
            EXPECT_EQ(poly_mul_parallel(a, b, 8).terms().size(), ref.terms().size());
            // The chunks add up to the product in any grouping.
            Poly<Rational> sum(a.variables(), 0, 2);
            for (const auto& rg : product_chunk_ranges(a.size(), 5)) sum = sum + poly_product_chunk(a, b, rg.begin, rg.end);
            EXPECT_EQ(sum, ref);
            // Wide coefficients (beyond the 128-bit accumulator bound).
            const Rational wide(mpz_class("1180591620717411303425"), mpz_class(7));
            const auto aw = a * wide;
            const auto wref = poly_mul_schoolbook(aw, b);
            EXPECT_EQ(poly_mul_serial(aw, b), wref);
            EXPECT_EQ(poly_mul_parallel(aw, b, 3), wref);
        }
        // 62-bit coefficients: inputs fit a machine word but sums need more.
        const auto a62 = test::random_poly(rng, vars({"x", "y"}), 30, 4, 62);
        const auto b62 = test::random_poly(rng, vars({"x", "y"}), 30, 4, 62);
        EXPECT_EQ(poly_mul_serial(a62, b62), poly_mul_schoolbook(a62, b62));
        // Exponents too large for 64-bit keys take the generic path.
        Poly<Rational> big(vars({"x", "y"}), 0, 2), other(vars({"x", "y"}), 0, 2);
        for (int k = 0; k < 20; ++k) {
            big.add_term(Monomial({(1 << 29) + k * 7, k}), Rational(k + 1));
            other.add_term(Monomial({(1 << 29) - k * 5, 3 * k}), Rational(2 * k - 19));
        }
        const auto ref = poly_mul_schoolbook(big, other);
        EXPECT_EQ(poly_mul_serial(big, other), ref);
        EXPECT_EQ(poly_mul_parallel(big, other, 4), ref);
    }
}

TEST(PolyMul, OperandsMayAlias) {
    std::mt19937_64 rng(test::seed("PolyMul.OperandsMayAlias"));
    auto p = test::random_poly(rng, vars({"x", "y"}), 150, 20, 20, 3);
    const auto copy = p;
    EXPECT_EQ(p * p, poly_mul_schoolbook(copy, copy));
    EXPECT_EQ(p + p, copy * Rational(2));
    EXPECT_TRUE((p - p).is_zero());
    p = p * p;
    EXPECT_EQ(p, copy * copy);
}

TEST(PolyMul, CancellationLeavesNoZeroTerms) {
    const auto xy = vars({"x", "y"});
    const Poly<Rational> p = P("x + y", xy) * P("x - y", xy);
    EXPECT_EQ(p, P("x^2 - y^2", xy));
    EXPECT_EQ(p.size(), 2u);
    EXPECT_EQ(poly_mul_parallel(P("x + y", xy), P("x - y", xy), 2).size(), 2u);
}

// A product large enough for the pool, computed from inside pool tasks: each
// nested product runs without waiting on queued work and equals the serial one.
TEST(PolyMul, ParallelFromInsidePoolTasks) {
    std::mt19937_64 rng(test::seed("PolyMul.ParallelFromInsidePoolTasks"));
    const auto vs = vars({"x", "y", "z", "t", "u"});
    const auto a = test::random_poly(rng, vs, 400, 4, 30);
    const auto b = test::random_poly(rng, vs, 400, 4, 30);
    ASSERT_GE(a.size(), 256u);
    ASSERT_GE(b.size(), 256u);
    const auto serial = poly_mul_serial(a, b);
    EXPECT_EQ(a * b, serial);
    EXPECT_EQ(poly_mul_parallel(a, b, 8), serial);
    // Every worker busy with a product that itself submits chunks.
    const auto c = test::random_poly(rng, vs, 12, 4, 30);
    const auto ac = poly_mul_serial(a, c);
    ThreadPool& pool = thread_pool();
    std::vector<std::future<Poly<Rational>>> outer;
    for (std::size_t k = 0; k < pool.worker_count() + 2; ++k)
        outer.push_back(pool.submit([&] { return poly_mul_parallel(a, c, 8); }));
    for (auto& f : outer) EXPECT_EQ(pool.wait(f), ac);
}

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Dense univariate factor of the given degree with random coefficients of up to
// `bits` bits.
Poly<Rational> dense_factor(std::mt19937_64& rng, int degree, int bits) {
    gmp_randclass r(gmp_randinit_default);
    r.seed(static_cast<unsigned long>(rng()));
    Poly<Rational>::TermList terms;
    for (int k = 0; k <= degree; ++k)
        terms.push_back(Term<Rational>{Monomial({k}), Rational(r.get_z_bits(static_cast<unsigned long>(bits)) + 1, mpz_class(1))});
    return Poly<Rational>::from_sorted_terms({"x"}, 0, 2, std::move(terms));
}

// Products that take seconds end soon after a limit of milliseconds with Error
// 304, whether their sums are words or GMP integers and whether they run on the
// calling thread or as tasks of the worker pool (which carry the caller's
// deadline): the processor time they take stays far below the product's.
TEST(PolyMul, ProductsEndAtTheWallClockLimit) {
    std::mt19937_64 rng(test::seed("PolyMul.ProductsEndAtTheWallClockLimit"));
    struct Case {
        const char* what;
        Poly<Rational> a, b;
    };
    const Case cases[] = {
        {"word sums, 1.6e9 products", dense_factor(rng, 40000, 20), dense_factor(rng, 40000, 20)},
        {"GMP sums, 4e6 products of 2000 bits", dense_factor(rng, 2000, 2000), dense_factor(rng, 2000, 2000)},
    };
    poly_detail::ProductTuning chunked;
    chunked.method = poly_detail::ProductTuning::Method::chunked;
    for (const Case& c : cases) {
        for (unsigned tasks : {1u, 4u}) {
            SCOPED_TRACE(std::string(c.what) + ", tasks " + std::to_string(tasks));
            const double cpu = process_cpu_seconds();
            try {
                const ScopedWallClockLimit limit(20);
                (void)poly_detail::chunked_product(c.a, c.b, tasks, chunked);
                ADD_FAILURE() << "no error";
            } catch (const Error& e) {
                EXPECT_EQ(e.code(), kErrWallClock) << e.what();
            }
            EXPECT_LT(process_cpu_seconds() - cpu, 1.0);
        }
    }
}

// p at the point x modulo the prime q (denominators inverted; residues read
// as their values).
template <class C>
std::uint64_t eval_mod(const Poly<C>& p, const std::vector<std::uint64_t>& x, std::uint64_t q) {
    using u128 = unsigned __int128;
    const std::uint64_t mersenne = (std::uint64_t{1} << 61) - 1;
    const auto mul = [q, mersenne](std::uint64_t a, std::uint64_t b) {
        const u128 x = static_cast<u128>(a) * b;
        if (q != mersenne) return static_cast<std::uint64_t>(x % q);
        std::uint64_t r = (static_cast<std::uint64_t>(x) & mersenne) + static_cast<std::uint64_t>(x >> 61);
        return r >= mersenne ? r - mersenne : r;
    };
    const auto pow = [&](std::uint64_t a, std::uint64_t e) {
        std::uint64_t r = 1;
        for (; e; e >>= 1, a = mul(a, a))
            if (e & 1) r = mul(r, a);
        return r;
    };
    mpz_class qz, r;
    mpz_import(qz.get_mpz_t(), 1, -1, sizeof q, 0, 0, &q);
    const auto residue = [&](const mpz_class& z) {
        mpz_fdiv_r(r.get_mpz_t(), z.get_mpz_t(), qz.get_mpz_t());
        std::uint64_t out = 0;
        mpz_export(&out, nullptr, -1, sizeof out, 0, 0, r.get_mpz_t());
        return out;
    };
    std::uint64_t sum = 0;
    for (const auto& t : p.terms()) {
        std::uint64_t c;
        if constexpr (std::is_same_v<C, Rational>)
            c = mul(residue(t.coefficient.num()), pow(residue(t.coefficient.den()), q - 2));
        else if constexpr (std::is_same_v<C, mpz_class>)
            c = residue(t.coefficient);
        else
            c = static_cast<std::uint64_t>(t.coefficient.value);
        for (std::size_t v = 0; v < x.size(); ++v) c = mul(c, pow(x[v], static_cast<std::uint32_t>(t.exponents[v])));
        sum = (sum + c) % q;
    }
    return sum;
}

// Tunings with small chunks (many of them per product): the chunked method and
// Kronecker substitution.
std::pair<poly_detail::ProductTuning, poly_detail::ProductTuning> small_chunk_tunings(std::uint64_t dense_chunk) {
    using poly_detail::ProductTuning;
    ProductTuning small;
    small.dense_chunk = dense_chunk;
    small.sparse_chunk_products = 64;
    small.method = ProductTuning::Method::chunked;
    ProductTuning kronecker = small;
    kronecker.method = ProductTuning::Method::kronecker;
    return {small, kronecker};
}

// Every coefficient kernel (128-bit, 192-bit and GMP sums, fractions over a
// common denominator, residues below and above 2^32), dense and sparse chunks
// (small chunk sizes, so that there are many, in several runs), and Kronecker
// substitution: all agree with the term-by-term product; the products with
// the default sizes agree with the factors at a random point.
TEST(PolyMul, ChunkedProductAgreesWithReference) {
    std::mt19937_64 rng(test::seed("PolyMul.ChunkedProductAgreesWithReference"));
    const std::uint64_t q = (std::uint64_t{1} << 61) - 1;
    using poly_detail::ProductTuning;
    const auto [small, kronecker] = small_chunk_tunings(16);
    struct Shape {
        const char* name;
        std::vector<std::string> vs;
        int terms, max_exp;
    };
    const Shape shapes[] = {
        {"dense", vars({"x", "y", "z"}), 90, 4},
        {"sparse", vars({"x", "y", "z"}), 40, 1000},
        {"sparse univariate", vars({"x"}), 40, 1000000},
    };
    struct Coefficients {
        int bits, dmax;
    };
    const Coefficients kinds[] = {{20, 1}, {62, 1}, {100, 1}, {30, 9}};
    for (int it = 0; it < test::iterations(); ++it) {
        for (const auto& sh : shapes) {
            for (const auto& k : kinds) {
                SCOPED_TRACE(std::string(sh.name) + " bits " + std::to_string(k.bits) + " dmax " + std::to_string(k.dmax));
                auto a = test::random_poly(rng, sh.vs, sh.terms, sh.max_exp, std::min(k.bits, 62), k.dmax);
                auto b = test::random_poly(rng, sh.vs, sh.terms, sh.max_exp, std::min(k.bits, 62), k.dmax);
                if (k.bits > 62) a = a * Rational(mpz_class(1) << (k.bits - 62), mpz_class(1));
                const auto ref = poly_mul_schoolbook(a, b);
                for (unsigned tasks : {1u, 3u}) {
                    EXPECT_EQ(*poly_detail::chunked_product(a, b, tasks, small), ref) << tasks;
                    EXPECT_EQ(*poly_detail::chunked_product(b, a, tasks, small), ref) << tasks;
                }
                if (sh.max_exp < 10) {
                    EXPECT_EQ(*poly_detail::chunked_product(a, b, 1, kronecker), ref);
                }
                const auto p = poly_mul_parallel(a, b, 8);
                EXPECT_EQ(p, ref);
                std::vector<std::uint64_t> x;
                for (std::size_t v = 0; v < sh.vs.size(); ++v) x.push_back(rng() % q);
                EXPECT_EQ(eval_mod(p, x, q),
                          static_cast<std::uint64_t>(static_cast<unsigned __int128>(eval_mod(a, x, q)) * eval_mod(b, x, q) % q));
                // The integer-coefficient product is the same polynomial.
                if (k.dmax == 1 && k.bits == 100) {
                    Poly<mpz_class>::TermList ta, tb;
                    for (const auto& t : a.terms()) ta.push_back({t.exponents, t.coefficient.num()});
                    for (const auto& t : b.terms()) tb.push_back({t.exponents, t.coefficient.num()});
                    const auto za = Poly<mpz_class>::from_sorted_terms(a.variables(), 0, 2, ta);
                    const auto zb = Poly<mpz_class>::from_sorted_terms(b.variables(), 0, 2, tb);
                    for (const auto& pz : {poly_mul_serial(za, zb), *poly_detail::chunked_product(za, zb, 3, small)}) {
                        ASSERT_EQ(pz.size(), p.size());
                        for (std::size_t t = 0; t < p.size(); ++t) EXPECT_EQ(pz.terms()[t].coefficient, p.terms()[t].coefficient.num());
                    }
                }
            }
            for (const std::int64_t m : {std::int64_t{2147483647}, std::int64_t{4611686018427387847}}) {
                SCOPED_TRACE(std::string(sh.name) + " modulo " + std::to_string(m));
                const auto residues = [&](const Poly<Rational>& f) {
                    Poly<ModularIntRT> out(f.variables(), 0, 2);
                    for (const auto& t : f.terms())
                        out.add_term(t.exponents, ModularIntRT(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(m)), m));
                    return out;
                };
                const auto a = residues(test::random_poly(rng, sh.vs, sh.terms, sh.max_exp));
                const auto b = residues(test::random_poly(rng, sh.vs, sh.terms, sh.max_exp));
                const auto ref = poly_mul_schoolbook(a, b);
                EXPECT_EQ(poly_mul_serial(a, b), ref);
                EXPECT_EQ(*poly_detail::chunked_product(a, b, 3, small), ref);
            }
        }
    }
}


// Word coefficients whose sums come close to 2^63: a = m * (1 + x + ... + x^7)
// and b of three terms give the coefficient m * (b0 + b1 + b2) at x^2, the
// largest in magnitude. Just below 2^63 the sums are kept in single words,
// from 2^63 on they must not be; fractions go through their common
// denominator. Every path agrees with the term-by-term product and the top
// coefficient with the value GMP computes.
TEST(PolyMul, WordSumsAtTheEdgeOfSixtyThreeBits) {
    const auto x = vars({"x"});
    struct Case {
        const char* m;
        const char* b[3];
        const char* den;
    };
    const Case cases[] = {
        {"2147483647", {"2147483648", "2147483648", "1"}, "1"},     // m * 2^32 + m < 2^63
        {"2147483648", {"2147483648", "2147483647", "1"}, "1"},     // exactly 2^63
        {"-2147483648", {"2147483648", "2147483647", "1"}, "1"},    // exactly -2^63
        {"-2147483647", {"2147483648", "2147483648", "1"}, "1"},    // just above -2^63
        {"4611686018427387903", {"1", "1", "0"}, "1"},              // 2^63 - 2 from two products
        {"4611686018427387904", {"1", "-1", "1"}, "1"},             // bound 3 * 2^62, value 2^62
        {"3037000499", {"3037000499", "-3037000499", "3037000499"}, "5"},
        {"9223372036854775807", {"1", "1", "1"}, "1"},              // 3 * (2^63 - 1)
    };
    const auto small = small_chunk_tunings(4).first;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.m) + " " + c.b[0] + " " + c.b[1] + " " + c.b[2] + " / " + c.den);
        const mpz_class m(c.m), den(c.den);
        Poly<Rational> a(x, 0, 2), b(x, 0, 2);
        for (int k = 0; k < 8; ++k) a.add_term(Monomial({k}), Rational(m, den));
        mpz_class sum_b = 0;
        for (int k = 0; k < 3; ++k) {
            b.add_term(Monomial({k}), Rational(mpz_class(c.b[k]), mpz_class(1)));
            sum_b += mpz_class(c.b[k]);
        }
        const auto ref = poly_mul_schoolbook(a, b);
        EXPECT_EQ(ref.coefficient(Monomial({2})), Rational(m * sum_b, den));
        EXPECT_EQ(poly_mul_serial(a, b), ref);
        EXPECT_EQ(poly_mul_serial(b, a), ref);
        EXPECT_EQ(poly_mul_parallel(a, b, 3), ref);
        EXPECT_EQ(*poly_detail::chunked_product(a, b, 3, small), ref);
    }
}

// Products store exactly what the term-by-term product stores: the same
// fields, exponent vectors of the same length, and coefficients with the same
// numerator, denominator and class flags, for every path (operator*, serial,
// parallel, chunked with many chunks, Kronecker substitution), over 0 to 7
// variables, with zero, constant, single-term, sparse, dense and wide operands.
TEST(PolyMul, ProductsStoreWhatTheTermByTermProductStores) {
    std::mt19937_64 rng(test::seed("PolyMul.ProductsStoreWhatTheTermByTermProductStores"));
    using poly_detail::ProductTuning;
    const auto [small, kronecker] = small_chunk_tunings(32);
    const auto same = [](const Poly<Rational>& p, const Poly<Rational>& ref) {
        EXPECT_EQ(p.variables(), ref.variables());
        EXPECT_EQ(p.order_code(), ref.order_code());
        EXPECT_EQ(p.parameter(), ref.parameter());
        EXPECT_EQ(p.block_size(), ref.block_size());
        ASSERT_EQ(p.size(), ref.size());
        for (std::size_t k = 0; k < p.size(); ++k) {
            const auto& t = p.terms()[k];
            const auto& r = ref.terms()[k];
            EXPECT_TRUE(t.exponents == r.exponents) << k;
            EXPECT_EQ(t.coefficient.num(), r.coefficient.num()) << k;
            EXPECT_EQ(t.coefficient.den(), r.coefficient.den()) << k;
            EXPECT_EQ(t.coefficient.flags(), r.coefficient.flags()) << k;
        }
    };
    const Rational wide(mpz_class("340282366920938463463374607431768211507"), mpz_class(11));
    for (int it = 0; it < test::iterations(); ++it) {
        for (const auto& vs : {vars({}), vars({"x"}), vars({"x", "y", "z"}), vars({"a", "b", "c", "d", "e", "f", "g"})}) {
            const auto with_fields = [&](const Poly<Rational>& p) {
                auto terms = p.terms();
                return Poly<Rational>::from_sorted_terms(vs, 2, 7, std::move(terms));
            };
            const Poly<Rational> sparse = test::random_poly(rng, vs, 24, 50, 40, 9);
            const Poly<Rational> operands[] = {
                Poly<Rational>(vs, 2, 7),
                with_fields(Poly<Rational>(vs, Rational(mpz_class(-3), mpz_class(4)))),
                with_fields(test::random_poly(rng, vs, 1, 9, 20, 5)),
                with_fields(sparse),
                with_fields(test::random_poly(rng, vs, 40, 4, 62)),
                with_fields(sparse * wide),
            };
            for (const auto& a : operands) {
                for (const auto& b : operands) {
                    SCOPED_TRACE(std::to_string(vs.size()) + " variables: " + test::show(a) + " * " + test::show(b));
                    const auto ref = poly_mul_schoolbook(a, b);
                    same(a * b, ref);
                    same(poly_mul_serial(a, b), ref);
                    same(poly_mul_parallel(a, b, 3), ref);
                    if (a.is_zero() || b.is_zero()) continue;
                    for (unsigned tasks : {1u, 3u})
                        if (const auto p = poly_detail::chunked_product(a, b, tasks, small)) same(*p, ref);
                    // Kronecker substitution only where its integers stay small.
                    double slots = 1;
                    for (std::size_t v = 0; v < vs.size(); ++v) slots *= a.degree_in(v) + b.degree_in(v) + 1.0;
                    if (slots <= 1e5)
                        if (const auto p = poly_detail::chunked_product(a, b, 1, kronecker)) same(*p, ref);
                }
            }
        }
    }
}

// (1 + x1)*(1 + x2)*...*(1 + x16): 65,536 terms of small coefficients in 16
// variables, so the term lists and the monomials' own exponent vectors hold
// nearly all of its memory (factoring (1 + x2*...*x16)^2 built such products
// past 1.6 GB under a limit of 800 MB). They count in the command's account,
// and a product past the limit ends at its next poll with Error 300.
TEST(PolyMul, TermListsOfManyVariablesCountInTheCommandsAccount) {
    std::vector<std::string> xs;
    for (int i = 1; i <= 16; ++i) xs.push_back("x" + std::to_string(i));
    const auto build = [&] {
        PolyQ p(xs, Rational(1));
        for (std::size_t i = 0; i < xs.size(); ++i) {
            check_wall_clock();
            p = p * (PolyQ::from_variable(xs, i) + PolyQ(xs, Rational(1)));
        }
        return p;
    };
    {
        MemoryAccount account;
        account.limit = std::uint64_t{1} << 34;
        const MemoryAccountAdoption armed(&account);
        const PolyQ p = build();
        ASSERT_EQ(p.terms().size(), std::size_t{1} << 16);
        // At least the list itself and one exponent vector of 16 per term.
        EXPECT_GE(account.lists.load(), static_cast<std::int64_t>(p.terms().size() * (sizeof(p.terms()[0]) + 64)));
    }
    MemoryAccount account;
    account.limit = std::uint64_t{4} << 20;
    const MemoryAccountAdoption armed(&account);
    try {
        build();
        ADD_FAILURE() << "no error past the limit";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), kErrLimit);
        EXPECT_STREQ(e.what(), "memory limit of 4 MB reached (polynomial terms)");
    }
}

}  // namespace
}  // namespace orvanel

namespace orvanel {
namespace {

// A large product dropped on a thread leaves its term list's memory in the
// thread's cache, and the next product of that size is built in it (memory
// already faulted in), serial and parallel alike; the terms are the same.
TEST(PolyMul, LargeProductsReuseTheirTermMemory) {
    const std::vector<std::string> vs{"x", "y", "z", "t"};
    const Poly<Rational> s = P("1 + x + y + z + t", vs);
    Poly<Rational> f = Poly<Rational>(vs, Rational(1));
    for (int k = 0; k < 10; ++k) f = f * s;
    const Poly<Rational> g = f + Poly<Rational>(vs, Rational(1));
    const Poly<Rational> want = poly_mul_serial(f, g);
    ASSERT_GE(want.size() * sizeof(Term<Rational>), detail::kLargeBlockBytes);
    // At x = y = z = t = 1 the factors are 5^10 and 5^10 + 1.
    Rational at_one;
    for (const auto& t : want.terms()) at_one += t.coefficient;
    EXPECT_EQ(at_one, Rational::from_int64(9765625) * Rational::from_int64(9765626));
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        detail::release_large_blocks();
        const Term<Rational>* first = nullptr;
        {
            const Poly<Rational> p = poly_mul_parallel(f, g, threads);
            first = p.terms().data();
            EXPECT_TRUE(p == want);
        }
        EXPECT_GE(detail::kept_large_block_bytes(), want.size() * sizeof(Term<Rational>));
        const Poly<Rational> again = poly_mul_parallel(f, g, threads);
        EXPECT_EQ(again.terms().data(), first);
        EXPECT_TRUE(again == want);
    }
    detail::release_large_blocks();
}

}  // namespace
}  // namespace orvanel
