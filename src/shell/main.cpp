#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>

#include "platform/ui/BuiltInIcon.h"
#include "shell/CommandLine.h"
#include "shell/TForm1.h"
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
            break;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> code =
            AnswerWithoutWindow(ParseCommandLine(Arguments(argc, argv), QDir::currentPath())))
        return *code;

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
