// talvenor-profile: the whole-profile tables, checks and file conversion on
// the command line. The commands live in profile_tool.cpp.
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include "cli/profile_tool.h"

int main(int argc, char* argv[])
{
    // Qt's own warnings are English notes for developers; standard error
    // carries only the tool's Chinese messages.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication app(argc, argv);
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return talvenor::runProfileTool(app.arguments().mid(1), out, err);
}
