#include "groebner/row_reduction.h"

#include "groebner/exact_verification.h"
#include "groebner/gb_ring.h"

namespace orvanel {

struct RowReduction::Parts {
    gb::RingShape shape;
    gb::MonomialTable table;
    std::vector<gb::ZPoly> basis;
    explicit Parts(const PolyQ& first) : shape(gb::ring_shape_of(first)), table(shape.vars.size(), gb::engine_order(shape)) {}
};

namespace {

const PolyQ& first_nonzero(const std::vector<PolyQ>& basis) {
    for (const PolyQ& g : basis)
        if (!g.is_zero()) return g;
    return basis.front();
}

}  // namespace

RowReduction::RowReduction(const std::vector<PolyQ>& basis) : parts_(std::make_unique<Parts>(first_nonzero(basis))) {
    for (const PolyQ& g : basis)
        if (!g.is_zero()) {
            if (g.variables() != parts_->shape.vars) gb::throw_incompatible_variables();
            parts_->basis.push_back(gb::to_zpoly(g, parts_->table));
        }
}

RowReduction::~RowReduction() = default;

PolyQ RowReduction::normal_form(const PolyQ& f) { return normal_forms({f}).front(); }

std::vector<PolyQ> RowReduction::normal_forms(const std::vector<PolyQ>& fs) {
    Parts& p = *parts_;
    std::vector<PolyQ> out = fs;
    std::vector<std::size_t> at;
    std::vector<gb::ZPoly> zs;
    for (std::size_t i = 0; i < fs.size(); ++i) {
        if (fs[i].variables() != p.shape.vars) gb::throw_incompatible_variables();
        if (fs[i].is_zero() || p.basis.empty()) continue;
        at.push_back(i);
        zs.push_back(gb::to_zpoly(fs[i], p.table));
    }
    if (zs.empty()) return out;
    std::vector<gb::QPoly> r = gb::normal_forms_exact(p.table, p.basis, zs, false);
    for (std::size_t k = 0; k < at.size(); ++k) {
        // z is f times a rational (f's content and sign taken out): the
        // remainder of f is that of z divided by it.
        const PolyQ& f = fs[at[k]];
        const Rational lead = f.coefficient(p.table.to_monomial(zs[k].mons.front()));
        mpq_class back(lead.num(), lead.den() * zs[k].coefs.front());
        back.canonicalize();
        for (mpq_class& c : r[k].coefs) c *= back;
        out[at[k]] = gb::to_poly(r[k], p.table, p.shape);
    }
    return out;
}

bool RowReduction::reduces_to_zero(const PolyQ& f) {
    Parts& p = *parts_;
    if (f.variables() != p.shape.vars) gb::throw_incompatible_variables();
    if (f.is_zero()) return true;
    if (p.basis.empty()) return false;
    return gb::reduce_to_zero_exact(p.table, p.basis, {gb::to_zpoly(f, p.table)}, false);
}

}  // namespace orvanel
