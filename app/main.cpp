#include <QApplication>

#include "ui/embedded_faces/embedded_faces.h"
#include "ui/file_argument.h"
#include "ui/file_commands.h"
#include "ui/font_configuration.h"
#include "ui/fonts.h"
#include "ui/form1.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_translation.h"

int main(int argc, char* argv[])
{
    talvenor::FontConfigurationLoader fontConfiguration;
    QApplication app(argc, argv);
    fontConfiguration.wait();
    talvenor::installFontSubstitutes();
    talvenor::installEmbeddedFaces();
    talvenor::installQtChineseTranslation();
    // A file named on the command line opens as the window's Open would open it.
    const QString fileArgument = app.arguments().value(1);
    talvenor::PresetFileDialog dialog(fileArgument);
    talvenor::Form1 window(&dialog);
    talvenor::QtDialogs platformDialog(&window, talvenor::FileCommands::kTitle);
    dialog.setFallback(&platformDialog);
    window.show();
    talvenor::openFileArgument(window, dialog, fileArgument);
    return app.exec();
}
