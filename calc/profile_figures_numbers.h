#pragma once

// What a ProfileFigures holds: the profile's numbers in both arithmetics, for
// the engine's own exact work beside the tables (the earthwork). Not for
// use outside calc/.

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "calc/exact_figures.h"
#include "calc/profile_numbers.h"

namespace talvenor {

struct ProfileFigures::Numbers {
    Numbers(const VerticalAlignment& alignment, const GroundLine* ground)
        : hasGround(ground && !ground->empty()), fast(alignment, ground), exact(alignment, ground)
    {
    }
    Numbers(std::shared_ptr<const VerticalAlignment> alignment, GroundLine ground)
        : kept(std::move(alignment)), keptGround(std::move(ground)), hasGround(!keptGround.empty()),
          fast(*kept, &keptGround), exact(*kept, &keptGround)
    {
    }
    template <class Num>
    const exact::ProfileNumbers<Num>& of() const
    {
        if constexpr (std::is_same_v<Num, exact::Bounded>)
            return fast;
        else
            return exact;
    }
    std::shared_ptr<const VerticalAlignment> kept;
    GroundLine keptGround;
    bool hasGround = false;
    exact::ProfileNumbers<exact::Bounded> fast;
    exact::ProfileNumbers<mpq_class> exact;
    mutable std::vector<std::optional<CurveFigures>> curves;
};

}  // namespace talvenor
