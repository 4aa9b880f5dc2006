#include "files/case_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/field_text.h"
#include "calc/number_text.h"
#include "calc/result_format.h"
#include "files/plain_decimal.h"
#include "files/text_decoding.h"

namespace talvenor {
namespace {

bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }
bool isSeparator(QChar c) { return c == u',' || isLineEnd(c); }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
// Whether a whole item reads as a number: sign, digits with an optional
// point (".5" and "5." too), optional exponent.
bool isNumber(QStringView item)
{
    const QByteArray utf8 = item.toUtf8();
    return isDecimalText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

double numberIn(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    return fieldTextToNumber(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Whether the character just beyond the bound is a comma or a line end, so
// that an item running up to the bound ends there. ASCII bytes never stand
// inside a longer character in UTF-8; in GB18030 no comma or line end does.
bool separatorFollowsTheBound(QByteArrayView bytes)
{
    const QByteArrayView after = bytes.sliced(kMaxCaseFileBytes);
    char16_t unit = 0;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        if (after.size() < 2)
            return false;
        const auto first = static_cast<unsigned char>(after[0]);
        const auto second = static_cast<unsigned char>(after[1]);
        unit = bytes[0] == '\xFF' ? char16_t(first | second << 8) : char16_t(first << 8 | second);
    } else {
        unit = static_cast<unsigned char>(after[0]);
    }
    return isSeparator(QChar(unit));
}

}  // namespace

QByteArray writeCaseFile(const CaseValues& values)
{
    QByteArray bytes;
    for (int k = 0; k < kCaseValueCount; ++k) {
        bytes += plainDecimal(values[k]);
        bytes += (k == 4 || k == 5 || k == 6) ? "\r\n" : ",";
    }
    return bytes;
}

CaseValues caseValues(const CaseTexts& fieldTexts)
{
    CaseValues values;
    for (int k = 0; k < kCaseValueCount; ++k)
        values[k] = numberIn(fieldTexts[k]);
    // Read as 0, an overflowed elevation would come back as a real-looking
    // one; an infinity is no plausible number to any reader.
    if (fieldTexts[6].trimmed() == QString::fromUtf8(kOverflowText))
        values[6] = std::numeric_limits<double>::infinity();
    return values;
}

CaseFileReadResult readCaseFile(QByteArrayView bytes)
{
    CaseFileReadResult result;
    const bool fileGoesOn = bytes.size() > kMaxCaseFileBytes;
    const std::optional<QString> text = decodeText(bytes.first(std::min(bytes.size(), kMaxCaseFileBytes)));
    if (!text) {
        result.error = CaseFileReadError::NotText;
        return result;
    }
    const QStringView data(*text);
    const CaseFileReadError shortOfItems =
        fileGoesOn ? CaseFileReadError::TooLarge : CaseFileReadError::TooFewItems;

    qsizetype pos = 0;
    bool afterComma = false;
    bool inOwnShape = true;
    for (int n = 0; n < kCaseValueCount; ++n) {
        // Blanks before an item are skipped, and so are line ends unless a
        // comma has just ended an item: "1,\r\n" ends the line, ",," holds
        // an empty item.
        while (pos < data.size() && (isBlank(data[pos]) || (!afterComma && isLineEnd(data[pos]))))
            ++pos;
        if (pos == data.size()) {
            result.error = shortOfItems;
            return result;
        }

        QStringView item;
        bool quoted = false;
        bool textAfterQuote = false;
        if (data[pos] == u'"') {
            const qsizetype close = data.indexOf(u'"', pos + 1);
            if (close < 0) {
                result.error = shortOfItems;
                return result;
            }
            item = data.sliced(pos + 1, close - pos - 1);
            quoted = true;
            pos = close + 1;
            while (pos < data.size() && !isSeparator(data[pos]))
                ++pos;
            const QStringView rest = data.sliced(close + 1, pos - close - 1);
            textAfterQuote = !std::all_of(rest.begin(), rest.end(), isBlank);
        } else {
            const qsizetype start = pos;
            while (pos < data.size() && !isSeparator(data[pos]))
                ++pos;
            item = data.sliced(start, pos - start);
            while (!item.empty() && isBlank(item.back()))
                item.chop(1);
            // An item running into the bound may go on beyond it.
            if (pos == data.size() && fileGoesOn && !separatorFollowsTheBound(bytes)) {
                result.error = CaseFileReadError::TooLarge;
                return result;
            }
        }
        afterComma = pos < data.size() && data[pos] == u',';
        if (pos < data.size())
            ++pos;
        if (!afterComma)
            while (pos < data.size() && isLineEnd(data[pos]))
                ++pos;

        const bool numeric = isNumber(item);
        inOwnShape = inOwnShape && numeric && !textAfterQuote;
        if (quoted || !numeric) {
            result.texts[n] = item.toString();
        } else {
            const double value = numberIn(item);
            const bool overflowedElevation = n == kCaseValueCount - 1 && !std::isfinite(value);
            result.texts[n] = overflowedElevation ? QString::fromUtf8(kOverflowText)
                                                  : QString::fromStdString(plainDecimal(value));
        }
    }

    const auto isBlankOrLineEnd = [](QChar c) { return isBlank(c) || isLineEnd(c); };
    result.ownShape = inOwnShape && !afterComma && !fileGoesOn
                      && std::all_of(data.begin() + pos, data.end(), isBlankOrLineEnd);
    return result;
}

}  // namespace talvenor
