#include "groups/normal_closure.h"

#include "kernel/wall_clock.h"

namespace orvanel {

NormalClosure::NormalClosure(std::size_t n, std::vector<std::vector<Point>> conjugators, const mpz_class* bound)
    : n_(n),
      conjugators_(std::move(conjugators)),
      has_bound_(bound != nullptr),
      bound_(bound ? *bound : mpz_class(0)),
      chain_(n, {}, bound) {}

void NormalClosure::add(const Point* x) {
    if (full()) return;
    if (chain_.extend(x)) members_.emplace_back(x, x + n_);
}

void NormalClosure::close() {
    std::vector<Point> c(n_), tmp(n_), inv(n_);
    for (std::size_t k = 0; k < members_.size() && !full(); ++k) {
        for (std::size_t j = 0; j < conjugators_.size() && !full(); ++j) {
            check_wall_clock();
            const auto& g = conjugators_[j];
            perm_invert(inv.data(), g.data(), n_);
            perm_compose(tmp.data(), members_[k].data(), inv.data(), n_);
            perm_compose(c.data(), g.data(), tmp.data(), n_);
            add(c.data());
        }
    }
}

PermutationGroup NormalClosure::group() const {
    if (members_.empty()) return trivial_group(n_);
    std::vector<Permutation> gens;
    for (const auto& m : members_) gens.push_back(to_permutation(m.data(), n_));
    return PermutationGroup(n_, std::move(gens));
}

}  // namespace orvanel
