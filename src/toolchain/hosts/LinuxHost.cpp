#include "toolchain/hosts/LinuxHost.h"

#include "platform/Dialogs.h"
#include "platform/System.h"

const System& LinuxHost::ToolSystem() const { return *Context().system; }

std::optional<QString> LinuxHost::MissingEmulator(const QString& toolFile) const {
    (void)toolFile;
    return std::nullopt;
}

bool LinuxHost::RunSteps(std::span<BuildStep> steps) {
    return RunStepsOneByOne(Context(), steps, [](const BuildStep& step, QString&) {
        ToolProcess tool;
        // A tool that was not found is started by the name the command builders
        // gave it, so its failure names the file the user should provide.
        tool.program = step.toolFile.isEmpty() ? step.toolPath : step.toolFile;
        tool.arguments = step.arguments;
        return tool;
    });
}

void LinuxHost::StartProgram(const RunTarget& target) {
    // The program as the linker named it, whatever letter case a search would find.
    if (!StartWindow(target.asLinked)) CouldNotRun();
}

void LinuxHost::StartDebugger(const DebugTarget& target) {
    if (!StartWindow(target.command)) CouldNotRun();
}

void LinuxHost::StartShell() {
    // The desktop's terminal starts the user's shell in the current directory.
    for (const QString& terminal : TerminalNames()) {
        if (StartWindow({terminal, {}, {}, {}, {}})) return;
    }
    Context().dialogs->MessageBox(
        QStringLiteral("Could not run x-terminal-emulator, xterm, gnome-terminal or konsole."),
        QStringLiteral("Error"), MsgButtons::OkCancel);
}
