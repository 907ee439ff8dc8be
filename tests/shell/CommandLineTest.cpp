// The command line as a user types it: the arguments read into what they ask
// for, and the real program started with them (exit code, standard output and
// error), on a machine without a display where no window is wanted.
#include <gtest/gtest.h>

#include <QProcess>

#include "shell/CommandLine.h"
#include "support/HeadlessVelmora.h"
#include "support/TempDir.h"

namespace {

// Turns a UTF-8 literal into a QString, so the table rows below stay short.
QString Q(const char* text) { return QString::fromUtf8(text); }

using A = CommandLine::Action;

// One row of the parse table: the arguments as typed, the action expected, the absolute files
// expected and the error text expected.
struct ParseCase {
    const char* name;
    QStringList arguments;
    A action;
    QStringList files;  // as read, from the current directory /home/u/work
    // Left out by every row that parses cleanly, so those rows also check that the parse leaves
    // the error empty.
    const char* error = "";
};

TEST(CommandLine, ReadsFilesAndOptions) {
    const QString cwd = Q("/home/u/work");
    // All rows are read against the same directory, /home/u/work. Relative names are joined to it
    // and cleaned, so "../b.vpj" becomes /home/u/b.vpj. In the toolkit row, -platform and
    // --style=fusion are passed over but "offscreen" is read as a file, since the parser takes it
    // as a name of its own.
    const ParseCase cases[] = {
        {"nothing", {}, A::Window, {}},
        {"a project", {Q("p.vpj")}, A::Window, {Q("/home/u/work/p.vpj")}},
        {"files in order, paths cleaned",
         {Q("b.asm"), Q("../work/./a.asm"), Q("/abs/c.ASM")},
         A::Window,
         {Q("/home/u/work/b.asm"), Q("/home/u/work/a.asm"), Q("/abs/c.ASM")}},
        {"names with blanks and colons stay one file",
         {Q("my prog:1.asm")},
         A::Window,
         {Q("/home/u/work/my prog:1.asm")}},
        {"help", {Q("--help")}, A::Help, {}},
        {"short help after a file", {Q("a.asm"), Q("-h")}, A::Help, {Q("/home/u/work/a.asm")}},
        {"help wins over version", {Q("--version"), Q("--help")}, A::Help, {}},
        {"version", {Q("--version")}, A::Version, {}},
        {"unknown option", {Q("--frob"), Q("a.asm")}, A::UsageError, {}, "unknown option '--frob'"},
        {"unknown short option", {Q("-x")}, A::UsageError, {}, "unknown option '-x'"},
        {"help answers even beside an unknown option", {Q("--frob"), Q("--help")}, A::Help, {}},
        {"empty argument",
         {Q("a.asm"), Q("")},
         A::UsageError,
         {},
         "an empty argument names no file"},
        {"after --, options are files",
         {Q("--"), Q("--help"), Q("-x.asm")},
         A::Window,
         {Q("/home/u/work/--help"), Q("/home/u/work/-x.asm")}},
        {"a lone dash is a file", {Q("-")}, A::Window, {Q("/home/u/work/-")}},
        {"make builds the projects named",
         {Q("a.vpj"), Q("--make"), Q("../b.vpj")},
         A::Make,
         {Q("/home/u/work/a.vpj"), Q("/home/u/b.vpj")}},
        {"help wins over make",
         {Q("--make"), Q("a.vpj"), Q("--help")},
         A::Help,
         {Q("/home/u/work/a.vpj")}},
        {"make with no project", {Q("--make")}, A::UsageError, {}, "--make needs a project file"},
        {"make takes no toolkit option",
         {Q("--make"), Q("-platform"), Q("offscreen"), Q("a.vpj")},
         A::UsageError,
         {},
         "unknown option '-platform'"},
        {"toolkit options are left to the toolkit",
         {Q("-platform"), Q("offscreen"), Q("--style=fusion"), Q("a.asm")},
         A::Window,
         {Q("/home/u/work/offscreen"), Q("/home/u/work/a.asm")}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine got = ParseCommandLine(c.arguments, cwd);
        EXPECT_EQ(got.action, c.action);
        // The error is compared for every row, not only for usage errors, so a clean parse must
        // carry no stale text.
        EXPECT_EQ(got.error, Q(c.error));
        // The files of a usage error are left unchecked. Only the action and the message matter
        // there.
        if (c.action != A::UsageError) {
            EXPECT_EQ(got.files, c.files);
        }
    }
}

// ParseCommandLine lets a toolkit option such as -display through. RequireKnownOptions, called
// once the toolkit has taken its own, turns any such option still present into the same
// unknown-option error. A plain file list passes through it as Window.
TEST(CommandLine, AToolkitOptionLeftAfterTheToolkitStartedIsUnknown) {
    const CommandLine taken = RequireKnownOptions(ParseCommandLine({Q("a.asm")}, Q("/w")));
    EXPECT_EQ(taken.action, A::Window);
    const CommandLine left =
        RequireKnownOptions(ParseCommandLine({Q("-display"), Q("a.asm")}, Q("/w")));
    EXPECT_EQ(left.action, A::UsageError);
    EXPECT_EQ(left.error, Q("unknown option '-display'"));
}

using Outcome = HeadlessRun;

// Starts the built program with no display and returns its exit code, standard output and standard
// error.
Outcome Velmora(const QStringList& arguments) { return RunVelmoraHeadless(arguments); }

// Help and version exit with 0 and print only to standard output. A usage error exits with 2 and
// prints the reason and a pointer to --help on standard error. "-h some.asm" still answers with
// help.
TEST(CommandLineProgram, AnswersHelpVersionAndUsageErrorsWithoutADisplay) {
    struct Case {
        QStringList arguments;
        int exitCode;
        QString out;
        QString err;
    } cases[] = {
        {{Q("--help")}, 0, UsageText(), Q("")},
        {{Q("-h"), Q("some.asm")}, 0, UsageText(), Q("")},
        {{Q("--version")}, 0, Q("velmora " VELMORA_TEST_VERSION "\n"), Q("")},
        {{Q("--frob")},
         2,
         Q(""),
         Q("velmora: unknown option '--frob'\nTry 'velmora --help' for more information.\n")},
        {{Q("a.asm"), Q("")},
         2,
         Q(""),
         Q("velmora: an empty argument names no file\n"
           "Try 'velmora --help' for more information.\n")},
    };
    for (const Case& c : cases) {
        // Each case is traced by its arguments joined with blanks, so a failure names the command
        // line.
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome r = Velmora(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // The help names every option it reads.
    for (const char* option : {"--help", "--version", "--make", "--"})
        EXPECT_TRUE(UsageText().contains(Q(option))) << option;
}

}  // namespace
