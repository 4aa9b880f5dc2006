#include "files/profile_format.h"

#include <QStringDecoder>

#include "calc/field_text.h"
#include "files/plain_decimal.h"

namespace talvenor {
namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a whole item reads as a number: sign, digits with an optional
// point (".5" and "5." too), optional exponent.
bool isNumber(QByteArrayView item)
{
    qsizetype k = 0;
    if (k < item.size() && (item[k] == '+' || item[k] == '-'))
        ++k;
    qsizetype digits = 0;
    for (; k < item.size() && isDigit(item[k]); ++k)
        ++digits;
    if (k < item.size() && item[k] == '.')
        for (++k; k < item.size() && isDigit(item[k]); ++k)
            ++digits;
    if (digits == 0)
        return false;
    if (k < item.size() && (item[k] == 'e' || item[k] == 'E')) {
        ++k;
        if (k < item.size() && (item[k] == '+' || item[k] == '-'))
            ++k;
        if (k == item.size() || !isDigit(item[k]))
            return false;
        while (k < item.size() && isDigit(item[k]))
            ++k;
    }
    return k == item.size();
}

QString decodeText(QByteArrayView item)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(item);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb18030("GB18030");
    if (gb18030.isValid())
        return gb18030.decode(item);
    return QString::fromLocal8Bit(item);
}

}  // namespace

QByteArray writeProfile(const ProfileValues& values)
{
    QByteArray bytes;
    for (int k = 0; k < kProfileValueCount; ++k) {
        bytes += plainDecimal(values[k]);
        bytes += (k == 4 || k == 5 || k == 6) ? "\r\n" : ",";
    }
    return bytes;
}

ProfileReadResult readProfile(QByteArrayView bytes)
{
    ProfileReadResult result;
    const bool fileGoesOn = bytes.size() > kMaxProfileBytes;
    const QByteArrayView data = bytes.first(std::min(bytes.size(), kMaxProfileBytes));
    const ProfileReadError shortOfItems =
        fileGoesOn ? ProfileReadError::TooLarge : ProfileReadError::TooFewItems;

    qsizetype pos = 0;
    bool afterComma = false;
    for (int n = 0; n < kProfileValueCount; ++n) {
        // Blanks before an item are skipped, and so are line ends unless a
        // comma has just ended an item: "1,\r\n" ends the line, ",," holds
        // an empty item.
        while (pos < data.size() && (isBlank(data[pos]) || (!afterComma && isLineEnd(data[pos]))))
            ++pos;
        if (pos == data.size()) {
            result.error = shortOfItems;
            return result;
        }

        QByteArrayView item;
        bool quoted = false;
        if (data[pos] == '"') {
            const qsizetype close = data.indexOf('"', pos + 1);
            if (close < 0) {
                result.error = shortOfItems;
                return result;
            }
            item = data.sliced(pos + 1, close - pos - 1);
            quoted = true;
            pos = close + 1;
            while (pos < data.size() && data[pos] != ',' && !isLineEnd(data[pos]))
                ++pos;
        } else {
            const qsizetype start = pos;
            while (pos < data.size() && data[pos] != ',' && !isLineEnd(data[pos]))
                ++pos;
            item = data.sliced(start, pos - start);
            while (!item.empty() && isBlank(item.back()))
                item.chop(1);
        }
        // An item running into the end of what was read may go on in the
        // rest of the file.
        if (pos == data.size() && fileGoesOn) {
            result.error = ProfileReadError::TooLarge;
            return result;
        }
        afterComma = pos < data.size() && data[pos] == ',';
        if (pos < data.size())
            ++pos;
        if (!afterComma)
            while (pos < data.size() && isLineEnd(data[pos]))
                ++pos;

        result.texts[n] = (!quoted && isNumber(item))
                              ? QString::fromStdString(plainDecimal(fieldTextToNumber(std::string_view(item.data(), item.size()))))
                              : decodeText(item);
    }
    return result;
}

}  // namespace talvenor
