#include "ui/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace talvenor {

void installFontSubstitutes()
{
    const QStringList song{"AR PL UMing CN", "AR PL SungtiL GB", "Noto Serif CJK SC",
                           "Source Han Serif SC"};
    const QStringList kai{"AR PL UKai CN", "AR PL KaitiM GB", "LXGW WenKai", "Noto Serif CJK SC"};
    // The hollow decorative face is drawn as outlined text over a bold sans.
    const QStringList hei{"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC",
                          "Droid Sans Fallback"};
    QFont::insertSubstitutions(kSongTi, song);
    QFont::insertSubstitutions(kLiShu, kai);
    QFont::insertSubstitutions(kXingKai, kai);
    QFont::insertSubstitutions(kCaiYun, hei);
}

QFont typeface(const QString& family, qreal pointSize, bool bold)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont fieldFont(qreal pointSize)
{
    QFont font = QGuiApplication::font();
#ifndef Q_OS_WIN
    font.setFamilies({kEmbeddedHei, QStringLiteral("WenQuanYi Micro Hei"), font.family()});
#endif
    font.setPointSizeF(pointSize);
    return font;
}

bool isInstalled(const QString& family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

}  // namespace talvenor
