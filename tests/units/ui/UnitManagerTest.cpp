// The unit list and the unit commands: selector buttons, New Unit, Open,
// Save, Save As, Remove and the Edit commands.
#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QToolButton>

#include "units/ui/UnitHost.h"

namespace {

using UnitListTest = UnitHostTest;

// The filter both the Open and the Save dialog must receive: description and pattern pairs
// separated by bars, with assembly files first and then all files.
const QString kFilter = QStringLiteral("Assembly Files (*.asm)|*.asm|All Files (*.*)|*.*");

// Builds an expected caption list from Latin-1 literals, so that each EXPECT_EQ against a
// QStringList reads as a plain list of names.
QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* n : names) list << QString::fromLatin1(n);
    return list;
}

// Reads the button texts in index order, starting with ButtonAt(0), so a comparison checks both
// the captions and their order in the unit list.
QStringList Captions(const UnitManager& units) {
    QStringList captions;
    for (int i = 0; i < units.Count(); ++i) captions << units.ButtonAt(i)->text();
    return captions;
}

// Collects the top edge of each button in its parent's coordinates; with buttons 24 pixels apart,
// three units give 0, 24, 48.
QList<int> Tops(const UnitManager& units) {
    QList<int> tops;
    for (int i = 0; i < units.Count(); ++i) tops << units.ButtonAt(i)->geometry().top();
    return tops;
}

// Exactly the current unit is shown, and its button is the one pressed.
void ExpectShown(const UnitManager& units, int current) {
    // With current set to -1, no index matches, so every editor must be hidden and every button
    // unchecked.
    EXPECT_EQ(units.CurrentUnit(), current);
    for (int i = 0; i < units.Count(); ++i) {
        EXPECT_EQ(units.At(i)->isVisible(), i == current) << "unit " << i;
        EXPECT_EQ(units.ButtonAt(i)->isChecked(), i == current) << "button " << i;
    }
}

// Three New Unit calls give Unit1 to Unit3. The last one added is current and shown, and its
// button is pressed.
TEST_F(UnitListTest, NewUnitsGetButtonsOneBelowTheOther) {
    EXPECT_EQ(units->CurrentUnit(), -1);
    for (int i = 0; i < 3; ++i) units->NewUnit();
    EXPECT_EQ(Captions(*units), Names({"Unit1.asm", "Unit2.asm", "Unit3.asm"}));
    EXPECT_EQ(Tops(*units), QList<int>({0, 24, 48}));
    ExpectShown(*units, 2);
    for (int i = 0; i < 3; ++i) {
        auto* button = qobject_cast<QToolButton*>(units->ButtonAt(i));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(unitsPage->isAncestorOf(button));
        // Measured against the Units page itself, so the check holds however many widgets lie
        // between a button and the page.
        EXPECT_EQ(button->mapTo(unitsPage, QPoint(0, 0)), QPoint(0, 24 * i));
        // 136 pixels, which is narrower than the 144-pixel side column that the fixture gives the
        // page's parent.
        EXPECT_EQ(button->width(), 136);
        EXPECT_EQ(button->geometry().left(), 0);
        EXPECT_TRUE(button->autoRaise()) << "flat";
        EXPECT_TRUE(button->isCheckable());
        EXPECT_FALSE(units->At(i)->Document().HasFile);
        EXPECT_FALSE(units->At(i)->Document().Modified);
        EXPECT_EQ(units->At(i)->StatusPanel, status);
        EXPECT_EQ(units->At(i)->parentWidget(), workArea);
    }
    // The page must reach the bottom of the last button, at top 48 plus its height, or that button
    // would be cut off.
    EXPECT_GE(unitsPage->height(), 48 + units->ButtonAt(2)->height());
    // The shown editor fills the work area.
    QApplication::processEvents();
    // A grid holding a single widget gives it the contents rectangle less the layout margins, so
    // the shown editor takes the whole cell.
    EXPECT_EQ(units->Current()->geometry(),
              workArea->contentsRect().marginsRemoved(workArea->layout()->contentsMargins()));
}

// Where each button is on the Units page, and whether it is shown there.
QList<QPoint> PagePlaces(const UnitManager& units, QWidget* page) {
    QList<QPoint> places;
    for (int i = 0; i < units.Count(); ++i) {
        QAbstractButton* b = units.ButtonAt(i);
        places << (b->isVisibleTo(page) ? b->mapTo(page, QPoint(0, 0)) : QPoint(-1, -1));
    }
    return places;
}

QList<QPoint> Column(int count) {
    QList<QPoint> places;
    for (int i = 0; i < count; ++i) places << QPoint(0, 24 * i);
    return places;
}

// Enough units to run far past any window height, to see that the column keeps its 24-pixel steps
// all the way down.
TEST_F(UnitListTest, HundredsOfButtonsStayOneBelowTheOther) {
    for (int i = 0; i < 230; ++i) units->NewUnit();
    EXPECT_EQ(PagePlaces(*units, unitsPage), Column(230));
    // The last top is 24 * 229 = 5496, and the 25 below it is the height the page needs for the
    // last button.
    EXPECT_GE(unitsPage->height(), 24 * 229 + 25);
    // Removing closes the gap across the whole column.
    units->SelectUnit(5);
    units->RemoveUnit();
    units->RemoveUnitAt(150);
    ASSERT_EQ(units->Count(), 228);
    EXPECT_EQ(PagePlaces(*units, unitsPage), Column(228));
    // Index 199 maps back past both removed units to original index 201, which is Unit202. Index
    // 200 likewise maps to Unit203.
    EXPECT_EQ(units->ButtonAt(199)->text(), QStringLiteral("Unit202.asm"));
    EXPECT_EQ(units->ButtonAt(200)->text(), QStringLiteral("Unit203.asm"));
    // A button that moved is still the one that selects its unit.
    QTest::mouseClick(units->ButtonAt(199), Qt::LeftButton);
    ExpectShown(*units, 199);
    while (units->Count() > 101) units->RemoveUnitAt(units->Count() - 1);
    EXPECT_EQ(PagePlaces(*units, unitsPage), Column(101));
    // The page shrinks as well: 24 * 100 = 2400 for the last top, plus 25, gives exactly 2425.
    EXPECT_EQ(unitsPage->height(), 24 * 100 + 25);
    // After CloseAllUnits every number is free again, so the next unit is Unit1.asm, placed at the
    // top of the column.
    units->CloseAllUnits();
    units->NewUnit();
    EXPECT_EQ(PagePlaces(*units, unitsPage), Column(1));
    EXPECT_EQ(units->ButtonAt(0)->text(), QStringLiteral("Unit1.asm"));
}

// Removing Unit2 frees the number 2. The next New Unit reuses it rather than taking Unit4.
TEST_F(UnitListTest, NewUnitTakesTheSmallestFreeNumber) {
    for (int i = 0; i < 3; ++i) units->NewUnit();
    units->SelectUnit(1);
    units->RemoveUnit();
    units->NewUnit();
    EXPECT_EQ(units->Current()->Document().FileName, QStringLiteral("Unit2.asm"));
    // A unit with a full path does not block its number.
    units->At(0)->Document().FileName = files.File(QStringLiteral("Unit1.asm"));
    units->NewUnit();
    EXPECT_EQ(units->Current()->Document().FileName, QStringLiteral("Unit1.asm"));
}

// Mouse clicks on the buttons go through the real click handling, not a direct call to SelectUnit.
TEST_F(UnitListTest, ButtonClickSelectsItsUnit) {
    for (int i = 0; i < 3; ++i) units->NewUnit();
    QTest::mouseClick(units->ButtonAt(0), Qt::LeftButton);
    ExpectShown(*units, 0);
    QTest::mouseClick(units->ButtonAt(1), Qt::LeftButton);
    ExpectShown(*units, 1);
    // Selecting does not move the focus.
    EXPECT_NE(QApplication::focusWidget(), units->At(1));
}

// HideUnits hides every editor but keeps unit 1 as the current one. SelectUnit(2) with two units
// is one past the end, which leaves no unit current and Current() returning null.
TEST_F(UnitListTest, SelectBeyondTheEndAndHide) {
    units->NewUnit();
    units->NewUnit();
    units->HideUnits();
    EXPECT_EQ(units->CurrentUnit(), 1);
    EXPECT_FALSE(units->At(0)->isVisible());
    EXPECT_FALSE(units->At(1)->isVisible());
    units->SelectUnit(2);
    EXPECT_EQ(units->CurrentUnit(), -1);
    EXPECT_EQ(units->Current(), nullptr);
}

// Opening the same file twice checks that Open never looks for a unit that already holds the file.
TEST_F(UnitListTest, OpenAddsTheFileAsANewUnit) {
    const QString path = files.Write(QStringLiteral("hello.asm"), "mov ax,1\nret\n");
    units->NewUnit();
    // Queues two open answers, taken in the order the dialogs come up.
    dialogs.Open(path).Open(path);
    ASSERT_TRUE(units->OpenUnit());
    ASSERT_TRUE(units->OpenUnit());
    const auto& shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 2u);
    // The open dialog gets the filter and the Projects start directory, with no default extension
    // and no proposed name.
    EXPECT_EQ(shown[0].file.filter, kFilter);
    EXPECT_EQ(shown[0].file.initialDir, QStringLiteral("Projects"));
    EXPECT_TRUE(shown[0].file.defaultExt.isEmpty());
    EXPECT_TRUE(shown[0].file.fileName.isEmpty());
    // The same file twice gives two independent units with the same caption.
    EXPECT_EQ(Captions(*units), Names({"Unit1.asm", "hello.asm", "hello.asm"}));
    ExpectShown(*units, 2);
    TUnit* unit = units->Current();
    EXPECT_EQ(unit->Document().FileName, path);
    EXPECT_TRUE(unit->Document().HasFile);
    EXPECT_FALSE(unit->Document().Modified);
    // The file was written with LF line ends, yet the unit's text has CR LF after each line.
    EXPECT_EQ(unit->Text(), QByteArray("mov ax,1\r\nret\r\n"));
}

// A null answer stands for Cancel in the open dialog.
TEST_F(UnitListTest, OpenCancelledChangesNothing) {
    units->NewUnit();
    dialogs.Open(std::nullopt);
    EXPECT_FALSE(units->OpenUnit());
    EXPECT_EQ(units->Count(), 1);
    ExpectShown(*units, 0);
}

// Reading fails both for a path that does not exist and for a directory whose name ends in .asm.
TEST_F(UnitListTest, OpenOfAnUnreadableFileSaysSoAndAddsNoUnit) {
    units->NewUnit();
    for (const QString& path :
         {files.File(QStringLiteral("missing.asm")), files.MakeDir(QStringLiteral("folder.asm"))}) {
        // The error box is queued behind the open answer, in the order in which the two dialogs
        // appear.
        dialogs.Open(path).Box(MsgAnswer::Ok, QStringLiteral("Could not open ") + path);
        EXPECT_FALSE(units->OpenUnit());
        EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Error"));
        EXPECT_EQ(dialogs.shown().back().buttons, MsgButtons::OkCancel);
        EXPECT_EQ(units->Count(), 1);
        ExpectShown(*units, 0);
    }
}

// The first Save of a unit with no file goes through the save dialog, which proposes the unit's
// default name.
TEST_F(UnitListTest, SaveOfANewUnitAsksForAName) {
    units->NewUnit();
    TUnit* unit = units->Current();
    unit->SetText("mov ax,1\r\n");
    const QString path = files.File(QStringLiteral("a.asm"));
    dialogs.Save(path);
    ASSERT_TRUE(units->SaveUnit());
    const auto& dialog = dialogs.shown().back().file;
    EXPECT_EQ(dialog.fileName, QStringLiteral("Unit1.asm"));
    EXPECT_EQ(dialog.filter, kFilter);
    // The save dialog, unlike the open dialog, gets asm as its default extension.
    EXPECT_EQ(dialog.defaultExt, QStringLiteral("asm"));
    EXPECT_EQ(dialog.initialDir, QStringLiteral("Projects"));
    EXPECT_EQ(units->ButtonAt(0)->text(), QStringLiteral("a.asm"));
    EXPECT_EQ(unit->Document().FileName, path);
    EXPECT_TRUE(unit->Document().HasFile);
    EXPECT_FALSE(unit->Document().Modified);
    // The file receives exactly the unit's bytes, CR LF included.
    EXPECT_EQ(TempDir::Read(path), QByteArray("mov ax,1\r\n"));

    // From now on Save writes without a dialog.
    unit->SetText("ret\r\n");
    // HasFile is now set, so this Save writes straight to the path; the count of one dialog at the
    // end proves it.
    ASSERT_TRUE(units->SaveUnit());
    EXPECT_EQ(TempDir::Read(path), QByteArray("ret\r\n"));
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

// Save As proposes only the name part, a.asm, not the work directory that holds the file.
TEST_F(UnitListTest, SaveAsProposesTheFileNamePart) {
    const QString path = files.Write(QStringLiteral("work/a.asm"), "x");
    dialogs.Open(path);
    ASSERT_TRUE(units->OpenUnit());
    const QString other = files.File(QStringLiteral("b.asm"));
    dialogs.Save(other);
    ASSERT_TRUE(units->SaveUnitAs());
    // The dialog's proposal is the current name part, and the caption follows the new file.
    EXPECT_EQ(dialogs.shown().back().file.fileName, QStringLiteral("a.asm"));
    EXPECT_EQ(units->Current()->Document().FileName, other);
    EXPECT_EQ(units->ButtonAt(0)->text(), QStringLiteral("b.asm"));
    EXPECT_EQ(TempDir::Read(other), QByteArray("x"));

    // A cancelled Save As returns false and keeps the name that the previous Save As gave.
    dialogs.Save(std::nullopt);
    EXPECT_FALSE(units->SaveUnitAs());
    EXPECT_EQ(units->Current()->Document().FileName, other);
}

TEST_F(UnitListTest, SaveThatCannotWriteSaysSo) {
    const QString path = files.Write(QStringLiteral("gone/a.asm"), "x");
    dialogs.Open(path);
    ASSERT_TRUE(units->OpenUnit());
    TUnit* unit = units->Current();
    unit->SetText("typed\r\n");
    // Deleting the directory under the open file makes the next write fail.
    QDir(files.File(QStringLiteral("gone"))).removeRecursively();
    dialogs.Box(MsgAnswer::Ok, QStringLiteral("Could not save file"));
    EXPECT_FALSE(units->SaveUnit());
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.shown().back().buttons, MsgButtons::OkCancel);
    // The failed write leaves the unit modified, with its text as typed.
    EXPECT_TRUE(unit->Document().Modified);
    EXPECT_EQ(unit->Text(), QByteArray("typed\r\n"));
}

// plain is an ordinary file, so a path under it cannot be created and the save through the dialog
// fails.
TEST_F(UnitListTest, SaveAsThatCannotWriteKeepsTheUnit) {
    files.Write(QStringLiteral("plain"), "x");
    units->NewUnit();
    units->Current()->SetText("typed");
    dialogs.Save(files.File(QStringLiteral("plain/a.asm")))
        .Box(MsgAnswer::Cancel, QStringLiteral("Could not save file"));
    EXPECT_FALSE(units->SaveUnit());
    // None of the dialog's choice sticks: name, HasFile, Modified and caption stay as they were
    // before Save.
    EXPECT_EQ(units->Current()->Document().FileName, QStringLiteral("Unit1.asm"));
    EXPECT_FALSE(units->Current()->Document().HasFile);
    EXPECT_TRUE(units->Current()->Document().Modified);
    EXPECT_EQ(units->ButtonAt(0)->text(), QStringLiteral("Unit1.asm"));
}

// An unmodified unit is removed without any question; here that is Unit2, the current one.
TEST_F(UnitListTest, RemoveAnUnmodifiedUnitAsksNothing) {
    units->NewUnit();
    units->NewUnit();
    units->RemoveUnit();
    EXPECT_EQ(units->Count(), 1);
    EXPECT_EQ(Captions(*units), Names({"Unit1.asm"}));
    EXPECT_TRUE(dialogs.shown().empty());
}

// The three answers to the save question: Cancel keeps the unit, No drops it unsaved, Yes saves
// first.
TEST_F(UnitListTest, RemoveAModifiedUnit) {
    const QString question = QStringLiteral("File is modified, save changes?");
    units->NewUnit();
    units->Current()->SetText("typed");

    // With Cancel the unit stays and the count remains 1; the question is a Yes/No/Cancel box
    // titled Confirm.
    dialogs.Box(MsgAnswer::Cancel, question);
    units->RemoveUnit();
    EXPECT_EQ(units->Count(), 1);
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Confirm"));
    EXPECT_EQ(dialogs.shown().back().buttons, MsgButtons::YesNoCancel);

    // With No the unit goes unsaved, and with no units left none is current.
    dialogs.Box(MsgAnswer::No, question);
    units->RemoveUnit();
    EXPECT_EQ(units->Count(), 0);
    EXPECT_EQ(units->CurrentUnit(), -1);

    // Yes on a unit without a file and a cancelled save dialog: removed unsaved.
    units->NewUnit();
    units->Current()->SetText("typed");
    // Yes on a unit without a file opens the save dialog; cancelling it still removes the unit.
    dialogs.Box(MsgAnswer::Yes, question).Save(std::nullopt);
    units->RemoveUnit();
    EXPECT_EQ(units->Count(), 0);
    // The save dialog proposed the unit's default name, Unit1.asm.
    EXPECT_EQ(dialogs.shown().back().file.fileName, QStringLiteral("Unit1.asm"));
}

// Yes on a unit with a file writes to that file with no dialog. Yes on a new unit asks for a name
// and writes there.
TEST_F(UnitListTest, RemoveAnsweredYesSavesFirst) {
    const QString path = files.Write(QStringLiteral("a.asm"), "old");
    dialogs.Open(path);
    ASSERT_TRUE(units->OpenUnit());
    units->Current()->SetText("new");
    dialogs.Box(MsgAnswer::Yes);
    units->RemoveUnit();
    EXPECT_EQ(units->Count(), 0);
    EXPECT_EQ(TempDir::Read(path), QByteArray("new"));

    units->NewUnit();
    units->Current()->SetText("fresh");
    const QString chosen = files.File(QStringLiteral("fresh.asm"));
    dialogs.Box(MsgAnswer::Yes).Save(chosen);
    units->RemoveUnit();
    EXPECT_EQ(units->Count(), 0);
    EXPECT_EQ(TempDir::Read(chosen), QByteArray("fresh"));
}

// A failed save in answer to Yes keeps the unit with its typed text and its modified flag.
TEST_F(UnitListTest, RemoveWhoseSaveFailsKeepsTheUnit) {
    const QString path = files.Write(QStringLiteral("gone/a.asm"), "old");
    dialogs.Open(path);
    ASSERT_TRUE(units->OpenUnit());
    units->Current()->SetText("typed");
    QDir(files.File(QStringLiteral("gone"))).removeRecursively();
    dialogs.Box(MsgAnswer::Yes).Box(MsgAnswer::Ok, QStringLiteral("Could not save file"));
    units->RemoveUnit();
    EXPECT_EQ(units->Count(), 1);
    EXPECT_EQ(units->Current()->Text(), QByteArray("typed"));
    EXPECT_TRUE(units->Current()->Document().Modified);

    // The second case fails through the save dialog, with a path under the plain file.
    files.Write(QStringLiteral("plain"), "x");
    units->NewUnit();
    units->Current()->SetText("typed");
    dialogs.Box(MsgAnswer::Yes)
        .Save(files.File(QStringLiteral("plain/b.asm")))
        .Box(MsgAnswer::Ok, QStringLiteral("Could not save file"));
    units->RemoveUnit();
    EXPECT_EQ(units->Count(), 2);
    // The new unit was named Unit1.asm because the unit kept above is named a.asm, so the number 1
    // was free.
    EXPECT_EQ(units->Current()->Document().FileName, QStringLiteral("Unit1.asm"));
}

// After RemoveUnit the first unit becomes current and shown. Removing the current unit with
// RemoveUnitAt, by contrast, leaves none current.
TEST_F(UnitListTest, RemovingTheThirdOfFourClosesTheGap) {
    for (int i = 0; i < 4; ++i) units->NewUnit();
    units->SelectUnit(2);
    units->RemoveUnit();
    EXPECT_EQ(Captions(*units), Names({"Unit1.asm", "Unit2.asm", "Unit4.asm"}));
    EXPECT_EQ(Tops(*units), QList<int>({0, 24, 48}));
    ExpectShown(*units, 0);
}

TEST_F(UnitListTest, WithoutUnitsTheCommandsDoNothing) {
    units->NewUnit();
    units->RemoveUnit();
    ASSERT_EQ(units->CurrentUnit(), -1);
    // Puts text on the clipboard so that a Paste reaching any editor would visibly insert
    // something.
    QApplication::clipboard()->setText(QStringLiteral("x"));
    units->Copy();
    units->Cut();
    units->Paste();
    units->Delete();
    EXPECT_FALSE(units->SaveUnit());
    EXPECT_FALSE(units->SaveUnitAs());
    units->RemoveUnit();
    units->GotoLine();
    units->FindDialogFind();
    units->ReplaceDialogReplace();
    EXPECT_TRUE(dialogs.shown().empty());
    // With no units, the page keeps no height for buttons.
    EXPECT_EQ(unitsPage->height(), 0);
}

// Two units are made so the check at the end can see that the commands leave the non-current one
// alone.
TEST_F(UnitListTest, EditCommandsActOnTheCurrentUnit) {
    TUnit* other = UnitWith("other");
    TUnit* unit = UnitWith("mov ax, bx");
    // Start 4, length 2, selects "ax" in "mov ax, bx".
    unit->SetSelection(4, 2);
    units->Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ax"));
    EXPECT_FALSE(unit->Document().Modified);
    units->Cut();
    // Cut removes the selection and marks the unit modified, whereas Copy did not.
    EXPECT_EQ(unit->Text(), QByteArray("mov , bx"));
    EXPECT_TRUE(unit->Document().Modified);
    // In "mov , bx" position 7 falls between b and x, so pasting "ax" there gives "mov , baxx".
    unit->SetSelection(7, 0);
    units->Paste();
    EXPECT_EQ(unit->Text(), QByteArray("mov , baxx"));
    // Delete clears the selection only; with none it deletes nothing.
    unit->SetSelection(0, 4);
    units->Delete();
    EXPECT_EQ(unit->Text(), QByteArray(", baxx"));
    units->Delete();
    EXPECT_EQ(unit->Text(), QByteArray(", baxx"));
    EXPECT_EQ(other->Text(), QByteArray("other"));
}

// Removing index 0 while index 2 is current shifts the current index to 1, so the same unit,
// Unit3, stays on show.
TEST_F(UnitListTest, RemoveUnitAtAndCloseAll) {
    for (int i = 0; i < 3; ++i) units->NewUnit();
    units->SelectUnit(2);
    units->RemoveUnitAt(0);
    EXPECT_EQ(Captions(*units), Names({"Unit2.asm", "Unit3.asm"}));
    EXPECT_EQ(Tops(*units), QList<int>({0, 24}));
    ExpectShown(*units, 1);
    // Removing the current unit leaves none current until the next one is added.
    units->RemoveUnitAt(1);
    EXPECT_EQ(units->CurrentUnit(), -1);
    EXPECT_FALSE(units->At(0)->isVisible());
    // Unit2 remains, so the new unit takes the free name Unit1.asm at index 1 and becomes current.
    units->NewUnit();
    ExpectShown(*units, 1);

    units->CloseAllUnits();
    EXPECT_EQ(units->Count(), 0);
    EXPECT_EQ(units->CurrentUnit(), -1);
    // CloseAllUnits leaves no button on the page and no editor in the work area.
    EXPECT_TRUE(unitsPage->findChildren<QAbstractButton*>().isEmpty());
    EXPECT_TRUE(workArea->findChildren<TUnit*>().isEmpty());
}

// The caption is the part after the last slash of FileName, and it changes only when
// UpdateButtonCaption is called.
TEST_F(UnitListTest, UpdateButtonCaptionUsesTheFileNamePart) {
    units->NewUnit();
    units->Current()->Document().FileName = QStringLiteral("/work/src/io.asm");
    units->UpdateButtonCaption(0);
    EXPECT_EQ(units->ButtonAt(0)->text(), QStringLiteral("io.asm"));
}

// Only the editor on show is ever hidden by a selection, so every path that
// shows or drops editors must leave exactly the current one visible, filling
// the work area, and the buttons one below the other without gaps.
TEST_F(UnitListTest, OneEditorOnShowThroughSelectRemoveAndHide) {
    for (int i = 0; i < 30; ++i) units->NewUnit();
    ExpectShown(*units, 29);
    units->SelectUnit(3);
    ExpectShown(*units, 3);
    // Calls the click handler directly with the button, the same path a mouse click takes.
    units->UnitButtonClick(units->ButtonAt(17));
    ExpectShown(*units, 17);
    // The unit on show goes away: none is current, none is shown.
    units->RemoveUnitAt(17);
    ExpectShown(*units, -1);
    // After the removal 29 units are left, so index 28 is the last one.
    units->SelectUnit(28);
    ExpectShown(*units, 28);
    units->HideUnits();
    for (int i = 0; i < units->Count(); ++i) EXPECT_FALSE(units->At(i)->isVisible()) << i;
    units->SelectUnit(0);
    ExpectShown(*units, 0);
    // An index past the end leaves the editor on show as it is but current none.
    units->SelectUnit(units->Count());
    EXPECT_EQ(units->CurrentUnit(), -1);
    EXPECT_TRUE(units->At(0)->isVisible());
    units->SelectUnit(5);
    ExpectShown(*units, 5);
    QList<int> tops;
    // Expected tops for the 29 remaining units, 24 pixels apart with no gap where Unit18 was.
    for (int i = 0; i < units->Count(); ++i) tops << 24 * i;
    EXPECT_EQ(Tops(*units), tops);
    EXPECT_EQ(Captions(*units).last(), QStringLiteral("Unit30.asm"));

    // The shown editor follows the work area's size.
    window.resize(900, 600);
    QApplication::processEvents();
    EXPECT_EQ(units->Current()->geometry(),
              workArea->contentsRect().marginsRemoved(workArea->layout()->contentsMargins()));
}

}  // namespace
