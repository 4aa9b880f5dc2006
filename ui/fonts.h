#pragma once

#include <QFont>
#include <QString>

namespace talvenor {

// The window's Chinese typefaces, by their own names.
inline const QString kSongTi = QStringLiteral("宋体");
inline const QString kLiShu = QStringLiteral("隶书");
inline const QString kCaiYun = QStringLiteral("华文彩云");
inline const QString kXingKai = QStringLiteral("华文行楷");

// The build's own cuts of the stand-in faces (see installEmbeddedFaces()),
// named apart so that they stand in for nothing but the window's typefaces.
inline const QString kEmbeddedSong = QStringLiteral("Talvenor Song");
inline const QString kEmbeddedKai = QStringLiteral("Talvenor Kai");
inline const QString kEmbeddedHei = QStringLiteral("Talvenor Hei");

// Lets free CJK faces stand in where a typeface is not installed. Qt only
// consults substitutes for a missing family, so a machine that has the real
// faces keeps them.
void installFontSubstitutes();

QFont typeface(const QString& family, qreal pointSize, bool bold = false);

// The fields' font: the user-interface face of a Chinese desktop. Windows
// gives one (a Hei face on a Chinese system); elsewhere the Hei stand-in
// leads (its embedded cut first, where registered), whose figures are narrow
// enough for a four-digit elevation to show whole in a result field.
QFont fieldFont(qreal pointSize);

// Whether a family itself is installed (not one of its substitutes).
bool isInstalled(const QString& family);

}  // namespace talvenor
