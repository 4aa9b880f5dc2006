#include "cli/profile_tool.h"

#include "cli/profile_tool_commands.h"

namespace talvenor {

int Tool::run(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h")))
        return writeOutput(profileToolHelp().toUtf8()) ? kToolOk : kToolFileOrAlignmentError;
    if (arguments.contains(QStringLiteral("--version")) || arguments.contains(QStringLiteral("-v")))
        return writeOutput(QByteArrayLiteral("talvenor-profile 1.0\n")) ? kToolOk : kToolFileOrAlignmentError;
    try {
        if (arguments.isEmpty())
            throw UsageError{QStringLiteral("缺少命令")};
        const QString command = arguments.first();
        arguments_ = arguments;
        if (command == QLatin1StringView("table"))
            return table();
        if (command == QLatin1StringView("curves"))
            return curves();
        if (command == QLatin1StringView("check"))
            return check();
        if (command == QLatin1StringView("earthwork"))
            return earthwork();
        if (command == QLatin1StringView("convert"))
            return convert();
        if (command == QLatin1StringView("sheet"))
            return sheet();
        if (command == QLatin1StringView("plan"))
            return plan();
        if (command == QLatin1StringView("coords"))
            return coords();
        if (command == QLatin1StringView("optimize"))
            return optimize();
        if (command == QLatin1StringView("ground"))
            return ground();
        throw UsageError{QStringLiteral("不认识的命令“%1”").arg(command)};
    } catch (const UsageError& usage) {
        problem(usage.message);
        problem(QStringLiteral("用法见 talvenor-profile --help"));
        return kToolUsageError;
    } catch (const DataError& data) {
        problems(data.lines);
        return kToolFileOrAlignmentError;
    }
}

int runProfileTool(const QStringList& arguments, QIODevice& out, QIODevice& err)
{
    return Tool(out, err).run(arguments);
}

}  // namespace talvenor
