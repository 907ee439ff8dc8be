// The project commands, the close query, the library lists and the option
// controls, driven through the main window as a user drives them.
#include <QCheckBox>
#include <QLineEdit>

#include "project/ui/OptionControls.h"
#include "project/ui/ProjectWindow.h"

namespace {

using O = TProjectOptions;

// The query that New Project, Open Project and closing raise in these tests; each test queues its
// answer with dialogs.Box before the command runs, and the answers are used in the order the boxes
// appear.
const QString kAsk = Q("Save changes to project?");
// The text of the error box after a failed write; the tests below expect it with the caption Error
// and Ok/Cancel buttons.
const QString kCouldNotSave = Q("Could not save file.");

using ProjectCommandsTest = ProjectWindowTest;

// The caption drops the name from its first dot, so my.proj.vpj shows as my. A cancelled Save As
// (nullopt) and a Save All that only names a unit leave the caption alone; Cancel on the query
// keeps the project, and No resets it to Untitled.
TEST_F(ProjectCommandsTest, TheCaptionFollowsEachCommand) {
    Start();
    EXPECT_EQ(Caption(), Q("Velmora - Untitled"));

    SaveProjectAs(work + Q("my.proj.vpj"));
    EXPECT_EQ(Caption(), Q("Velmora - my"));
    SaveProjectAs(std::nullopt);
    EXPECT_EQ(Caption(), Q("Velmora - my"));

    // The project is already named, so Save All asks a name only for the one unsaved unit, and the
    // caption stays.
    dialogs.Save(work + Q("u.asm"));
    Trigger("SaveAll1");
    EXPECT_EQ(Caption(), Q("Velmora - my"));

    // Cancel on the query stops New Project: the project and its single unit stay.
    dialogs.Box(MsgAnswer::Cancel, kAsk);
    Trigger("NewProject1");
    EXPECT_EQ(Caption(), Q("Velmora - my"));
    EXPECT_EQ(units().Count(), 1);

    dialogs.Box(MsgAnswer::No, kAsk);
    Trigger("NewProject1");
    EXPECT_EQ(Caption(), Q("Velmora - Untitled"));

    // Without units, Save All asks only for the project's name.
    const std::size_t before = dialogs.shown().size();
    dialogs.Save(work + Q("second.vpj"));
    Trigger("SaveAll1");
    EXPECT_EQ(dialogs.shown().size(), before + 1);
    EXPECT_EQ(Caption(), Q("Velmora - second"));

    // Reopening the first project brings back its one unit, saved as u.asm above.
    OpenProject(work + Q("my.proj.vpj"));
    EXPECT_EQ(Caption(), Q("Velmora - my"));
    EXPECT_EQ(ButtonCaptions(), QStringList({Q("u.asm")}));

    // Three scripted steps, in order: No to the query, the open dialog choosing the nonsense file,
    // then OK on its error box. The old project is already dropped, so the caption ends Untitled.
    exe.Write(Q("Work/bad.vpj"), "nonsense");
    dialogs.Box(MsgAnswer::No, kAsk)
        .Open(work + Q("bad.vpj"))
        .Box(MsgAnswer::Ok, work + Q("bad.vpj is not a valid project file."));
    Trigger("OpenProject1");
    EXPECT_EQ(Caption(), Q("Velmora - Untitled"));
}

// After No, a typed and modified unit gets no save prompt of its own: it is dropped, no unit is
// current (-1) and nothing is written into the work folder.
TEST_F(ProjectCommandsTest, NewProjectAnsweredNoDropsTheUnitsWithoutAsking) {
    Start();
    units().At(0)->setFocus();
    QTest::keyClicks(units().At(0), QStringLiteral("mov ax,1"));
    ASSERT_TRUE(units().At(0)->Document().Modified);
    dialogs.Box(MsgAnswer::No, kAsk);
    Trigger("NewProject1");
    EXPECT_EQ(units().Count(), 0);
    EXPECT_EQ(units().CurrentUnit(), -1);
    EXPECT_EQ(Caption(), Q("Velmora - Untitled"));
    EXPECT_TRUE(QDir(work).entryList(QDir::Files).isEmpty());
}

// x.lib lies in the folder the project is saved to, so the project list shows it; that list must
// be empty again once the open is cancelled.
TEST_F(ProjectCommandsTest, OpenProjectAnsweredNoThenCancelledLeavesAnEmptyUntitledProject) {
    exe.Write(Q("Work/x.lib"), "x");
    Start();
    SaveProjectAs(work + Q("old.vpj"));
    ASSERT_EQ(ListTexts(Find<QListWidget>("CurProjectBox")), QStringList({Q("x.lib")}));
    QTest::keyClicks(units().At(0), QStringLiteral("changed"));
    // The current directory is moved away first, so the check after the dialog shows it put back
    // to the executable's directory.
    system->SetCurrentDirectory(work);

    // As the test's name says, the query is answered No and the file dialog is cancelled. The
    // dialog's filter, initial directory and empty file name are read from the last shown entry.
    OpenProject(std::nullopt);
    const FileDialogState& asked = dialogs.shown().back().file;
    EXPECT_EQ(asked.filter, Q("Project Files (*.vpj)|*.vpj|All Files (*.*)|*.*"));
    EXPECT_EQ(asked.initialDir, Q("Projects"));
    EXPECT_TRUE(asked.fileName.isEmpty());
    // The dialog opened in the executable's directory, and the old project is gone.
    EXPECT_EQ(CurrentDirectory(), exe.path());
    EXPECT_EQ(units().Count(), 0);
    EXPECT_FALSE(project().ProjectNamed);
    EXPECT_EQ(Caption(), Q("Velmora - Untitled"));
    EXPECT_EQ(Find<QListWidget>("CurProjectBox")->count(), 0);
}

// Yes starts saving. Cancelling the unit's name dialog aborts Open Project, so the single unit
// keeps its typed text and the project stays untitled.
TEST_F(ProjectCommandsTest, OpenProjectAnsweredYesStopsWhenASaveIsCancelled) {
    Start();
    QTest::keyClicks(units().At(0), QStringLiteral("keep me"));
    dialogs.Box(MsgAnswer::Yes, kAsk).Save(std::nullopt);
    Trigger("OpenProject1");
    ASSERT_EQ(units().Count(), 1);
    EXPECT_EQ(units().At(0)->Text(), QByteArray("keep me"));
    EXPECT_EQ(Caption(), Q("Velmora - Untitled"));
}

// There are two unsaved units. The first dialog names first.asm and the second is cancelled. Only
// two dialogs appear, so no project name is asked after the cancel, and each dialog proposes that
// unit's own default name.
TEST_F(ProjectCommandsTest, SaveAllCancelledAtTheSecondUnitSavesNoMore) {
    Start();
    Trigger("NewUnit1");
    system->SetCurrentDirectory(work);
    dialogs.Save(work + Q("first.asm")).Save(std::nullopt);
    Trigger("SaveAll1");
    const auto& shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& s : shown) {
        EXPECT_EQ(s.file.filter, Q("Assembly Files (*.asm)|*.asm|All Files (*.*)|*.*"));
        EXPECT_EQ(s.file.initialDir, Q("Projects"));
        EXPECT_EQ(s.file.defaultExt, Q("asm"));
    }
    EXPECT_EQ(shown[0].file.fileName, Q("Unit1.asm"));
    EXPECT_EQ(shown[1].file.fileName, Q("Unit2.asm"));
    // The current directory was set to work before, yet it is back at the executable's directory
    // after the dialogs.
    EXPECT_EQ(CurrentDirectory(), exe.path());

    EXPECT_TRUE(QFile::exists(work + Q("first.asm")));
    // Only the first unit took its new name; the second keeps Unit2.asm and has no file.
    EXPECT_EQ(ButtonCaptions(), QStringList({Q("first.asm"), Q("Unit2.asm")}));
    EXPECT_FALSE(units().At(1)->Document().HasFile);
    EXPECT_FALSE(project().ProjectNamed);
    EXPECT_EQ(QDir(work).entryList(QDir::Files), QStringList({Q("first.asm")}));
    EXPECT_EQ(Caption(), Q("Velmora - Untitled"));
}

// x.lib is checked in the project list so the failed Save As can be shown to keep the marks.
TEST_F(ProjectCommandsTest, AProjectFileThatCannotBeWrittenIsNotSaved) {
    exe.Write(Q("Work/x.lib"), "x");
    exe.Write(Q("Other/y.lib"), "x");
    Start();
    SaveProjectAs(work + Q("demo.vpj"));
    project().CurProjectBox().SetChecked(0, true);

    // Into a directory that does not exist: nothing changes.
    dialogs.Save(exe.File(Q("Other/missing/demo.vpj"))).Box(MsgAnswer::Ok, kCouldNotSave);
    // The error box has the caption Error and Ok/Cancel buttons; the project keeps its earlier
    // file name and caption.
    Trigger("SaveProjectAs1");
    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    EXPECT_EQ(dialogs.shown().back().buttons, MsgButtons::OkCancel);
    EXPECT_TRUE(project().ProjectNamed);
    EXPECT_EQ(project().ProjectFileName, work + Q("demo.vpj"));
    EXPECT_EQ(Caption(), Q("Velmora - demo"));
    EXPECT_EQ(CheckedTexts(Find<QListWidget>("CurProjectBox")), QStringList({Q("x.lib")}));

    // An untitled project stays untitled.
    dialogs.Box(MsgAnswer::No, kAsk);
    Trigger("NewProject1");
    // The project is untitled and has no units, so Save All asks only for the project name. The
    // write fails and the name stays Untitled.vpj.
    dialogs.Save(exe.File(Q("Other/missing/demo.vpj"))).Box(MsgAnswer::Ok, kCouldNotSave);
    Trigger("SaveAll1");
    EXPECT_FALSE(project().ProjectNamed);
    EXPECT_EQ(project().ProjectFileName, Q("Untitled.vpj"));

    // The close query stays open when the named project's file cannot be written.
    SaveProjectAs(work + Q("demo.vpj"));
    // Removing the work folder makes the named project's file unwritable, so Yes on the close
    // query leads to the error box and close() returns false. Velmora.ini, which the completed
    // close in the Yes test writes, is absent.
    ASSERT_TRUE(QDir(work).removeRecursively());
    dialogs.Box(MsgAnswer::Yes, kAsk).Box(MsgAnswer::Ok, kCouldNotSave);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(QFile::exists(exe.File(Q("Velmora.ini"))));
    // Answering No lets the window close.
    EXPECT_TRUE(CloseWith(MsgAnswer::No));
}

TEST_F(ProjectCommandsTest, SaveAllStopsWhenAUnitFileCannotBeWritten) {
    exe.Write(Q("Work/sub/a.asm"), "a\r\n");
    Start();
    dialogs.Box(MsgAnswer::No, kAsk);
    Trigger("NewProject1");
    // The unit keeps a file name whose folder is removed next, so Save All's write of it fails.
    OpenUnit(work + Q("sub/a.asm"));
    ASSERT_TRUE(QDir(work + Q("sub")).removeRecursively());
    // No project dialog follows the box: the project is not saved over a stale unit.
    dialogs.Box(MsgAnswer::Ok, kCouldNotSave);
    Trigger("SaveAll1");
    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    EXPECT_FALSE(project().ProjectNamed);
}

// The units' files are put in place together at the end: one that fails
// there leaves it and every later unit unsaved, and no project file is written.
TEST_F(ProjectCommandsTest, SaveAllFailingAtTheEndLeavesTheUnitsUnsaved) {
    exe.Write(Q("Work/sub/a.asm"), "a\r\n");
    Start();
    OpenUnit(work + Q("sub/a.asm"));
    QTest::keyClicks(units().At(1), QStringLiteral("b"));
    Trigger("NewUnit1");
    ASSERT_EQ(units().Count(), 3);
    // While the last unit's name is chosen, the second unit's folder goes.
    dialogs.whileNextSaveIsShown = [this] {
        dialogs.whileNextSaveIsShown = [this] {
            ASSERT_TRUE(QDir(work + Q("sub")).removeRecursively());
        };
    };
    dialogs.Save(work + Q("first.asm")).Save(work + Q("new.asm")).Box(MsgAnswer::Ok, kCouldNotSave);
    Trigger("SaveAll1");
    EXPECT_EQ(dialogs.shown().back().caption, Q("Error"));
    EXPECT_FALSE(project().ProjectNamed);
    // The unit before the failure is saved, as it would have been on its own.
    EXPECT_TRUE(units().At(0)->Document().HasFile);
    EXPECT_FALSE(units().At(0)->Document().Modified);
    // a.asm keeps its typed change and its file name; Unit2 stays without a file under its default
    // name.
    EXPECT_TRUE(units().At(1)->Document().Modified);
    EXPECT_TRUE(units().At(1)->Document().HasFile);
    EXPECT_FALSE(units().At(2)->Document().HasFile);
    EXPECT_EQ(units().At(2)->Document().FileName, Q("Unit2.asm"));
    EXPECT_EQ(ButtonCaptions(), QStringList({Q("first.asm"), Q("a.asm"), Q("Unit2.asm")}));
    // Nothing else is left behind: no new unit file, no temporary file.
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden), QStringList({Q("first.asm")}));
}

TEST_F(ProjectCommandsTest, TheCloseQueryYesSavesEverything) {
    Start();
    QTest::keyClicks(units().At(0), QStringLiteral("nop"));
    // Yes saves the typed unit as u.asm and then asks for the project's name.
    dialogs.Box(MsgAnswer::Yes, kAsk).Save(work + Q("u.asm")).Save(work + Q("c.vpj"));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(TempDir::Read(work + Q("u.asm")), QByteArray("nop"));
    // The offsets count each string as 4 bytes plus one byte more than its text: 4+21 for the
    // 20-character magic and 4+5 for "v1.1". The slice therefore starts after the header and
    // covers the 4-byte unit count and the 4+6 bytes of the one record.
    EXPECT_EQ(TempDir::Read(work + Q("c.vpj")).mid(4 + 21 + 4 + 5, 4 + 4 + 6),
              RecordBytes::Int(1) + RecordBytes::Str("u.asm"));
    // The completed close also writes Velmora.ini.
    EXPECT_TRUE(QFile::exists(exe.File(Q("Velmora.ini"))));
}

// Lib holds .lib and .obj files among others, Work holds libraries, an object and a resource, and
// Other holds one library for the move.
TEST_F(ProjectCommandsTest, TheLibraryListsComeFromLibAndTheProjectDirectory) {
    for (const char* name : {"b.obj", "KERNEL.LIB", "c.lib", "a.lib", "readme.txt"})
        exe.Write(Q("Lib/") + Q(name), "x");
    exe.MakeDir(Q("Lib/old.lib"));
    for (const char* name : {"Z.LIB", "y.obj", "Q.RES", "notes.txt"})
        exe.Write(Q("Work/") + Q(name), "x");
    exe.Write(Q("Other/o.lib"), "x");
    Start();
    auto* lib = Find<QListWidget>("LibDirBox");
    auto* cur = Find<QListWidget>("CurProjectBox");
    auto* res = Find<QListWidget>("ResourceBox");
    // The list shows names in lower case with the .lib names before b.obj. It includes the
    // directory old.lib and leaves out readme.txt.
    const QStringList libNames = {Q("a.lib"), Q("c.lib"), Q("kernel.lib"), Q("old.lib"),
                                  Q("b.obj")};
    EXPECT_EQ(ListTexts(lib), libNames);
    // Before a project is named, the project and resource lists are empty.
    EXPECT_EQ(cur->count(), 0);
    EXPECT_EQ(res->count(), 0);

    SaveProjectAs(work + Q("demo.vpj"));
    // Once the project is saved into Work, its .lib and .obj names fill the project list and its
    // .res name fills the resource list, again in lower case; notes.txt is left out.
    EXPECT_EQ(ListTexts(cur), QStringList({Q("z.lib"), Q("y.obj")}));
    EXPECT_EQ(ListTexts(res), QStringList({Q("q.res")}));
    project().CurProjectBox().SetChecked(0, true);
    // Row 2 of the Lib list is kernel.lib.
    project().LibDirBox().SetChecked(2, true);
    dialogs.Save(work + Q("u.asm"));  // Unit1.asm has no file yet
    Trigger("SaveAll1");
    SaveProjectAs(exe.File(Q("Other/moved.vpj")));
    // Another directory: its files, unchecked; Lib keeps its marks.
    EXPECT_EQ(ListTexts(cur), QStringList({Q("o.lib")}));
    EXPECT_TRUE(CheckedTexts(cur).isEmpty());
    EXPECT_EQ(res->count(), 0);
    EXPECT_EQ(CheckedTexts(lib), QStringList({Q("kernel.lib")}));

    // Reopening the first project restores its mark on z.lib, and kernel.lib stays marked in Lib.
    OpenProject(work + Q("demo.vpj"));
    EXPECT_EQ(ListTexts(cur), QStringList({Q("z.lib"), Q("y.obj")}));
    EXPECT_EQ(CheckedTexts(cur), QStringList({Q("z.lib")}));
    EXPECT_EQ(CheckedTexts(lib), QStringList({Q("kernel.lib")}));

    dialogs.Box(MsgAnswer::No, kAsk);
    // New Project refills the Lib list with no marks and empties both project lists.
    Trigger("NewProject1");
    EXPECT_EQ(ListTexts(lib), libNames);
    EXPECT_TRUE(CheckedTexts(lib).isEmpty());
    EXPECT_EQ(cur->count(), 0);
    EXPECT_EQ(res->count(), 0);
}

// Panel 3 holds the 16-bit linker options. Opening a project while it shows keeps that page and
// its side button checked, and the opened unit stays hidden until side tab 0 is clicked.
TEST_F(ProjectCommandsTest, OpeningOnTheOptionsPageKeepsThePanelAndHidesTheUnits) {
    exe.Write(Q("Work/a.asm"), "a\r\n");
    Start();
    OpenUnit(work + Q("a.asm"));
    SaveProjectAs(work + Q("good.vpj"));
    ShowPanel(3);
    OpenProject(work + Q("good.vpj"));
    EXPECT_EQ(form->OptionPage, 3);
    EXPECT_TRUE(Find<QWidget>("OptionsLinker16")->isVisible());
    EXPECT_TRUE(Find<QToolButton>("Option3")->isChecked());
    ASSERT_EQ(units().Count(), 1);
    EXPECT_FALSE(units().At(0)->isVisible());
    ClickSideTab(0);
    EXPECT_TRUE(units().At(0)->isVisible());
}

// The controls: every user change reaches the model at once, every model
// change shows in the control.

TEST_F(ProjectCommandsTest, TheLinkerCheckBoxesStayExclusiveUnderTheMouse) {
    // Clicking the checked linker box unchecks it and checks the other, so exactly one of the two
    // is checked after each click, on panel 3 and on panel 4 alike.
    Start();
    auto* use16 = Find<QCheckBox>("LO16_UseThisLinker");
    auto* use32 = Find<QCheckBox>("LO32_UseThisLinker");
    ShowPanel(3);
    ClickIndicator(use16);
    EXPECT_FALSE(use16->isChecked());
    EXPECT_TRUE(use32->isChecked());
    EXPECT_TRUE(options().Flag(O::LO32_UseThisLinker));
    ClickIndicator(use16);
    EXPECT_TRUE(use16->isChecked());
    EXPECT_FALSE(use32->isChecked());
    ShowPanel(4);
    ClickIndicator(use32);
    EXPECT_TRUE(use32->isChecked());
    EXPECT_FALSE(use16->isChecked());
    ClickIndicator(use32);
    EXPECT_FALSE(use32->isChecked());
    EXPECT_TRUE(use16->isChecked());
    EXPECT_TRUE(options().Flag(O::LO16_UseThisLinker));
    // The keyboard too.
    use32->setFocus();
    QTest::keyClick(use32, Qt::Key_Space);
    EXPECT_TRUE(use32->isChecked());
    EXPECT_FALSE(use16->isChecked());

    // A new project goes back to the 16-bit linker.
    dialogs.Box(MsgAnswer::No, kAsk);
    Trigger("NewProject1");
    EXPECT_TRUE(use16->isChecked());
    EXPECT_FALSE(use32->isChecked());
}

TEST_F(ProjectCommandsTest, TextFieldsWriteTheModelAsTheUserTypes) {
    Start();
    ShowPanel(1);
    // Each keystroke updates the option at once; the two backspaces then strip "xe".
    auto* edit = Find<QLineEdit>("Project_Executable");
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, QStringLiteral("hello.exe"));
    EXPECT_EQ(options().Text(O::Project_Executable), Q("hello.exe"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(options().Text(O::Project_Executable), Q("hello.e"));
    // A character of the code page is taken; one outside it is not.
    // (keyClicks takes Latin-1 only; these are typed as the keyboard sends them.)
    for (const QChar c : {QChar(0x20AC), QChar(0x3A9)})
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(options().Text(O::Project_Executable), Q("hello.e") + QChar(0x20AC));
    EXPECT_EQ(edit->text(), options().Text(O::Project_Executable));

    // The other direction: setting the option fills the field.
    options().SetText(O::LO32_HeapRes, Q("4096"));
    EXPECT_EQ(Find<QLineEdit>("LO32_HeapRes")->text(), Q("4096"));
}

TEST_F(ProjectCommandsTest, RadioButtonsAndCheckBoxesWriteTheModel) {
    Start();
    ShowPanel(2);
    // Clicking item 2 sets choice 2 in the model and unchecks item 0; Up from item 2 then moves
    // the choice to 1.
    auto* compiler = Find<RadioGroup>("AO_WhatCompiler");
    ClickIndicator(compiler->Item(2));
    EXPECT_EQ(options().Choice(O::AO_WhatCompiler), 2);
    EXPECT_FALSE(compiler->Item(0)->isChecked());
    // Arrow keys move the choice within the group.
    compiler->Item(2)->setFocus();
    QTest::keyClick(compiler->Item(2), Qt::Key_Up);
    EXPECT_EQ(options().Choice(O::AO_WhatCompiler), 1);

    ClickIndicator(Find<QCheckBox>("AO_Listing"));
    EXPECT_TRUE(options().Flag(O::AO_Listing));

    options().SetChoice(O::AO_SegmentOrder, 0);
    EXPECT_TRUE(Find<RadioGroup>("AO_SegmentOrder")->Item(0)->isChecked());
    // A choice of -1 leaves no item checked.
    options().SetChoice(O::AO_SegmentOrder, -1);
    EXPECT_EQ(Find<RadioGroup>("AO_SegmentOrder")->ItemIndex(), -1);
    options().SetFlag(O::AO_CrossRef, true);
    EXPECT_TRUE(Find<QCheckBox>("AO_CrossRef")->isChecked());
}

TEST_F(ProjectCommandsTest, CheckListMarksWriteTheModel) {
    exe.Write(Q("Lib/a.lib"), "x");
    exe.Write(Q("Lib/b.lib"), "x");
    Start();
    ShowPanel(5);
    auto* lib = Find<QListWidget>("LibDirBox");
    // A click toggles a row's mark in the model, and Space on the current row does the same; the
    // second click on row 1 clears it.
    ClickListCheck(lib, 1);
    EXPECT_TRUE(project().LibDirBox().At(1).checked);
    EXPECT_FALSE(project().LibDirBox().At(0).checked);
    lib->setFocus();
    lib->setCurrentRow(0);
    QTest::keyClick(lib, Qt::Key_Space);
    EXPECT_TRUE(project().LibDirBox().At(0).checked);
    ClickListCheck(lib, 1);
    EXPECT_FALSE(project().LibDirBox().At(1).checked);

    // A model change sets the item's check state.
    project().LibDirBox().SetChecked(1, true);
    EXPECT_EQ(lib->item(1)->checkState(), Qt::Checked);
}

}  // namespace
