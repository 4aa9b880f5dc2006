#include "ui/embedded_faces/embedded_faces.h"

#include <QFont>
#include <QFontDatabase>
#include <QResource>

#include "ui/fonts.h"

namespace talvenor {
namespace {

struct EmbeddedFace {
    QString resource;
    QString family;
    QStringList serves;  // the window's typefaces it stands in for
};

// Mirrors the stand-ins of installFontSubstitutes(): the Song cut serves
// 宋体, the Kai cut both Kai typefaces, the Hei cut the hollow face (and the
// fields, whose font names it first). Each cut carries the typefaces it
// serves as its Chinese family names (see subset_face.py), so the toolkit
// finds it under the typeface's own name.
QList<EmbeddedFace> embeddedFaces()
{
    return {
        {QStringLiteral(":/faces/song.ttf"), kEmbeddedSong, {kSongTi}},
        {QStringLiteral(":/faces/kai.ttf"), kEmbeddedKai, {kLiShu, kXingKai}},
        {QStringLiteral(":/faces/hei.ttf"), kEmbeddedHei, {kCaiYun}},
    };
}

// The cut's bytes where the program holds them: no copy on the heap, which
// would only add to the memory the window starts with.
QByteArray resourceBytes(const QString& path)
{
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return resource.uncompressedData();
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
}

}  // namespace

QStringList installEmbeddedFaces()
{
    QStringList registered;
    const QStringList installed = QFontDatabase::families();
    for (const EmbeddedFace& face : embeddedFaces()) {
        QStringList missing;
        for (const QString& typeface : face.serves) {
            if (!installed.contains(typeface, Qt::CaseInsensitive))
                missing << typeface;
        }
        if (missing.isEmpty())
            continue;
        if (QFontDatabase::addApplicationFontFromData(resourceBytes(face.resource)) < 0)
            continue;
        // Found under its own name now, the typeface needs no substitutes;
        // a substitute list would make the toolkit search the system's fonts
        // for fallbacks of each caption font at once, which costs more than
        // the rest of the window's fonts together.
        for (const QString& typeface : missing)
            QFont::removeSubstitutions(typeface);
        registered << face.family;
    }
    return registered;
}

}  // namespace talvenor
