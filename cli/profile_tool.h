#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace talvenor {

// Exit statuses of talvenor-profile.
enum ProfileToolStatus {
    kToolOk = 0,
    kToolFileOrAlignmentError = 1,  // a file cannot be read or written, or the alignment is invalid
    kToolUsageError = 2,
    kToolLimitBroken = 3,  // check: a finding needs the designer's attention (needsAttention)
};

// Runs talvenor-profile on its arguments (without the program name): tables
// and reports go to `out`, problems to `err`, both UTF-8. Gives the exit status.
int runProfileTool(const QStringList& arguments, QIODevice& out, QIODevice& err);

// The --help text: commands, options, formats and exit statuses.
QString profileToolHelp();

}  // namespace talvenor
