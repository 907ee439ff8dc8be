/*
 * Holds what every host shares: window starts through the context's callback, console starts in
 * the first terminal found, the step-by-step build loop with its tool time-out, detached starts,
 * and the names shown to users. RunStepsOneByOne handles each step in turn: it writes the response
 * files, lets the host build the process, runs it through the session with a watch, turns the
 * outcome into one session call, and keeps the printed output before the next step.
 */
#include "toolchain/hosts/ToolHost.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/Dialogs.h"
#include "platform/System.h"
#include "store/RecordFile.h"

// Every window a host opens goes through the context's startProgram callback.
bool ToolHost::StartWindow(const ToolProcess& tool) const { return context_.startProgram(tool); }

bool ToolHost::StartInConsole(const ToolProcess& tool, const QString& shownProgram,
                              bool keepOpen) const {
    // Only the first terminal name found on the PATH is tried; if that terminal fails to start,
    // the result is false and no other name is tried.
    for (const QString& name : TerminalNames()) {
        const QString terminal = QStandardPaths::findExecutable(name);
        if (terminal.isEmpty()) continue;
        return StartWindow(InTerminal(terminal, tool, keepOpen));
    }
    // True here because the user has already been told there is no terminal.
    context_.dialogs->ShowMessage(NoTerminalText(ToolFileName(shownProgram)));
    return true;
}

void ToolHost::CouldNotRun() const {
    context_.dialogs->ShowMessage(QStringLiteral("Could not run executable."));
}

bool RunStepsOneByOne(const HostContext& context, std::span<BuildStep> steps,
                      const std::function<ToolProcess(const BuildStep&, QString& label)>& process,
                      const std::function<bool(const BuildStep&)>& finished) {
    HostSession& session = *context.session;
    for (BuildStep& step : steps) {
        FileWriteError writeError;
        // Response files are written before the step's process is made; a failed write stops the
        // build before anything runs.
        if (!WriteResponseFiles(step.responses, &writeError)) {
            session.FileNotWritten(writeError);
            return false;
        }
        QString label = step.label;
        const ToolProcess tool = process(step, label);
        const QString& output = context.messageFile;
        // A tool still running after the time-out is stopped, whichever host runs it.
        const int timeoutSeconds = label == step.label ? context.settings.toolTimeoutSeconds : 0;
        bool timedOut = false;
        QElapsedTimer clock;
        clock.start();
        RunWatch watch;
        if (timeoutSeconds > 0) {
            watch.pollMs = 100;
            watch.poll = [&](RunControl& control) {
                if (timedOut || clock.elapsed() <= qint64(timeoutSeconds) * 1000) return;
                timedOut = true;
                control.Cancel();
            };
        }
        const RunOutcome outcome = session.RunTool(tool, output, label, watch);
        // A cancel caused by the watch is reported as a time-out naming the tool; a cancel by the
        // user falls to the Cancelled case below.
        if (outcome == RunOutcome::Cancelled && timedOut) {
            QByteArray printed;
            ReadWholeFile(output, printed);
            session.AddToolOutput(step.rule, printed);
            session.StopBuild(
                ToolFileName(step.toolFile.isEmpty() ? step.toolPath : step.toolFile) +
                QStringLiteral(" did not end within %1 seconds and was stopped. A "
                               "tool that waits for input cannot get any during a "
                               "build.")
                    .arg(timeoutSeconds));
            return false;
        }
        // finished is asked only about a run that Finished, and before its output is kept, so a
        // refused step adds no lines.
        if (outcome == RunOutcome::Finished && finished && !finished(step)) return false;
        switch (outcome) {
            case RunOutcome::OutputNotCreated:
                session.FileNotWritten({output, session.RunOutputError()});
                return false;
            case RunOutcome::NotStarted:
                session.ToolNotStarted(tool.program, step.notStartedText);
                return false;
            case RunOutcome::Cancelled: {
                // What the tool printed before it was stopped is still worth seeing.
                QByteArray printed;
                ReadWholeFile(output, printed);
                session.AddToolOutput(step.rule, printed);
                session.BuildCancelled();
                return false;
            }
            case RunOutcome::Finished:
                break;
        }
        // Only a Finished run reaches this point.
        QByteArray printed;
        ReadWholeFile(output, printed);
        session.AddToolOutput(step.rule, printed);
    }
    return true;
}

// With no environment changes and no folder, the start goes through System::StartDetached;
// otherwise QProcess starts it with the tool's environment and its working directory when one is
// set.
bool StartDetachedProcess(System& system, const ToolProcess& tool) {
    if (tool.environment.isEmpty() && tool.removedEnvironment.isEmpty() &&
        tool.workingDirectory.isEmpty()) {
        return system.StartDetached(tool.program, tool.arguments);
    }
    QProcess process;
    process.setProgram(tool.program);
    process.setArguments(tool.arguments);
    process.setProcessEnvironment(ToolEnvironment(tool));
    if (!tool.workingDirectory.isEmpty()) process.setWorkingDirectory(tool.workingDirectory);
    return process.startDetached();
}

// "/tools/tasm.exe" gives "TASM.EXE".
QString ToolFileName(const QString& toolFile) { return QFileInfo(toolFile).fileName().toUpper(); }

// An exact, case-sensitive comparison, so only the lowercase name matches.
bool IsWindowsDebugger(const DebuggerChoice& debugger) {
    return debugger.fileName == QLatin1String("tdw.exe");
}

QString WindowsDebuggerRefusal() {
    return QStringLiteral(
        "TD for Windows (TDW.EXE) is a 16-bit Windows program: DOSBox runs "
        "only DOS programs, and Wine runs 16-bit Windows programs only in its "
        "32-bit form, so Velmora does not start it. Choose TD 16-bit "
        "(td.exe) for DOS programs or TD 32-bit (td32.exe) for Win32 "
        "programs in Program > Settings.");
}
