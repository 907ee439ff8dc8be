/*
 * Tests that run a tool through ToolProgressDialog against fake tools installed in a temporary
 * directory, checking the outcome Run reports, the messages file it writes and how the box behaves
 * on Cancel and Escape. Each fixture installs the tools in SetUp and fails in TearDown if a child
 * process is still running. Command turns an assembly source into the tool call, and the source's
 * ";!" marker text is what the fake tool acts on. WhenShown must be called before Run, because the
 * watch acts on the box from inside Run's modal loop.
 */
#include <signal.h>

#include <cerrno>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/PosixSystem.h"
#include "project/ProjectOptions.h"
#include "support/FakeToolchain.h"
#include "support/TempDir.h"
#include "toolchain/BuildSteps.h"
#include "toolchain/Switches.h"
#include "toolchain/ui/ProgressBoxWatch.h"
#include "toolchain/ui/ToolProgressDialog.h"

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }

// Passed to the watch; only when it runs out does the test fail and every child get killed.
constexpr int kGiveUpMs = 30000;  // only a broken cancel takes this long

class ToolProgressDialogTest : public ::testing::Test {
protected:
    // An ASSERT failing in SetUp stops the test before its body runs.
    void SetUp() override { ASSERT_TRUE(InstallFakeTools(tools)); }
    void TearDown() override {
        // A nonzero count means a tool outlived its test, which would also disturb the tests after
        // it.
        EXPECT_EQ(KillChildProcesses(), 0) << "a child process was left running";
    }

    // Writes the source to work/hello.asm, builds the assemble step from the fixture's system,
    // options and tools, writes the response files that step lists, and keeps only program and
    // arguments, leaving the other three fields empty.
    ToolProcess Command(const QByteArray& source) {
        const QString unit = dir.Write(Q("work/hello.asm"), source);
        const BuildStep step = AssembleStep(system, options, tools, unit, Q("Assembling"));
        EXPECT_TRUE(WriteResponseFiles(step.responses));
        return ToolProcess{step.toolPath, step.arguments, {}, {}, {}};
    }

    // Calls `act` on the progress box once it is the active modal window. Should
    // the tool then not end, the test fails and the tool is killed, so that the
    // box's event loop can return.
    void WhenShown(std::function<void(QWidget*)> act) {
        watch.Once(std::move(act), "the tool did not end after Cancel", kGiveUpMs);
    }

    ProgressBoxWatch watch;
    TempDir dir;
    // Initialised from `dir`, so `dir` must stay declared above it, since members are built in
    // declaration order.
    QString tools = dir.MakeDir(Q("tools/"));
    QString messages = dir.File(Q("ide/Velmora.msg"));
    PosixSystem system{dir.MakeDir(Q("ide/"))};
    TProjectOptions options;
};

TEST_F(ToolProgressDialogTest, RunReportsAToolThatRanToItsEnd) {
    ToolProgressDialog dialog(Q("Assembling hello.asm (1 of 1)"));
    // The tool reports an error, yet Run returns Finished: the outcome says the tool ran to its
    // end, and the error only shows up in the messages file.
    EXPECT_EQ(dialog.Run(Command("nop ;!error Oops\r\n"), messages), RunOutcome::Finished);
    EXPECT_TRUE(TempDir::Read(messages).contains("**Error**"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ToolProgressDialogTest, RunReportsAToolThatCannotStart) {
    ToolProgressDialog dialog(Q("Linking hello"));
    ToolProcess none;
    // A path inside the tools folder that was never written, so the start itself fails.
    none.program = dir.File(Q("tools/none.exe"));
    EXPECT_EQ(dialog.Run(none, messages), RunOutcome::NotStarted);
}

TEST_F(ToolProgressDialogTest, CancelButtonStopsTheToolAndTheBoxStaysUntilItEnds) {
    QWidget window;
    window.show();
    ToolProgressDialog dialog(Q("Assembling hello.asm (2 of 5)"), &window);
    // A show delay of zero makes the box appear at once, so the watch finds it while the tool is
    // still running.
    dialog.SetShowDelay(0);
    dialog.SetKillGracePeriod(100);
    QString shownLabel;
    bool blocksTheWindow = false;
    WhenShown([&](QWidget* box) {
        shownLabel = box->findChild<QLabel*>(Q("ToolProgressLabel"))->text();
        // Checked inside the callback, while the box is up, since after Run the box is gone.
        blocksTheWindow = QApplication::activeModalWidget() == box;
        QTest::mouseClick(box->findChild<QPushButton*>(Q("ToolProgressCancel")), Qt::LeftButton);
    });
    // Run must return only after the tool has ended, and the box must be hidden by then.
    EXPECT_EQ(dialog.Run(Command(";!stubborn\r\n"), messages), RunOutcome::Cancelled);
    EXPECT_EQ(shownLabel, Q("Assembling hello.asm (2 of 5)"));
    EXPECT_TRUE(blocksTheWindow);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ToolProgressDialogTest, EscapeCancelsTheTool) {
    ToolProgressDialog dialog(Q("Linking hello"));
    dialog.SetShowDelay(0);
    // Escape on the box must have the same effect as the Cancel button.
    WhenShown([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(dialog.Run(Command(";!hang\r\n"), messages), RunOutcome::Cancelled);
}

}  // namespace
