#pragma once

#include "calc/job.h"

namespace talvenor {

// The settings a new job starts with: those the user chose last (the design
// speed, station interval, snapping and the sheets as last drawn), kept in
// the program's settings; and whether printing puts the tables after the
// sheets, which is the user's, not a job's.
struct JobPreferences {
    JobSettings settings;
    bool tablesAfterSheets = true;
};
JobPreferences restoreJobPreferences();
void keepJobPreferences(const JobPreferences& preferences);

}  // namespace talvenor
