// Find, Replace and Goto Line on the current unit, driven through the
// modeless dialogs' own buttons.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "units/ui/FindDialog.h"
#include "units/ui/ReplaceDialog.h"
#include "units/ui/UnitHost.h"

namespace {

// Queued through dialogs.Message before each click that is meant to find nothing.
const QString kNotFound = QStringLiteral("Search string not found.");

// Helpers locate dialog widgets by object name and drive them with mouse clicks, so each test goes
// through the same buttons a user presses.
class FindReplaceTest : public UnitHostTest {
protected:
    template <class T>
    static T* Child(QWidget* dialog, const char* name) {
        T* child = dialog->findChild<T*>(QString::fromLatin1(name));
        // A non-fatal check: a missing widget is reported by name, but the test goes on.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Takes QAbstractButton, so one helper clicks push buttons, radio buttons and check boxes
    // alike.
    static void Click(QWidget* dialog, const char* name) {
        QTest::mouseClick(Child<QAbstractButton>(dialog, name), Qt::LeftButton);
    }
    // Types the find text into the Find dialog and sets its options by clicking.
    FindDialog* OpenFind(const QString& text, bool up = false, bool matchCase = false,
                         bool wholeWord = false) {
        units->ShowFindDialog();
        FindDialog* dialog = units->Find();
        Child<QLineEdit>(dialog, "FindText")->setText(text);
        // The dialog keeps its options between calls, so the helper clicks only on a mismatch.
        // Asking for up while Down() is true makes up != false hold, and "Up" gets clicked.
        if (up != !dialog->Down()) Click(dialog, up ? "Up" : "Down");
        // A check box toggles on each click, so an unconditional click would clear an option that
        // is already set.
        if (matchCase != dialog->MatchCase()) Click(dialog, "MatchCase");
        if (wholeWord != dialog->WholeWord()) Click(dialog, "WholeWord");
        return dialog;
    }
    // Sets only the two texts. The Replace dialog has no direction choice and keeps its own case
    // and word options.
    ReplaceDialog* OpenReplace(const QString& find, const QString& with) {
        units->ShowReplaceDialog();
        ReplaceDialog* dialog = units->Replace();
        Child<QLineEdit>(dialog, "FindText")->setText(find);
        Child<QLineEdit>(dialog, "ReplaceText")->setText(with);
        return dialog;
    }
    static std::pair<qsizetype, qsizetype> Selection(const TUnit* unit) {
        return {unit->SelStart(), unit->SelLength()};
    }
    using Sel = std::pair<qsizetype, qsizetype>;
};

// Both dialogs are open at once, as separate non-modal windows owned by the main window.
TEST_F(FindReplaceTest, DialogsAreModelessAndBesideTheWindow) {
    units->NewUnit();
    units->ShowFindDialog();
    units->ShowReplaceDialog();
    for (QDialog* dialog :
         {static_cast<QDialog*>(units->Find()), static_cast<QDialog*>(units->Replace())}) {
        EXPECT_FALSE(dialog->isModal());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->parentWidget(), &window);
        EXPECT_TRUE(dialog->isWindow());
    }
    EXPECT_EQ(units->Find()->objectName(), QStringLiteral("FindDialog"));
    EXPECT_EQ(units->Replace()->objectName(), QStringLiteral("ReplaceDialog"));
    EXPECT_EQ(units->Replace()->findChild<QRadioButton*>(), nullptr) << "Replace always runs down";
    for (const char* name : {"FindNext", "Replace", "ReplaceAll", "Cancel"})
        Child<QPushButton>(units->Replace(), name);
}

// In "a a a" the hits are at 0, 2 and 4, one character each, and focus goes back to the unit after
// each hit. A failed down search leaves the caret at the end (5, 0) and keeps the dialog open.
TEST_F(FindReplaceTest, FindNextWalksDownAndStopsAtTheEnd) {
    TUnit* unit = UnitWith("a a a");
    unit->SetSelection(0, 0);
    FindDialog* dialog = OpenFind(QStringLiteral("a"));
    for (qsizetype offset : {0, 2, 4}) {
        Click(dialog, "FindNext");
        EXPECT_EQ(Selection(unit), Sel(offset, 1));
        EXPECT_EQ(QApplication::focusWidget(), unit);
    }
    dialogs.Message(kNotFound);
    Click(dialog, "FindNext");
    EXPECT_EQ(Selection(unit), Sel(5, 0));
    EXPECT_TRUE(dialog->isVisible());
}

// Going up from offset 10 finds the match that ends there (8) first, then the one at 4.
TEST_F(FindReplaceTest, FindUpGoesBackwards) {
    TUnit* unit = UnitWith("mov ax, ax");
    unit->SetSelection(10, 0);
    FindDialog* dialog = OpenFind(QStringLiteral("ax"), true);
    ASSERT_FALSE(dialog->Down());
    Click(dialog, "FindNext");
    EXPECT_EQ(Selection(unit), Sel(8, 2));
    Click(dialog, "FindNext");
    EXPECT_EQ(Selection(unit), Sel(4, 2));
    // Nothing before: an Up search that fails leaves the selection alone.
    dialogs.Message(kNotFound);
    Click(dialog, "FindNext");
    EXPECT_EQ(Selection(unit), Sel(4, 2));
}

// Digits join a word, so "foo12" does not match "foo", while an underscore does not join one, so
// "my" matches at 0 in "my_label". Without Match case, "MOV" finds "mov".
TEST_F(FindReplaceTest, SearchOptions) {
    const struct {
        QByteArray text;
        const char* find;
        bool matchCase;
        bool wholeWord;
        qsizetype hit;  // -1: not found
    } cases[] = {
        {"mov ax", "ax", false, false, 4},    {"ab a", "a", false, true, 3},
        {"foo12 foo", "foo", false, true, 6}, {"my_label my", "my", false, true, 0},
        {"mov ax", "MOV", false, false, 0},   {"mov ax", "MOV", true, false, -1},
        {"MOV mov", "mov", true, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.find);
        TUnit* unit = UnitWith(c.text);
        unit->SetSelection(0, 0);
        FindDialog* dialog = OpenFind(QString::fromLatin1(c.find), false, c.matchCase, c.wholeWord);
        // A miss is checked only through the expected message; the selection is not compared.
        if (c.hit < 0) dialogs.Message(kNotFound);
        Click(dialog, "FindNext");
        if (c.hit >= 0) {
            EXPECT_EQ(Selection(unit), Sel(c.hit, qstrlen(c.find)));
        }
    }
}

// Cancel only hides the dialog. The text and all three options are still there when it is shown
// again.
TEST_F(FindReplaceTest, DialogsKeepTheirTextsAndOptions) {
    units->NewUnit();
    OpenFind(QStringLiteral("label"), true, true, true);
    Click(units->Find(), "Cancel");
    EXPECT_FALSE(units->Find()->isVisible());
    units->ShowFindDialog();
    EXPECT_EQ(units->Find()->FindText(), QStringLiteral("label"));
    EXPECT_FALSE(units->Find()->Down());
    EXPECT_TRUE(units->Find()->MatchCase());
    EXPECT_TRUE(units->Find()->WholeWord());
    // An empty find text cannot start a search.
    Child<QLineEdit>(units->Find(), "FindText")->clear();
    EXPECT_FALSE(Child<QPushButton>(units->Find(), "FindNext")->isEnabled());
}

// The selection (2, 1) is the blank, yet Replace All starts from the top and replaces both "a".
// Each search resumes after the inserted "xa", so the "a" inside it is not found again. The caret
// ends at 6, the end of the text.
TEST_F(FindReplaceTest, ReplaceAllDoesNotRunIntoTheInsertedText) {
    TUnit* unit = UnitWith("ab a");
    unit->SetSelection(2, 1);
    ReplaceDialog* dialog = OpenReplace(QStringLiteral("a"), QStringLiteral("xa"));
    dialogs.Message(QStringLiteral("Replaced 2 occurences."));
    Click(dialog, "ReplaceAll");
    EXPECT_EQ(unit->Text(), QByteArray("xab xa"));
    EXPECT_TRUE(unit->Document().Modified);
    EXPECT_EQ(Selection(unit), Sel(6, 0));
    // All replacements are one undo step.
    QTest::keyClick(unit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(unit->Text(), QByteArray("ab a"));
}

// With no hit, the text and its modified flag stay unchanged, but the selection (4, 2) still
// collapses to (0, 0).
TEST_F(FindReplaceTest, ReplaceAllWithoutAHit) {
    TUnit* unit = UnitWith("mov ax, bx");
    unit->SetSelection(4, 2);
    ReplaceDialog* dialog = OpenReplace(QStringLiteral("cx"), QStringLiteral("dx"));
    dialogs.Message(kNotFound);
    Click(dialog, "ReplaceAll");
    EXPECT_EQ(unit->Text(), QByteArray("mov ax, bx"));
    EXPECT_FALSE(unit->Document().Modified);
    EXPECT_EQ(Selection(unit), Sel(0, 0));
}

// The Replace dialog matches without regard to case, so "ABC" matches the selected "abc" at 4.
// After the replacement the next hit, at 6, is selected. The second Replace finds nothing further
// down, so the caret rests at the end (7), and the "abc" at 0 is never reached.
TEST_F(FindReplaceTest, ReplaceTheSelectedOccurrenceThenSelectTheNext) {
    TUnit* unit = UnitWith("abc abc abc");
    unit->SetSelection(4, 3);
    ReplaceDialog* dialog = OpenReplace(QStringLiteral("ABC"), QStringLiteral("X"));
    Click(dialog, "Replace");
    EXPECT_EQ(unit->Text(), QByteArray("abc X abc"));
    EXPECT_EQ(Selection(unit), Sel(6, 3));
    Click(dialog, "Replace");
    EXPECT_EQ(unit->Text(), QByteArray("abc X X"));
    EXPECT_EQ(Selection(unit), Sel(7, 0));
    dialogs.Message(kNotFound);
    Click(dialog, "Replace");
    EXPECT_EQ(unit->Text(), QByteArray("abc X X"));
}

// Searching down from the end (5) fails. From 0 it finds (0, 2); replacing that with the empty
// text gives " ax" and selects the next hit at (1, 2).
TEST_F(FindReplaceTest, ReplaceDialogFindNextRunsDown) {
    TUnit* unit = UnitWith("ax ax");
    unit->SetSelection(5, 0);
    ReplaceDialog* dialog = OpenReplace(QStringLiteral("ax"), QString());
    dialogs.Message(kNotFound);
    Click(dialog, "FindNext");
    unit->SetSelection(0, 0);
    Click(dialog, "FindNext");
    EXPECT_EQ(Selection(unit), Sel(0, 2));
    Click(dialog, "Replace");
    EXPECT_EQ(unit->Text(), QByteArray(" ax"));
    EXPECT_EQ(Selection(unit), Sel(1, 2));
}

// While the Units page is not active the current unit is hidden: the dialog
// events and Goto Line then do nothing at all.
TEST_F(FindReplaceTest, NothingHappensWhileTheUnitsPageIsInactive) {
    TUnit* unit = UnitWith("a a");
    unit->SetSelection(1, 0);
    bool unitsPage = false;
    // The hook makes every dialog action and Goto Line return before doing anything, without even
    // a message.
    units->canActOnUnits = [&unitsPage] { return unitsPage; };
    Click(OpenFind(QStringLiteral("zzz")), "FindNext");
    Click(OpenReplace(QStringLiteral("a"), QStringLiteral("b")), "ReplaceAll");
    Click(units->Replace(), "FindNext");
    units->GotoLine();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(unit->Text(), QByteArray("a a"));
    EXPECT_EQ(Selection(unit), Sel(1, 0));

    unitsPage = true;
    Click(units->Find(), "Cancel");
    Click(OpenFind(QStringLiteral("a")), "FindNext");
    // The search starts at the caret (1), so the first hit is the second "a", at 2.
    EXPECT_EQ(Selection(unit), Sel(2, 1));
}

TEST_F(FindReplaceTest, GotoLine) {
    const QByteArray text = "mov ax,1\r\nint 21h\r\nret";
    const struct {
        const char* entry;
        qsizetype start;
        qsizetype length;  // -1: "Not a valid line number." and nothing changes
    } cases[] = {
        // A number that names no line only drops the selection, at the caret.
        {"1", 0, 8},  {"2", 10, 7},  {"3", 19, 3},          {"0", 5, 0},   {"4", 5, 0},
        {"-3", 5, 0}, {"+2", 10, 7}, {"-2147483648", 5, 0}, {"12a", 2, 3}, {"", 2, 3},
    };
    TUnit* unit = UnitWith(text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        unit->SetSelection(2, 3);
        dialogs.Clear();
        dialogs.Input(QString::fromLatin1(c.entry), QStringLiteral("Enter the line number."));
        // The table has exactly these two entries that do not parse.
        const bool valid = c.entry[0] != '\0' && QByteArray(c.entry) != "12a";
        if (!valid) dialogs.Message(QStringLiteral("Not a valid line number."));
        // Focus is moved away first, so the check below shows that only a valid number puts focus
        // back on the unit.
        window.setFocus();
        units->GotoLine();
        EXPECT_EQ(dialogs.shown().front().caption, QStringLiteral("Goto Line"));
        EXPECT_EQ(Selection(unit), Sel(c.start, c.length));
        EXPECT_EQ(QApplication::focusWidget() == unit, valid);
        EXPECT_EQ(unit->Text(), text);
    }
}

}  // namespace
