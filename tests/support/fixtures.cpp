#include "support/fixtures.h"

QByteArray utf16(const QString& text, QSysInfo::Endian order, bool withBom)
{
    const bool little = order == QSysInfo::LittleEndian;
    QByteArray bytes;
    if (withBom)
        bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes += little ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

QByteArray thousandRowCsv(bool withHeader)
{
    QByteArray rows = withHeader ? "chainage,elevation\r\n" : "";
    for (int k = 0; k < 1000; ++k)
        rows += QByteArray::number(1000 + 20 * k) + "," + QByteArray::number(100 + 0.25 * k) + "\r\n";
    return rows;
}
