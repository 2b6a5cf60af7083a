#include "groebner/multimodular.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <type_traits>

#include "groebner/exact_verification.h"
#include "groebner/f4_modp.h"
#include "groebner/f4_trace.h"
#include "groebner/gb_ring.h"
#include "groebner/homogenization_check.h"
#include "groebner/modular_lift.h"
#include "groebner/parallel.h"
#include "kernel/random_seed.h"
#include "kernel/thread_pool.h"
#include "kernel/wall_clock.h"
#include "poly/primes.h"

namespace orvanel::gb {

PrimeSource::PrimeSource() : state_(fresh_random_seed()) {}

namespace {

// The next value of a splitmix64 sequence.
std::uint64_t split_mix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// True when an odd c above 53 has no prime factor up to 53: most odd
// candidates fail here, before the far dearer strong-pseudoprime tests.
bool free_of_small_factors(std::uint64_t c) {
    static constexpr std::uint32_t kSmall[] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};
    for (const std::uint32_t q : kSmall)
        if (c % q == 0) return false;
    return true;
}

}  // namespace

// A random prime in [2^(bits-1), 2^bits) not drawn before: the first prime
// from a uniformly drawn odd start up.
std::uint64_t PrimeSource::draw(unsigned bits) {
    const std::uint64_t top = std::uint64_t{1} << bits;
    while (true) {
        std::uint64_t c = ((top >> 1) | (split_mix(state_) & ((top >> 1) - 1))) | 1u;
        while (c < top && !(free_of_small_factors(c) && is_prime_u64(c))) c += 2;
        if (c >= top || std::find(used_.begin(), used_.end(), c) != used_.end()) continue;
        used_.push_back(c);
        return c;
    }
}

std::uint32_t PrimeSource::next() { return static_cast<std::uint32_t>(draw(31)); }
std::uint64_t PrimeSource::next_wide() { return draw(62); }

namespace {

// A lift as monic polynomials over the ring, converted on the worker pool: a
// lift can hold a hundred thousand coefficients of a thousand digits each, so
// the conversion polls the clock like any other step.
std::vector<PolyQ> monic_polys(const std::vector<QPoly>& lift, const MonomialTable& table, const RingShape& shape) {
    std::vector<PolyQ> out(lift.size());
    std::size_t terms = 0;
    for (const QPoly& f : lift) terms += f.mons.size();
    run_tasks(task_count(lift.size(), 4, terms), [&](std::size_t t, std::size_t step) {
        for (std::size_t k = t; k < lift.size(); k += step) {
            check_wall_clock();
            out[k] = to_poly(lift[k], table, shape).monic();
        }
    });
    return out;
}

struct Image {
    std::uint64_t p = 0;
    bool replay_declined = false;  // a replay of the recorded run departed from it
    bool usable = false;  // no denominator divisible by p, pair limit not reached
    bool pair_limit = false;
    std::shared_ptr<MonomialTable> table;
    std::vector<ModpPolyWide> basis;
    // With lift_dehomogenized: the basis with its last variable set to 1, reduced.
    std::shared_ptr<MonomialTable> affine_table;
    std::vector<ModpPolyWide> affine;
};

// The run of one image kept for replay modulo later primes (64-bit residues):
// the F4 run and the inter-reduction of its dehomogenized basis, over the
// tables of that image, which the replays only read.
struct Recording {
    std::shared_ptr<MonomialTable> table;
    std::shared_ptr<MonomialTable> affine_table;
    F4Trace f4;
    std::vector<std::vector<MonId>> affine_terms;  // per element of the basis, its terms with the last variable 1
    ReduceTrace affine;
};

template <class W>
std::vector<ModpPolyWide> as_wide(std::vector<ModpPolyOf<W>> polys) {
    if constexpr (std::is_same_v<W, std::uint64_t>)
        return polys;
    else
        return widen(polys);
}

// The basis of a homogeneous ideal with its last variable set to 1: a Gröbner
// basis of the dehomogenized ideal under an order that picks, in a form, the
// term leading after the substitution (lex with that variable last, say);
// inter-reduced in out.affine_table.
// With `rec`, the inter-reduction is recorded there.
template <class W>
void dehomogenize_image(Image& out, std::vector<ModpPolyOf<W>> affine, W p, bool parallel,
                        Recording* rec = nullptr) {
    const std::size_t n = out.table->nvars() - 1;
    out.affine_table = std::make_shared<MonomialTable>(n, out.table->order());
    for (ModpPolyOf<W>& g : affine)
        for (MonId& m : g.mons) m = out.affine_table->insert(out.table->exponents(m));
    if constexpr (std::is_same_v<W, std::uint64_t>) {
        // The tails reduced by every element (of the same normal forms, far
        // fewer rows than through the minimal ones alone).
        ReduceTrace unrecorded;
        if (rec) {
            for (const auto& g : affine) rec->affine_terms.push_back(g.mons);
            rec->affine_table = out.affine_table;
        }
        out.affine = reduce_basis_recorded(*out.affine_table, std::move(affine), p, parallel,
                                           rec ? rec->affine : unrecorded);
    } else {
        out.affine = as_wide(reduce_basis_modp(*out.affine_table, std::move(affine), p, parallel));
    }
}

// With `rec` (64-bit residues), the run is recorded there.
template <class W>
Image compute_image(const std::vector<PolyQ>& gens, std::size_t nvars, Order order, W p,
                    const MultimodularOptions& mm, bool parallel, Recording* rec = nullptr) {
    Image out;
    out.p = p;
    out.table = std::make_shared<MonomialTable>(nvars, order);
    std::vector<ModpPolyOf<W>> images;
    images.reserve(gens.size());
    for (const auto& g : gens) {
        auto f = to_modp(g, *out.table, p);
        if (!f) return out;
        images.push_back(std::move(*f));
    }
    GbStats stats;
    F4Options options;
    options.max_pairs = mm.max_pairs;
    options.parallel = parallel;
    options.hilbert_function = mm.hilbert_function;
    std::vector<ModpPolyOf<W>> basis;
    if constexpr (std::is_same_v<W, std::uint64_t>) {
        if (rec) {
            rec->table = out.table;
            basis = f4_modp_recorded(*out.table, std::move(images), p, options, stats, rec->f4);
        }
    }
    if (!rec) basis = f4_modp(*out.table, std::move(images), p, options, stats);
    out.usable = !stats.pair_limit_reached;
    out.pair_limit = stats.pair_limit_reached;
    if (out.usable && mm.lift_dehomogenized) dehomogenize_image(out, basis, p, parallel, rec);
    out.basis = as_wide(std::move(basis));
    return out;
}

// The image modulo q by replaying `rec`; `gens` are the generators modulo q
// over its table (empty optional when q divides a denominator). Declined
// (replay_declined) when the run modulo q departs from the record.
Image replay_image(const Recording& rec, const std::optional<std::vector<ModpPolyWide>>& gens, std::uint64_t q,
                   bool dehomogenized, bool parallel) {
    Image out;
    out.p = q;
    if (!gens) return out;
    auto basis = f4_modp_replay(rec.f4, *gens, q, parallel);
    if (basis && dehomogenized) {
        std::vector<ModpPolyWide> affine(basis->size());
        for (std::size_t k = 0; k < affine.size(); ++k) affine[k] = {rec.affine_terms[k], (*basis)[k].coefs};
        auto reduced = reduce_basis_replay(rec.affine, affine, q, parallel);
        if (!reduced) basis.reset();
        else
            for (const auto& f : *reduced) out.affine.push_back(without_zeros(f));
    }
    if (!basis) {
        out.replay_declined = true;
        out.affine.clear();
        return out;
    }
    for (const auto& f : *basis) out.basis.push_back(without_zeros(f));
    out.table = rec.table;
    out.affine_table = rec.affine_table;
    out.usable = true;
    return out;
}

// The dehomogenized image modulo p of a basis already lifted (monic, terms in
// descending order of `master`): its residues, with the last variable set to 1
// and inter-reduced, as compute_image gives for a prime where the lift is the
// image. Unusable when p divides a denominator. Reads `master` only.
template <class W>
Image image_of_lift(const std::vector<QPoly>& lift, const MonomialTable& master, W p, bool parallel) {
    Image out;
    out.p = p;
    out.table = std::make_shared<MonomialTable>(master.nvars(), master.order());
    std::vector<ModpPolyOf<W>> basis(lift.size());
    for (std::size_t k = 0; k < lift.size(); ++k) {
        const QPoly& f = lift[k];
        ModpPolyOf<W>& g = basis[k];
        for (std::size_t t = 0; t < f.size(); ++t) {
            const auto d = static_cast<W>(residue_of(f.coefs[t].get_den_mpz_t(), p));
            if (d == 0) return out;
            const auto n = static_cast<W>(residue_of(f.coefs[t].get_num_mpz_t(), p));
            if (n == 0) continue;
            g.mons.push_back(out.table->insert(master.exponents(f.mons[t])));
            g.coefs.push_back(d == 1 ? n : mulmod(n, invmod(d, p), p));
        }
        if (g.empty() || g.coefs[0] != 1 || g.mons[0] != out.table->insert(master.exponents(f.mons[0]))) return out;
    }
    out.usable = true;
    dehomogenize_image(out, std::move(basis), p, parallel);
    return out;
}

// Polynomials of `from` with monomial ids of the master table.
std::vector<ModpPolyWide> to_master(const std::vector<ModpPolyWide>& basis, const MonomialTable& from,
                                    MonomialTable& master) {
    std::vector<ModpPolyWide> out(basis.size());
    for (std::size_t k = 0; k < basis.size(); ++k) {
        const ModpPolyWide& f = basis[k];
        out[k].coefs = f.coefs;
        out[k].mons.reserve(f.size());
        for (const MonId m : f.mons) out[k].mons.push_back(master.insert(from.exponents(m)));
    }
    return out;
}

// True when two usable images have the same leading monomials.
bool same_leads(const Image& a, const Image& b) {
    if (!a.usable || !b.usable || a.basis.size() != b.basis.size()) return false;
    const std::size_t n = a.table->nvars();
    for (std::size_t k = 0; k < a.basis.size(); ++k) {
        const Exponent* x = a.table->exponents(a.basis[k].mons[0]);
        const Exponent* y = b.table->exponents(b.basis[k].mons[0]);
        if (!std::equal(x, x + n, y)) return false;
    }
    return true;
}

bool all_homogeneous(const std::vector<ZPoly>& polys, const MonomialTable& table) {
    for (const auto& f : polys)
        if (!is_homogeneous(f.mons, table)) return false;
    return true;
}

}  // namespace

// Refusals by proves_lift before the run gives up.
constexpr std::size_t kMaxRefusedLifts = 3;

bool same_lift(const std::vector<QPoly>& a, const std::vector<QPoly>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].mons != b[k].mons || a[k].coefs != b[k].coefs) return false;
    return true;
}

std::optional<std::vector<PolyQ>> groebner_multimodular(const std::vector<PolyQ>& input,
                                                         const MultimodularOptions& options,
                                                         MultimodularReport& report) {
    std::vector<PolyQ> gens;
    for (const auto& g : input)
        if (!g.is_zero()) gens.push_back(g);
    if (gens.empty()) return std::nullopt;
    require_common_variables(gens);
    const RingShape shape = ring_shape_of(gens[0]);
    const Order order = options.order ? *options.order : engine_order(shape);
    MonomialTable master(shape.vars.size(), order);
    std::vector<ZPoly> members;
    for (const auto& g : gens) members.push_back(to_zpoly(g, master));

    // Equality of the lifted ideal with the input is provable for homogeneous
    // input, and under graded reverse lex through the homogenization; other
    // inputs, and every run under an order the caller gives, are left to the
    // algorithms over Q unless the caller checks.
    const bool homogeneous = !options.order && all_homogeneous(members, master);
    const bool by_count = !options.order && !homogeneous && order == Order::degrevlex;
    if (!homogeneous && !by_count && !options.accept_lift && !options.proves_lift) return std::nullopt;
    std::vector<MonId> checked_leads;   // leading monomials the homogenization test proved
    std::vector<MonId> deferred_leads;  // leading monomials to test in the next round
    // Ideals with more generators than variables (a basis and an extra
    // element, say) are mostly small and pass the homogenization test: their
    // images come a few at a time, the test beside the next images. Square
    // systems (cyclic, katsura) take the worker count at once after the first
    // image, and the test alone, as it often fails on zeros at infinity.
    const bool overdetermined = gens.size() > shape.vars.size();
    PrimeSource primes;
    ImageGroups groups;
    // The dehomogenized images, grouped by the leading monomials of the images
    // they come from (so that the two lifts come from the same primes).
    ImageGroups affine_groups;
    MonomialTable affine_master(shape.vars.size() - (options.lift_dehomogenized ? 1 : 0), order);
    RingShape affine_shape = shape;
    if (options.lift_dehomogenized) affine_shape.vars.pop_back();
    const std::size_t batch = options.parallel ? std::max<std::size_t>(2, thread_pool().worker_count()) : 1;
    std::size_t tried = 0, unusable = 0;
    std::vector<QPoly> failed_lift;  // a lift that failed the exact check: never checked again
    std::vector<QPoly> failed_affine;  // its dehomogenized lift, with lift_dehomogenized
    // Lifts proves_lift refused: a lift that passed its held-out image is
    // seldom premature, so a few refusals mean the method cannot prove this one.
    std::size_t refused = 0;
    // With lift_dehomogenized the dehomogenized lift often needs more primes
    // than the homogeneous one: once the homogeneous images lift (agreeing
    // with their held-out image), the further dehomogenized images come from
    // that lift modulo each new prime, without an F4 run. The exact proof
    // decides as before; a refusal drops the images so made.
    std::optional<std::vector<QPoly>> known_lift;
    // With replay_images, the run of an image confirmed by another prime's
    // image, replayed for the later primes until a lift is known.
    const bool replay = options.replay_images && options.wide_primes;
    std::unique_ptr<Recording> recording;
    // A run too large to record once is not recorded again.
    bool recordable = replay;
    // Images that took a fraction of a millisecond each are made on this
    // thread from then on: handing them to the pool costs more processor time
    // than they do (the bases of small ideals need thousands of them).
    bool small_images = false;
    // Images of up to some milliseconds each come a few at a time (two, then
    // as many again as were tried) even where the worker count would be
    // taken at once: most such bases lift from two or three primes, and the
    // images made beside them would be processor time spent for nothing.
    bool modest_images = true;
    while (tried < options.max_primes) {
        check_wall_clock();
        // Without homogeneity the first image may only serve the homogenization
        // test, which may end the run: compute it alone. Then the rounds of
        // overdetermined input grow from two images (enough for a first lift
        // with a held-out image) to the worker count.
        // The first image is made alone on this thread and timed: small
        // images (the bases met in decompositions of small ideals) then come a
        // few at a time on this thread, as two or three primes lift them.
        const std::size_t gradual = std::min(batch, std::max<std::size_t>(2, tried));
        const std::size_t want = tried == 0                     ? 1
                                 : small_images || modest_images ? gradual
                                 : homogeneous                   ? batch
                                 : overdetermined                ? gradual
                                                                 : batch;
        // A round that records a run for replay has two images: the recorded
        // one and one by F4 itself, which must agree on the leading monomials.
        const bool recording_round = recordable && !known_lift && !recording;
        const std::size_t count = std::min(recording_round ? 2 : want, options.max_primes - tried);
        std::vector<std::uint64_t> ps(count);
        for (auto& p : ps) p = options.wide_primes ? primes.next_wide() : primes.next();
        tried += count;
        // A homogenization test left from the last round runs beside the images.
        const bool test_alongside = !deferred_leads.empty();
        const std::uint32_t test_prime = test_alongside ? primes.next() : 0;
        bool test_passed = false;
        std::vector<Image> images(count);
        std::unique_ptr<Recording> recorded;
        std::vector<std::optional<std::vector<ModpPolyWide>>> replay_gens(count);
        if (recording_round) {
            recorded = std::make_unique<Recording>();
        } else if (recording && !known_lift) {
            // The generators modulo each prime over the recorded table (its
            // only insertions, made before the replays read it).
            for (std::size_t i = 0; i < count; ++i) {
                replay_gens[i].emplace();
                for (const auto& g : gens) {
                    auto f = to_modp(g, *recording->table, ps[i]);
                    if (!f) {
                        replay_gens[i].reset();
                        break;
                    }
                    replay_gens[i]->push_back(std::move(*f));
                }
            }
        }
        std::atomic<std::size_t> declined{0};
        const std::size_t tasks = count + (test_alongside ? 1 : 0);
        const auto round_start = std::chrono::steady_clock::now();
        run_tasks(tasks > 1 && !small_images ? tasks : 0, [&](std::size_t t, std::size_t step) {
            for (std::size_t i = t; i < tasks; i += step) {
                // The recorded run and its check by F4 go side by side, each
                // on the pool as well (their symbolic steps are sequential).
                if (i == count)
                    test_passed = homogenization_proves(gens, deferred_leads, master, test_prime, options.max_pairs);
                else if (recording_round)
                    images[i] = compute_image(gens, shape.vars.size(), order, ps[i], options, options.parallel,
                                              i == 0 ? recorded.get() : nullptr);
                else if (known_lift)
                    images[i] = options.wide_primes
                                    ? image_of_lift(*known_lift, master, ps[i], tasks == 1)
                                    : image_of_lift(*known_lift, master, static_cast<std::uint32_t>(ps[i]), tasks == 1);
                else if (replay && recording) {
                    images[i] = replay_image(*recording, replay_gens[i], ps[i], options.lift_dehomogenized, tasks == 1);
                    if (images[i].replay_declined) {
                        ++declined;
                        images[i] = compute_image(gens, shape.vars.size(), order, ps[i], options, tasks == 1);
                    }
                } else
                    images[i] = options.wide_primes
                                    ? compute_image(gens, shape.vars.size(), order, ps[i], options, tasks == 1)
                                    : compute_image(gens, shape.vars.size(), order, static_cast<std::uint32_t>(ps[i]),
                                                    options, tasks == 1);
            }
        });
        if (!small_images) {
            constexpr double kSmallImageSeconds = 5e-4;
            constexpr double kModestImageSeconds = 2e-2;
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - round_start;
            const double side_by_side = tasks > 1 ? static_cast<double>(std::min(tasks, batch)) : 1.0;
            const double each = spent.count() * side_by_side / static_cast<double>(tasks);
            small_images = each < kSmallImageSeconds;
            modest_images = each < kModestImageSeconds;
        }
        if (recorded && count == 2 && same_leads(images[0], images[1]) && recorded->f4.complete &&
            (!options.lift_dehomogenized || recorded->affine.complete))
            recording = std::move(recorded);
        if (recorded && recorded->f4.too_large) recordable = false;
        // Most replays declining: the recorded prime may be the unlucky one.
        if (recording && 2 * declined > count) recording.reset();
        bool over_limit = false;
        for (auto& image : images) {
            if (!image.usable) {
                ++unusable;
                over_limit = over_limit || image.pair_limit;
                continue;
            }
            if (known_lift) {
                affine_groups.add(groups.lead_key(), to_master(image.affine, *image.affine_table, affine_master),
                                  image.p);
                continue;
            }
            std::vector<ModpPolyWide> basis = to_master(image.basis, *image.table, master);
            std::vector<MonId> key;
            for (const auto& f : basis) key.push_back(f.mons[0]);
            if (options.lift_dehomogenized)
                affine_groups.add(key, to_master(image.affine, *image.affine_table, affine_master), image.p);
            groups.add(std::move(key), std::move(basis), image.p);
        }
        if (groups.empty()) {
            // The pair count does not depend on the prime (but for the rare
            // unlucky one): a limit reached with no image to show ends the run.
            report.pair_limit_reached = over_limit;
            if (over_limit) return std::nullopt;
            continue;
        }
        // The homogenization test needs only the leading monomials: it runs on
        // the largest group before lifting (beside the next round's images
        // while the group is too small to lift), and a failure ends the run.
        if (by_count) {
            std::vector<MonId> leads = groups.lead_key();
            const bool tested = test_alongside && leads == deferred_leads;
            deferred_leads.clear();
            if (leads != checked_leads) {
                if (!tested && overdetermined && groups.lead_members() < 2) {
                    deferred_leads = std::move(leads);
                    continue;
                }
                if (tested ? !test_passed
                           : !homogenization_proves(gens, leads, master, primes.next(), options.max_pairs)) {
                    report.unproven_lift = true;
                    return std::nullopt;
                }
                checked_leads = std::move(leads);
            }
        }
        auto lift = known_lift ? known_lift : groups.try_lift(master);
        if (!lift) continue;
        std::optional<std::vector<QPoly>> affine_lift;
        if (options.lift_dehomogenized) {
            affine_lift = affine_groups.try_lift(affine_master);
            if (!affine_lift) {
                if (!known_lift && !same_lift(*lift, failed_lift)) known_lift = std::move(lift);
                continue;
            }
        }
        if (same_lift(*lift, failed_lift) && (!affine_lift || same_lift(*affine_lift, failed_affine))) continue;
        if (options.proves_lift) {
            std::vector<PolyQ> affine;
            if (affine_lift) affine = monic_polys(*affine_lift, affine_master, affine_shape);
            std::vector<PolyQ> out = monic_polys(*lift, master, shape);
            if (!options.proves_lift(out, affine)) {
                if (known_lift) {
                    known_lift.reset();
                    affine_groups = ImageGroups{};
                }
                failed_lift = std::move(*lift);
                if (affine_lift) failed_affine = std::move(*affine_lift);
                if (++refused >= kMaxRefusedLifts) return std::nullopt;
                continue;
            }
            if (options.dehomogenized_lift) *options.dehomogenized_lift = std::move(affine);
            report.proven = true;
            report.primes_used = groups.lead_members();
            report.bad_primes = unusable + groups.other_members();
            return out;
        }
        std::vector<ZPoly> candidate;
        for (const auto& f : *lift) candidate.push_back(to_primitive(f));
        if (!verify_exact(master, candidate, members, options.parallel)) {
            failed_lift = std::move(*lift);
            continue;
        }
        std::vector<PolyQ> out;
        for (const auto& f : candidate) out.push_back(monic_to_poly(f, master, shape));
        if (!homogeneous && !by_count && !options.accept_lift(out)) {
            report.unproven_lift = true;
            return std::nullopt;
        }
        report.proven = true;
        report.primes_used = groups.lead_members();
        report.bad_primes = unusable + groups.other_members();
        return out;
    }
    return std::nullopt;
}

}  // namespace orvanel::gb
