#include "files/xlsx_check.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "files/file_io.h"

namespace talvenor {
namespace {

// The parts every workbook the table writer makes has.
constexpr std::array<std::string_view, 9> kParts = {
    "[Content_Types].xml", "_rels/.rels",       "docProps/app.xml",
    "docProps/core.xml",   "xl/workbook.xml",   "xl/_rels/workbook.xml.rels",
    "xl/styles.xml",       "xl/theme/theme1.xml", "xl/worksheets/sheet1.xml",
};
constexpr std::string_view kSheet = "xl/worksheets/sheet1.xml";

quint32 readLe(QByteArrayView bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int k = size - 1; k >= 0; --k)
        value = (value << 8) | quint8(bytes[at + k]);
    return value;
}

struct Member {
    quint32 method = 0;
    quint32 crc = 0;
    quint32 packed = 0;
    quint32 size = 0;
    quint32 local = 0;
};

// Counts "<row " across the pieces of the sheet as it is inflated, and
// keeps its end to see that it closes.
class SheetScan {
public:
    void add(std::string_view piece)
    {
        std::string text = carry_;
        text.append(piece);
        for (std::size_t at = text.find("<row "); at != std::string::npos; at = text.find("<row ", at + 1))
            ++rows_;
        // A tag cut between two pieces is found whole in the next one.
        const std::size_t keep = std::min<std::size_t>(text.size(), 4);
        carry_ = text.substr(text.size() - keep);
        tail_.append(piece);
        if (tail_.size() > 64)
            tail_.erase(0, tail_.size() - 64);
    }
    std::size_t rows() const { return rows_; }
    bool closed() const
    {
        std::string_view end = tail_;
        while (!end.empty() && (end.back() == '\n' || end.back() == '\r' || end.back() == ' '))
            end.remove_suffix(1);
        return end.ends_with("</worksheet>");
    }

private:
    std::string carry_;
    std::string tail_;
    std::size_t rows_ = 0;
};

// Inflates a member (stored or deflated) piece by piece; false when it
// does not come to its size and CRC.
bool inflateMember(QByteArrayView data, const Member& m, SheetScan* sheet)
{
    uLong crc = crc32(0, nullptr, 0);
    std::size_t total = 0;
    auto take = [&](const char* piece, std::size_t size) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(piece), uInt(size));
        total += size;
        if (sheet)
            sheet->add(std::string_view(piece, size));
    };
    if (m.method == 0) {
        if (m.packed != m.size)
            return false;
        take(data.data(), data.size());
    } else if (m.method == 8) {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return false;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = uInt(data.size());
        std::array<char, 64 * 1024> out{};
        int status = Z_OK;
        while (status == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            status = inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                break;
            take(out.data(), out.size() - z.avail_out);
            if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0)
                break;  // the data ended before the stream did
        }
        inflateEnd(&z);
        if (status != Z_STREAM_END)
            return false;
    } else {
        return false;
    }
    return total == m.size && crc == m.crc;
}

}  // namespace

bool checkWorkbook(QByteArrayView zip, std::size_t rows, QString* error)
{
    auto fail = [error](const QString& why) {
        setError(error, QStringLiteral("写成的工作簿不完整（%1），磁盘或临时文件夹可能已满。").arg(why));
        return false;
    };
    // The end of central directory record, within the last 64 KB + 22 bytes.
    constexpr qsizetype kEndSize = 22;
    if (zip.size() < kEndSize)
        return fail(QStringLiteral("文件过短"));
    qsizetype end = -1;
    for (qsizetype at = zip.size() - kEndSize; at >= std::max<qsizetype>(0, zip.size() - kEndSize - 65535); --at)
        if (readLe(zip, at, 4) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0)
        return fail(QStringLiteral("没有压缩包目录"));
    const quint32 count = readLe(zip, end + 10, 2);
    const quint32 directorySize = readLe(zip, end + 12, 4);
    const quint32 directoryAt = readLe(zip, end + 16, 4);
    if (qsizetype(directoryAt) + qsizetype(directorySize) > end)
        return fail(QStringLiteral("压缩包目录越界"));

    std::map<std::string, Member, std::less<>> members;
    qsizetype at = directoryAt;
    for (quint32 n = 0; n < count; ++n) {
        if (at + 46 > end || readLe(zip, at, 4) != 0x02014b50)
            return fail(QStringLiteral("压缩包目录损坏"));
        Member m;
        m.method = readLe(zip, at + 10, 2);
        m.crc = readLe(zip, at + 16, 4);
        m.packed = readLe(zip, at + 20, 4);
        m.size = readLe(zip, at + 24, 4);
        const quint32 nameLength = readLe(zip, at + 28, 2);
        const quint32 skip = nameLength + readLe(zip, at + 30, 2) + readLe(zip, at + 32, 2);
        m.local = readLe(zip, at + 42, 4);
        if (at + 46 + qsizetype(nameLength) > end)
            return fail(QStringLiteral("压缩包目录损坏"));
        members.emplace(std::string(zip.data() + at + 46, nameLength), m);
        at += 46 + qsizetype(skip);
    }
    for (std::string_view part : kParts)
        if (members.find(part) == members.end())
            return fail(QStringLiteral("缺少 %1").arg(QString::fromLatin1(part.data(), qsizetype(part.size()))));

    SheetScan sheet;
    for (const auto& [name, m] : members) {
        const qsizetype local = m.local;
        if (local + 30 > directoryAt || readLe(zip, local, 4) != 0x04034b50)
            return fail(QStringLiteral("%1 的位置有误").arg(QString::fromStdString(name)));
        const qsizetype data = local + 30 + readLe(zip, local + 26, 2) + readLe(zip, local + 28, 2);
        if (data + qsizetype(m.packed) > directoryAt)
            return fail(QStringLiteral("%1 越界").arg(QString::fromStdString(name)));
        if (!inflateMember(zip.sliced(data, m.packed), m, name == kSheet ? &sheet : nullptr))
            return fail(QStringLiteral("%1 已损坏").arg(QString::fromStdString(name)));
    }
    if (!sheet.closed())
        return fail(QStringLiteral("工作表没有写完"));
    if (sheet.rows() != rows)
        return fail(QStringLiteral("工作表有 %1 行，应有 %2 行").arg(sheet.rows()).arg(rows));
    return true;
}

bool checkWorkbookFile(const QString& path, std::size_t rows, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法读回写成的工作簿。"));
        return false;
    }
    const qint64 size = file.size();
    if (size == 0)
        return checkWorkbook({}, rows, error);
    const uchar* mapped = file.map(0, size);
    if (!mapped) {
        const QByteArray bytes = file.readAll();
        return checkWorkbook(bytes, rows, error);
    }
    return checkWorkbook(QByteArrayView(reinterpret_cast<const char*>(mapped), size), rows, error);
}

}  // namespace talvenor
