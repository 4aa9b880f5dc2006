#pragma once

#include <QByteArrayView>
#include <QString>

namespace talvenor {

// Checks a finished PDF before it may replace anything: it starts with the
// PDF header, ends with %%EOF after a startxref whose offset is that of the
// cross-reference table, and every object the table lists in use stands at
// its offset. A writer whose stream or scratch file was cut short (a full
// disk under a library that does not say so) leaves a file that fails one
// of these. False with a Chinese reason.
bool checkPdf(QByteArrayView pdf, QString* error);

}  // namespace talvenor
