#pragma once

#include <QString>

#include "calc/chain_breaks.h"

namespace talvenor {

// What an editor starts from for a station at a place along the line: its
// label in K notation, with the occurrence mark where it has one, when that
// reads back to the very place; else the exact label in metres.
QString stationEditText(const Stationing& stationing, double continuous);

}  // namespace talvenor
