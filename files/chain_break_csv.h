#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "calc/chain_breaks.h"
#include "files/read_bounds.h"

namespace talvenor {

// Chain break CSV (断链表): the columns 断前桩号,断后桩号 and, optionally,
// 说明, one break a line in order along the line; stations in metres or K
// notation with at most three decimals; a header row naming the columns may
// come first (without one the columns are those three in that order). Comma,
// tab or semicolon separated, UTF-8 with or without BOM, or GB18030; empty
// rows are passed over. The breaks must make a stationing (Stationing::build):
// in order, each jumping. Any error loads nothing; each names its line.
struct ChainBreakCsvResult {
    ChainBreaks breaks;
    QStringList errors;
};
ChainBreakCsvResult readChainBreakCsv(QByteArrayView bytes, const ReadBounds& bounds = {});

// UTF-8 with BOM, the header, CR LF line ends, stations in K notation.
QByteArray writeChainBreakCsv(const ChainBreaks& breaks);

// The chain breaks of a file (read bounded, never blocking), or why not.
struct LoadedChainBreaks {
    ChainBreaks breaks;
    QStringList errors;
};
LoadedChainBreaks loadChainBreaks(const QString& path);
// Writes a chain break CSV atomically. `error` gets a Chinese reason.
bool saveChainBreaks(const QString& path, const ChainBreaks& breaks, QString* error);

}  // namespace talvenor
