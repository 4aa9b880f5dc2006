#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

namespace talvenor {

// A case file keeps the six inputs and the elevation last shown, in
// the user's units: chainage, elevation, left grade, right grade, radius on
// the first line, the calculation point's chainage on the second, its
// elevation on the third; each line ended by CR LF.
inline constexpr int kCaseValueCount = 7;
using CaseValues = std::array<double, kCaseValueCount>;
using CaseTexts = std::array<QString, kCaseValueCount>;

// A file whose seven items do not lie within this many bytes is no case
// file; what follows the seventh item does not matter.
inline constexpr qsizetype kMaxCaseFileBytes = 64 * 1024;
// How much of a file's head readCaseFile looks at: the bound and one UTF-16
// character after it, which tells whether an item ending at the bound goes on.
inline constexpr qsizetype kCaseFileHeadBytes = kMaxCaseFileBytes + 2;

QByteArray writeCaseFile(const CaseValues& values);

// The values Save writes for the field texts: each text as the field text
// conversion reads it, except that an elevation showing the overflow text
// is written as an infinity, which reads back as the overflow text again.
CaseValues caseValues(const CaseTexts& fieldTexts);

enum class CaseFileReadError {
    None,
    TooFewItems,  // the file ends before the seventh item
    TooLarge,     // the seven items do not lie within kMaxCaseFileBytes
    NotText,      // the file holds binary content
};

struct CaseFileReadResult {
    CaseFileReadError error = CaseFileReadError::None;
    // The field texts: a numeric item as its plain decimal text (an infinite
    // elevation as the overflow text), any other item as its own text.
    CaseTexts texts;
    // Whether the file is in the shape this program writes: exactly seven
    // numeric items (blanks, quotes and line ends as the reader allows) and
    // nothing after them but blanks and line ends.
    bool ownShape = false;
};

// Reads the first seven items of a file's leading bytes, decoded as text
// editors save it (UTF-8 with or without BOM, UTF-16 with BOM, or GB18030).
// Pass at most kCaseFileHeadBytes: bytes beyond kMaxCaseFileBytes tell that
// the file goes on.
CaseFileReadResult readCaseFile(QByteArrayView bytes);

}  // namespace talvenor
