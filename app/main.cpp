#include <QApplication>

#include <cstdio>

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
    // --help and --version answer on the terminal before any window, so
    // that they need no display.
    QStringList early;
    for (int k = 1; k < argc; ++k)
        early << QString::fromLocal8Bit(argv[k]);
    const talvenor::ProgramArguments asked = talvenor::parseProgramArguments(early);
    if (asked.help || asked.version) {
        const QByteArray text = asked.help ? talvenor::programHelpText().toUtf8() : talvenor::kProgramVersionText;
        return std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout) == std::size_t(text.size()) ? 0 : 1;
    }

    talvenor::FontConfigurationLoader fontConfiguration;
    QApplication app(argc, argv);
    // What is left once the toolkit has taken its own options (-platform ...).
    const talvenor::ProgramArguments arguments = talvenor::parseProgramArguments(app.arguments().mid(1));
    if (!arguments.problem.isEmpty()) {
        const QByteArray text = (arguments.problem + QLatin1Char('\n')).toUtf8();
        std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
        return 2;
    }
    fontConfiguration.wait();
    talvenor::installFontSubstitutes();
    talvenor::installEmbeddedFaces();
    talvenor::installQtChineseTranslation();
    // A file named on the command line opens as the window's Open would open it.
    talvenor::PresetFileDialog dialog(arguments.file);
    talvenor::Form1 window(&dialog);
    talvenor::QtDialogs platformDialog(&window, talvenor::FileCommands::kTitle);
    dialog.setFallback(&platformDialog);
    talvenor::startWindows(window, dialog, arguments);
    return app.exec();
}
