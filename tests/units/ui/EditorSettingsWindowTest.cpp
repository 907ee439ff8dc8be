// The editor settings and code pages inside the real main window, driven with
// real keys, wheel turns and the Settings dialog's OK.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "shell/TForm1.h"
#include "shell/TForm3.h"
#include "store/ConfigData.h"
#include "support/WindowFixture.h"
#include "units/EditorSettings.h"
#include "units/ui/EditorSettingsPanel.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

namespace {

// Shows `settings` on the Settings dialog's editor page and presses OK, as a user would.
void ApplyThroughDialog(TForm1& form, const EditorSettings& settings) {
    TForm3& dialog = form.Settings();
    dialog.EditorPanel().Show(settings);
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
    });
    form.Settings1Click();
}

// A key typed with a character beyond ASCII, as a keyboard layout sends it.
void TypeChar(QWidget* w, QChar c) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c),
                        Qt::NoModifier);
}

void Wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

}  // namespace

TEST_F(WindowTest, CtrlWheelAndCtrlKeysZoomEveryUnit) {
    Start();
    UnitManager& units = form->Units();
    TUnit* unit = units.At(0);
    EXPECT_TRUE(WaitUntil([&] { return unit->hasFocus(); }));
    QTest::keyClick(unit, Qt::Key_N, Qt::ControlModifier);
    TUnit* second = units.Current();
    second->setFocus();

    Wheel(second->viewport(), 120, Qt::ControlModifier);
    EXPECT_EQ(second->ZoomLevel(), 1);
    EXPECT_EQ(unit->ZoomLevel(), 1);
    // Without Ctrl the wheel scrolls and leaves the size alone.
    Wheel(second->viewport(), 120, Qt::NoModifier);
    EXPECT_EQ(second->ZoomLevel(), 1);

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int zoom;
    };
    const Step steps[] = {
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::Key_Equal, Qt::ControlModifier, 3},
        {Qt::Key_Minus, Qt::ControlModifier, 2},
        {Qt::Key_0, Qt::ControlModifier, 0},
        {Qt::Key_Minus, Qt::ControlModifier, -1},
    };
    for (const Step& s : steps) {
        QTest::keyClick(second, s.key, s.modifiers);
        EXPECT_EQ(second->ZoomLevel(), s.zoom) << QKeySequence(s.key).toString().toStdString();
        EXPECT_EQ(unit->ZoomLevel(), s.zoom);
    }
    // The keys typed nothing into the text.
    EXPECT_EQ(second->Text(), QByteArray());
    // A unit added later starts at the same size.
    QTest::keyClick(second, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(units.Current()->ZoomLevel(), -1);
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, TabKeyAndAutoIndentFollowTheEditorSettings) {
    Start();
    TUnit* unit = form->Units().At(0);
    EXPECT_TRUE(WaitUntil([&] { return unit->hasFocus(); }));
    struct Case {
        const char* name;
        bool tabCharacters;
        bool indentCopiesTabs;
        QByteArray expected;
    };
    // "a", Tab, "b", Return, "c": then a tab-indented line and Return again.
    const Case cases[] = {
        {"fixed stops, blanks only", false, false, QByteArray("a b\r\nc\r\n\tx\r\ny")},
        {"tab characters", true, false, QByteArray("a\tb\r\nc\r\n\tx\r\ny")},
        {"tab characters, tabs copied", true, true, QByteArray("a\tb\r\nc\r\n\tx\r\n\ty")},
        {"fixed stops, tabs copied", false, true, QByteArray("a b\r\nc\r\n\tx\r\n\ty")},
    };
    for (const Case& c : cases) {
        EditorSettings s;
        s.tabCharacters = c.tabCharacters;
        s.indentCopiesTabs = c.indentCopiesTabs;
        ApplyThroughDialog(*form, s);
        unit->SetText(QByteArray());
        unit->setFocus();
        QTest::keyClick(unit, 'a');
        QTest::keyClick(unit, Qt::Key_Tab);
        QTest::keyClick(unit, 'b');
        QTest::keyClick(unit, Qt::Key_Return);
        QTest::keyClick(unit, 'c');
        QTest::keyClick(unit, Qt::Key_Return);
        // A line indented with a real tab, as an old source has them.
        unit->ReplaceRange(unit->SelStart(), 0, QByteArray("\tx"));
        QTest::keyClick(unit, Qt::Key_Return);
        QTest::keyClick(unit, 'y');
        EXPECT_EQ(unit->Text(), c.expected) << c.name;
    }
    // The width a tab character is shown with follows the setting.
    EditorSettings wide;
    wide.tabWidth = 4;
    ApplyThroughDialog(*form, wide);
    EXPECT_EQ(unit->tabWidth(), 4);
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, EditorSettingsAreStoredOnlyOnceChangedAndComeBackAfterARestart) {
    exe.Write(QStringLiteral("Velmora.ini"), QByteArray(4, '\0'));
    Start();
    // OK with nothing changed leaves no editor key behind.
    ApplyThroughDialog(*form, EditorSettings());
    TConfigDataList& config = form->ConfigList;
    for (const char* key : {"EditorFontSize", "EditorTabCharacters", "EditorTabWidth",
                            "EditorShowWhitespace", "EditorLongLineColumn", "EditorCodePage"}) {
        EXPECT_EQ(config.Find(QString::fromLatin1(key)), nullptr) << key;
    }
    EditorSettings s;
    s.fontSize = 13;
    s.tabCharacters = true;
    s.tabWidth = 4;
    s.showWhitespace = true;
    s.longLineColumn = 72;
    s.defaultCodePage = 866;
    ApplyThroughDialog(*form, s);
    TUnit* unit = form->Units().At(0);
    EXPECT_EQ(unit->whitespaceVisibility(), QsciScintilla::WsVisible);
    EXPECT_EQ(unit->edgeMode(), QsciScintilla::EdgeLine);
    EXPECT_EQ(unit->edgeColumn(), 72);
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("DefaultCodePage"))->currentData(), 866);
    CloseWith(MsgAnswer::No);

    form.reset();
    Start();
    EXPECT_EQ(form->Settings().EditorPanel().Edited(), s);
    unit = form->Units().At(0);
    EXPECT_EQ(unit->tabWidth(), 4);
    EXPECT_EQ(unit->CodePageNumber(), 866);
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, CodePageSelectorShowsBoxDrawingAndKeepsTheBytes) {
    // A CP437 comment with a box line, and a byte that is a letter in every code page.
    const QByteArray box("; \xDA\xC4\xC4\xC4\xBF\r\nmov ax,1 ; \x82t\xE9\r\n");
    const QString path = exe.Write(QStringLiteral("box.asm"), box);
    Start();
    UnitManager& units = form->Units();
    dialogs.Open(path);
    form->FileOpenButClick();
    TUnit* unit = units.Current();
    ASSERT_EQ(unit->Text(), box);
    auto* selector = Find<QComboBox>("CodePageSelector");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->currentData(), 1252);
    // As windows-1252 the box is letters.
    EXPECT_EQ(unit->text(0), QStringLiteral("; \u00DA\u00C4\u00C4\u00C4\u00BF\r\n"));

    selector->setCurrentIndex(selector->findData(437));
    emit selector->activated(selector->currentIndex());
    EXPECT_EQ(unit->CodePageNumber(), 437);
    EXPECT_EQ(unit->text(0), QStringLiteral("; \u250C\u2500\u2500\u2500\u2510\r\n"));
    EXPECT_EQ(unit->text(1), QStringLiteral("mov ax,1 ; \u00E9t\u0398\r\n"));
    // Shown differently, the text is the same bytes, offsets and lines included.
    EXPECT_EQ(unit->Text(), box);
    EXPECT_EQ(unit->LineStart(1), 9);
    EXPECT_EQ(unit->LineLength(1), 14);
    EXPECT_FALSE(unit->Document().Modified);

    // Typing puts the code page's byte in; the caret panel counts characters.
    unit->setFocus();
    unit->SetSelection(6, 0);
    TypeChar(unit, QChar(0x2500));
    EXPECT_EQ(unit->Text().left(10), QByteArray("; \xDA\xC4\xC4\xC4\xC4\xBF\r\n"));
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), QStringLiteral("1,8"));
    EXPECT_EQ(unit->SelStart(), 7);
    // A character CP437 lacks is refused, the text unchanged.
    const QByteArray before = unit->Text();
    TypeChar(unit, QChar(0x20AC));
    EXPECT_EQ(unit->Text(), before);
    EXPECT_EQ(unit->SelStart(), 7);
    // A byte offset past a box character selects the same bytes in the view.
    unit->SetSelection(10, 8);
    EXPECT_EQ(unit->selectedText(), QStringLiteral("mov ax,1"));

    // Saved, the file holds the bytes typed, nothing converted.
    ASSERT_TRUE(units.SaveUnit());
    EXPECT_EQ(TempDir::Read(path), before);
    CloseWith(MsgAnswer::No);
}
