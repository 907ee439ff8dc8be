/*
 * Runs Win32 tools and programs under Wine for a build session. Build steps run one Wine process
 * at a time in a shared prefix, and Run, Debug and the shell open in a terminal. The constructor
 * wraps the context's System so that short paths come back as Wine paths. Prefix picks the
 * context's own prefix or the default directory, and every step and start passes it to
 * WineToolProcess. Failures go to the session's StopBuild, or to CouldNotRun when the terminal
 * start fails.
 */
#include "toolchain/hosts/WineHost.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Dialogs.h"

// The wrapped system is asked first. An empty answer, meaning no short form, stays empty rather
// than being turned into a Wine path, so callers can still tell the failure apart.
QString WineSystem::ShortPath(const QString& path) const {
    const QString local = base_.ShortPath(path);
    return local.isEmpty() ? QString() : WinePath(local);
}

WineHost::WineHost(const HostContext& context) : ToolHost(context) {
    if (context.system != nullptr) system_ = std::make_unique<WineSystem>(*context.system);
}

QString WineHost::Prefix() const {
    // An empty prefix in the context means the default directory, so a context can point Wine at a
    // prefix of its own.
    return Context().winePrefix.isEmpty() ? WinePrefixDirectory() : Context().winePrefix;
}

std::optional<QString> WineHost::MissingEmulator(const QString& toolFile) const {
    const QString& wine = Context().settings.wineProgram;
    // No message is returned when FindHostProgram finds the configured Wine program. Otherwise the
    // caller gets text naming the tool and the install commands, to stop the build with.
    if (!FindHostProgram(wine).isEmpty()) return std::nullopt;
    return ToolFileName(toolFile) + QStringLiteral(" is a Windows program and needs Wine, but \"") +
           wine +
           QStringLiteral(
               "\" was not found. Install the Debian package wine; the 32-bit "
               "tools need 32-bit Wine as well: sudo dpkg --add-architecture "
               "i386, sudo apt-get update, sudo apt-get install wine "
               "wine32:i386.");
}

bool WineHost::RunSteps(std::span<BuildStep> steps) {
    // Wine makes a missing prefix, but not the folders above it.
    const QString parent = QFileInfo(Prefix()).absolutePath();
    // mkpath also succeeds when the folder already exists, so this branch is taken only when it
    // cannot be made, and no step has run yet.
    if (!QDir().mkpath(parent)) {
        Session().StopBuild(QStringLiteral("Could not create the folder ") + parent +
                            QStringLiteral(" for Velmora's Wine prefix."));
        return false;
    }
    return RunStepsOneByOne(
        Context(), steps,
        [this](const BuildStep& step, QString& label) {
            // The label is replaced only while the prefix has yet to be made, so the progress box
            // names the setup instead of the step.
            if (WinePrefixNeedsCreating(Prefix())) label = QStringLiteral("Preparing Wine…");
            return WineToolProcess(Context().settings, step.toolFile, step.arguments, Prefix(),
                                   true);
        },
        [this](const BuildStep& step) {
            // Wine ends at once when it cannot make its prefix, and the tool never ran.
            if (MarkWinePrefixMade(Prefix())) return true;
            // A false MarkWinePrefixMade is read as the prefix never having been made. The build
            // stops here instead of treating the tool's missing output as an ordinary result.
            Session().StopBuild(QStringLiteral("Wine could not prepare its prefix ") + Prefix() +
                                QStringLiteral(", so ") + ToolFileName(step.toolFile) +
                                QStringLiteral(" did not run. Wine's own messages are on "
                                               "Velmora's standard error."));
            return false;
        });
}

void WineHost::StartProgram(const RunTarget& target) {
    // Wine is checked before any start, and its absence ends the command through StopBuild with
    // the install message. The keepDosWindowOpen setting is handed on to the terminal start.
    if (const std::optional<QString> missing = MissingEmulator(target.file)) {
        return Session().StopBuild(*missing);
    }
    if (!StartInConsole(WineToolProcess(Context().settings, target.file, {}, Prefix(), false),
                        target.file, Context().settings.keepDosWindowOpen))
        CouldNotRun();
}

void WineHost::StartDebugger(const DebugTarget& target) {
    // A debugger this host will not run is turned away with a plain message before Wine is even
    // looked for.
    if (IsWindowsDebugger(*target.debugger)) {
        return Context().dialogs->ShowMessage(WindowsDebuggerRefusal());
    }
    if (const std::optional<QString> missing = MissingEmulator(target.debuggerFile)) {
        return Session().StopBuild(*missing);
    }
    // Without a built program there is nothing to give the debugger. The program goes in as a Wine
    // path because the debugger runs inside Wine.
    if (target.programFile.isEmpty()) return CouldNotRun();
    if (!StartInConsole(WineToolProcess(Context().settings, target.debuggerFile,
                                        {WinePath(target.programFile)}, Prefix(), false),
                        target.debuggerFile, false))
        CouldNotRun();
}

void WineHost::StartShell() {
    // Wine's own command prompt, in a terminal as Run shows Win32 console programs.
    if (const std::optional<QString> missing = MissingEmulator(QStringLiteral("cmd.exe"))) {
        return Session().StopBuild(*missing);
    }
    if (!StartInConsole(
            WineToolProcess(Context().settings, QStringLiteral("cmd"), {}, Prefix(), false),
            QStringLiteral("cmd.exe"), false)) {
        // A shell that cannot start is reported in a box and leaves the build's end state alone,
        // unlike Run and Debug, which go through CouldNotRun.
        Context().dialogs->MessageBox(QStringLiteral("Could not run cmd.exe."),
                                      QStringLiteral("Error"), MsgButtons::OkCancel);
    }
}
