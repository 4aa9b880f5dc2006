#pragma once

#include <optional>
#include <vector>

#include "calc/chunked_rows.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// The rows of a station table that change when an alignment changes in one
// point only: rows [first, first + removeCount) give way to `rows`.
struct StationRowsSplice {
    int first = 0;
    int removeCount = 0;
    std::vector<StationRow> rows;
};

// What turns `rows` (the station table of `before` with these options and
// ground line) into the table of `after`, computing only the stretch that the
// changed point can reach: from the curve start of the point before it to the
// curve end of the point after it. Nothing when more than one point changed,
// when the point count differs, or when the stretch reaches the table's ends;
// the caller then builds the whole table.
std::optional<StationRowsSplice> stationRowsAfterEdit(const std::vector<StationRow>& rows,
                                                      const VerticalAlignment& before,
                                                      const VerticalAlignment& after,
                                                      const StationTableOptions& options,
                                                      const GroundLine* ground,
                                                      const Stationing& stationing = Stationing{});
std::optional<StationRowsSplice> stationRowsAfterEdit(const ChunkedRows<StationRow>& rows,
                                                      const VerticalAlignment& before,
                                                      const VerticalAlignment& after,
                                                      const StationTableOptions& options,
                                                      const GroundLine* ground,
                                                      const Stationing& stationing = Stationing{});

}  // namespace talvenor
