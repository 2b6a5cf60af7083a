#include "groebner/fglm.h"

#include <algorithm>

#include "groebner/exact_verification.h"
#include "groebner/f4_modp.h"
#include "groebner/f5.h"
#include "groebner/groebner_result.h"
#include "groebner/gb_ring.h"
#include "groebner/modular_lift.h"
#include "groebner/multimodular.h"
#include "groebner/parallel.h"
#include "kernel/error.h"
#include "kernel/resource_limits.h"
#include "kernel/thread_pool.h"
#include "kernel/wall_clock.h"

namespace orvanel::gb {

namespace {

bool divisible_by_any(const MonomialTable& table, MonId m, const std::vector<MonId>& leads) {
    for (const MonId l : leads)
        if (table.divides(l, m)) return true;
    return false;
}

}  // namespace

namespace {

// A lexicographic basis modulo p, with monomials of its own table.
struct LexImage {
    std::uint32_t p = 0;
    std::optional<std::vector<ModpPoly>> basis;
    std::unique_ptr<MonomialTable> table;
};

// Monic images modulo p; nothing when p divides a leading coefficient.
std::optional<std::vector<ModpPoly>> monic_images(const std::vector<ZPoly>& polys, std::uint32_t p) {
    std::vector<ModpPoly> out;
    for (const auto& g : polys) {
        ModpPoly f = to_modp(g, p);
        if (f.empty() || f.mons[0] != g.mons[0]) return std::nullopt;
        make_monic(f, p);
        out.push_back(std::move(f));
    }
    return out;
}

// The reduced Gröbner basis modulo p under the table's order by F4 on the
// calling thread; nothing when the pair limit is reached.
std::optional<std::vector<ModpPoly>> f4_image(MonomialTable& table, std::vector<ModpPoly> gens, std::uint32_t p) {
    F4Options options;
    options.max_pairs = resource_limits().max_groebner_pairs;
    options.parallel = false;
    GbStats stats;
    std::vector<ModpPoly> basis = f4_modp(table, std::move(gens), p, options, stats);
    if (stats.pair_limit_reached || basis.empty()) return std::nullopt;
    return basis;
}

// The lexicographic basis modulo p, by FGLM, of the ideal of `polys` (integer
// polynomials in `master`, a graded reverse lexicographic table): a Gröbner
// basis under that order when `graded`, else generators whose basis F4 finds
// first. No basis when p divides a leading coefficient or the image is not
// zero-dimensional.
LexImage lex_image(const MonomialTable& master, const std::vector<ZPoly>& polys, std::uint32_t p, bool graded) {
    LexImage out;
    out.p = p;
    out.table = std::make_unique<MonomialTable>(master);
    std::optional<std::vector<ModpPoly>> images = monic_images(polys, p);
    if (images && !graded) images = f4_image(*out.table, std::move(*images), p);
    if (images) out.basis = fglm_to_lex_modp(*out.table, *images, p);
    return out;
}

bool tails_standard(const MonomialTable& table, const std::vector<QPoly>& lift, const std::vector<MonId>& leads) {
    for (std::size_t k = 0; k < lift.size(); ++k) {
        bool lead_is_one = false;
        for (std::size_t t = 0; t < lift[k].size(); ++t) {
            if (lift[k].mons[t] == leads[k]) {
                lead_is_one = lift[k].coefs[t] == 1;
                continue;
            }
            if (divisible_by_any(table, lift[k].mons[t], leads)) return false;
        }
        if (!lead_is_one) return false;
    }
    return true;
}

// Lexicographic images modulo batches of primes, grouped by their leading
// monomials, lifted, and checked: the lift reduced and monic, its leading
// monomials leaving a number of standard monomials that `dimension_ok`
// accepts (at most `limit`), then exactly over Q a Gröbner basis with every
// generator reducing to zero by it. Returns the lift and that number.
template <class MakeImage, class DimensionOk>
std::optional<LexLift> lift_lex_images(MonomialTable& table, const RingShape& shape, const std::vector<PolyQ>& gens,
                                       std::size_t workers, std::size_t limit, MakeImage&& make_image,
                                       DimensionOk&& dimension_ok) {
    PrimeSource primes;
    ImageGroups groups;
    std::vector<QPoly> failed;
    // Few primes suffice for small coefficients: the first batch is small and
    // runs on the calling thread; later ones double up to `workers`.
    std::size_t batch = 3;
    for (std::size_t tried = 0; tried < 512; tried += batch, batch = std::min(2 * batch, workers)) {
        check_wall_clock();
        std::vector<std::uint32_t> ps(batch);
        for (auto& p : ps) p = primes.next();
        std::vector<LexImage> images(batch);
        run_tasks(tried ? batch : 1, [&](std::size_t t, std::size_t step) {
            for (std::size_t i = t; i < batch; i += step) images[i] = make_image(ps[i]);
        });
        // No image at all in a batch: positive dimension, or a size limit
        // that every prime meets.
        if (std::none_of(images.begin(), images.end(), [](const LexImage& i) { return i.basis.has_value(); }))
            return std::nullopt;
        for (auto& image : images) {
            if (!image.basis) continue;
            std::vector<ModpPoly> basis;
            std::vector<MonId> key;
            for (const auto& f : *image.basis) {
                ModpPoly g;
                g.coefs = f.coefs;
                for (const MonId m : f.mons) g.mons.push_back(table.insert(image.table->exponents(m)));
                key.push_back(g.mons[0]);
                basis.push_back(std::move(g));
            }
            groups.add(std::move(key), widen(basis), image.p);
        }
        auto lift = groups.try_lift(table);
        if (!lift || same_lift(*lift, failed)) continue;
        // The lift's leading monomials (lexicographic): the largest term of each.
        std::vector<MonId> leads;
        for (const auto& f : *lift)
            leads.push_back(*std::max_element(f.mons.begin(), f.mons.end(),
                                              [&](MonId a, MonId b) { return lex_less(table, a, b); }));
        const auto lex_standard = standard_monomials(table, leads, limit);
        bool ok = tails_standard(table, *lift, leads) && lex_standard && dimension_ok(lex_standard->size());
        if (ok) {
            MonomialTable lex_table(shape.vars.size(), Order::lex);
            std::vector<ZPoly> lz, inputs;
            for (const auto& f : *lift) lz.push_back(to_zpoly(to_poly(f, table, shape), lex_table));
            for (const auto& g : gens)
                if (!g.is_zero()) inputs.push_back(to_zpoly(g, lex_table));
            ok = verify_exact(lex_table, lz, inputs);
        }
        if (!ok) {
            failed = std::move(*lift);
            continue;
        }
        LexLift out;
        out.dimension = lex_standard->size();
        for (const auto& f : *lift) out.basis.push_back(to_poly(f, table, shape));
        sort_basis_lex(out.basis);
        return out;
    }
    return std::nullopt;
}

// The reduced lexicographic basis modulo p of the ideal of `source` by F4
// under lex (cheap when `source` is nearly a lexicographic basis already),
// in a lexicographic table of its own. No basis when p divides a numerator
// or a denominator of `source`, or the image is not zero-dimensional.
LexImage lex_image_direct(std::size_t nvars, const std::vector<PolyQ>& source, std::uint32_t p) {
    LexImage out;
    out.p = p;
    out.table = std::make_unique<MonomialTable>(nvars, Order::lex);
    std::vector<ModpPoly> images;
    for (const auto& g : source) {
        if (g.is_zero()) continue;
        std::optional<ModpPoly> f = to_modp(g, *out.table, p);
        if (!f || f->size() != g.size()) return out;  // p divides a denominator or a coefficient
        make_monic(*f, p);
        images.push_back(std::move(*f));
    }
    std::optional<std::vector<ModpPoly>> basis = f4_image(*out.table, std::move(images), p);
    if (!basis) return out;
    std::vector<MonId> leads;
    for (const auto& f : *basis) leads.push_back(f.mons[0]);
    if (standard_monomials(*out.table, leads, kMaxFglmDimension)) out.basis = std::move(basis);
    return out;
}

// False when the generators show at once that their ideal has positive
// dimension: fewer generators than variables (Krull's principal ideal
// theorem, the unit ideal aside), or a variable x of which no generator has a
// term that is a power of x alone or a constant (setting every other variable
// to 0 sends each generator to 0, and with it the nonzero polynomial in x
// alone that a zero-dimensional ideal holds). True otherwise.
bool may_be_zero_dimensional(const std::vector<PolyQ>& gens, std::size_t nvars) {
    if (gens.size() < nvars) return false;
    std::vector<bool> alone(nvars, false);
    for (const auto& g : gens)
        for (const auto& t : g.terms()) {
            std::size_t positive = 0, at = 0;
            for (std::size_t k = 0; k < t.exponents.size(); ++k)
                if (t.exponents.get(k) != 0) {
                    ++positive;
                    at = k;
                }
            if (positive == 0) return true;
            if (positive == 1 && at < nvars) alone[at] = true;
        }
    return std::find(alone.begin(), alone.end(), false) == alone.end();
}

// Workers for images of `dimension` standard monomials: an image keeps about
// three D x D residue matrices, at most 512 MiB of them at once.
std::size_t image_workers(std::size_t dimension) {
    const std::size_t per_image = 12 * std::max<std::size_t>(dimension, 1) * std::max<std::size_t>(dimension, 1);
    return std::clamp<std::size_t>((std::size_t{1} << 29) / per_image, 2,
                                   std::max<std::size_t>(2, thread_pool().worker_count()));
}

}  // namespace

std::optional<std::vector<PolyQ>> lex_basis_by_conversion(const std::vector<PolyQ>& gens) {
    if (gens.empty()) return std::nullopt;
    const RingShape shape = ring_shape_of(gens[0]);
    if (shape.vars.size() < 2 || engine_order(shape) != Order::lex) return std::nullopt;
    // Most lexicographic bases asked for are of positive-dimensional ideals,
    // for which the graded basis over Q below would be made for nothing.
    if (!may_be_zero_dimensional(gens, shape.vars.size())) return std::nullopt;
    std::vector<PolyQ> drl = gens;
    for (auto& g : drl) {
        g.set_order_code(MonomialOrder::graded_reverse_lex);
        g.set_block_size(0);
    }
    auto graded = groebner_f5_within(drl, kDirectAttemptMs);
    MultimodularReport report;
    if (!graded) graded = groebner_multimodular(drl, MultimodularOptions{}, report);
    if (!graded) {
        GroebnerResult direct = groebner_f5(drl);
        if (!direct.verified) return std::nullopt;
        graded = std::move(direct.basis);
    }
    MonomialTable table(shape.vars.size(), Order::degrevlex);
    std::vector<ZPoly> gz;
    std::vector<MonId> graded_leads;
    for (const auto& g : *graded) {
        gz.push_back(to_zpoly(g, table));
        graded_leads.push_back(gz.back().mons[0]);
    }
    const auto standard = standard_monomials(table, graded_leads, kMaxFglmDimension);
    if (!standard) return std::nullopt;
    if (standard->empty()) return std::vector<PolyQ>{PolyQ(shape.vars, Rational::one())};
    const std::size_t dimension = standard->size();
    // The lift generates an ideal containing the input's and, being a Gröbner
    // basis, has a quotient of the same dimension as the input's (the graded
    // basis's count): the two ideals are equal.
    auto lift = lift_lex_images(
        table, shape, gens, image_workers(dimension), dimension,
        [&](std::uint32_t p) { return lex_image(table, gz, p, true); },
        [&](std::size_t d) { return d == dimension; });
    if (!lift) return std::nullopt;
    return std::move(lift->basis);
}

std::optional<LexLift> lex_basis_of_larger_ideal(const std::vector<PolyQ>& gens, const std::vector<PolyQ>* source) {
    std::vector<PolyQ> nonzero;
    for (const auto& g : gens)
        if (!g.is_zero()) nonzero.push_back(g);
    if (nonzero.empty()) return std::nullopt;
    require_common_variables(nonzero);
    const RingShape shape = ring_shape_of(nonzero[0]);
    if (shape.vars.size() < 2 || engine_order(shape) != Order::lex) return std::nullopt;
    MonomialTable table(shape.vars.size(), Order::degrevlex);
    std::vector<ZPoly> gz;
    for (const auto& g : nonzero) gz.push_back(to_zpoly(g, table));
    try {
        const auto any_dimension = [](std::size_t) { return true; };
        if (source)
            return lift_lex_images(
                table, shape, nonzero, image_workers(kMaxFglmDimension / 8), kMaxFglmDimension,
                [&](std::uint32_t p) { return lex_image_direct(shape.vars.size(), *source, p); }, any_dimension);
        return lift_lex_images(
            table, shape, nonzero, image_workers(kMaxFglmDimension / 8), kMaxFglmDimension,
            [&](std::uint32_t p) { return lex_image(table, gz, p, false); }, any_dimension);
    } catch (const Error& e) {
        // A size limit met under the graded order modulo a prime: no lift.
        if (e.code() != kErrLimit) throw;
        return std::nullopt;
    }
}

std::optional<std::size_t> quotient_dimension(const std::vector<PolyQ>& basis) {
    if (basis.empty()) return std::nullopt;
    MonomialTable table(basis[0].num_variables(), Order::lex);
    std::vector<MonId> leads;
    for (const auto& g : basis) {
        if (g.is_zero()) continue;
        if (g.num_variables() != table.nvars()) return std::nullopt;
        leads.push_back(table.insert(g.leading_monomial()));
    }
    const auto standard = standard_monomials(table, leads, kMaxFglmDimension);
    if (!standard) return std::nullopt;
    return standard->size();
}

}  // namespace orvanel::gb
