#include "ui/embedded_faces/embedded_faces.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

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
// fields, whose font names it first).
QList<EmbeddedFace> embeddedFaces()
{
    return {
        {QStringLiteral(":/faces/song.ttf"), kEmbeddedSong, {kSongTi}},
        {QStringLiteral(":/faces/kai.ttf"), kEmbeddedKai, {kLiShu, kXingKai}},
        {QStringLiteral(":/faces/hei.ttf"), kEmbeddedHei, {kCaiYun}},
    };
}

void leadSubstitutes(const QString& typeface, const QString& family)
{
    QStringList substitutes = QFont::substitutes(typeface);
    substitutes.removeAll(family);
    substitutes.prepend(family);
    QFont::removeSubstitutions(typeface);
    QFont::insertSubstitutions(typeface, substitutes);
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
        QFile data(face.resource);
        if (missing.isEmpty() || !data.open(QIODevice::ReadOnly))
            continue;
        if (QFontDatabase::addApplicationFontFromData(data.readAll()) < 0)
            continue;
        for (const QString& typeface : missing)
            leadSubstitutes(typeface, face.family);
        registered << face.family;
    }
    return registered;
}

}  // namespace talvenor
