/*
 * Turns the way a build ended into its status line. A finished build gives its message counts, and
 * a tool that could not start gets the file system's reason for its program. The other ends give
 * the command followed by "cancelled" or "stopped" and the detail text.
 */
#include "toolchain/BuildOutcome.h"

#include <QFileInfo>

#include "toolchain/MessageRules.h"

QString ToolStartProblem(const QString& program) {
    const QFileInfo info(program);
    // This test comes first, so an empty program name reads as "no such file" and never reaches
    // the directory or permission tests.
    if (program.isEmpty() || !info.exists()) return QStringLiteral("no such file");
    if (info.isDir()) return QStringLiteral("it is a directory");
    if (!info.isExecutable()) return QStringLiteral("it is not executable");
    return QStringLiteral("the system cannot run it");
}

QString BuildOutcomeText(const QString& command, BuildEnd end, const QStringList& messages,
                         const QString& detail) {
    switch (end) {
        case BuildEnd::Finished:
            return command + QStringLiteral(": ") + DescribeMessageCounts(CountMessages(messages));
        case BuildEnd::Cancelled:
            return command + QStringLiteral(" cancelled");
        case BuildEnd::ToolNotStarted:
            return command + QStringLiteral(" stopped: could not run ") + detail +
                   QStringLiteral(" (") + ToolStartProblem(detail) +
                   QStringLiteral("). Program > Settings chooses the tools folder.");
        case BuildEnd::FileNotWritten:
        case BuildEnd::Stopped:
            return command + QStringLiteral(" stopped: ") + detail;
    }
    return QString();
}
