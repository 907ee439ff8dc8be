// velmora --make as a user types it: the real program builds projects with the
// fake tools and no display, and says on standard output what the tools said,
// where, and how each build went.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "project/ProjectFile.h"
#include "store/CheckList.h"
#include "support/FakeToolchain.h"
#include "support/HeadlessVelmora.h"
#include "support/TempDir.h"
#include "toolchain/CommandLineMake.h"
#include "units/UnitDocument.h"

namespace {

// UTF-8 is used here, unlike the Latin-1 helper in the window tests.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Standard output's lines, one a line in a failure's report.
struct Lines : QStringList {
    using QStringList::QStringList;
    // The conversion from QStringList lets a split result be stored as Lines; PrintTo then prints
    // a failing comparison one output line per row instead of as a single list.
    Lines(const QStringList& lines) : QStringList(lines) {}
    friend void PrintTo(const Lines& lines, std::ostream* os) {
        *os << "\n" << lines.join(QLatin1Char('\n')).toStdString();
    }
};

struct Outcome {
    // The starting value of -1 is not one of the exit codes the tests expect (0, 1 or 2).
    int exitCode = -1;
    Lines out;
    QString err;
};

// The built program started from `directory` with no display of any kind.
Outcome Velmora(const QStringList& arguments, const QString& directory) {
    const HeadlessRun run = RunVelmoraHeadless(arguments, directory);
    Outcome r;
    r.exitCode = run.exitCode;
    r.err = run.err;
    // Output that ends in a newline splits into a final empty entry, which is dropped: "a\n" gives
    // one line, and empty output gives an empty list, which matches the {} in the cases.
    r.out = run.out.split(QLatin1Char('\n'));
    if (!r.out.isEmpty() && r.out.last().isEmpty()) r.out.removeLast();
    return r;
}

class CommandLineMake : public testing::Test {
protected:
    // The fake tools go into the tools folder, which the tests then use as the working directory;
    // the ASSERT stops the test if they cannot be installed.
    void SetUp() override { ASSERT_TRUE(InstallFakeTools(tools)); }
    void TearDown() override {
        // Any process still running after a test fails that test, even when its checks passed.
        EXPECT_EQ(KillChildProcesses(), 0) << "a child process was left running";
    }

    // A project file in `folder` whose units are the given sources.
    QString Project(const QString& folder, const char* name,
                    const std::vector<std::pair<const char*, QByteArray>>& sources) {
        const QString dirPath = dir.MakeDir(folder);
        // The documents vector owns the units while the units list holds only pointers to them, so
        // both must stay alive until ProjectFileBytes has run.
        std::vector<std::unique_ptr<UnitDocument>> documents;
        QList<const UnitDocument*> units;
        for (const auto& [file, text] : sources) {
            auto unit = std::make_unique<UnitDocument>();
            unit->FileName = dir.Write(folder + Q(file), text);
            unit->HasFile = true;
            units << unit.get();
            documents.push_back(std::move(unit));
        }
        CheckList libDir, curProject, resources;
        // Empty check lists and default options leave the units as the only content that varies
        // between projects.
        return dir.Write(folder + Q(name), ProjectFileBytes(units, dirPath, TProjectOptions(),
                                                            {libDir, curProject, resources}));
    }

    TempDir dir;
    // This member is declared after dir, so dir exists when this initializer calls MakeDir.
    QString tools = dir.MakeDir(Q("tools/"));
};

TEST_F(CommandLineMake, BuildsEachProjectAndSaysWhereEachMessageIs) {
    const QString clean = Project(Q("clean/"), "hello.vpj", {{"hello.asm", "  nop\r\n"}});
    const QString faulty =
        Project(Q("faulty/"), "broken.vpj",
                {{"main.asm", "  nop\r\n  jmp FOO ;!error Undefined symbol: FOO\r\n"},
                 {"io.asm", "  nop ;!warning Careful\r\n"}});
    const QString main = dir.path() + Q("faulty/main.asm");
    const QString io = dir.path() + Q("faulty/io.asm");

    // The program is started in the tools folder; the missing-tools test shows that an empty
    // working folder means the assembler cannot run.
    const Outcome alone = Velmora({Q("--make"), clean}, tools);
    EXPECT_EQ(alone.exitCode, 0) << alone.err.toStdString();
    EXPECT_EQ(alone.out, Lines{clean + Q(": Make: no messages")});
    EXPECT_TRUE(QFileInfo::exists(dir.path() + Q("clean/hello.obj")));

    // The markers in main.asm's second line and io.asm's first line produce (2) and (1); any error
    // makes the exit code 1; and the projects report in the order given, each closing with its own
    // summary line.
    const Outcome both = Velmora({Q("--make"), faulty, clean}, tools);
    EXPECT_EQ(both.exitCode, 1) << both.err.toStdString();
    EXPECT_EQ(both.out, (Lines{
                            Q("**Error** ") + main + Q("(2) Undefined symbol: FOO"),
                            Q("*Warning* ") + io + Q("(1) Careful"),
                            // The link goes on as the window's does, and names no position.
                            Q("Fatal: Unable to open file 'main.obj'"),
                            main + Q(":2: error: Undefined symbol: FOO"),
                            io + Q(":1: warning: Careful"),
                            faulty + Q(": error: Unable to open file 'main.obj'"),
                            faulty + Q(": Make: 2 errors, 1 warning"),
                            clean + Q(": Make: no messages"),
                        }));
}

TEST_F(CommandLineMake, EachBuildWritesItsFilesInAFolderOfItsOwn) {
    const QString a = Project(Q("a/"), "a.vpj", {{"a.asm", "  nop\r\n"}});
    const QString b = Project(Q("b/"), "b.vpj", {{"b.asm", "  nop\r\n"}});
    const Outcome r = Velmora({Q("--make"), a, b}, tools);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Every response file the tools read, by the folder it was in.
    QStringList folders;
    // Each line in the log that starts with "-- " names a response file a tool read; the capture
    // is the folder it was in.
    const QRegularExpression read(Q("^-- (.*)/[^/]*$"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& m : read.globalMatch(FakeToolLog(tools)))
        folders << m.captured(1);
    ASSERT_EQ(folders.size(), 4);  // two assemblies and two links
    // Folders 0 and 1 belong to one project's assembly and link, and folders 2 and 3 to the
    // other's, so the check expects two distinct folders, each used twice.
    EXPECT_EQ(folders[0], folders[1]);
    EXPECT_EQ(folders[2], folders[3]);
    EXPECT_NE(folders[0], folders[2]);
    for (const QString& folder : folders) {
        // A folder must be outside the build tree and must be gone after the run.
        EXPECT_FALSE(folder.startsWith(Q(VELMORA_BINARY_DIR))) << folder.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder)) << "left behind: " << folder.toStdString();
    }
}

TEST_F(CommandLineMake, AFileThatIsNoProjectIsAFileError) {
    const QString clean = Project(Q("clean/"), "hello.vpj", {{"hello.asm", "  nop\r\n"}});
    const QString missing = dir.path() + Q("none.vpj");
    const QString notProject = dir.Write(Q("text.vpj"), "hello\n");
    struct Case {
        QStringList arguments;
        int exitCode;
        Lines out;
        const char* err;  // a part of standard error
    } cases[] = {
        {{Q("--make"), missing},
         2,
         {missing + Q(": Make stopped: the project could not be read")},
         "cannot read"},
        {{Q("--make"), notProject},
         2,
         {notProject + Q(": Make stopped: the project could not be read")},
         "is not a valid project file."},
        // The other projects are still built, and the worst outcome is the exit code.
        {{Q("--make"), missing, clean},
         2,
         {missing + Q(": Make stopped: the project could not be read"),
          clean + Q(": Make: no messages")},
         "no such file"},
        {{Q("--make")}, 2, {}, "--make needs a project file"},
        {{Q("--make"), Q("-platform"), Q("offscreen"), clean}, 2, {}, "unknown option"},
    };
    // Every case expects exit code 2, even when a later project builds cleanly, and only part of
    // standard error is matched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome r = Velmora(c.arguments, tools);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.out);
        EXPECT_TRUE(r.err.contains(Q(c.err))) << r.err.toStdString();
    }
}

TEST_F(CommandLineMake, AToolThatCannotStartFailsTheBuild) {
    const QString clean = Project(Q("clean/"), "hello.vpj", {{"hello.asm", "  nop\r\n"}});
    const QString empty = dir.MakeDir(Q("notools/"));
    const Outcome r = Velmora({Q("--make"), clean}, empty);
    // A tool that cannot start gives exit code 1, a build failure, not the code 2 given to
    // unreadable projects, and the reported line names the folder that was searched.
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.out.size(), 1);
    EXPECT_TRUE(r.out[0].startsWith(clean + Q(": Make stopped: could not run ") + empty))
        << r.out[0].toStdString();
    EXPECT_TRUE(r.err.contains(Q("Could not run assembler executable."))) << r.err.toStdString();
}

TEST(EditorMessageLine, NamesTheRealFileOfEachMessage) {
    const QStringList units{Q("/home/u/p/Long Name.asm"), Q("/home/u/p/io.asm")};
    // The short alias is mapped to the long unit name, so a tool message naming LONGNA~1.ASM still
    // leads to Long Name.asm.
    const std::map<QString, QString> aliases{{Q("LONGNA~1.ASM"), units[0]}};
    const QString project = Q("/home/u/p/p.vpj");
    const struct {
        const char* kept;
        QString want;
    } cases[] = {
        {"**Error** C:\\LONGNA~1.ASM(12) Undefined symbol: FOO",
         units[0] + Q(":12: error: Undefined symbol: FOO")},
        {"*Warning* IO.ASM(3) Careful", units[1] + Q(":3: warning: Careful")},
        {"**Fatal** /home/u/p/io.asm(7) Out of memory", units[1] + Q(":7: error: Out of memory")},
        // A name that is no unit's stays as the tool printed it.
        {"*Warning* other.inc(4) Here", Q("other.inc:4: warning: Here")},
        // The linker names no position: the project is named.
        {"Error: Undefined symbol FOO in module A.ASM",
         project + Q(": error: Undefined symbol FOO in module A.ASM")},
        {"Warning: No stack", project + Q(": warning: No stack")},
        {"Assembling file: a.asm", QString()},
    };
    // In these cases a bare name matches a unit regardless of case (IO.ASM gives io.asm), a Fatal
    // message is reported as an error, and a line that names no file and is neither error nor
    // warning gives an empty result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        EXPECT_EQ(EditorMessageLine(Q(c.kept), units, aliases, project), c.want);
    }
}

}  // namespace
