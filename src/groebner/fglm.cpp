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

// Lexicographic image of the graded basis modulo p, with monomials of its own table.
struct LexImage {
    std::uint32_t p = 0;
    std::optional<std::vector<ModpPoly>> basis;
    std::unique_ptr<MonomialTable> table;
};

LexImage lex_image(const MonomialTable& master, const std::vector<ZPoly>& graded, std::uint32_t p) {
    LexImage out;
    out.p = p;
    out.table = std::make_unique<MonomialTable>(master);
    std::vector<ModpPoly> images;
    for (const auto& g : graded) {
        ModpPoly f = to_modp(g, p);
        if (f.empty() || f.mons[0] != g.mons[0]) return out;  // p divides a leading coefficient
        make_monic(f, p);
        images.push_back(std::move(f));
    }
    out.basis = fglm_to_lex_modp(*out.table, images, p);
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

}  // namespace

std::optional<std::vector<PolyQ>> lex_basis_by_conversion(const std::vector<PolyQ>& gens) {
    if (gens.empty()) return std::nullopt;
    const RingShape shape = ring_shape_of(gens[0]);
    if (shape.vars.size() < 2 || engine_order(shape) != Order::lex) return std::nullopt;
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

    PrimeSource primes;
    ImageGroups groups;
    std::vector<QPoly> failed;
    // Few primes suffice for small coefficients: the first batch is small and
    // runs on the calling thread; later ones double up to one per worker.
    // An image keeps about three D x D residue matrices: at most 512 MiB of them at once.
    const std::size_t per_image = 12 * dimension * dimension;
    const std::size_t workers = std::clamp<std::size_t>((std::size_t{1} << 29) / per_image, 2,
                                                        std::max<std::size_t>(2, thread_pool().worker_count()));
    std::size_t batch = 3;
    for (std::size_t tried = 0; tried < 512; tried += batch, batch = std::min(2 * batch, workers)) {
        check_wall_clock();
        std::vector<std::uint32_t> ps(batch);
        for (auto& p : ps) p = primes.next();
        std::vector<LexImage> images(batch);
        run_tasks(tried ? batch : 1, [&](std::size_t t, std::size_t step) {
            for (std::size_t i = t; i < batch; i += step) images[i] = lex_image(table, gz, ps[i]);
        });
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
            groups.add(std::move(key), std::move(basis), image.p);
        }
        auto lift = groups.try_lift(table);
        if (!lift || same_lift(*lift, failed)) continue;
        // The lift's leading monomials (lexicographic): the largest term of each.
        std::vector<MonId> leads;
        for (const auto& f : *lift)
            leads.push_back(*std::max_element(f.mons.begin(), f.mons.end(),
                                              [&](MonId a, MonId b) { return lex_less(table, a, b); }));
        const auto lex_standard = standard_monomials(table, leads, dimension);
        bool ok = tails_standard(table, *lift, leads) && lex_standard && lex_standard->size() == dimension;
        if (ok) {
            // The lift generates an ideal containing the input's and, being a
            // Gröbner basis, has a quotient of the same dimension as the
            // input's (the graded basis's count): the two ideals are equal.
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
        std::vector<PolyQ> out;
        for (const auto& f : *lift) out.push_back(to_poly(f, table, shape));
        sort_basis_lex(out);
        return out;
    }
    return std::nullopt;
}

}  // namespace orvanel::gb
