// What the main window tells a user beyond the commands themselves: modified
// units, save dialogs that name what they save, where the focus goes after a
// search, F3, and a help page that opens without a browser.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "toolchain/ui/MessageMarks.h"
#include "shell/TForm2.h"
#include "support/HelpRecordingSystem.h"
#include "support/WindowFixture.h"
#include "units/ui/FindDialog.h"
#include "units/ui/ReplaceDialog.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

// Lets googletest print a QString in failure messages as quoted text. It is declared at global
// scope, beside QString, so googletest's lookup finds it.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Turns a Latin-1 literal into a QString.
QString Q(const char* text) { return QString::fromLatin1(text); }
// The text of the message shown when a search finds nothing.
const QString kNotFound = Q("Search string not found.");

class EditorFeedbackTest : public WindowTest {
protected:
    TUnit* Unit() const { return form->Units().Current(); }
    // The window is made active first, because a widget takes focus only in the active window. The
    // wait is up to 5 s, and a failure names the widget that never got the focus.
    void Focus(QWidget* w) {
        QApplication::setActiveWindow(w->window());
        w->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->hasFocus(); }, 5000))
            << w->objectName().toStdString();
    }
    TempDir files;
};

// A button with no icon stands for an unmodified unit. Typing "nop" adds the mark but leaves the
// caption as it was. Saving with Ctrl+S to the queued path clears the mark and renames the button
// to first.asm.
TEST_F(EditorFeedbackTest, ModifiedUnitsAreMarkedOnTheirButtonsCaptionUnchanged) {
    Start();
    QAbstractButton* button = form->Units().ButtonAt(0);
    EXPECT_TRUE(button->icon().isNull());
    Focus(Unit());
    QTest::keyClicks(Unit(), Q("nop"));
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(button->text(), Q("Unit1.asm"));

    dialogs.Save(files.File(Q("first.asm")));
    QTest::keyClick(Unit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(button->icon().isNull());
    EXPECT_EQ(button->text(), Q("first.asm"));

    // An edit that bypasses the keyboard (a Replace All) marks it too.
    Unit()->ReplaceOccurrences({0}, 3, "int");
    EXPECT_FALSE(button->icon().isNull());
    // A second unit opened from its file starts unmarked.
    QFile other(files.File(Q("other.asm")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("  nop\r\n");
    other.close();
    dialogs.Open(files.File(Q("other.asm")));
    Trigger("Open1");
    ASSERT_EQ(form->Units().Count(), 2);
    EXPECT_TRUE(form->Units().ButtonAt(1)->icon().isNull());
    EXPECT_FALSE(form->Units().ButtonAt(0)->icon().isNull());
    CloseWith(MsgAnswer::No);
}

// Save All on two new units and an untitled project shows three dialogs, in this order: each unit
// by name, then the project. The queued answers save them as a.asm, b.asm and hello.vpj.
TEST_F(EditorFeedbackTest, SaveDialogsNameWhatTheySave) {
    Start();
    Trigger("NewUnit1");
    dialogs.Save(files.File(Q("a.asm")));
    dialogs.Save(files.File(Q("b.asm")));
    dialogs.Save(files.File(Q("hello.vpj")));
    Trigger("SaveAll1");
    QStringList captions;
    for (const auto& shown : dialogs.shown()) captions << shown.file.caption;
    EXPECT_EQ(captions, (QStringList{Q("Save unit Unit1.asm as"), Q("Save unit Unit2.asm as"),
                                     Q("Save project as")}));
    dialogs.Clear();
    // A nullopt answer cancels the dialog. Only its caption is checked, and it shows that the
    // current unit is now the one saved as b.asm.
    dialogs.Save(std::nullopt);
    Trigger("SaveAs1");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].file.caption, Q("Save unit b.asm as"));
    dialogs.Save(std::nullopt);
    Trigger("SaveProjectAs1");
    EXPECT_EQ(dialogs.shown().back().file.caption, Q("Save project as"));
    CloseWith(MsgAnswer::No);
}

// Every case searches for "zz" in "a a", which always misses. However the search started, the
// focus must come back to the dialog's FindText field after the not-found message, and the text
// must stay unchanged, Replace included.
TEST_F(EditorFeedbackTest, FocusGoesBackToTheDialogAfterAMissHoweverTheSearchStarted) {
    Start();
    Unit()->SetText("a a");
    struct Case {
        const char* how;
        bool replace;
    };
    // The Replace dialog has no "f3 in dialog" case; all four ways are covered for Find.
    const Case cases[] = {{"button", false},        {"return", false},     {"f3 in dialog", false},
                          {"f3 in editor", false},  {"button", true},      {"return", true},
                          {"replace button", true}, {"f3 in editor", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.replace ? " (Replace)" : " (Find)"));
        QDialog* dialog = c.replace ? static_cast<QDialog*>(form->Units().Replace())
                                    : static_cast<QDialog*>(form->Units().Find());
        Trigger(c.replace ? "Replace2" : "Find2");
        auto* text = dialog->findChild<QLineEdit*>(Q("FindText"));
        text->setText(Q("zz"));
        // The selection goes to the start, so each search begins at offset 0.
        Unit()->SetSelection(0, 0);
        dialogs.Message(kNotFound);
        const QString how = Q(c.how);
        // A click on the dialog's button is made in the active dialog.
        if (how.endsWith(Q("button"))) QApplication::setActiveWindow(dialog);
        if (how == Q("button")) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(Q("FindNext")), Qt::LeftButton);
        } else if (how == Q("replace button")) {
            QTest::mouseClick(dialog->findChild<QPushButton*>(Q("Replace")), Qt::LeftButton);
        } else if (how == Q("return")) {
            Focus(text);
            QTest::keyClick(text, Qt::Key_Return);
        } else if (how == Q("f3 in dialog")) {
            Focus(text);
            QTest::keyClick(text, Qt::Key_F3);
        } else {
            Focus(Unit());
            QTest::keyClick(Unit(), Qt::Key_F3);
        }
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_TRUE(dialog->isVisible());
        // Focus can move after the key or click returns, hence the wait. A failure names the
        // widget holding the focus, or "none".
        EXPECT_TRUE(QTest::qWaitFor([text] { return QApplication::focusWidget() == text; }, 5000))
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("none"));
        EXPECT_EQ(Unit()->Text(), QByteArray("a a"));
        // Hidden, so the next case opens the dialog afresh through its menu command.
        dialog->hide();
    }
    CloseWith(MsgAnswer::No);
}

// With no search made yet, F3 opens Find. After "a" is found at 0 in "a b a b a", each F3 moves to
// the next hit: 4, then 8.
TEST_F(EditorFeedbackTest, F3FromTheEditorRepeatsTheLastFindNext) {
    Start();
    Unit()->SetText("a b a b a");
    // Before any search, F3 asks what to look for.
    Focus(Unit());
    QTest::keyClick(Unit(), Qt::Key_F3);
    FindDialog* find = form->Units().Find();
    EXPECT_TRUE(find->isVisible());
    find->findChild<QLineEdit*>(Q("FindText"))->setText(Q("a"));
    Unit()->SetSelection(0, 0);
    QTest::mouseClick(find->findChild<QPushButton*>(Q("FindNext")), Qt::LeftButton);
    EXPECT_EQ(Unit()->SelStart(), 0);
    find->hide();
    for (qsizetype at : {4, 8}) {
        Focus(Unit());
        QTest::keyClick(Unit(), Qt::Key_F3);
        EXPECT_EQ(Unit()->SelStart(), at);
        EXPECT_EQ(Unit()->SelLength(), 1);
        EXPECT_TRUE(Unit()->hasFocus()) << "a hit leaves the focus in the unit";
    }
    // The Replace dialog's Find Next becomes the one F3 repeats.
    ReplaceDialog* replace = form->Units().Replace();
    // A Find Next in the Replace dialog for "b" finds it at 2. F3 then goes to 6, not to an "a",
    // so the last Find Next is repeated whichever dialog made it.
    Trigger("Replace2");
    replace->findChild<QLineEdit*>(Q("FindText"))->setText(Q("b"));
    Unit()->SetSelection(0, 0);
    QTest::mouseClick(replace->findChild<QPushButton*>(Q("FindNext")), Qt::LeftButton);
    EXPECT_EQ(Unit()->SelStart(), 2);
    Focus(Unit());
    QTest::keyClick(Unit(), Qt::Key_F3);
    EXPECT_EQ(Unit()->SelStart(), 6);
    CloseWith(MsgAnswer::No);
}

TEST_F(EditorFeedbackTest, HelpOpensInItsOwnWindowWhenNoBrowserDoes) {
    // A desktop with no browser: every "open" fails.
    auto* noBrowser = new HelpRecordingSystem(exe.path());
    system.reset(noBrowser);
    // The page and its style sheet are copied from the source tree, so the help window has a real
    // local page to show.
    ASSERT_TRUE(QDir().mkpath(exe.path() + Q("Help")));
    const QString source = Q(VELMORA_SOURCE_DIR) + Q("/data/Help/");
    for (const char* name : {"contents.htm", "velmora.css"})
        ASSERT_TRUE(QFile::copy(source + Q(name), exe.path() + Q("Help/") + Q(name)));
    Start();
    QTest::keyClick(form.get(), Qt::Key_F1);
    // F1 tries the desktop once. Only after that fails does the built-in window appear.
    ASSERT_EQ(noBrowser->opened.size(), 1);
    auto* window = Find<QWidget>("HelpWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    auto* browser = window->findChild<QTextBrowser*>(Q("HelpBrowser"));
    EXPECT_EQ(browser->source().toLocalFile(), exe.path() + Q("Help/contents.htm"));
    EXPECT_TRUE(browser->toPlainText().contains(Q("Velmora")));

    // A link inside it leads on, chosen with the keyboard.
    Focus(browser);
    // Tab moves to the first link and Return follows it. A non-empty fragment shows that it led to
    // an anchor in the page.
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    EXPECT_FALSE(browser->source().fragment().isEmpty())
        << browser->source().toString().toStdString();

    // F1 again reuses the one window.
    window->close();
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(form->findChildren<QTextBrowser*>().size(), 1);
    window->close();

    // The About box's link steps aside for the same window.
    TForm2& about = form->About();
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    auto* link = about.findChild<QLabel*>(Q("Label3"));
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
    // Three opens in all: the first F1, the second F1 and the About box's link. Each one failed
    // before the help window was used.
    EXPECT_EQ(noBrowser->opened.size(), 3);
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(window->isVisible());
    CloseWith(MsgAnswer::No);
}

// Each icon is drawn at 16 px and its pixels counted. Pixels with alpha of 128 or more are opaque,
// and opaque ones with lightness under 110 are dark. An icon needs over 40 opaque pixels, over 4
// dark ones and over 10 light ones.
TEST_F(EditorFeedbackTest, ToolbarIconsAreDrawnAndInsertIsNeverClipped) {
    Start();
    for (const char* name : {"ProjectOpen", "ProjectSave", "FileNew", "FileRemove", "FileOpenBut",
                             "FileSave", "ProgMake", "ProgRun", "ProgDebug"}) {
        auto* button = Find<QToolButton>(name);
        ASSERT_NE(button, nullptr) << name;
        const QImage image = button->icon().pixmap(16).toImage();
        ASSERT_FALSE(image.isNull()) << name;
        // Drawn, with an outline that stands out on light and on dark paper.
        int dark = 0;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() < 128) continue;
                ++opaque;
                if (c.lightness() < 110) ++dark;
            }
        }
        EXPECT_GT(opaque, 40) << name;
        EXPECT_GT(dark, 4) << name << ": an outline for light palettes";
        EXPECT_GT(opaque - dark, 10) << name << ": a fill for dark palettes";
    }
    EXPECT_FALSE(form->windowIcon().isNull());
    auto* insert = Find<QToolButton>("InsertButton");
    // The Insert button must be at least as wide as its size hint, and Bevel2 must begin at or
    // after its right edge, so its caption is never cut.
    EXPECT_GE(insert->width(), insert->sizeHint().width());
    EXPECT_GE(Find<QFrame>("Bevel2")->x(), insert->geometry().right());
    CloseWith(MsgAnswer::No);
}

// The icons are the bitmaps rendered for each screen scale; drawing the window
// needs no SVG icon engine.
TEST_F(EditorFeedbackTest, IconsAreBitmapsForEachScaleAndNeedNoSvgEngine) {
    Start();
    // Painting the whole window first means any icon engine that drawing needs would already be
    // loaded when the process's library map is read below.
    form->grab();
    // Exactly these three sizes, in this order. Any other size drawn would show up as a fourth.
    const QList<QSize> scales = {QSize(16, 16), QSize(24, 24), QSize(32, 32)};
    for (const char* name : {"ProjectOpen", "ProjectSave", "FileNew", "FileRemove", "FileOpenBut",
                             "FileSave", "ProgMake", "ProgRun", "ProgDebug"}) {
        EXPECT_EQ(Find<QToolButton>(name)->icon().availableSizes(), scales) << name;
    }
    for (MessageKind kind : {MessageKind::Error, MessageKind::Warning, MessageKind::Other})
        EXPECT_EQ(MessageIcon(kind).availableSizes(), scales);
    EXPECT_TRUE(form->windowIcon().availableSizes().contains(QSize(64, 64)));
    // On Linux, /proc/self/maps lists every file mapped into this process. libqsvgicon's absence
    // shows the SVG icon plugin was never loaded.
    QFile maps(Q("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libqsvgicon"));
    CloseWith(MsgAnswer::No);
}

}  // namespace
