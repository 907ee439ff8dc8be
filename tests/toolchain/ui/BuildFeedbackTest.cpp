// What a build leaves on show besides the message lines: icons by kind, marks
// on the named source lines, the outcome in the status bar, and the keys that
// walk the messages.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include "toolchain/MessageRules.h"
#include "toolchain/ui/BuildDriver.h"
#include "toolchain/ui/BuildWindowBase.h"
#include "toolchain/ui/MessageMarks.h"
#include "shell/TForm3.h"
#include "support/FakeToolchain.h"
#include "support/WindowFixture.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }

class BuildFeedbackTest : public BuildWindowBase {
protected:
    void SetUp() override {
        ASSERT_TRUE(InstallFakeTools(tools));
        Start();
        form->Settings().SetToolsDirectory(tools);
    }
    void TearDown() override {
        EXPECT_EQ(KillChildProcesses(), 0) << "a child process was left running";
    }

    QByteArray Selected(TUnit* unit) const {
        return unit->Text().mid(unit->SelStart(), unit->SelLength());
    }
    void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        target->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([target] { return target->hasFocus(); }, 5000));
        QTest::keyClick(target, key, modifiers);
    }
};

TEST_F(BuildFeedbackTest, MessagesGetIconsByKindAndMarkTheirLinesUntilTheNextBuild) {
    TUnit* a = UnitWith("one\r\n  jmp FOO ;!error Undefined symbol: FOO\r\nthree\r\n");
    TUnit* b = UnitWith("  nop ;!warning Careful\r\n  nop ;!warning Again\r\n");
    AnswerSaves({Q("a.asm"), Q("b.asm")});
    Trigger("Make1");
    ASSERT_EQ(List()->count(), 4);  // an error, two warnings and the linker's fatal line

    const MessageKind kinds[] = {MessageKind::Error, MessageKind::Warning, MessageKind::Warning,
                                 MessageKind::Error};
    for (int i = 0; i < List()->count(); ++i) {
        QListWidgetItem* item = List()->item(i);
        EXPECT_FALSE(item->icon().isNull()) << i;
        EXPECT_EQ(item->data(Qt::UserRole).toInt(), static_cast<int>(kinds[i])) << i;
        // The icon is the one of its kind, drawn from the icon set.
        EXPECT_EQ(item->icon().pixmap(16).toImage(), MessageIcon(kinds[i]).pixmap(16).toImage());
    }
    EXPECT_NE(MessageIcon(MessageKind::Error).pixmap(16).toImage(),
              MessageIcon(MessageKind::Warning).pixmap(16).toImage());
    EXPECT_EQ(a->MessageMarkedLines(), QList<int>{1});
    EXPECT_EQ(b->MessageMarkedLines(), (QList<int>{0, 1}));
    // Lines the messages do not name carry no underline.
    const auto underlined = [](TUnit* unit, qsizetype position) {
        return unit->SendScintilla(QsciScintillaBase::SCI_INDICATORALLONFOR,
                                   static_cast<unsigned long>(position)) != 0;
    };
    EXPECT_TRUE(underlined(a, a->Text().indexOf("jmp")));
    EXPECT_FALSE(underlined(a, 0));

    // Typing on a marked line clears its mark, and only its.
    form->Units().SelectUnit(1);
    b->SetSelection(b->LineStart(1) + 2, 0);
    Key(b, Qt::Key_X);
    EXPECT_EQ(b->MessageMarkedLines(), QList<int>{0});
    EXPECT_EQ(a->MessageMarkedLines(), QList<int>{1});

    // The next build marks what it finds, and nothing of the last one.
    a->SetText("one\r\n  nop\r\nthree ;!warning Last\r\n");
    b->SetText("  nop\r\n");
    Trigger("Make1");
    EXPECT_EQ(a->MessageMarkedLines(), QList<int>{2});
    EXPECT_EQ(b->MessageMarkedLines(), QList<int>{});
    EXPECT_FALSE(underlined(a, a->Text().indexOf("nop")));
}

TEST_F(BuildFeedbackTest, StatusPanelTellsHowEachBuildEnded) {
    TUnit* a = UnitWith("  nop\r\n");
    AnswerSaves({Q("a.asm")});
    EXPECT_EQ(Outcome(), QString());
    Trigger("Make1");
    EXPECT_EQ(Outcome(), Q("Make: no messages"));

    a->SetText("  jmp X ;!error Undefined symbol: X\r\n  nop ;!warning Careful\r\n");
    Trigger("Make1");
    // The object file of the last build is still there, so the linker says nothing.
    EXPECT_EQ(Outcome(), Q("Make: 1 error, 1 warning"));

    a->SetText("  nop ;!warning Careful\r\n");
    Trigger("CompileUnit1");
    EXPECT_EQ(Outcome(), Q("Compile Unit: 1 warning"));

    // A save dialog cancelled before the build: nothing ran.
    Trigger("NewUnit1");
    dialogs.Save(std::nullopt);
    Trigger("Make1");
    EXPECT_EQ(Outcome(), Q("Make cancelled"));
    form->Units().RemoveUnitAt(1);
    form->Units().SelectUnit(0);

    // A tool that cannot start: the box keeps its text, the panel says the rest.
    ASSERT_TRUE(QFile::remove(tools + Q("tasm.exe")));
    dialogs.Box(MsgAnswer::Ok, Q("Could not run assembler executable."));
    Trigger("Make1");
    EXPECT_EQ(Outcome(), Q("Make stopped: could not run ") + tools +
                             Q("tasm.exe (no such file). Program > Settings chooses the tools "
                               "folder."));
    QFile text(tools + Q("tasm.exe"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    dialogs.Box(MsgAnswer::Ok, Q("Could not run assembler executable."));
    Trigger("CompileUnit1");
    EXPECT_EQ(Outcome(), Q("Compile Unit stopped: could not run ") + tools +
                             Q("tasm.exe (it is not executable). Program > Settings chooses the "
                               "tools folder."));
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(BuildFeedbackTest, EnterAndBorlandKeysGoToTheMessages) {
    QByteArray text;
    for (int i = 1; i <= 120; ++i) text += "  nop\r\n";
    text += "  jmp X ;!error Undefined symbol: X\r\n";
    text += ";!print *Note* without a position\r\n";
    text += "  nop ;!warning Careful\r\n";
    for (int i = 1; i <= 120; ++i) text += "  nop\r\n";
    TUnit* a = UnitWith(text);
    AnswerSaves({Q("a.asm")});
    Trigger("Make1");
    ASSERT_EQ(List()->count(), 4);
    // The message panel has taken its room above the editor.
    QTest::qWait(20);

    // Alt+F8 from the editor: the first message, its line in the middle of the editor.
    Key(a, Qt::Key_F8, Qt::AltModifier);
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(Selected(a), QByteArray("  jmp X ;!error Undefined symbol: X"));
    const long first = a->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = a->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    EXPECT_GT(onScreen, 4);
    EXPECT_NEAR(first + onScreen / 2, 120, 1) << first << " " << onScreen;
    EXPECT_TRUE(QTest::qWaitFor([a] { return a->hasFocus(); }, 5000));

    // The next one with a position: the note without one is passed over.
    Key(a, Qt::Key_F8, Qt::AltModifier);
    EXPECT_EQ(List()->currentRow(), 2);
    EXPECT_EQ(Selected(a), QByteArray("  nop ;!warning Careful"));
    // At the last, Alt+F8 stays there.
    Key(a, Qt::Key_F8, Qt::AltModifier);
    EXPECT_EQ(List()->currentRow(), 2);
    Key(a, Qt::Key_F7, Qt::AltModifier);
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(Selected(a), QByteArray("  jmp X ;!error Undefined symbol: X"));

    // Enter on a line of the list does what a double-click does.
    a->SetSelection(0, 0);
    List()->setCurrentRow(2);
    Key(List(), Qt::Key_Return);
    EXPECT_EQ(Selected(a), QByteArray("  nop ;!warning Careful"));
    EXPECT_TRUE(QTest::qWaitFor([a] { return a->hasFocus(); }, 5000));

    // Not while another side page shows.
    a->SetSelection(0, 0);
    Find<QTabWidget>("SideControl")->setCurrentIndex(1);
    QTest::keyClick(form.get(), Qt::Key_F7, Qt::AltModifier);
    EXPECT_EQ(a->SelLength(), 0);
}

}  // namespace
