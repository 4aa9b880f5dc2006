#include "calc/exact_figures.h"

#include <vector>

#include "calc/profile_figures_numbers.h"

namespace talvenor {

using exact::Bounded;
using exact::rounded;
using exact::sign;
using exact::whole;

ProfileFigures::ProfileFigures(const VerticalAlignment& alignment, const GroundLine* ground)
    : numbers_(std::make_unique<Numbers>(alignment, ground))
{
}

ProfileFigures::ProfileFigures(std::shared_ptr<const VerticalAlignment> alignment, GroundLine ground)
    : numbers_(std::make_unique<Numbers>(std::move(alignment), std::move(ground)))
{
}

ProfileFigures::~ProfileFigures() = default;

const VerticalAlignment& ProfileFigures::alignment() const { return numbers_->fast.alignment(); }

bool ProfileFigures::hasGround() const { return numbers_->hasGround; }

StationFigures ProfileFigures::station(const StationOrigin& origin, double chainage) const
{
    return exact::decide([&]<class Num>() {
        const exact::ProfileNumbers<Num>& n = numbers_->of<Num>();
        const auto p = n.at(origin, chainage);
        StationFigures f;
        if (origin.kind == StationOrigin::Kind::Chainage)
            f.chainage = roundedDecimal(chainage);
        else if (origin.kind == StationOrigin::Kind::Decimal)
            f.chainage = roundedDecimal(origin);
        else
            f.chainage = rounded(p.station);
        f.gradePercent = rounded(Num(p.grade * whole<Num>(100)));
        f.tangentElevation = rounded(p.tangentElevation);
        f.ordinate = rounded(p.ordinate);
        f.designElevation = rounded(p.elevation);
        if (const std::optional<Num> ground = n.groundAt(origin, chainage)) {
            f.ground = rounded(*ground);
            const Num above = Num(p.elevation - *ground);
            const int side = sign(above);
            if (side >= 0)
                f.fillHeight = rounded(above);
            if (side <= 0)
                f.cutDepth = rounded(Num(-above));
        }
        return f;
    });
}

Fixed3 ProfileFigures::chainage(const StationOrigin& origin, double chainage) const
{
    if (origin.kind == StationOrigin::Kind::Chainage)
        return roundedDecimal(chainage);
    if (origin.kind == StationOrigin::Kind::Decimal)
        return roundedDecimal(origin);
    return exact::decide([&]<class Num>() { return rounded(numbers_->of<Num>().station(origin, chainage)); });
}

int ProfileFigures::compare(const StationOrigin& origin, double chainage, double value) const
{
    if ((origin.kind == StationOrigin::Kind::Chainage && chainage == value)
        || (origin.kind == StationOrigin::Kind::Decimal && sameDecimal(origin, decimalOrigin(value))))
        return 0;
    return exact::decide([&]<class Num>() {
        return sign(Num(numbers_->of<Num>().station(origin, chainage) - exact::typed<Num>(value)));
    });
}

CurveFigures ProfileFigures::curve(std::size_t k) const
{
    auto& kept = numbers_->curves;
    if (kept.empty())
        kept.resize(numbers_->fast.size());
    if (!kept[k])
        kept[k] = workOutCurve(k);
    return *kept[k];
}

void ProfileFigures::takeCurvesFrom(const ProfileFigures& earlier)
{
    const std::vector<AlignmentPoint>& now = alignment().points();
    const std::vector<AlignmentPoint>& then = earlier.alignment().points();
    const auto& theirs = earlier.numbers_->curves;
    if (theirs.empty() || then.size() != now.size())
        return;
    auto same = [&](std::size_t j) {
        return j >= now.size()
            || (now[j].chainage == then[j].chainage && now[j].elevation == then[j].elevation
                && now[j].radius == then[j].radius);
    };
    auto& kept = numbers_->curves;
    kept.resize(now.size());
    for (std::size_t k = 0; k < now.size(); ++k) {
        if (!kept[k] && theirs[k] && (k == 0 || same(k - 1)) && same(k) && same(k + 1) && same(k + 2))
            kept[k] = theirs[k];
    }
}

CurveFigures ProfileFigures::workOutCurve(std::size_t k) const
{
    return exact::decide([&]<class Num>() {
        const exact::ProfileNumbers<Num>& n = numbers_->of<Num>();
        const std::size_t count = n.size();
        const PointCurve& c = n.alignment().curves()[k];
        CurveFigures f;
        if (n.hasCurve(k)) {
            const auto point = static_cast<std::uint32_t>(k);
            f.tangentLength = rounded(n.tangentLength(k));
            f.externalDistance = rounded(n.externalDistance(k));
            f.curveLength = rounded(Num(whole<Num>(2) * n.tangentLength(k)));
            const auto start = n.at({StationOrigin::Kind::CurveStart, 0, point, 0}, c.bvc);
            const auto end = n.at({StationOrigin::Kind::CurveEnd, 0, point, 0}, c.evc);
            f.curveStart = rounded(start.station);
            f.curveStartElevation = rounded(start.elevation);
            f.curveEnd = rounded(end.station);
            f.curveEndElevation = rounded(end.elevation);
        }
        if (k > 0)
            f.gradeInPercent = rounded(Num(n.grade(k - 1) * whole<Num>(100)));
        if (k + 1 < count) {
            f.gradeOutPercent = rounded(Num(n.grade(k) * whole<Num>(100)));
            f.gradeLength = rounded(Num(n.chainage(k + 1) - n.chainage(k)));
            f.straightLength = rounded(Num(n.curveStart(k + 1) - n.curveEnd(k)));
        }
        return f;
    });
}

std::string decimalText(double value, int decimals)
{
    return exact::decimalText(exact::decimalValue(value), decimals);
}

std::string differenceText(double to, double from, int decimals)
{
    return exact::decimalText(mpq_class(exact::decimalValue(to) - exact::decimalValue(from)), decimals);
}

std::optional<std::string> curveLengthText(const AlignmentPoint& before, const AlignmentPoint& at,
                                           const AlignmentPoint& after, int decimals)
{
    const double gradeIn = (at.elevation - before.elevation) / (at.chainage - before.chainage);
    const double gradeOut = (after.elevation - at.elevation) / (after.chainage - at.chainage);
    if (!(at.radius > 0) || !std::isfinite(gradeIn) || !std::isfinite(gradeOut) || gradesEqual(gradeIn, gradeOut))
        return std::nullopt;
    using exact::decimalValue;
    const mpq_class in = (decimalValue(at.elevation) - decimalValue(before.elevation))
        / (decimalValue(at.chainage) - decimalValue(before.chainage));
    const mpq_class out = (decimalValue(after.elevation) - decimalValue(at.elevation))
        / (decimalValue(after.chainage) - decimalValue(at.chainage));
    return exact::decimalText(mpq_class(abs(out - in) * decimalValue(at.radius)), decimals);
}

}  // namespace talvenor
