// Make, Run and Debug with Win32 tools under the real Wine: the stand-in
// assembler, linker and debugger are Win32 console programs, built from
// tests/fixtures/win32 with mingw when the tests start. Skipped, with the
// reason, where Wine or mingw is missing (scripts/install-deps --wine brings both).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "project/ProjectOptions.h"
#include "project/ui/ProjectManager.h"
#include "shell/TForm3.h"
#include "store/ConfigData.h"
#include "support/EnvScope.h"
#include "support/FakeToolchain.h"
#include "support/WindowFixture.h"
#include "toolchain/ToolHosts.h"
#include "toolchain/ui/BuildDriver.h"
#include "toolchain/ui/BuildWindowBase.h"
#include "toolchain/ui/ProgressBoxWatch.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }
QString U(const char* text) { return QString::fromUtf8(text); }

// Long enough for Wine to make a prefix on a busy machine.
constexpr int kGiveUpMs = 100000;

QString MingwCompiler() { return QStandardPaths::findExecutable(Q("i686-w64-mingw32-gcc")); }

// Builds the stand-in with mingw into `dir`; empty on failure.
QByteArray BuildStandIn(const QString& dir) {
    const QString compiler = MingwCompiler();
    if (compiler.isEmpty()) return {};
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(compiler, {Q("-O1"), Q("-s"), Q("-o"), dir + Q("standin.exe"),
                       Q(VELMORA_FIXTURES_DIR "/win32/standin.c")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return TempDir::Read(dir + Q("standin.exe"));
}

// The Windows form of a local path on Wine's Z: drive.
QString Z(const QString& path) { return WinePath(path); }

class WineBuildTest : public BuildWindowBase {
protected:
    static void SetUpTestSuite() {
        standIns_ = new TempDir;
        standIn_ = new QByteArray(BuildStandIn(standIns_->path()));
    }
    static void TearDownTestSuite() {
        delete standIn_;
        delete standIns_;
    }

    void SetUp() override {
        wine_ = FindHostProgram(Q("wine"));
        if (wine_.isEmpty()) GTEST_SKIP() << "wine is not installed (scripts/install-deps --wine)";
        if (MingwCompiler().isEmpty()) {
            GTEST_SKIP() << "i686-w64-mingw32-gcc is not installed (scripts/install-deps --wine)";
        }
        ASSERT_FALSE(standIn_->isEmpty()) << "the Win32 stand-in did not build";
        for (const char* name : {"TASM32.EXE", "TLINK32.EXE", "TD32.EXE"})
            work.Write(Q("tools/") + Q(name), *standIn_);
        // A home of the test's own: nothing Wine does may reach the user's.
        home_ = std::make_unique<EnvScope>("HOME", work.MakeDir(Q("home/")).toUtf8());
        xdg_ = std::make_unique<EnvScope>("XDG_DATA_HOME", QByteArray());
        settings.wineProgram = wine_;
        settings.keepDosWindowOpen = false;
    }
    void TearDown() override {
        if (wine_.isEmpty()) return;
        form.reset();
        for (const QString& prefix : prefixes_)
            EXPECT_TRUE(EndWineServer(settings, prefix)) << prefix.toStdString();
        if (lock_) lock_->unlock();
        EXPECT_EQ(KillChildProcesses(), 0) << "a child process was left running";
    }

    // The prefix the tests share, made once (the first start of Wine in a
    // prefix takes long); tests using it run one at a time.
    QString SharedPrefix() {
        const QString prefix = Q(VELMORA_BINARY_DIR "/wine-test-prefix");
        lock_ = std::make_unique<QLockFile>(prefix + Q(".lock"));
        EXPECT_TRUE(lock_->tryLock(kGiveUpMs)) << "another test holds the Wine prefix";
        prefixes_ << prefix;
        if (WinePrefixNeedsCreating(prefix)) {
            QProcess p;
            QProcessEnvironment env = ToolEnvironment(
                WineToolProcess(settings, standIns_->path() + Q("standin.exe"), {}, prefix, true));
            p.setProcessEnvironment(env);
            p.setWorkingDirectory(standIns_->path());
            p.start(wine_, {standIns_->path() + Q("standin.exe")});
            EXPECT_TRUE(p.waitForFinished(kGiveUpMs));
            EXPECT_TRUE(MarkWinePrefixMade(prefix));
        }
        return prefix;
    }

    // The window with the Win32 tools chosen: TASM32 and TLINK32 build, TD32 debugs.
    void StartWithTools(const QString& prefix) {
        Start();
        settings.ToConfig(form->ConfigList);
        form->Settings().SetToolsDirectory(tools);
        form->Settings().SetDebuggerIndex(2);
        form->Settings().Button1Click();
        form->Build().progressShowDelay = 0;
        form->Build().winePrefix = prefix;
        form->Project().Options().SetChoice(TProjectOptions::AO_WhatCompiler, 2);
        form->Project().Options().SetFlag(TProjectOptions::LO16_UseThisLinker, false);
    }
    void StartShared() { StartWithTools(SharedPrefix()); }

    static bool HasFile(const QString& dir, const QString& name) {
        return !QDir(dir).entryList({name}, QDir::Files).isEmpty();
    }
    void DoubleClick(QListWidgetItem* item) const {
        const QPoint at = List()->visualItemRect(item).center();
        QWidget* viewport = List()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }
    void WhenProgressShown(std::function<bool(QWidget*)> act) {
        progressWatch_.Start(std::move(act), "the build did not end", kGiveUpMs);
    }

    // A terminal on PATH that runs its "-e" command in place, so a test can
    // watch the window's program run; `started` records every start.
    void RunTerminalsHere(QList<ToolProcess>& started) {
        if (!path_) {
            const QString bin = work.MakeDir(Q("bin/"));
            const QString terminal = work.Write(
                Q("bin/x-terminal-emulator"), "#!/bin/sh\n[ \"$1\" = -e ] && shift\nexec \"$@\"\n");
            QFile::setPermissions(terminal, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            path_ = std::make_unique<EnvScope>(
                "PATH", (bin + Q(":") + qEnvironmentVariable("PATH")).toUtf8());
        }
        form->Build().startWindowed = [this, &started](const ToolProcess& tool) {
            started << tool;
            window_ = std::make_unique<QProcess>();
            window_->setProgram(tool.program);
            window_->setArguments(tool.arguments);
            window_->setProcessEnvironment(ToolEnvironment(tool));
            if (!tool.workingDirectory.isEmpty())
                window_->setWorkingDirectory(tool.workingDirectory);
            window_->start();
            return window_->waitForStarted(kGiveUpMs);
        };
    }

    // Whether the latest terminal has ended, or ends within the give-up time.
    bool WindowEnds() const {
        return window_->state() == QProcess::NotRunning || window_->waitForFinished(kGiveUpMs);
    }

    ToolHostSettings settings;
    QString wine_;
    QStringList prefixes_;
    std::unique_ptr<QProcess> window_;  // the latest terminal started

    static inline TempDir* standIns_ = nullptr;
    static inline QByteArray* standIn_ = nullptr;

private:
    std::unique_ptr<EnvScope> home_;
    std::unique_ptr<EnvScope> xdg_;
    std::unique_ptr<EnvScope> path_;
    std::unique_ptr<QLockFile> lock_;
    ProgressBoxWatch progressWatch_;
};

TEST_F(WineBuildTest, MakeShowsTheToolsMessagesAndALineLeadsToItsUnit) {
    StartShared();
    UnitWith("start:\r\n  jmp FOO ;!error Undefined symbol: FOO\r\n");
    TUnit* b = UnitWith("  nop\r\n  nop ;!warning Reserved word\r\n  ret\r\n");
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    Trigger("Make1");

    EXPECT_EQ(Lines(),
              (QStringList{Q("**Error** ") + Z(proj + Q("a.asm")) + Q("(2) Undefined symbol: FOO"),
                           Q("*Warning* ") + Z(proj + Q("b.asm")) + Q("(2) Reserved word"),
                           Q("Fatal: Unable to open file 'a.obj'")}));
    EXPECT_TRUE(HasFile(proj, Q("b.OBJ")));
    EXPECT_FALSE(HasFile(proj, Q("a.OBJ")));
    EXPECT_TRUE(TempDir::Read(exe.File(Q("Velmora.msg"))).startsWith("Turbo Link stand-in"));

    b->SetSelection(0, 0);
    List()->setFocus();
    DoubleClick(List()->item(1));
    EXPECT_EQ(b->Text().mid(b->SelStart(), b->SelLength()), "  nop ;!warning Reserved word");
}

TEST_F(WineBuildTest, ACleanMakeWritesTheObjectsAndTheProgram) {
    StartShared();
    UnitWith("  nop\r\n");
    UnitWith("  ret\r\n");
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    Trigger("Make1");

    EXPECT_EQ(Lines(), QStringList());
    EXPECT_TRUE(HasFile(proj, Q("a.OBJ")));
    EXPECT_TRUE(HasFile(proj, Q("b.OBJ")));
    EXPECT_TRUE(HasFile(proj, Q("hello.exe")));
    EXPECT_EQ(Outcome(), Q("Make: no messages"));
}

// A tool that gives up or dies: what it printed is kept, the link then finds
// no object, and nothing of Wine's is left running.
TEST_F(WineBuildTest, AFailingOrCrashingToolEndsItsStepWithWhatItPrinted) {
    struct Case {
        const char* source;
        QStringList lines;
    };
    StartShared();
    TUnit* unit = UnitWith("");
    AnswerSaves({Q("a.asm")});
    const QString a = Z(proj + Q("a.asm"));
    const Case cases[] = {
        {"  nop ;!warning Before\r\n  nop ;!fail\r\n",
         {Q("*Warning* ") + a + Q("(1) Before"), Q("**Fatal** Stand-in failure"),
          Q("Fatal: Unable to open file 'a.obj'")}},
        {"  nop ;!warning Before\r\n  nop ;!crash\r\n",
         {Q("*Warning* ") + a + Q("(1) Before"), Q("Fatal: Unable to open file 'a.obj'")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        unit->SetText(c.source);
        Trigger("Make1");
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_FALSE(HasFile(proj, Q("a.OBJ")));
        EXPECT_EQ(ChildProcesses(), QList<qint64>());
    }
}

TEST_F(WineBuildTest, AToolHangingPastTheTimeOutIsEndedWithABox) {
    // Long enough for Wine to start the tool on a busy machine.
    settings.toolTimeoutSeconds = 5;
    StartShared();
    UnitWith("  nop ;!warning Printed first\r\n  nop ;!hang\r\n");
    AnswerSaves({Q("a.asm")});
    dialogs.Box(MsgAnswer::Ok, Q("TASM32.EXE did not end within 5 seconds and was stopped. A tool "
                                 "that waits for input cannot get any during a build."));
    Trigger("Make1");

    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    EXPECT_EQ(Lines(),
              QStringList{Q("*Warning* ") + Z(proj + Q("a.asm")) + Q("(1) Printed first")});
    EXPECT_EQ(ChildProcesses(), QList<qint64>());
    EXPECT_EQ(Outcome(), Q("Make stopped: ") + dialogs.shown().back().text);
}

// The first start of all: a home without ~/.local/share, and with a name
// Windows' ANSI code page cannot spell. Wine makes Velmora's prefix there,
// the box says so, and Wine writes nothing else into the home.
TEST_F(WineBuildTest, AFreshHomeGetsItsPrefixAndNothingElse) {
    const QString home = work.MakeDir(U("łukasz/"));
    EnvScope homeScope("HOME", home.toUtf8());
    const QString prefix = home + Q(".local/share/velmora/wine");
    prefixes_ << prefix;
    StartWithTools(QString());
    UnitWith("  nop ;!warning Made\r\n");
    AnswerSaves({Q("a.asm")});
    QStringList labels;
    WhenProgressShown([&](QWidget* box) {
        const QString label = box->findChild<QLabel*>(Q("ToolProgressLabel"))->text();
        if (labels.isEmpty() || labels.back() != label) labels << label;
        return false;
    });
    Trigger("Make1");

    EXPECT_EQ(Lines(), (QStringList{Q("*Warning* ") + Z(proj + Q("a.asm")) + Q("(1) Made")}));
    EXPECT_TRUE(HasFile(proj, Q("hello.exe")));
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.front(), U("Preparing Wine…"));
    EXPECT_EQ(labels.back(), Q("Linking hello"));
    EXPECT_FALSE(WinePrefixNeedsCreating(prefix));
    for (const char* kept :
         {".config/menus", ".local/share/applications", ".local/share/desktop-directories",
          ".local/share/mime", ".local/share/icons", "Desktop"}) {
        EXPECT_FALSE(QFileInfo::exists(home + Q(kept))) << kept;
    }
    EXPECT_EQ(QDir(home + Q(".local/share")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{Q("velmora")});
}

TEST_F(WineBuildTest, RunStartsTheProgramInATerminalThatStaysOpenWhenAsked) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        settings.keepDosWindowOpen = keep;
        if (form == nullptr) {
            StartShared();
            UnitWith("  nop\r\n");
            AnswerSaves({Q("hello.asm")});
        } else {
            settings.ToConfig(form->ConfigList);
        }
        QFile::remove(proj + Q("RAN.TXT"));
        QList<ToolProcess> started;
        RunTerminalsHere(started);
        Trigger("Run1");

        ASSERT_EQ(started.size(), 1);
        EXPECT_EQ(started[0].program, work.path() + Q("bin/x-terminal-emulator"));
        // The program writes the file once it runs; the test waits for its text.
        EXPECT_TRUE(WaitUntil([&] { return TempDir::Read(proj + Q("RAN.TXT")) == "ran 1\r\n"; },
                              kGiveUpMs));
        if (keep) {
            // The program has ended; the window waits for Enter.
            EXPECT_TRUE(
                WaitUntil([&] { return window_->readAllStandardOutput().contains("Press Enter"); },
                          kGiveUpMs));
            QTest::qWait(300);
            EXPECT_EQ(window_->state(), QProcess::Running);
            window_->write("\n");
        }
        EXPECT_TRUE(WindowEnds());
        window_.reset();
    }
}

TEST_F(WineBuildTest, DebugStartsTd32OnTheBuiltProgram) {
    StartShared();
    UnitWith("  nop\r\n");
    AnswerSaves({Q("hello.asm")});
    QList<ToolProcess> started;
    RunTerminalsHere(started);
    Trigger("Debug1");

    ASSERT_EQ(started.size(), 1);
    // TD32 is named by its Windows path, the built program by its Z: path.
    const QByteArray expected = " " + Z(proj + Q("hello.exe")).toUtf8();
    EXPECT_TRUE(
        WaitUntil([&] { return TempDir::Read(proj + Q("TD.TXT")).endsWith(expected); }, kGiveUpMs))
        << TempDir::Read(proj + Q("TD.TXT")).toStdString();
    EXPECT_TRUE(WindowEnds());
    window_.reset();
}

// Run and Debug show their program in a terminal; without one, the box says
// what to install instead of a bare "Could not run executable.".
TEST_F(WineBuildTest, RunAndDebugWithoutATerminalNameWhatToInstall) {
    StartShared();
    UnitWith("  nop\r\n");
    AnswerSaves({Q("hello.asm")});
    QList<ToolProcess> started;
    form->Build().startWindowed = [&started](const ToolProcess& tool) {
        started << tool;
        return true;
    };
    // Wine is named by its full path; nothing else is found on PATH.
    const EnvScope path("PATH", work.MakeDir(Q("empty/")).toUtf8());
    dialogs.Message(NoTerminalText(Q("HELLO.EXE")));
    Trigger("Run1");
    dialogs.Message(NoTerminalText(Q("TD32.EXE")));
    Trigger("Debug1");
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(Lines(), QStringList());
}

}  // namespace
