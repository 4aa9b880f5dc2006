#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calc/station_rows_update.h"
#include "calc/station_table.h"
#include "calc/vertical_alignment.h"

namespace talvenor {

// How the station table on screen follows a change.
struct StationTableUpdate {
    enum class Kind {
        Clear,    // no profile: no rows, no status
        Refuse,   // the options give no table: the rows stay, `status` says why
        Splice,   // rows [splice.first, splice.first + splice.removeCount) give way to
                  // splice.rows; `status` counts the rows after it
        Rebuild,  // `rows` replace the table; `status` counts them
    };
    Kind kind = Kind::Clear;
    std::string status;
    StationRowsSplice splice;
    std::vector<StationRow> rows;
};

// The station table's refresh policy, apart from any window: which options
// the shown table was built with, and from that whether a change computes
// the whole table again, only the stretch an edited point reaches, or
// nothing (options that stationTableProblem refuses, such as a range with
// no station or a table over kMaxStationTableRows rows, leave the table as
// it was, the status saying why).
class StationTableRefresh {
public:
    // The update for showing `alignment` (none: nothing) with `options` and
    // `ground` (none, or an empty one: no ground column). `shownRows` and
    // `shownWithGround` are what the table shows now; `before`, when given,
    // is the alignment they were built for, which allows a splice after an
    // edit of one point.
    StationTableUpdate update(const std::vector<StationRow>& shownRows, bool shownWithGround,
                              const VerticalAlignment* alignment, const VerticalAlignment* before,
                              const StationTableOptions& options, const GroundLine* ground);

private:
    std::optional<StationTableOptions> builtWith_;
};

}  // namespace talvenor
