#include "files/sheet_face/sheet_face.h"

#include <QFontDatabase>
#include <QResource>

namespace talvenor {

QString sheetFaceFamily()
{
    // Registered once, when a sheet is first drawn, not when the program starts.
    static const QString family = [] {
        const QResource resource(QStringLiteral(":/sheet/fang.otf"));
        if (!resource.isValid())
            return QString();
        const int id = QFontDatabase::addApplicationFontFromData(resource.uncompressedData());
        return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return family;
}

}  // namespace talvenor
