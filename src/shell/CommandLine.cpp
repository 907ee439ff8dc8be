/*
 * Turns the program's arguments into a CommandLine and supplies the texts printed for help,
 * version and usage errors. ParseCommandLine puts each argument into one of four groups: Velmora's
 * own options, the window toolkit's options, unknown arguments, or files made absolute. After the
 * loop it picks the action: Help outranks Version, and --make turns toolkit options into unknown
 * ones. RequireKnownOptions is a second pass, meant to run after the toolkit has taken its own
 * options out of the arguments; any toolkit option still left is a usage error.
 */
#include "shell/CommandLine.h"

#include <QDir>

#ifndef VELMORA_VERSION
#error "VELMORA_VERSION comes from the build"
#endif

namespace {

// A lone "-" is not an option, so it falls through to the file branch and becomes a path named "-"
// in the current directory.
bool IsOption(const QString& argument) {
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

// The options the toolkit's application object reads (with one dash or two).
bool IsToolkitOption(const QString& argument) {
    static const QStringList names = {QStringLiteral("platform"),
                                      QStringLiteral("platformpluginpath"),
                                      QStringLiteral("platformtheme"),
                                      QStringLiteral("plugin"),
                                      QStringLiteral("qwindowgeometry"),
                                      QStringLiteral("qwindowicon"),
                                      QStringLiteral("qwindowtitle"),
                                      QStringLiteral("style"),
                                      QStringLiteral("stylesheet"),
                                      QStringLiteral("session"),
                                      QStringLiteral("display"),
                                      QStringLiteral("geometry"),
                                      QStringLiteral("qmljsdebugger"),
                                      QStringLiteral("reverse"),
                                      QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"),
                                      QStringLiteral("dograb"),
                                      QStringLiteral("sync"),
                                      QStringLiteral("name"),
                                      QStringLiteral("title"),
                                      QStringLiteral("visual")};
    // Drops one or two leading dashes: "-style" and "--style" both become "style", while
    // "---style" keeps "-style" and is not found.
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    // Keeps the part before the first '=', so "--style=fusion" is checked as "style"; a name
    // without '=' is unchanged.
    name = name.section(QLatin1Char('='), 0, 0);
    return names.contains(name);
}

// Starts from a fresh CommandLine, so any files or toolkit options gathered so far are dropped
// from the result.
CommandLine UsageError(const QString& error) {
    CommandLine c;
    c.action = CommandLine::Action::UsageError;
    c.error = error;
    return c;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentDirectory) {
    CommandLine c;
    const QDir base(currentDirectory);
    bool optionsEnded = false;
    QStringList unknown;
    bool make = false;
    for (const QString& argument : arguments) {
        // Only the first "--" ends the options; a second one reaches the file branch and is taken
        // as a file name.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && IsOption(argument)) {
            if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                // Help answers whatever else was asked, as the user is looking for how to ask.
                c.action = CommandLine::Action::Help;
            } else if (argument == QLatin1String("--version")) {
                // Version never replaces Help, so "--help --version" and "--version --help" both
                // print the help.
                if (c.action != CommandLine::Action::Help) c.action = CommandLine::Action::Version;
            } else if (argument == QLatin1String("--make")) {
                // Only noted here; what --make means is decided after every argument has been
                // read.
                make = true;
            } else if (IsToolkitOption(argument)) {
                c.toolkitOptions << argument;
            } else {
                unknown << argument;
            }
        } else if (argument.isEmpty()) {
            // An empty argument names no file; a file manager passes none, a
            // script with an unset variable does.
            unknown << argument;
        } else {
            // A relative name resolves against currentDirectory and cleanPath folds "." and ".."
            // away: from "/work/src", "../a.asm" becomes "/work/a.asm".
            c.files << QDir::cleanPath(base.absoluteFilePath(argument));
        }
    }
    // Help and Version return before unknown arguments are checked, so "--help --bogus" prints the
    // help, not an error.
    if (c.action != CommandLine::Action::Window) return c;
    if (make) {
        // A build without a window has no toolkit to take the toolkit's options.
        unknown << c.toolkitOptions;
        c.toolkitOptions.clear();
        // With no files and nothing unknown, --make has nothing to build; if there are unknown
        // arguments, the error below reports them instead.
        if (unknown.isEmpty() && c.files.isEmpty())
            return UsageError(QStringLiteral("--make needs a project file"));
        // Make is chosen only when every argument was understood; otherwise the action stays
        // Window and the unknown-option error below is returned.
        if (unknown.isEmpty()) c.action = CommandLine::Action::Make;
    }
    if (unknown.isEmpty()) return c;
    // Only the first unknown argument is named; an empty one gets its own message, since quoting
    // it would show ''.
    return UsageError(unknown.first().isEmpty()
                          ? QStringLiteral("an empty argument names no file")
                          : QStringLiteral("unknown option '%1'").arg(unknown.first()));
}

// Only a Window run is checked; Help, Version, Make and UsageError results pass through unchanged.
CommandLine RequireKnownOptions(CommandLine c) {
    if (c.action != CommandLine::Action::Window || c.toolkitOptions.isEmpty()) return c;
    return UsageError(QStringLiteral("unknown option '%1'").arg(c.toolkitOptions.first()));
}

QString UsageText() {
    return QStringLiteral(
        "Usage: velmora [FILE...]\n"
        "       velmora --make PROJECT.vpj...\n"
        "       velmora --help | --version\n"
        "\n"
        "Velmora is an IDE for 16- and 32-bit x86 assembly programs built with the\n"
        "Turbo Assembler tools.\n"
        "\n"
        "  PROJECT.vpj    open the project\n"
        "  FILE.asm...    open the files as the units of a new project; its first\n"
        "                 save offers FILE.vpj beside the first of them\n"
        "  --make         build each project as Make does, with no window: print the\n"
        "                 tools' messages, each as path:line: error: text, and how\n"
        "                 the build went; exit 0 when every build is clean, 1 when\n"
        "                 one has an error or a tool failed, 2 for a file error\n"
        "  -h, --help     print this help and exit\n"
        "  --version      print the version and exit\n"
        "  --             take every later argument as a file name\n");
}

// VELMORA_VERSION must expand to a string literal, because it is joined to the neighbouring
// literals at compile time; the #error above stops a build where it is not defined.
QString VersionText() { return QStringLiteral("velmora " VELMORA_VERSION "\n"); }

QString UsageErrorText(const QString& error) {
    // For "unknown option '-x'" this prints "velmora: unknown option '-x'" and then the hint line.
    return QStringLiteral("velmora: %1\nTry 'velmora --help' for more information.\n").arg(error);
}
