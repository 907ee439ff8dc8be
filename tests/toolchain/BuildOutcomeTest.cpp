/*
 * Tests the text a build reports when it ends, and the reason given when a tool program cannot be
 * started, using files made in a temporary directory.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "toolchain/BuildOutcome.h"
#include "support/TempDir.h"

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }

// A file holding MZ without the execute bit is not executable; a file with the owner execute bit
// set gets past that check but cannot be run by the system. An empty path counts as missing.
TEST(BuildOutcome, ToolStartProblemSaysWhatIsWrongWithTheProgram) {
    TempDir dir;
    const QString plain = dir.Write(Q("tasm.exe"), "MZ");
    const QString script = dir.Write(Q("tlink.exe"), "MZ not a Linux program");
    ASSERT_TRUE(QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner));
    EXPECT_EQ(ToolStartProblem(dir.File(Q("missing.exe"))), Q("no such file"));
    EXPECT_EQ(ToolStartProblem(QString()), Q("no such file"));
    EXPECT_EQ(ToolStartProblem(dir.MakeDir(Q("td.exe"))), Q("it is a directory"));
    EXPECT_EQ(ToolStartProblem(plain), Q("it is not executable"));
    EXPECT_EQ(ToolStartProblem(script), Q("the system cannot run it"));
}

TEST(BuildOutcome, TextForEachEnd) {
    const QStringList messages{Q("**Error** a.asm(1) x"), Q("*Warning* a.asm(2) y"),
                               Q("*Warning* a.asm(3) z")};
    // One **Error** line and two *Warning* lines give the singular error and the plural warnings.
    // A tool that could not start names its path and problem, and a write failure's text follows
    // stopped unchanged.
    EXPECT_EQ(BuildOutcomeText(Q("Make"), BuildEnd::Finished, messages),
              Q("Make: 1 error, 2 warnings"));
    EXPECT_EQ(BuildOutcomeText(Q("Compile Unit"), BuildEnd::Finished, {}),
              Q("Compile Unit: no messages"));
    // However many lines the stopped tool left, a cancelled build says so and only that.
    EXPECT_EQ(BuildOutcomeText(Q("Make"), BuildEnd::Cancelled, messages), Q("Make cancelled"));
    EXPECT_EQ(BuildOutcomeText(Q("Make"), BuildEnd::ToolNotStarted, {}, Q("/nowhere/tasm.exe")),
              Q("Make stopped: could not run /nowhere/tasm.exe (no such file). Program > Settings "
                "chooses the tools folder."));
    EXPECT_EQ(BuildOutcomeText(Q("Make"), BuildEnd::FileNotWritten, {},
                               Q("Could not write /x/Tasm.rsp: Permission denied.")),
              Q("Make stopped: Could not write /x/Tasm.rsp: Permission denied."));
}

}  // namespace
