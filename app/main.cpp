#include <QApplication>

#include "ui/fonts.h"
#include "ui/form1.h"
#include "ui/qt_translation.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    talvenor::installFontSubstitutes();
    talvenor::installQtChineseTranslation();
    talvenor::Form1 window;
    window.show();
    return app.exec();
}
