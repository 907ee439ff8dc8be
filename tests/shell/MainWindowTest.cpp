/*
 * Tests the main window, built for real, against fixed expectations: the menus as laid out in
 * kMenus, the toolbar's hints and order, which side pages and panels exist at first start and when
 * the late ones are built, the settings store read at start and written at close, the message
 * panel and its splitter, and which commands each side page enables. Tests that end with the
 * window still open close it with CloseWith(MsgAnswer::No), answering the close question No. The
 * store tests also fix the file's byte layout, from the four zero bytes of an empty store to an
 * entry that must survive a run unchanged.
 */
#include <cerrno>
#include <cstring>

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "project/ui/ProjectManager.h"
#include "tools/ui/TForm4.h"

#include "support/HelpRecordingSystem.h"
#include "support/WindowFixture.h"

namespace {

// One menu entry: object name, caption with its & mnemonic, and shortcut text. An entry that is
// null in every field stands for a separator.
struct Item {
    const char* name;
    const char* caption;
    const char* shortcut;
};

// The command table, menu by menu.
const std::vector<std::pair<const char*, std::vector<Item>>> kMenus = {
    {"&File",
     {{"NewUnit1", "&New Unit", "Ctrl+N"},
      {"NewProject1", "Ne&w Project", ""},
      {nullptr, nullptr, nullptr},
      {"Open1", "&Open...", "Ctrl+O"},
      {"OpenProject1", "Open &Project...", ""},
      {"Reopen1", "&Reopen", ""},
      {nullptr, nullptr, nullptr},
      {"Save1", "&Save", "Ctrl+S"},
      {"SaveAs1", "Save &As...", ""},
      {"SaveProjectAs1", "Save P&roject As...", ""},
      {"SaveAll1", "Sa&ve All", ""},
      {nullptr, nullptr, nullptr},
      {"Exit1", "E&xit", ""}}},
    {"&Edit",
     {{"Copy1", "&Copy", "Ctrl+C"},
      {"Cut1", "C&ut", "Ctrl+X"},
      {"Paste1", "&Paste", "Ctrl+V"},
      {"Delete1", "&Delete", "Ctrl+Del"},
      {nullptr, nullptr, nullptr},
      {"Find2", "&Find...", "Ctrl+F"},
      {"Replace2", "&Replace...", "Ctrl+R"},
      {nullptr, nullptr, nullptr},
      {"GotoLine2", "&Goto Line...", "Ctrl+G"},
      {nullptr, nullptr, nullptr},
      {"GoToDefinition1", "Go to &Definition", "F12"},
      {"GoBack1", "Go &Back", "Alt+Left"},
      {"FindUses1", "Find U&ses", "Shift+F12"},
      {"UnitSymbols1", "S&ymbols in Unit...", "Ctrl+Shift+O"},
      {"ProjectSymbols1", "Symbols in Pro&ject...", "Ctrl+T"}}},
    {"&Project",
     {{"RemoveThisFile1", "Rem&ove This &Unit...", ""},
      {nullptr, nullptr, nullptr},
      {"CompileResources1", "&Compile Resources...", ""},
      {"CompileUnit1", "Compile &Unit", ""},
      {nullptr, nullptr, nullptr},
      {"Make1", "&Make Project", "Ctrl+F9"},
      {"Run1", "&Run", "F9"},
      {"Debug1", "&Debug", "Ctrl+F10"}}},
    {"P&rogram",
     {{"BaseConverter1", "&Base Converter", ""},
      {"DosShell1", "&Dos Shell", ""},
      {nullptr, nullptr, nullptr},
      {"ViewMessagesItem", "&View Messages", ""},
      {nullptr, nullptr, nullptr},
      {"Settings1", "&Settings...", ""}}},
    {"Help",
     {{"Contents1", "&Contents", "F1"}, {nullptr, nullptr, nullptr}, {"About1", "&About...", ""}}},
};

}  // namespace

TEST_F(WindowTest, MenusFollowTheCommandTable) {
    Start();
    const QList<QAction*> top = form->menuBar()->actions();
    // Sizes are asserted before indexing, so the loops below never read past either list.
    ASSERT_EQ(top.size(), static_cast<qsizetype>(kMenus.size()));
    for (std::size_t m = 0; m < kMenus.size(); ++m) {
        EXPECT_EQ(top[m]->text().toStdString(), kMenus[m].first);
        const QList<QAction*> items = top[m]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(kMenus[m].second.size())) << kMenus[m].first;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Item& want = kMenus[m].second[static_cast<std::size_t>(i)];
            if (want.name == nullptr) {
                // The item index is printed, since a separator has no name to report.
                EXPECT_TRUE(items[i]->isSeparator()) << kMenus[m].first << " item " << i;
                continue;
            }
            EXPECT_EQ(items[i]->objectName().toStdString(), want.name);
            EXPECT_EQ(items[i]->text().toStdString(), want.caption);
            // Shortcuts are compared in their portable text, such as "Ctrl+Shift+O". An entry with
            // no shortcut expects the empty string.
            EXPECT_EQ(items[i]->shortcut().toString().toStdString(), want.shortcut) << want.name;
        }
    }
    // Compile Resources is present in its place in the Project menu but is not shown.
    EXPECT_FALSE(Find<QAction>("CompileResources1")->isVisible());
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, ToolbarButtonsCarryTheirHints) {
    Start();
    const std::pair<const char*, const char*> hints[] = {
        {"ProjectOpen", "Open Project"},       {"ProjectSave", "Save All"},
        {"FileNew", "New Unit (Ctrl-N)"},      {"FileRemove", "Remove Unit From Project"},
        {"FileOpenBut", "Open Unit (Ctrl-O)"}, {"FileSave", "Save Unit (Ctrl-S)"},
        {"ProgMake", "Make (Ctrl+F9)"},        {"ProgRun", "Run (F9)"},
        {"ProgDebug", "Debug (Ctrl-F10)"}};
    // Starting at -1 lets a first button at x 0 pass. Each button after it must stand further
    // right, so the table order is the toolbar order.
    int lastX = -1;
    for (const auto& [name, hint] : hints) {
        auto* b = Find<QToolButton>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->toolTip().toStdString(), hint);
        EXPECT_GT(b->x(), lastX) << name << " stands left of the button before it";
        lastX = b->x();
    }
    auto* insert = Find<QToolButton>("InsertButton");
    EXPECT_EQ(insert->text(), QStringLiteral("Insert"));
    // Insert starts disabled, and the wizard list takes no typed text.
    EXPECT_FALSE(insert->isEnabled());
    EXPECT_FALSE(Find<QComboBox>("WizardSelect")->isEditable());
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, FirstStartShowsUntitledUnitsPageAndHidesTheRest) {
    Start();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmora - Untitled"));
    auto* side = Find<QTabWidget>("SideControl");
    ASSERT_EQ(side->count(), 3);
    EXPECT_EQ(side->tabText(0), QStringLiteral("Units"));
    EXPECT_EQ(side->tabText(1), QStringLiteral("Options"));
    EXPECT_EQ(side->tabText(2), QStringLiteral("Wizards"));
    EXPECT_EQ(side->currentIndex(), 0);
    for (const char* hidden : {"MessageList", "WizardEdit"}) {
        EXPECT_FALSE(Find<QWidget>(hidden)->isVisible()) << hidden;
    }
    // The option panels and the wizard editor wait until their page first shows.
    for (const char* notYet :
         {"OptionsProject", "OptionsAssembler", "OptionsLinker16", "OptionsLinker32",
          "OptionsLibrary", "LibDirBox", "EditSnippetsBox", "EditMemo", "AddWizardButton"}) {
        // These widgets are not created yet, so Find returns null for each of them until the
        // Options or Wizards page is first opened.
        EXPECT_EQ(Find<QWidget>(notYet), nullptr) << notYet;
    }
    EXPECT_FALSE(Find<QAction>("ViewMessagesItem")->isChecked());
    EXPECT_EQ(Find<QComboBox>("WizardSelect")->count(), 0);
    CloseWith(MsgAnswer::No);
}

// Panels built on the first visit show what the project holds by then: the
// options set before, and the Lib files found at start-up.
TEST_F(WindowTest, OptionPanelsBuiltLateShowTheProjectAsItStands) {
    // An empty library file is written before Start, so it is found at start-up and only shown
    // later.
    exe.Write(QStringLiteral("Lib/a.lib"), "");
    Start();
    // Set after start but before the Options page is built, so the panel must read the value when
    // it is first made.
    form->Project().Options().SetText(TProjectOptions::Project_Executable,
                                      QStringLiteral("late.exe"));
    QTabBar* bar = Find<QTabWidget>("SideControl")->tabBar();
    // A click on the Options tab builds the panels and shows only the project panel.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    ASSERT_NE(Find<QWidget>("OptionsProject"), nullptr);
    EXPECT_TRUE(Find<QWidget>("OptionsProject")->isVisible());
    for (const char* other :
         {"OptionsAssembler", "OptionsLinker16", "OptionsLinker32", "OptionsLibrary"}) {
        EXPECT_FALSE(Find<QWidget>(other)->isVisible()) << other;
    }
    EXPECT_EQ(Find<QLineEdit>("Project_Executable")->text(), QStringLiteral("late.exe"));
    QTest::mouseClick(Find<QToolButton>("Option5"), Qt::LeftButton);
    EXPECT_TRUE(Find<QWidget>("OptionsLibrary")->isVisible());
    // The one file found at start-up, Lib/a.lib, is listed.
    EXPECT_EQ(Find<QListWidget>("LibDirBox")->count(), 1);
    // Back on the Units page, no panel is left on show.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    EXPECT_FALSE(Find<QWidget>("OptionsLibrary")->isVisible());
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, CloseAnsweredNoWritesAnEmptyStore) {
    Start();
    EXPECT_TRUE(CloseWith(MsgAnswer::No));
    // A store with no entries is four zero bytes: the entry count, laid out as in the store test
    // further down.
    EXPECT_EQ(TempDir::Read(exe.File(QStringLiteral("Velmora.ini"))), QByteArray(4, '\0'));
}

TEST_F(WindowTest, CloseAnsweredCancelKeepsTheWindowAndWritesNothing) {
    Start();
    EXPECT_FALSE(CloseWith(MsgAnswer::Cancel));
    EXPECT_TRUE(form->isVisible());
    // The close question comes before anything is written, so Cancel leaves no store on disk.
    EXPECT_FALSE(QFile::exists(exe.File(QStringLiteral("Velmora.ini"))));
    // The question comes at every close, changed or not.
    EXPECT_TRUE(CloseWith(MsgAnswer::No));
}

// Settings that cannot be written at close are not lost without a word: the
// box names the file and the reason, and Yes tries again.
TEST_F(WindowTest, SettingsThatCannotBeWrittenAtCloseAreSaidAndTriedAgain) {
    Start();
    // A folder where the store should be takes no file.
    const QString ini = exe.MakeDir(QStringLiteral("Velmora.ini"));
    // Three answers in order: No to saving the project, Yes to try the settings again, and No to
    // give up on the second failure.
    dialogs.Box(MsgAnswer::No, QStringLiteral("Save changes to project?"))
        .Box(MsgAnswer::Yes)
        .Box(MsgAnswer::No);
    EXPECT_TRUE(form->close());
    const QStringList boxes = dialogs.BoxTexts();
    ASSERT_EQ(boxes.size(), 3);
    // The retry box repeats the first failure word for word. It begins with the store's path and
    // the system's reason text for EISDIR.
    EXPECT_EQ(boxes[1], boxes[2]);
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Velmora could not save its settings to ") +
                                    exe.File(QStringLiteral("Velmora.ini")) + QStringLiteral(": ") +
                                    QString::fromLocal8Bit(std::strerror(EISDIR))))
        << boxes[1].toStdString();
    EXPECT_EQ(dialogs.shown()[1].caption, QStringLiteral("Error"));
    // The window still closes after giving up, and the folder is left where it was.
    EXPECT_TRUE(QFileInfo(ini).isDir());
}

TEST_F(WindowTest, StoreIsLoadedAtStartAndWrittenBackAtClose) {
    // An unknown key survives a run unchanged.
    QByteArray ini(
        "\x01\x00\x00\x00"  // one entry
        "\x02\x00\x00\x00"
        "\xAB\x00"  // two value bytes
        "\x06\x00\x00\x00"
        "Other\x00",
        4 + 4 + 2 + 4 + 6);
    exe.Write(QStringLiteral("Velmora.ini"), ini);
    Start();
    ASSERT_NE(form->ConfigList.Find(QStringLiteral("Other")), nullptr);
    CloseWith(MsgAnswer::No);
    // A byte-for-byte match shows the unknown key was neither dropped nor rewritten.
    EXPECT_EQ(TempDir::Read(exe.File(QStringLiteral("Velmora.ini"))), ini);
}

TEST_F(WindowTest, ViewMessagesTogglesThePanelAndItsCheckMark) {
    Start();
    auto* list = Find<QListWidget>("MessageList");
    auto* item = Find<QAction>("ViewMessagesItem");
    // Each trigger toggles both the panel and the check mark.
    item->trigger();
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(item->isChecked());
    // Hide Messages must clear the View Messages check as well, not only hide the list.
    form->ShowMessagePanel();
    Find<QAction>("HideMessages1")->trigger();
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(item->isChecked());
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, DraggingTheSplitterChangesTheMessageListHeight) {
    Start();
    form->ShowMessagePanel();
    // Pending layout events are processed so the list's height is final before it is measured.
    QApplication::processEvents();
    auto* list = Find<QListWidget>("MessageList");
    QWidget* handle = Find<QWidget>("MessagePanel");
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->isVisible());
    const int before = list->height();
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
    // The move event is built by hand so it carries the held left button. It is sent straight to
    // the handle, 40 px below the grip.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(0, 40)),
                     QPointF(handle->mapToGlobal(grip + QPoint(0, 40))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip + QPoint(0, 40));
    // A drag of 40 px must grow the list by more than 20.
    EXPECT_GT(list->height(), before + 20);
    form->HideMessagePanel();
    EXPECT_FALSE(handle->isVisible());
    CloseWith(MsgAnswer::No);
}

// The Options page remembers the panel last chosen, here the assembler panel, as OptionPage 2.
// Leaving for another page hides the panel, and coming back shows it again with its button
// checked.
TEST_F(WindowTest, OptionsPageRemembersThePanelAcrossSidePages) {
    Start();
    auto* side = Find<QTabWidget>("SideControl");
    side->setCurrentIndex(1);
    EXPECT_TRUE(Find<QWidget>("OptionsProject")->isVisible());
    QTest::mouseClick(Find<QToolButton>("Option2"), Qt::LeftButton);
    EXPECT_TRUE(Find<QWidget>("OptionsAssembler")->isVisible());
    EXPECT_FALSE(Find<QWidget>("OptionsProject")->isVisible());
    side->setCurrentIndex(0);
    EXPECT_FALSE(Find<QWidget>("OptionsAssembler")->isVisible());
    side->setCurrentIndex(1);
    EXPECT_TRUE(Find<QWidget>("OptionsAssembler")->isVisible());
    EXPECT_TRUE(Find<QToolButton>("Option2")->isChecked());
    EXPECT_EQ(form->OptionPage, 2);
    side->setCurrentIndex(2);
    EXPECT_TRUE(Find<QWidget>("WizardEdit")->isVisible());
    EXPECT_FALSE(Find<QWidget>("OptionsAssembler")->isVisible());
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, UnitCommandsAreEnabledOnlyOnTheUnitsPage) {
    Start();
    auto* side = Find<QTabWidget>("SideControl");
    const char* unitItems[] = {"NewUnit1",     "Open1",    "Save1",    "SaveAs1", "RemoveThisFile1",
                               "CompileUnit1", "Copy1",    "Cut1",     "Paste1",  "Delete1",
                               "Find2",        "Replace2", "GotoLine2"};
    const char* alwaysItems[] = {"NewProject1", "OpenProject1", "SaveProjectAs1", "SaveAll1",
                                 "Exit1",       "Make1",        "Run1",           "Debug1"};
    // Pages 1 and 2 come first and page 0 last, so the final pass checks that returning to Units
    // enables its commands again.
    for (int page : {1, 2, 0}) {
        side->setCurrentIndex(page);
        for (const char* name : unitItems) {
            EXPECT_EQ(Find<QAction>(name)->isEnabled(), page == 0) << name << " on page " << page;
        }
        for (const char* name : alwaysItems) EXPECT_TRUE(Find<QAction>(name)->isEnabled()) << name;
        for (const char* name : {"FileNew", "FileRemove", "FileOpenBut", "FileSave"}) {
            EXPECT_EQ(Find<QToolButton>(name)->isEnabled(), page == 0) << name;
        }
        // The Insert button is only visible on the Units page, not just disabled elsewhere.
        EXPECT_EQ(Find<QToolButton>("InsertButton")->isVisible(), page == 0);
    }
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, F1OpensTheHelpPageOnEverySidePage) {
    auto* recorder = new HelpRecordingSystem(exe.path());
    system.reset(recorder);
    Start();
    auto* side = Find<QTabWidget>("SideControl");
    for (int page : {0, 1, 2}) {
        side->setCurrentIndex(page);
        QTest::keyClick(form.get(), Qt::Key_F1);
    }
    // One entry per F1: the help folder beside the program and the page, joined with "|".
    const QString expected = exe.path() + QStringLiteral("Help|contents.htm");
    EXPECT_EQ(recorder->opened, QStringList({expected, expected, expected}));
    CloseWith(MsgAnswer::No);
}

TEST_F(WindowTest, BaseConverterOpensBesideTheWindowWithoutBlockingIt) {
    Start();
    Trigger("BaseConverter1");
    QWidget* converter = &form->BaseConverter();
    EXPECT_TRUE(converter->isVisible());
    // The converter is not modal, so the main window keeps working while it is open.
    EXPECT_FALSE(converter->isModal());
    converter->close();
    EXPECT_FALSE(converter->isVisible());
    // Reopening shows the same widget again after a close.
    Trigger("BaseConverter1");
    EXPECT_TRUE(converter->isVisible());
    CloseWith(MsgAnswer::No);
}
