#include "ui/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace talvenor {

bool installQtChineseTranslation()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), folder)
        || translator->load(QStringLiteral("qtbase_zh_CN"), QCoreApplication::applicationDirPath()
                                                                + QStringLiteral("/translations")))
        return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}

}  // namespace talvenor
