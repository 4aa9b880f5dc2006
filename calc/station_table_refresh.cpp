#include "calc/station_table_refresh.h"

namespace talvenor {
namespace {

bool sameOptions(const StationTableOptions& a, const StationTableOptions& b)
{
    return a.from == b.from && a.to == b.to && a.interval == b.interval;
}

std::string rowCountStatus(std::size_t rows)
{
    return "共 " + std::to_string(rows) + " 行";
}

}  // namespace

StationTableUpdate StationTableRefresh::update(const std::vector<StationRow>& shownRows, bool shownWithGround,
                                               const VerticalAlignment* alignment, const VerticalAlignment* before,
                                               const StationTableOptions& options, const GroundLine* ground)
{
    StationTableUpdate update;
    if (!alignment)
        return update;
    if (ground && ground->empty())
        ground = nullptr;
    const double from = options.from.value_or(alignment->startChainage());
    const double to = options.to.value_or(alignment->endChainage());
    update.kind = StationTableUpdate::Kind::Refuse;
    if (from > to) {
        update.status = "起始桩号大于终止桩号";
        return update;
    }
    const bool sameTable = before && !shownRows.empty() && shownWithGround == (ground != nullptr) && builtWith_
                           && sameOptions(*builtWith_, options);
    auto spliced = [&] { return stationRowsAfterEdit(shownRows, *before, *alignment, options, ground); };
    auto splicedCount = [&](const StationRowsSplice& s) {
        return shownRows.size() - s.removeCount + s.rows.size();
    };
    // Between the same ends an edit changes only the rows about the points
    // it moves, so the spliced table is counted rather than the whole table
    // walked first to see that it is not too long.
    std::optional<StationRowsSplice> splice;
    if (sameTable && before->startChainage() == alignment->startChainage()
        && before->endChainage() == alignment->endChainage())
        splice = spliced();
    if (splice && splicedCount(*splice) > kMaxStationTableRows) {
        update.status = tooManyStationRowsText();
        return update;
    }
    // The one rule of every station table: no empty table, none too long.
    if (!splice) {
        if (std::string problem = stationTableProblem(*alignment, options); !problem.empty()) {
            update.status = std::move(problem);
            return update;
        }
    }
    if (!splice && sameTable)
        splice = spliced();
    if (splice) {
        update.kind = StationTableUpdate::Kind::Splice;
        update.status = rowCountStatus(splicedCount(*splice));
        update.splice = std::move(*splice);
        return update;
    }
    update.kind = StationTableUpdate::Kind::Rebuild;
    update.rows = buildStationTable(*alignment, options, ground);
    update.status = rowCountStatus(update.rows.size());
    builtWith_ = options;
    return update;
}

}  // namespace talvenor
