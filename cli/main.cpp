// talvenor-profile: the whole-profile tables, checks and file conversion on
// the command line. The commands live in profile_tool.cpp.
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/profile_tool.h"

int main(int argc, char* argv[])
{
    // Qt's own warnings are English notes for developers (the platform's
    // notes on a missing runtime folder among them); standard error carries
    // only the tool's Chinese messages.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // The sheet command writes texts in the sheets' own face, which takes a
    // GUI application; the command line has no windows, so no display either.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && std::strcmp(argv[1], "sheet") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return talvenor::runProfileTool(app->arguments().mid(1), out, err);
}
