#pragma once
// What the arguments Velmora was started with ask for. Reading them needs no
// display, so --help and --version answer on a machine without one.
#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action {
        Window,      // open the window, with `files` in it
        Help,        // print UsageText() and end
        Version,     // print VersionText() and end
        UsageError,  // print `error` and a hint, end with exit code 2
        Make,        // build each of `files` as a project, with no window
    };
    Action action = Action::Window;
    // The files named, made absolute against the current directory, in order.
    QStringList files;
    // Options of the window toolkit (-platform, -style, ...), which it takes
    // out of the arguments once it starts; one still here after that is unknown.
    QStringList toolkitOptions;
    QString error;
};

// Reads the arguments after the program's name. `--` ends the options: every
// later argument is a file, even one that starts with '-'. An option neither
// Velmora's nor the toolkit's is a usage error at once, with no display needed.
CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentDirectory);
// Read once the toolkit has taken its options out: one still left is a usage error.
CommandLine RequireKnownOptions(CommandLine commandLine);

QString UsageText();
QString VersionText();
// The lines printed to standard error for a usage error.
QString UsageErrorText(const QString& error);
// Exit codes of a run that ends without the window.
constexpr int kExitUsageError = 2;
