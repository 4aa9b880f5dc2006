#include "support/zip_archive.h"

#include <zlib.h>

namespace {

quint32 le(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = (v << 8) | quint8(b[at + k]);
    return v;
}

void putLe(QByteArray& b, quint32 value, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        b += char((value >> (8 * k)) & 0xFF);
}

// Calls visit(name, method, packed, size, local) for each central directory entry.
template <typename Visit>
void forEachEntry(const QByteArray& zip, Visit visit)
{
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return;
    qsizetype at = le(zip, end + 16, 4);
    for (quint32 n = le(zip, end + 10, 2); n > 0; --n) {
        const quint32 nameLength = le(zip, at + 28, 2);
        const quint32 skip = nameLength + le(zip, at + 30, 2) + le(zip, at + 32, 2);
        if (!visit(zip.mid(at + 46, nameLength), le(zip, at + 10, 2), le(zip, at + 20, 4), le(zip, at + 24, 4),
                   le(zip, at + 42, 4)))
            return;
        at += 46 + skip;
    }
}

}  // namespace

QByteArray zipMember(const QByteArray& zip, const QByteArray& name)
{
    QByteArray found;
    forEachEntry(zip, [&](const QByteArray& entry, quint32 method, quint32 packed, quint32 size, quint32 local) {
        if (entry != name)
            return true;
        const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        if (method == 0) {
            found = zip.mid(data, size);
            return false;
        }
        QByteArray out(size, '\0');
        z_stream z{};
        inflateInit2(&z, -MAX_WBITS);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
        z.avail_in = packed;
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = size;
        const int status = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (status == Z_STREAM_END)
            found = out;
        return false;
    });
    return found;
}

QList<QByteArray> zipMemberNames(const QByteArray& zip)
{
    QList<QByteArray> names;
    forEachEntry(zip, [&](const QByteArray& name, quint32, quint32, quint32, quint32) {
        names << name;
        return true;
    });
    return names;
}

QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>>& members)
{
    QByteArray zip;
    QByteArray directory;
    for (const auto& [name, content] : members) {
        const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size()));
        const quint32 local = quint32(zip.size());
        zip += "PK\x03\x04";
        putLe(zip, 20, 2);  // version needed
        putLe(zip, 0, 2);   // flags
        putLe(zip, 0, 2);   // stored
        putLe(zip, 0, 4);   // time, date
        putLe(zip, crc, 4);
        putLe(zip, quint32(content.size()), 4);
        putLe(zip, quint32(content.size()), 4);
        putLe(zip, quint32(name.size()), 2);
        putLe(zip, 0, 2);
        zip += name + content;

        directory += "PK\x01\x02";
        putLe(directory, 20, 2);  // made by
        putLe(directory, 20, 2);  // needed
        putLe(directory, 0, 2);
        putLe(directory, 0, 2);
        putLe(directory, 0, 4);
        putLe(directory, crc, 4);
        putLe(directory, quint32(content.size()), 4);
        putLe(directory, quint32(content.size()), 4);
        putLe(directory, quint32(name.size()), 2);
        putLe(directory, 0, 2);  // extra
        putLe(directory, 0, 2);  // comment
        putLe(directory, 0, 2);  // disk
        putLe(directory, 0, 2);  // internal attributes
        putLe(directory, 0, 4);  // external attributes
        putLe(directory, local, 4);
        directory += name;
    }
    const quint32 directoryAt = quint32(zip.size());
    zip += directory;
    zip += "PK\x05\x06";
    putLe(zip, 0, 4);
    putLe(zip, quint32(members.size()), 2);
    putLe(zip, quint32(members.size()), 2);
    putLe(zip, quint32(directory.size()), 4);
    putLe(zip, directoryAt, 4);
    putLe(zip, 0, 2);
    return zip;
}

SheetRows sheetRows(const QByteArray& workbook)
{
    const QByteArray sheet = zipMember(workbook, "xl/worksheets/sheet1.xml");
    return {int(sheet.count("<row ")), sheet.trimmed().endsWith("</worksheet>")};
}
