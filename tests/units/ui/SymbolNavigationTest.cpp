// Go to definition and back, the uses of a symbol, the symbol lists and the
// instruction reference, in the real main window driven by keys and the mouse.
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include "shell/TForm1.h"
#include "support/HelpRecordingSystem.h"
#include "support/WindowFixture.h"
#include "units/ui/SymbolNavigator.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

namespace {

// Wraps a Latin-1 C string as a QString; it is used for object names, paths and expected captions,
// all plain ASCII here.
QString Q(const char* s) { return QString::fromLatin1(s); }

// An Ideal-mode main unit that calls into a MASM-mode library unit.
const char* const kMain =
    "        IDEAL\r\n"           // 0
    "        MODEL small\r\n"     // 1
    "        CODESEG\r\n"         // 2
    "Proc    Main\r\n"            // 3
    "@@again:\r\n"                // 4
    "        call Helper\r\n"     // 5
    "        dec  cx\r\n"         // 6
    "        jnz  @@again\r\n"    // 7
    "        mov  ax, Limit\r\n"  // 8
    "EndP    Main\r\n"            // 9
    "Proc    Other\r\n"           // 10
    "@@again: loop @@again\r\n"   // 11
    "EndP    Other\r\n"           // 12
    "        END  Main\r\n";      // 13

// The trailing numbers in both sources are zero-based line indexes, the form that Caret, PointOf
// and Where use. The symbol and uses lists show lines one-based, so Helper on index 3 here is
// listed as lib.asm(4).
const char* const kLibrary =
    "        .MODEL small\r\n"  // 0
    "Limit   EQU 10\r\n"        // 1
    "        .CODE\r\n"         // 2
    "Helper  PROC near\r\n"     // 3
    "        ret\r\n"           // 4
    "Helper  ENDP\r\n"          // 5
    "        END\r\n";          // 6

// Drives the real main window (form) through WindowTest. Unit returns nullptr when no unit's file
// name ends with the given name, and Show passes its argument on to Focus, so names given to Unit
// must be ones StartWithUnits has opened.
class SymbolNavigationTest : public WindowTest {
protected:
    // Opens the two units (the main one current) with the reference shipped beside Help/.
    void StartWithUnits() {
        // The recording help system is handed to system through reset, and helpSystem keeps a
        // plain pointer to it so the F1 test can read and clear its opened list.
        helpSystem = new HelpRecordingSystem(exe.path());
        system.reset(helpSystem);
        // The instruction reference is copied from the source tree into the executable's Reference
        // folder before Start, so the window can find it; the F1 and hover tooltips take their
        // entries from it.
        const QString reference = Q(VELMORA_SOURCE_DIR "/data/Reference/x86.ref");
        exe.Write(Q("Reference/x86.ref"), TempDir::Read(reference));
        exe.Write(Q("Help/contents.htm"), "<html><body>Velmora</body></html>");
        const QString lib = exe.Write(Q("Projects/lib.asm"), kLibrary);
        const QString main = exe.Write(Q("Projects/main.asm"), kMain);
        // Each path is given to dialogs before Open1 is triggered, so the library is opened first
        // and main.asm last.
        Start();
        for (const QString& path : {lib, main}) {
            dialogs.Open(path);
            Trigger("Open1");
        }
        // Three units means the two opened here plus one the window already held after Start.
        ASSERT_EQ(Units().Count(), 3);
        Show(Unit("main.asm"));
        ASSERT_EQ(Units().Current()->Document().FileName, main);
    }
    // Makes the unit current and gives it the focus.
    void Show(TUnit* unit) {
        // Selects by comparing pointers, so the index passed to SelectUnit is that unit's own; a
        // unit not in the manager leaves the selection unchanged but is still focused.
        for (int i = 0; i < Units().Count(); ++i)
            if (Units().At(i) == unit) Units().SelectUnit(i);
        Focus(unit);
    }
    UnitManager& Units() { return form->Units(); }
    TUnit* Unit(const char* name) {
        for (int i = 0; i < Units().Count(); ++i) {
            if (Units().At(i)->Document().FileName.endsWith(Q(name))) return Units().At(i);
        }
        return nullptr;
    }
    void Focus(QWidget* w) {
        // Focus only reaches a widget in the active window, so the window is activated first, and
        // the test then waits until the focus has actually arrived.
        QApplication::setActiveWindow(w->window());
        w->setFocus();
        EXPECT_TRUE(WaitUntil([&] { return w->hasFocus(); }));
    }
    // Puts the caret `offset` bytes into line `line` of the current unit.
    void Caret(int line, int offset) {
        TUnit* u = Units().Current();
        // Offsets are bytes from the line start and the selection is empty. For example, Caret(5,
        // 14) on "        call Helper" lands on the e of Helper: 8 blanks, "call" and one blank
        // fill offsets 0 to 12, and H is at 13.
        u->SetSelection(u->LineStart(line) + offset, 0);
    }
    // The current unit's name, selected line and selected text.
    std::string Where() {
        TUnit* u = Units().Current();
        // Lines are zero-based, and an empty selection leaves nothing after the last colon, so
        // "main.asm:6:" means the caret sits on index 6 with nothing selected.
        const qsizetype start = u->SelStart();
        return QFileInfo(u->Document().FileName).fileName().toStdString() + ":" +
               std::to_string(u->LineFromPosition(start)) + ":" +
               u->Text().mid(start, u->SelLength()).toStdString();
    }
    QPoint PointOf(TUnit* u, int line, int offset) {
        // Scintilla gives the left edge and top of the character. Adding 2 pixels and half the
        // line height aims inside it, so a click or hover lands on that character and not on the
        // boundary with its neighbour.
        const qsizetype p = u->LineStart(line) + offset;
        return QPoint(static_cast<int>(u->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION,
                                                        0UL, static_cast<long>(p))) +
                          2,
                      static_cast<int>(u->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION,
                                                        0UL, static_cast<long>(p))) +
                          u->textHeight(line) / 2);
    }

    // Set only by StartWithUnits; the menu test calls Start alone and leaves it null.
    HelpRecordingSystem* helpSystem = nullptr;
};

TEST_F(SymbolNavigationTest, F12GoesToTheDefinitionInAnyUnitAndAltLeftComesBack) {
    StartWithUnits();
    struct Step {
        int line;
        int offset;
        std::string reached;
    };
    const Step steps[] = {
        {5, 14, "lib.asm:3:Helper"},    // call Helper: into the other unit
        {8, 18, "lib.asm:1:Limit"},     // an EQU constant
        {7, 15, "main.asm:4:@@again"},  // the local label of Main, not of Other
        {11, 16, "main.asm:11:@@again"}, {3, 9, "main.asm:3:Main"},  // on the definition itself
    };
    for (const Step& s : steps) {
        // Main is shown again on every step because the previous F12 may have made lib.asm
        // current.
        TUnit* main = Unit("main.asm");
        Show(main);
        Caret(s.line, s.offset);
        const qsizetype before = main->SelStart();
        QTest::keyClick(main, Qt::Key_F12);
        EXPECT_EQ(Where(), s.reached) << "from line " << s.line;
        EXPECT_TRUE(Units().Current()->hasFocus());
        // Alt+Left must bring back both the unit and the exact caret offset saved before F12. Each
        // step pushes one place and pops it, so the history is empty once the loop ends.
        QTest::keyClick(Units().Current(), Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(Units().Current(), main);
        EXPECT_EQ(main->SelStart(), before);
    }
    // Nothing to go back to any more; nothing happens.
    const std::string here = Where();
    QTest::keyClick(Units().Current(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Where(), here);
    // A name defined nowhere leaves the caret where it is.
    Caret(6, 14);  // "cx"
    // Offset 14 on "        dec  cx" is the x of cx, a register and not a symbol of either unit.
    QTest::keyClick(Units().Current(), Qt::Key_F12);
    EXPECT_EQ(Where(), "main.asm:6:");
    CloseWith(MsgAnswer::No);
}

TEST_F(SymbolNavigationTest, CtrlClickGoesToTheDefinition) {
    StartWithUnits();
    TUnit* main = Unit("main.asm");
    QTest::mouseClick(main->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(main, 5, 15));
    EXPECT_EQ(Where(), "lib.asm:3:Helper");
    // A plain click only moves the caret.
    QTest::keyClick(Units().Current(), Qt::Key_Left, Qt::AltModifier);
    // Alt+Left first makes main current again, since the Ctrl-click left lib.asm current. The
    // plain click then lands on the comma of "mov  ax, Limit" and must not leave main.
    QTest::mouseClick(main->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(main, 8, 15));
    EXPECT_EQ(Units().Current(), main);
    EXPECT_EQ(main->LineFromPosition(main->SelStart()), 8);
    CloseWith(MsgAnswer::No);
}

// Typed edits reach the index: a label typed in is found, a renamed one is not.
TEST_F(SymbolNavigationTest, TheIndexFollowsWhatIsTyped) {
    StartWithUnits();
    TUnit* main = Unit("main.asm");
    Caret(13, 0);
    for (const char* c = "Fresh:\rjmp fresh\r"; *c; ++c) {
        if (*c == '\r')
            QTest::keyClick(main, Qt::Key_Return);
        else
            QTest::keyClick(main, *c);
    }
    // The 18 bytes are "Fresh:" (6), its CRLF (2), "jmp fresh" (9) and the CR of the next break.
    ASSERT_EQ(main->Text().mid(main->LineStart(13), 18), QByteArray("Fresh:\r\njmp fresh\r"));
    // Offset 6 is the e of the lowercase fresh; reaching Fresh shows that the lookup ignores case.
    Caret(14, 6);
    QTest::keyClick(main, Qt::Key_F12);
    EXPECT_EQ(Where(), "main.asm:13:Fresh");
    // Helper renamed in its unit by typing: the old name leads nowhere.
    TUnit* lib = Unit("lib.asm");
    Show(lib);
    lib->SetSelection(lib->LineStart(3), 0);
    QTest::keyClick(lib, Qt::Key_X);
    ASSERT_EQ(lib->Text().mid(lib->LineStart(3), 8), QByteArray("xHelper "));
    Show(main);
    Caret(5, 14);
    QTest::keyClick(main, Qt::Key_F12);
    EXPECT_EQ(Where(), "main.asm:5:");
    // Offset 13 is the H of Helper in "        call Helper", so the x goes in front of it;
    // afterwards offset 14 is that H, now inside xHelper.
    Caret(5, 13);
    QTest::keyClick(main, Qt::Key_X);  // the call follows the new name
    Caret(5, 14);
    QTest::keyClick(main, Qt::Key_F12);
    EXPECT_EQ(Where(), "lib.asm:3:xHelper");
    // Replace All replaces the text without the editor's reports of each
    // change: Main renamed so, END's "Main" leads nowhere.
    Show(main);
    main->ReplaceOccurrences({main->LineStart(3) + 8}, 4, "Begin");
    Caret(15, 14);
    QTest::keyClick(main, Qt::Key_F12);
    EXPECT_EQ(Where(), "main.asm:15:");
    CloseWith(MsgAnswer::No);
}

TEST_F(SymbolNavigationTest, TheSymbolListFiltersAsTypedAndEnterGoesThere) {
    StartWithUnits();
    TUnit* main = Unit("main.asm");
    struct Case {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        const char* typed;
        std::vector<std::string> items;
        std::string reached;
    };
    // Ctrl+T searches every unit and Ctrl+Shift+O only the current one. The filter ignores case,
    // so "help" finds Helper and "AGAIN" finds both @@again labels, while an empty filter lists
    // the unit's procs and local labels in file order. Enter takes the first listed item, which
    // gives the expected places.
    const Case cases[] = {
        {Qt::ControlModifier,
         Qt::Key_T,
         "help",
         {"Helper  (proc)  lib.asm(4)"},
         "lib.asm:3:Helper"},
        {Qt::ControlModifier | Qt::ShiftModifier,
         Qt::Key_O,
         "AGAIN",
         {"@@again  (local label)  main.asm(5)", "@@again  (local label)  main.asm(12)"},
         "main.asm:4:@@again"},
        {Qt::ControlModifier | Qt::ShiftModifier,
         Qt::Key_O,
         "",
         {"Main  (proc)  main.asm(4)", "@@again  (local label)  main.asm(5)",
          "Other  (proc)  main.asm(11)", "@@again  (local label)  main.asm(12)"},
         "main.asm:3:Main"},
    };
    for (const Case& c : cases) {
        Show(main);
        QTest::keyClick(main, c.key, c.modifiers);
        // The list closes itself once a symbol is taken.
        QPointer<QDialog> list = form->Navigator().SymbolList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); }));
        auto* filter = list->findChild<QLineEdit*>(Q("SymbolFilter"));
        // The filter is focused explicitly because the typed text and the later Return and arrow
        // keys are sent to it.
        Focus(filter);
        QTest::keyClicks(filter, Q(c.typed));
        auto* items = list->findChild<QListWidget*>(Q("SymbolItems"));
        std::vector<std::string> shown;
        for (int i = 0; i < items->count(); ++i)
            shown.push_back(items->item(i)->text().toStdString());
        EXPECT_EQ(shown, c.items) << c.typed;
        QTest::keyClick(filter, Qt::Key_Return);
        EXPECT_TRUE(WaitUntil([&] { return !list || !list->isVisible(); }));
        EXPECT_EQ(Where(), c.reached);
    }
    // The arrow keys move through the list while the filter keeps the focus.
    Focus(main);
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QDialog* list = form->Navigator().SymbolList();
    auto* filter = list->findChild<QLineEdit*>(Q("SymbolFilter"));
    Focus(filter);
    // Starting from the first item, two Down presses pass Main and the first @@again and select
    // Other, defined at index 10.
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(Where(), "main.asm:10:Other");
    CloseWith(MsgAnswer::No);
}

TEST_F(SymbolNavigationTest, FindUsesListsEveryUseAndADoubleClickReachesIt) {
    StartWithUnits();
    Caret(5, 14);
    QTest::keyClick(Units().Current(), Qt::Key_F12, Qt::ShiftModifier);
    QDialog* window = form->Navigator().UsesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The count covers the definition's PROC and ENDP lines as well as the call.
    EXPECT_EQ(window->windowTitle(), Q("Uses of Helper: 3"));
    auto* list = window->findChild<QListWidget*>(Q("UsesList"));
    ASSERT_EQ(list->count(), 3);
    // Each entry is the file, the one-based line and the line's text with its leading blanks
    // dropped, as the main.asm call shows; the blanks inside the text are kept.
    EXPECT_EQ(list->item(0)->text(), Q("lib.asm(4): Helper  PROC near"));
    EXPECT_EQ(list->item(1)->text(), Q("lib.asm(6): Helper  ENDP"));
    EXPECT_EQ(list->item(2)->text(), Q("main.asm(6): call Helper"));
    // visualItemRect and the clicks need the list laid out and on screen, so the test waits for
    // the window to be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect second = list->visualItemRect(list->item(1));
    // The events of a real double-click: a click, then a second press that
    // the system reports as a double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    // The second item is the ENDP line at index 5, and reaching it selects Helper there.
    EXPECT_EQ(Where(), "lib.asm:5:Helper");

    // A local label's uses stay inside its own procedure.
    TUnit* main = Unit("main.asm");
    Show(main);
    Caret(11, 2);
    QTest::keyClick(main, Qt::Key_F12, Qt::ShiftModifier);
    // The same window is reused. Its two uses are the label and the loop operand, both on index
    // 11, and Main's @@again is left out.
    EXPECT_EQ(window->windowTitle(), Q("Uses of @@again: 2"));
    EXPECT_EQ(list->item(0)->text(), Q("main.asm(12): @@again: loop @@again"));
    CloseWith(MsgAnswer::No);
}

TEST_F(SymbolNavigationTest, F1ShowsTheEntryOfAnInstructionAndTheHelpPageElsewhere) {
    StartWithUnits();
    TUnit* main = Unit("main.asm");
    struct Case {
        int line;
        int offset;
        const char* tip;  // the start of the tooltip, or nothing: the help page opens
    };
    // Offset 9 is the e of dec, 14 the x of cx, 10 the D of MODEL, 16 the p of Helper, and 0 the
    // first @ of the label line. Instructions, registers and directives show a tooltip from the
    // reference, while names the program defines open the help page instead.
    const Case cases[] = {
        {6, 9, "DEC \u2014 Subtracts one from the operand."},
        {6, 14, "CX \u2014 The count register"},
        {1, 10, "MODEL \u2014 Chooses the memory model"},
        {5, 16, nullptr},  // Helper: a name of the program
        {4, 0, nullptr},
    };
    for (const Case& c : cases) {
        // The tooltip and the opened list are reset each round so that one case's result cannot
        // satisfy the next.
        QToolTip::hideText();
        helpSystem->opened.clear();
        Focus(main);
        Caret(c.line, c.offset);
        QTest::keyClick(main, Qt::Key_F1);
        if (c.tip) {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_TRUE(QToolTip::text().startsWith(QString::fromUtf8(c.tip)))
                << QToolTip::text().toStdString();
            EXPECT_TRUE(helpSystem->opened.isEmpty());
        } else {
            EXPECT_EQ(helpSystem->opened.size(), 1) << c.line;
            // The help window, if one was shown, is closed so it does not take the focus from main
            // in the next round.
            if (auto* w = Find<QWidget>("HelpWindow")) w->close();
        }
    }
    CloseWith(MsgAnswer::No);
}

TEST_F(SymbolNavigationTest, TheMouseRestingOnAnInstructionShowsItsEntry) {
    StartWithUnits();
    TUnit* main = Unit("main.asm");
    QToolTip::hideText();
    QTest::mouseMove(main->viewport(), PointOf(main, 7, 9));
    EXPECT_TRUE(WaitUntil([] { return QToolTip::isVisible(); }, 5000));
    EXPECT_TRUE(QToolTip::text().startsWith(QString::fromUtf8("JNZ \u2014 Jumps if not equal")))
        << QToolTip::text().toStdString();
    // Besides the summary, the entry includes its Since field from the reference.
    EXPECT_TRUE(QToolTip::text().contains(Q("Since: 8086")));
    CloseWith(MsgAnswer::No);
}

// The new commands are on the Edit menu with their keys, and off the Units page they rest.
TEST_F(SymbolNavigationTest, TheCommandsAreEditMenuItemsWithTheirKeys) {
    // Only Start runs here, so the commands' text, keys and placement are checked without opening
    // any unit.
    Start();
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence key;
    };
    const Item items[] = {
        {"GoToDefinition1", "Go to &Definition", QKeySequence(Qt::Key_F12)},
        {"GoBack1", "Go &Back", QKeySequence(Qt::ALT | Qt::Key_Left)},
        {"FindUses1", "Find U&ses", QKeySequence(Qt::SHIFT | Qt::Key_F12)},
        {"UnitSymbols1", "S&ymbols in Unit...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        {"ProjectSymbols1", "Symbols in Pro&ject...", QKeySequence(Qt::CTRL | Qt::Key_T)},
    };
    // Collects the shortcuts of every other action in the window, so the test can check that none
    // of the five keys is already taken.
    QList<QKeySequence> others;
    for (QAction* a : form->findChildren<QAction*>()) {
        bool ours = false;
        for (const Item& i : items) ours = ours || a->objectName() == Q(i.name);
        if (!ours && !a->shortcut().isEmpty()) others << a->shortcut();
    }
    auto* edit = Find<QMenu>("Edit1");
    for (const Item& i : items) {
        QAction* a = Find<QAction>(i.name);
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), Q(i.caption));
        EXPECT_EQ(a->shortcut(), i.key) << i.name;
        EXPECT_FALSE(others.contains(i.key)) << i.name << " takes another command's key";
        EXPECT_TRUE(edit->actions().contains(a)) << i.name;
    }
    auto* side = Find<QTabWidget>("SideControl");
    // Index 1 is another page of the side control. The commands must be disabled there and enabled
    // again once index 0 is current.
    side->setCurrentIndex(1);
    for (const Item& i : items) EXPECT_FALSE(Find<QAction>(i.name)->isEnabled()) << i.name;
    side->setCurrentIndex(0);
    for (const Item& i : items) EXPECT_TRUE(Find<QAction>(i.name)->isEnabled()) << i.name;
    CloseWith(MsgAnswer::No);
}

}  // namespace
