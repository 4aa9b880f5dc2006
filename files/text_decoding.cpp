#include "files/text_decoding.h"

#include <QStringDecoder>

namespace talvenor {
namespace {

bool startsWith(QByteArrayView bytes, QByteArrayView prefix)
{
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

// Decodes with a stateless decoder: every malformed sequence is an error.
std::optional<QString> decodeStrictly(QStringDecoder::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The length of an incomplete UTF-8 sequence at the very end, as left when a
// file's head is cut at a byte bound; 0 when the bytes end on a whole one.
qsizetype incompleteUtf8Tail(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back for the lead
        const qsizetype needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? back : 0;
    }
    return 0;
}

QString decodeUtf16(QStringDecoder::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

QString decodeLegacyChinese(QByteArrayView bytes)
{
    QStringDecoder gb18030("GB18030", QStringDecoder::Flag::Stateless);
    if (gb18030.isValid())
        return gb18030.decode(bytes);
    return QString::fromLocal8Bit(bytes);
}

}  // namespace

std::optional<QString> decodeText(QByteArrayView bytes)
{
    if (startsWith(bytes, "\xFF\xFE"))
        return decodeUtf16(QStringDecoder::Utf16LE, bytes.sliced(2));
    if (startsWith(bytes, "\xFE\xFF"))
        return decodeUtf16(QStringDecoder::Utf16BE, bytes.sliced(2));
    if (bytes.contains('\0'))
        return std::nullopt;
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless).decode(bytes.sliced(3));

    // A sequence cut at the end of a file's head is no reason to take the
    // whole text for GB18030.
    const qsizetype cut = incompleteUtf8Tail(bytes);
    if (auto text = decodeStrictly(QStringDecoder::Utf8, bytes.chopped(cut))) {
        if (cut > 0)
            text->append(QChar::ReplacementCharacter);
        return text;
    }
    return decodeLegacyChinese(bytes);
}

}  // namespace talvenor
