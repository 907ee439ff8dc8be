#pragma once
// The one-line account of a build that the status bar shows until the next one.
#include <QString>
#include <QStringList>

enum class BuildEnd {
    Finished,        // every tool ran to its end
    Cancelled,       // the user stopped a tool, or cancelled a save the build needed
    ToolNotStarted,  // a tool program could not be started
    FileNotWritten,  // a response or message file could not be written
    Stopped,         // an error box said why the build could not go on
};

// Why `program` cannot be started, as far as the file system tells: "no such
// file", "it is a directory", "it is not executable", or "the system cannot run it".
QString ToolStartProblem(const QString& program);

// "Make: 2 errors, 1 warning", "Compile Unit: no messages", "Make cancelled",
// and for a tool that did not start, the program, the reason and where the
// tools folder is chosen. `command` is "Make" or "Compile Unit"; `detail` is
// the program for ToolNotStarted and the box text for FileNotWritten.
QString BuildOutcomeText(const QString& command, BuildEnd end, const QStringList& messages,
                         const QString& detail = QString());
