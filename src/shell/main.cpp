#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>

#include "platform/Workspace.h"
#include "platform/ui/BuiltInIcon.h"
#include "shell/CommandLine.h"
#include "shell/TForm1.h"
#include "toolchain/CommandLineMake.h"
#include "toolchain/ProcessGroups.h"

namespace {

// Arguments are file names: the file system's bytes, read as file names are.
QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QFile::decodeName(argv[i]);
    return arguments;
}

int Print(std::FILE* to, const QString& text, int exitCode) {
    std::fputs(text.toLocal8Bit().constData(), to);
    return exitCode;
}

// The answers that need no window, and so no display; nullopt when the
// window is wanted.
std::optional<int> AnswerWithoutWindow(const CommandLine& c) {
    switch (c.action) {
        case CommandLine::Action::Help:
            return Print(stdout, UsageText(), 0);
        case CommandLine::Action::Version:
            return Print(stdout, VersionText(), 0);
        case CommandLine::Action::UsageError:
            return Print(stderr, UsageErrorText(c.error), kExitUsageError);
        case CommandLine::Action::Window:
        case CommandLine::Action::Make:
            break;
    }
    return std::nullopt;
}

// Builds the projects with no window: the core application needs no display.
int MakeWithoutWindow(int argc, char** argv, const QStringList& projects) {
    const QString startDirectory = QDir::currentPath();
    QCoreApplication app(argc, argv);
    // A tool must not outlive a build ended by a signal.
    ProcessGroups::InstallTerminationHandlers();
    CommandLineMakeSetup setup;
    // The settings and Lib the window would use: the workspace's.
    setup.executableDirectory = ThisProgramsWorkspace().directory;
    setup.startDirectory = startDirectory;
    return MakeProjects(projects, setup, stdout, stderr);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine first = ParseCommandLine(Arguments(argc, argv), QDir::currentPath());
    if (const std::optional<int> code = AnswerWithoutWindow(first)) return *code;
    if (first.action == CommandLine::Action::Make)
        return MakeWithoutWindow(argc, argv, first.files);

    QApplication app(argc, argv);
    // The toolkit has taken its own options out of argv by now.
    const CommandLine commandLine = RequireKnownOptions(
        ParseCommandLine(QApplication::arguments().mid(1), QDir::currentPath()));
    if (const std::optional<int> code = AnswerWithoutWindow(commandLine)) return *code;
    ConfigureApplication();
    // The installed desktop entry; a portable folder has none. The window icon
    // is the program's own, so a portable folder shows it too.
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(BuiltInIcon(QStringLiteral("velmora")));
    // A tool must not outlive a Velmora ended by a signal.
    ProcessGroups::InstallTerminationHandlers();
    return RunVelmora(app, commandLine.files);
}
