/*
 * Main window of the IDE. It builds the menus, the toolbar, the message list, the
 * Units/Options/Wizards side tabs and a status bar with a code-page selector, then creates the
 * unit, symbol, project, wizard and build managers over those widgets. Every menu action and tool
 * button is stored by object name in commands_, and On() connects each name to its handler. The
 * side tab decides whether units, option panels or the wizard editor fill the shared work-area
 * cell. Settings come from ConfigList: it is loaded during construction and written only when the
 * window closes.
 */
#include "shell/TForm1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/CodePages.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/PosixSystem.h"
#include "platform/Workspace.h"
#include "platform/ui/AnsiInput.h"
#include "platform/ui/BuiltInIcon.h"
#include "platform/ui/QtDialogs.h"
#include "project/ui/OptionPanels.h"
#include "project/ui/ProjectManager.h"
#include "shell/HelpContents.h"
#include "shell/TForm2.h"
#include "shell/TForm3.h"
#include "shell/TForm5.h"
#include "shell/WindowState.h"
#include "store/RecordFile.h"
#include "toolchain/ToolSettings.h"
#include "toolchain/ui/BuildDriver.h"
#include "tools/ui/TForm4.h"
#include "units/EditorSettings.h"
#include "units/ui/SymbolNavigator.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"
#include "wizards/ui/WizardEditor.h"

namespace {

// These indexes follow the order in which BuildSideArea adds the tabs.
constexpr int kUnitsPage = 0;
constexpr int kOptionsPage = 1;
constexpr int kWizardsPage = 2;

QFrame* Line(QFrame::Shape shape, const char* name, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Makes the toolbar's square 22-pixel buttons with 16-pixel built-in icons; the caller positions
// them.
QToolButton* SpeedButton(const char* name, const QString& hint, const char* icon, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(22, 22);
    b->setIconSize(QSize(16, 16));
    b->setIcon(BuiltInIcon(QString::fromLatin1(icon)));
    return b;
}

}  // namespace

TForm1::TForm1(Dialogs& dialogs, System& system, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), system_(system) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velmora - Untitled"));
    setWindowIcon(BuiltInIcon(QStringLiteral("velmora")));
    // The same default geometry PlaceOnScreen falls back to; RestoreWindowState replaces it later
    // in the constructor.
    resize(739, 555);
    move(196, 109);

    // Menus come first: their actions enter commands_, and later steps look them up there by name.
    BuildMenus();

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Line(QFrame::HLine, "Bevel1", central));
    auto* toolbar = new QWidget(central);
    toolbar->setObjectName(QStringLiteral("ToolbarPanel"));
    toolbar->setFixedHeight(29);
    BuildToolbar(toolbar);
    column->addWidget(toolbar);
    column->addWidget(Line(QFrame::HLine, "Bevel3", central));
    auto* spacer = new QWidget(central);
    spacer->setObjectName(QStringLiteral("Panel2"));
    spacer->setFixedHeight(4);
    column->addWidget(spacer);

    // The message list sits above the work row; the splitter handle between them
    // resizes the list and hides with it.
    messageSplitter_ = new QSplitter(Qt::Vertical, central);
    messageSplitter_->setObjectName(QStringLiteral("MessageSplitter"));
    // Together with the list's 20-pixel minimum height, this keeps the message list from being
    // dragged down to nothing.
    messageSplitter_->setChildrenCollapsible(false);
    messageSplitter_->setHandleWidth(4);
    messageList_ = new QListWidget(messageSplitter_);
    messageList_->setObjectName(QStringLiteral("MessageList"));
    messageList_->setContextMenuPolicy(Qt::CustomContextMenu);
    messageList_->setMinimumHeight(20);
    auto* popup = new QMenu(messageList_);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* hide = popup->addAction(QStringLiteral("Hide Messages"));
    hide->setObjectName(QStringLiteral("HideMessages1"));
    // Registered like the menu items, so WireCommands can connect it by name.
    commands_.insert(hide->objectName(), hide);
    connect(messageList_, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& p) { popup->popup(messageList_->mapToGlobal(p)); });

    auto* row = new QWidget(messageSplitter_);
    row->setObjectName(QStringLiteral("WorkRow"));
    BuildSideArea(row);
    // The list is index 0 (top) and the work row index 1, so handle(1) is the bar between them.
    messageSplitter_->addWidget(messageList_);
    messageSplitter_->addWidget(row);
    // Only the work row grows with the window; the list keeps its height.
    messageSplitter_->setStretchFactor(0, 0);
    messageSplitter_->setStretchFactor(1, 1);
    messageSplitter_->handle(1)->setObjectName(QStringLiteral("MessagePanel"));
    // messageHeight_ is the remembered list height; the 400 is only a starting share for the row,
    // which the splitter rescales to its real height.
    messageSplitter_->setSizes({messageHeight_, 400});
    connect(messageSplitter_, &QSplitter::splitterMoved, this, [this] {
        // The height is recorded only while the list is visible, so hiding it never stores a zero.
        if (messageList_->isVisible()) messageHeight_ = messageList_->height();
    });
    messageList_->hide();
    column->addWidget(messageSplitter_, 1);
    setCentralWidget(central);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    statusPanel0_ = new QLabel(status);
    statusPanel0_->setObjectName(QStringLiteral("StatusPanel0"));
    statusPanel0_->setMinimumWidth(50);
    statusPanel1_ = new QLabel(status);
    statusPanel1_->setObjectName(QStringLiteral("StatusPanel1"));
    statusPanel1_->setMinimumWidth(50);
    for (QLabel* panel : {statusPanel0_, statusPanel1_}) {
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
    }
    // The build outcome can be long: it takes the room there is, and never
    // widens the window.
    statusPanel1_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(statusPanel0_);
    status->addWidget(statusPanel1_, 1);
    codePageSelector_ = new QComboBox(status);
    codePageSelector_->setObjectName(QStringLiteral("CodePageSelector"));
    codePageSelector_->setToolTip(
        QStringLiteral("The code page this unit is shown in; the file's bytes stay as they are."));
    codePageSelector_->setFocusPolicy(Qt::NoFocus);
    // Each item carries its code-page number as data, so findData and itemData convert between
    // combo index and page number; the tooltip gives the page's title.
    for (int number : CodePage::Numbers()) {
        codePageSelector_->addItem(QStringLiteral("CP ") + QString::number(number), number);
        codePageSelector_->setItemData(codePageSelector_->count() - 1,
                                       CodePage::Get(number).Title(), Qt::ToolTipRole);
    }
    // activated fires only when the user chooses, so the setCurrentIndex in ShowUnitCodePage never
    // writes a page back to the unit.
    connect(codePageSelector_, &QComboBox::activated, this, &TForm1::CodePageSelected);
    status->addPermanentWidget(codePageSelector_);
    setStatusBar(status);
    // The work area's managers need the widgets made above: workArea_, the side panels,
    // statusPanel0_ and the wizard toolbar controls.
    BuildWorkArea();

    // Start-up, in order: the wizards, the Lib list, the store, a fresh
    // project and its first unit.
    OptionPage = 1;
    wizards_->LoadWizards();
    project_->FillLibDirList();
    // The store must be loaded before the steps below, which read from it: the window state, the
    // recent-project list and the editor settings.
    ConfigList.Load(system_.ExecutableDirectory() + QStringLiteral("Velmora.ini"));
    RestoreWindowState();
    units_->ApplyEditorSettings(EditorSettings::FromConfig(ConfigList));
    // Connected before the first unit is made, so every later change of the current unit updates
    // the selector.
    connect(units_, &UnitManager::CurrentUnitChanged, this, &TForm1::ShowUnitCodePage);
    project_->ResetProject();
    units_->NewUnit();
    UpdateCaption();
    // The tabs' currentChanged connection was made after the tabs were added, and before units_
    // existed, so the Units page is set up here by hand.
    SideControlChange(kUnitsPage);

    // The tool settings are read when first needed, from the store loaded
    // here, with the start-up directory as the tools folder when none is
    // stored; builds read the folder the Settings dialog shows.
    startDirectory_ = QDir::currentPath();

    BuildHooks hooks;
    // Calling Tools() here means the tool settings are built on the first build, not at start-up.
    hooks.toolSettings = [this] { return Tools().ForCommand(); };
    hooks.showMessagePanel = [this] { ShowMessagePanel(); };
    hooks.hideMessagePanel = [this] { HideMessagePanel(); };
    hooks.unitsPageActive = [this] { return IsUnitsPageActive(); };
    // The text also goes in the tooltip, because the panel may cut off a long outcome.
    hooks.showBuildOutcome = [this](const QString& text) {
        statusPanel1_->setText(text);
        statusPanel1_->setToolTip(text);
    };
    // The driver writes to messageList_ and reaches back into the window only through the hooks
    // above.
    build_ = new BuildDriver(*units_, *project_, ConfigList, messageList_, dialogs_, system_, this,
                             std::move(hooks), this);
    connect(build_, &BuildDriver::idle, this, [this] {
        // Only a close that closeEvent put off while a build was running is carried out here;
        // ordinary idle signals do nothing.
        if (!closeAfterBuild_) return;
        closeAfterBuild_ = false;
        // Once the command has returned, the window closes as it was asked to.
        QTimer::singleShot(0, this, &QWidget::close);
    });
    // Wiring comes last: every name in its table must already be in commands_, which BuildMenus,
    // BuildToolbar and the message popup filled.
    WireCommands();
    AddExtraKeys();
}

void TForm1::AddExtraKeys() {
    // Keys without a menu item: Borland's next and previous message, and F3 for
    // the last Find Next again.
    const std::pair<const char*, QKeyCombination> keys[] = {
        {"NextMessage", Qt::ALT | Qt::Key_F8},
        {"PreviousMessage", Qt::ALT | Qt::Key_F7},
        {"FindNextAgain", QKeyCombination(Qt::Key_F3)}};
    for (const auto& [name, key] : keys) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        // Added to the window itself with no menu item, so these keys work wherever the focus is
        // inside the main window.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        commands_.insert(a->objectName(), a);
    }
    On("NextMessage", &TForm1::NextMessageClick);
    On("PreviousMessage", &TForm1::PreviousMessageClick);
    On("FindNextAgain", &TForm1::FindNextAgainClick);

    // Text size: Ctrl with +, - and 0, on the main keys and the keypad; Ctrl+=
    // is Ctrl++ without Shift on keyboards that have + above =.
    const std::pair<const char*, QList<QKeySequence>> zoomKeys[] = {
        {"ZoomIn",
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus),
          QKeySequence(Qt::CTRL | Qt::Key_Equal)}},
        {"ZoomOut", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}},
        {"ZoomReset", {QKeySequence(Qt::CTRL | Qt::Key_0)}}};
    for (const auto& [name, shortcuts] : zoomKeys) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(shortcuts);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        commands_.insert(a->objectName(), a);
    }
    // Zoom takes a step, as the three handlers below pass it: 1 to zoom in, -1 to zoom out, 0 to
    // reset.
    On("ZoomIn", &TForm1::ZoomInClick);
    On("ZoomOut", &TForm1::ZoomOutClick);
    On("ZoomReset", &TForm1::ZoomResetClick);
}

void TForm1::ZoomInClick() { units_->Zoom(1); }

void TForm1::ZoomOutClick() { units_->Zoom(-1); }

void TForm1::ZoomResetClick() { units_->Zoom(0); }

// With no current unit the selector is disabled and keeps what it showed; a page number not in the
// list gives index -1, which leaves the combo box empty.
void TForm1::ShowUnitCodePage() {
    TUnit* unit = units_->Current();
    codePageSelector_->setEnabled(unit != nullptr);
    if (unit == nullptr) return;
    codePageSelector_->setCurrentIndex(codePageSelector_->findData(unit->CodePageNumber()));
}

// After the change the focus goes back to the editor, and a named project records the page at
// once.
void TForm1::CodePageSelected(int index) {
    TUnit* unit = units_->Current();
    if (unit == nullptr) return;
    unit->SetCodePage(codePageSelector_->itemData(index).toInt());
    unit->setFocus();
    StoreCodePages();
}

// Remembered pages are stored per project file and looked up by unit file name; units not in the
// map keep their page. An unnamed project has no key, so nothing is read.
void TForm1::ApplyRememberedCodePages() {
    if (!project_->ProjectNamed) return;
    const QHash<QString, int> pages = StoredUnitCodePages(ConfigList, project_->ProjectFileName);
    if (pages.isEmpty()) return;
    for (int i = 0; i < units_->Count(); ++i) {
        TUnit* unit = units_->At(i);
        const auto it = pages.constFind(unit->Document().FileName);
        if (it != pages.constEnd()) unit->SetCodePage(*it);
    }
    ShowUnitCodePage();
}

// Stores only units that have a file and show a page other than the editor default. If every unit
// uses the default, the stored map is empty.
void TForm1::StoreCodePages() {
    if (!project_->ProjectNamed) return;
    const int usual = units_->EditorSettingsInUse().defaultCodePage;
    QHash<QString, int> pages;
    for (int i = 0; i < units_->Count(); ++i) {
        const TUnit* unit = units_->At(i);
        if (unit->Document().HasFile && unit->CodePageNumber() != usual) {
            pages.insert(unit->Document().FileName, unit->CodePageNumber());
        }
    }
    StoreUnitCodePages(ConfigList, project_->ProjectFileName, pages);
}

void TForm1::NextMessageClick() { build_->Messages().GoToNextMessage(); }

void TForm1::PreviousMessageClick() { build_->Messages().GoToPreviousMessage(); }

void TForm1::FindNextAgainClick() { units_->FindNextAgain(); }

void TForm1::GoToDefinition1Click() { navigator_->GoToDefinition(); }

void TForm1::GoBack1Click() { navigator_->GoBack(); }

void TForm1::FindUses1Click() { navigator_->FindUses(); }

void TForm1::UnitSymbols1Click() { navigator_->ShowSymbolList(false); }

void TForm1::ProjectSymbols1Click() { navigator_->ShowSymbolList(true); }

// Looks the name up in commands_ and connects triggered for a menu action or clicked for a tool
// button; an unknown name hits the assert, which only debug builds check.
void TForm1::On(const char* name, void (TForm1::*handler)()) {
    QObject* source = commands_.value(QString::fromLatin1(name));
    if (auto* action = qobject_cast<QAction*>(source)) {
        connect(action, &QAction::triggered, this, handler);
    } else if (auto* button = qobject_cast<QToolButton*>(source)) {
        connect(button, &QToolButton::clicked, this, handler);
    } else {
        Q_ASSERT_X(false, "TForm1::On", name);
    }
}

void TForm1::WireCommands() {
    // A menu item and the toolbar button for the same command share one handler, e.g. NewUnit1 and
    // FileNew both make a new unit.
    const std::pair<const char*, void (TForm1::*)()> table[] = {
        {"NewUnit1", &TForm1::FileNewClick},
        {"FileNew", &TForm1::FileNewClick},
        {"NewProject1", &TForm1::NewProject1Click},
        {"Open1", &TForm1::FileOpenButClick},
        {"FileOpenBut", &TForm1::FileOpenButClick},
        {"OpenProject1", &TForm1::ProjectOpenClick},
        {"ProjectOpen", &TForm1::ProjectOpenClick},
        {"Save1", &TForm1::FileSaveClick},
        {"FileSave", &TForm1::FileSaveClick},
        {"SaveAs1", &TForm1::SaveAs1Click},
        {"SaveProjectAs1", &TForm1::SaveProjectAs1Click},
        {"SaveAll1", &TForm1::SaveAll1Click},
        {"ProjectSave", &TForm1::SaveAll1Click},
        {"Exit1", &TForm1::Exit1Click},
        {"Copy1", &TForm1::Copy1Click},
        {"Cut1", &TForm1::Cut1Click},
        {"Paste1", &TForm1::Paste1Click},
        {"Delete1", &TForm1::Delete1Click},
        {"Find2", &TForm1::Find2Click},
        {"Replace2", &TForm1::Replace2Click},
        {"GotoLine2", &TForm1::GotoLine2Click},
        {"RemoveThisFile1", &TForm1::FileRemoveClick},
        {"FileRemove", &TForm1::FileRemoveClick},
        {"CompileResources1", &TForm1::CompileResources1Click},
        {"CompileUnit1", &TForm1::CompileUnit1Click},
        {"Make1", &TForm1::ProgMakeClick},
        {"ProgMake", &TForm1::ProgMakeClick},
        {"Run1", &TForm1::ProgRunClick},
        {"ProgRun", &TForm1::ProgRunClick},
        {"Debug1", &TForm1::ProgDebugClick},
        {"ProgDebug", &TForm1::ProgDebugClick},
        {"BaseConverter1", &TForm1::BaseConverter1Click},
        {"DosShell1", &TForm1::DosShell1Click},
        {"Settings1", &TForm1::Settings1Click},
        {"Contents1", &TForm1::Contents1Click},
        {"About1", &TForm1::About1Click},
        {"HideMessages1", &TForm1::HideMessages1Click},
        {"GoToDefinition1", &TForm1::GoToDefinition1Click},
        {"GoBack1", &TForm1::GoBack1Click},
        {"FindUses1", &TForm1::FindUses1Click},
        {"UnitSymbols1", &TForm1::UnitSymbols1Click},
        {"ProjectSymbols1", &TForm1::ProjectSymbols1Click},
    };
    for (const auto& [name, handler] : table) On(name, handler);
    // UnitManager asks this before acting on units; it is true only on the Units page.
    units_->canActOnUnits = [this] { return IsUnitsPageActive(); };
}

// Members such as toolSettings_ are destroyed only after this body has run, so deleting the dialog
// here puts it ahead of them.
TForm1::~TForm1() {
    // The Settings dialog edits the tool settings, so it goes before them.
    delete form3_;
}

// An empty key sequence means the item has no shortcut. Adding the action to the window as well
// keeps its shortcut working while the menu is closed.
QAction* TForm1::AddItem(QMenu* menu, const char* name, const QString& caption,
                         const QKeySequence& shortcut) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    // Shortcuts work wherever the focus is inside the main window.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    commands_.insert(a->objectName(), a);
    return a;
}

void TForm1::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    file1_ = bar->addMenu(QStringLiteral("&File"));
    file1_->setObjectName(QStringLiteral("File1"));
    AddItem(file1_, "NewUnit1", QStringLiteral("&New Unit"), QKeySequence(Qt::CTRL | Qt::Key_N));
    AddItem(file1_, "NewProject1", QStringLiteral("Ne&w Project"));
    file1_->addSeparator();
    AddItem(file1_, "Open1", QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    AddItem(file1_, "OpenProject1", QStringLiteral("Open &Project..."));
    reopen1_ = file1_->addMenu(QStringLiteral("&Reopen"));
    reopen1_->setObjectName(QStringLiteral("Reopen1"));
    // The submenu's own action has the same name, but only real commands go into commands_, so it
    // is never wired.
    reopen1_->menuAction()->setObjectName(QStringLiteral("Reopen1"));
    // Stays disabled until UpdateReopenMenu finds at least one recent project.
    reopen1_->setEnabled(false);
    file1_->addSeparator();
    AddItem(file1_, "Save1", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    AddItem(file1_, "SaveAs1", QStringLiteral("Save &As..."));
    AddItem(file1_, "SaveProjectAs1", QStringLiteral("Save P&roject As..."));
    AddItem(file1_, "SaveAll1", QStringLiteral("Sa&ve All"));
    file1_->addSeparator();
    AddItem(file1_, "Exit1", QStringLiteral("E&xit"));
    // The File items are enabled or disabled each time the menu opens, based on the active side
    // page.
    connect(file1_, &QMenu::aboutToShow, this, &TForm1::File1Click);

    edit1_ = bar->addMenu(QStringLiteral("&Edit"));
    edit1_->setObjectName(QStringLiteral("Edit1"));
    AddItem(edit1_, "Copy1", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    AddItem(edit1_, "Cut1", QStringLiteral("C&ut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    AddItem(edit1_, "Paste1", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    AddItem(edit1_, "Delete1", QStringLiteral("&Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    edit1_->addSeparator();
    AddItem(edit1_, "Find2", QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    AddItem(edit1_, "Replace2", QStringLiteral("&Replace..."), QKeySequence(Qt::CTRL | Qt::Key_R));
    edit1_->addSeparator();
    AddItem(edit1_, "GotoLine2", QStringLiteral("&Goto Line..."),
            QKeySequence(Qt::CTRL | Qt::Key_G));
    edit1_->addSeparator();
    AddItem(edit1_, "GoToDefinition1", QStringLiteral("Go to &Definition"),
            QKeySequence(Qt::Key_F12));
    AddItem(edit1_, "GoBack1", QStringLiteral("Go &Back"), QKeySequence(Qt::ALT | Qt::Key_Left));
    AddItem(edit1_, "FindUses1", QStringLiteral("Find U&ses"),
            QKeySequence(Qt::SHIFT | Qt::Key_F12));
    AddItem(edit1_, "UnitSymbols1", QStringLiteral("S&ymbols in Unit..."),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    AddItem(edit1_, "ProjectSymbols1", QStringLiteral("Symbols in Pro&ject..."),
            QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(edit1_, &QMenu::aboutToShow, this, &TForm1::Edit1Click);

    project1_ = bar->addMenu(QStringLiteral("&Project"));
    project1_->setObjectName(QStringLiteral("Project1"));
    AddItem(project1_, "RemoveThisFile1", QStringLiteral("Rem&ove This &Unit..."));
    project1_->addSeparator();
    QAction* resources =
        AddItem(project1_, "CompileResources1", QStringLiteral("&Compile Resources..."));
    resources->setVisible(false);
    AddItem(project1_, "CompileUnit1", QStringLiteral("Compile &Unit"));
    project1_->addSeparator();
    AddItem(project1_, "Make1", QStringLiteral("&Make Project"),
            QKeySequence(Qt::CTRL | Qt::Key_F9));
    AddItem(project1_, "Run1", QStringLiteral("&Run"), QKeySequence(Qt::Key_F9));
    AddItem(project1_, "Debug1", QStringLiteral("&Debug"), QKeySequence(Qt::CTRL | Qt::Key_F10));
    connect(project1_, &QMenu::aboutToShow, this, &TForm1::Project1Click);

    QMenu* program1 = bar->addMenu(QStringLiteral("P&rogram"));
    program1->setObjectName(QStringLiteral("Program1"));
    AddItem(program1, "BaseConverter1", QStringLiteral("&Base Converter"));
    AddItem(program1, "DosShell1", QStringLiteral("&Dos Shell"));
    program1->addSeparator();
    viewMessagesItem_ = AddItem(program1, "ViewMessagesItem", QStringLiteral("&View Messages"));
    viewMessagesItem_->setCheckable(true);
    // QAction flips the check mark before triggered fires; flipping it back makes isChecked say
    // whether the panel was showing. Shown: checked → unchecked by Qt → checked again →
    // HideMessagePanel unchecks it.
    connect(viewMessagesItem_, &QAction::triggered, this, [this] {
        // The check mark follows the panel, not the click.
        viewMessagesItem_->setChecked(!viewMessagesItem_->isChecked());
        ViewMessagesItemClick();
    });
    program1->addSeparator();
    AddItem(program1, "Settings1", QStringLiteral("&Settings..."));

    QMenu* help1 = bar->addMenu(QStringLiteral("Help"));
    help1->setObjectName(QStringLiteral("Help1"));
    AddItem(help1, "Contents1", QStringLiteral("&Contents"), QKeySequence(Qt::Key_F1));
    help1->addSeparator();
    AddItem(help1, "About1", QStringLiteral("&About..."));
}

void TForm1::BuildToolbar(QWidget* panel) {
    struct ToolButton {
        const char* name;
        const char* hint;
        const char* icon;  // name in the built-in icon set
        int x;
    };
    // The x positions leave gaps at 54, 158 and 238, where the bevels below draw the separators
    // between groups.
    const ToolButton buttons[] = {
        {"ProjectOpen", "Open Project", "project-open", 4},
        {"ProjectSave", "Save All", "save-all", 28},
        {"FileNew", "New Unit (Ctrl-N)", "unit-new", 60},
        {"FileRemove", "Remove Unit From Project", "unit-remove", 84},
        {"FileOpenBut", "Open Unit (Ctrl-O)", "unit-open", 108},
        {"FileSave", "Save Unit (Ctrl-S)", "unit-save", 132},
        {"ProgMake", "Make (Ctrl+F9)", "make", 164},
        {"ProgRun", "Run (F9)", "run", 188},
        {"ProgDebug", "Debug (Ctrl-F10)", "debug", 212},
    };
    for (const ToolButton& s : buttons) {
        QToolButton* b = SpeedButton(s.name, QString::fromLatin1(s.hint), s.icon, panel);
        b->move(s.x, 3);
        commands_.insert(b->objectName(), b);
    }
    const auto button = [this](const char* name) {
        return qobject_cast<QToolButton*>(commands_.value(QString::fromLatin1(name)));
    };
    // These four unit buttons are disabled while the Options or Wizards page is active.
    unitToolButtons_ = {button("FileNew"), button("FileRemove"), button("FileOpenBut"),
                        button("FileSave")};
    insertButton_ = new QToolButton(panel);
    insertButton_->setObjectName(QStringLiteral("InsertButton"));
    insertButton_->setText(QStringLiteral("Insert"));
    insertButton_->setAutoRaise(true);
    // As wide as its caption needs in the desktop font, and never narrower than 41 pixels.
    const int insertWidth = qMax(41, insertButton_->sizeHint().width());
    insertButton_->setGeometry(552, 3, insertWidth, 22);
    insertButton_->setEnabled(false);
    const std::pair<const char*, int> bevels[] = {
        {"Bevel4", 54}, {"Bevel5", 158}, {"Bevel6", 238}, {"Bevel2", 552 + insertWidth + 5}};
    for (const auto& [name, x] : bevels) {
        QFrame* v = Line(QFrame::VLine, name, panel);
        v->setGeometry(x, 3, 2, 23);
    }
    wizardSelect_ = new QComboBox(panel);
    wizardSelect_->setObjectName(QStringLiteral("WizardSelect"));
    wizardSelect_->setGeometry(248, 3, 145, 22);
    snippetSelect_ = new QComboBox(panel);
    snippetSelect_->setObjectName(QStringLiteral("SnippetSelect"));
    snippetSelect_->setGeometry(400, 3, 145, 22);
}

void TForm1::BuildSideArea(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    sideControl_ = new QTabWidget(row);
    sideControl_->setObjectName(QStringLiteral("SideControl"));
    sideControl_->setFixedWidth(144);
    sideControl_->setUsesScrollButtons(false);
    sideControl_->tabBar()->setExpanding(true);

    // The panel keeps the size it is given, starting at height 0; the scroll area scrolls it once
    // it grows taller than the view, and never horizontally.
    auto buttonPage = [this](const char* name, QWidget*& panel, const char* panelName) {
        auto* scroll = new QScrollArea(sideControl_);
        scroll->setObjectName(QString::fromLatin1(name));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(false);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panel = new QWidget(scroll);
        panel->setObjectName(QString::fromLatin1(panelName));
        panel->resize(136, 0);
        scroll->setWidget(panel);
        return scroll;
    };
    sideControl_->addTab(buttonPage("UnitsTabSheet", unitButtonsPanel_, "UnitButtonsPanel"),
                         QStringLiteral("Units"));

    auto* options = new QWidget(sideControl_);
    options->setObjectName(QStringLiteral("OptionsTabSheet"));
    const char* optionNames[] = {"Option1", "Option2", "Option3", "Option4", "Option5"};
    const char* optionCaptions[] = {"Project", "Assembler", "16-Bit Linker", "32-Bit Linker",
                                    "Library Files"};
    auto* optionGroup = new QButtonGroup(options);
    // The group ids are 1 to 5, so idClicked hands the page number straight to ShowOptionsPage;
    // 24-pixel steps with 25-pixel buttons overlap neighbouring borders by one pixel.
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(options);
        b->setObjectName(QString::fromLatin1(optionNames[i]));
        b->setText(QString::fromLatin1(optionCaptions[i]));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setGeometry(0, 24 * i, 136, 25);
        optionGroup->addButton(b, i + 1);
        // Slot i holds the button for option page i+1.
        optionButtons_[static_cast<std::size_t>(i)] = b;
    }
    optionButtons_[0]->setChecked(true);
    connect(optionGroup, &QButtonGroup::idClicked, this, &TForm1::ShowOptionsPage);
    sideControl_->addTab(options, QStringLiteral("Options"));

    sideControl_->addTab(buttonPage("WizardsTabSheet", wizardButtonsPanel_, "WizardButtonsPanel"),
                         QStringLiteral("Wizards"));
    connect(sideControl_, &QTabWidget::currentChanged, this, &TForm1::SideControlChange);
    // 144 pixels, or wider when the desktop font needs more for the three tabs.
    sideControl_->setFixedWidth(qMax(144, sideControl_->tabBar()->sizeHint().width() + 2));
    layout->addWidget(sideControl_);

    auto* gap = new QWidget(row);
    gap->setObjectName(QStringLiteral("Panel1"));
    gap->setFixedWidth(4);
    layout->addWidget(gap);

    // Only the visible child of the work area takes its space.
    workArea_ = new QWidget(row);
    workArea_->setObjectName(QStringLiteral("WorkArea"));
    // Every child of the work area is put in cell (0,0), so they all overlap and whichever one is
    // shown fills the cell.
    auto* grid = new QGridLayout(workArea_);
    grid->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(workArea_, 1);
}

void TForm1::BuildWorkArea() {
    units_ =
        new UnitManager(workArea_, unitButtonsPanel_, statusPanel0_, this, dialogs_, system_, this);
    navigator_ = new SymbolNavigator(*units_, system_, this, this);
    // Each unit added from now on is handed to the navigator.
    connect(units_, &UnitManager::UnitAdded, navigator_, &SymbolNavigator::Track);
    project_ = new ProjectManager(*units_, dialogs_, system_, this);
    auto* grid = static_cast<QGridLayout*>(workArea_->layout());
    // The wizard editor's page is empty until the Wizards page first shows it.
    wizardEdit_ = new QWidget(workArea_);
    wizardEdit_->setObjectName(QStringLiteral("WizardEdit"));
    wizardEdit_->hide();
    grid->addWidget(wizardEdit_, 0, 0);
    const WizardEditorWidgets widgets{.buttonsPanel = wizardButtonsPanel_,
                                      .wizardEdit = wizardEdit_,
                                      .wizardSelect = wizardSelect_,
                                      .snippetSelect = snippetSelect_,
                                      .insertButton = insertButton_};
    // BuildWizardEditor is passed in as a callback, so WizardEditor decides when its widgets are
    // built.
    wizards_ = new WizardEditor(
        widgets, [this](WizardEditorWidgets& w) { BuildWizardEditor(w); }, *units_, dialogs_,
        system_, this);
}

// Fills the remaining fields of w through member pointers; the panel and the toolbar controls were
// already set in BuildWorkArea.
void TForm1::BuildWizardEditor(WizardEditorWidgets& w) {
    auto* snippets = new QListWidget(wizardEdit_);
    snippets->setObjectName(QStringLiteral("EditSnippetsBox"));
    snippets->setGeometry(0, 8, 161, 300);
    w.editSnippetsBox = snippets;
    const struct {
        const char* name;
        const char* caption;
        QAbstractButton* WizardEditorWidgets::*slot;
    } buttons[] = {{"AddWizardButton", "New Wizard", &WizardEditorWidgets::addWizard},
                   {"DeleteWizardButton", "Delete Wizard", &WizardEditorWidgets::deleteWizard},
                   {"RenameWizardButton", "Rename Wizard", &WizardEditorWidgets::renameWizard},
                   {"AddSnippetButton", "New Snippet", &WizardEditorWidgets::addSnippet},
                   {"DeleteSnippetButton", "Delete Snippet", &WizardEditorWidgets::deleteSnippet},
                   {"RenameSnippetButton", "Rename Snippet", &WizardEditorWidgets::renameSnippet}};
    int top = 8;
    for (const auto& [name, caption, slot] : buttons) {
        auto* b = new QToolButton(wizardEdit_);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(caption));
        b->setAutoRaise(true);
        // Wide enough for "Rename Snippet" in the desktop font.
        b->setGeometry(168, top, 108, 25);
        // Buttons step by 24 pixels with a height of 25, stacking like the option buttons.
        top += 24;
        w.*slot = b;
    }
    auto* memo = new AnsiPlainTextEdit(wizardEdit_);
    memo->setObjectName(QStringLiteral("EditMemo"));
    QFont memoFont(QStringLiteral("Courier New"));
    memoFont.setStyleHint(QFont::Monospace);
    memoFont.setPixelSize(13);
    memo->setFont(memoFont);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setGeometry(284, 8, 300, 300);
    // The memo starts hidden; the wizard editor decides when to show it.
    memo->hide();
    w.editMemo = memo;
}

bool TForm1::IsUnitsPageActive() const { return sideControl_->currentIndex() == kUnitsPage; }

void TForm1::ShowMessagePanel() {
    // The split is restored only when the list comes back from hidden. In a 500-pixel splitter
    // with messageHeight_ 120 the sizes become {120, 380}; qMax keeps the row at least 1 pixel
    // even if the remembered height is 500 or more.
    const bool wasHidden = messageList_->isHidden();
    messageList_->show();
    messageSplitter_->handle(1)->show();
    // The list comes back at the height the user last gave it.
    if (wasHidden) {
        const int total = messageSplitter_->height();
        messageSplitter_->setSizes({messageHeight_, qMax(1, total - messageHeight_)});
    }
    viewMessagesItem_->setChecked(true);
}

void TForm1::HideMessagePanel() {
    messageList_->hide();
    messageSplitter_->handle(1)->hide();
    viewMessagesItem_->setChecked(false);
}

// The check mark here still says whether the panel was showing before the click, so checked hides
// and unchecked shows.
void TForm1::ViewMessagesItemClick() {
    if (viewMessagesItem_->isChecked()) {
        HideMessagePanel();
    } else {
        ShowMessagePanel();
    }
}

void TForm1::HideMessages1Click() { HideMessagePanel(); }

void TForm1::UpdateCaption() {
    // The caption says Untitled until the project has been saved or loaded.
    const QString name = project_->ProjectNamed
                             ? StripExtension(Paths::LocalFileNamePart(project_->ProjectFileName))
                             : QStringLiteral("Untitled");
    setWindowTitle(QStringLiteral("Velmora - ") + name);
}

// After setting up the page, the three menus are refreshed too. Their shortcuts work without the
// menu opening, so the aboutToShow refresh alone would leave them out of date.
void TForm1::SideControlChange(int index) {
    if (index == kUnitsPage) ButtonUnitsClick();
    if (index == kOptionsPage) ButtonOptionsClick();
    if (index == kWizardsPage) ButtonWizardsClick();
    File1Click();
    Edit1Click();
    Project1Click();
}

void TForm1::ButtonUnitsClick() {
    HideOptionsPages();
    wizards_->HideWizardEditor();
    for (QToolButton* b : unitToolButtons_) b->setEnabled(true);
    insertButton_->show();
    // Reselects the current unit, or the first one when no unit is current (a negative index).
    if (units_->Count() > 0)
        units_->SelectUnit(units_->CurrentUnit() < 0 ? 0 : units_->CurrentUnit());
}

void TForm1::ButtonOptionsClick() {
    units_->HideUnits();
    wizards_->HideWizardEditor();
    for (QToolButton* b : unitToolButtons_) b->setEnabled(false);
    insertButton_->hide();
    // OptionPage remembers the last page, so returning to the Options tab shows it again.
    ShowOptionsPage(OptionPage);
}

void TForm1::ButtonWizardsClick() {
    units_->HideUnits();
    HideOptionsPages();
    for (QToolButton* b : unitToolButtons_) b->setEnabled(false);
    insertButton_->hide();
    wizards_->ShowWizardEditor();
}

void TForm1::BuildOptionPanelsOnce() {
    // An empty first slot means the panels have not been built yet; all five are built together,
    // on first use.
    if (optionPanels_[0] != nullptr) return;
    // The panels show the project's options as they stand when first opened
    // and follow them from then on, so they need not exist before.
    optionPanels_ =
        BuildOptionPanels(project_->Options(), project_->LibDirBox(), project_->CurProjectBox(),
                          project_->ResourceBox(), workArea_);
    auto* grid = static_cast<QGridLayout*>(workArea_->layout());
    for (QWidget* p : optionPanels_) {
        p->hide();
        grid->addWidget(p, 0, 0);
    }
}

void TForm1::ShowOptionsPage(int n) {
    if (n >= 1 && n <= 5) {
        BuildOptionPanelsOnce();
        HideOptionsPages();
        optionButtons_[static_cast<std::size_t>(n - 1)]->setChecked(true);
        optionPanels_[static_cast<std::size_t>(n - 1)]->show();
    }
    OptionPage = n;
}

void TForm1::HideOptionsPages() {
    for (QWidget* p : optionPanels_) {
        if (p != nullptr) p->hide();
    }
}

// Returns null for a name that belongs to a tool button or is unknown; the menu refreshers below
// pass only menu-item names.
QAction* TForm1::Action(const char* name) const {
    return qobject_cast<QAction*>(commands_.value(QString::fromLatin1(name)));
}

void TForm1::File1Click() {
    const bool units = IsUnitsPageActive();
    for (const char* name : {"NewUnit1", "Open1", "Save1", "SaveAs1"}) {
        Action(name)->setEnabled(units);
    }
}

void TForm1::Edit1Click() {
    const bool units = IsUnitsPageActive();
    for (const char* name :
         {"Cut1", "Copy1", "Paste1", "Delete1", "Find2", "Replace2", "GotoLine2", "GoToDefinition1",
          "GoBack1", "FindUses1", "UnitSymbols1", "ProjectSymbols1"}) {
        Action(name)->setEnabled(units);
    }
}

void TForm1::Project1Click() {
    const bool units = IsUnitsPageActive();
    for (const char* name : {"RemoveThisFile1", "CompileUnit1"}) {
        Action(name)->setEnabled(units);
    }
}

void TForm1::Exit1Click() { close(); }

TForm2& TForm1::About() {
    // Each dialog is made on first use and kept for later calls.
    if (!form2_) form2_ = new TForm2(system_, this);
    return *form2_;
}

ToolSettings& TForm1::Tools() {
    // The tools folder defaults to the directory Velmora started in, captured in the constructor,
    // even after MakeExecutableDirectoryCurrent has changed the current directory.
    if (!toolSettings_) toolSettings_ = std::make_unique<ToolSettings>(ConfigList, startDirectory_);
    return *toolSettings_;
}

TForm3& TForm1::Settings() {
    if (!form3_) form3_ = new TForm3(Tools(), ConfigList, this);
    return *form3_;
}

TForm4& TForm1::BaseConverter() {
    if (!form4_) form4_ = new TForm4(this);
    return *form4_;
}

TForm5& TForm1::ResourceShell() {
    if (!form5_) form5_ = new TForm5(this);
    return *form5_;
}

void TForm1::Settings1Click() {
    // Editor settings are re-read from the store only when the dialog is accepted.
    if (Settings().exec() == QDialog::Accepted) {
        units_->ApplyEditorSettings(EditorSettings::FromConfig(ConfigList));
    }
}

void TForm1::About1Click() { About().exec(); }

void TForm1::Contents1Click() { ShowHelpContents(system_, this); }

void TForm1::BaseConverter1Click() {
    TForm4& converter = BaseConverter();
    converter.show();
    converter.raise();
    converter.activateWindow();
}

void TForm1::CompileResources1Click() { ResourceShell().exec(); }

void TForm1::FormActivate() {
    // The first unit's editor takes the focus when it is the one on show.
    if (units_->Count() > 0 && units_->At(0)->isVisible()) units_->At(0)->setFocus();
}

bool TForm1::FormCloseQuery() { return project_->AskSaveProject(); }

void TForm1::FormClose() {
    wizards_->SaveWizards();
    // The window state is written into ConfigList before the file is saved, so it is included in
    // what is written.
    StoreWindowState();
    // The settings are written only here: a failure is said, and may be tried again.
    const QString ini = system_.ExecutableDirectory() + QStringLiteral("Velmora.ini");
    QString reason;
    // Yes tries again; any other answer leaves the loop and the window goes on closing.
    while (!ConfigList.Save(ini, &reason)) {
        const MsgAnswer answer = dialogs_.MessageBox(
            QStringLiteral("Velmora could not save its settings to ") + ini + QStringLiteral(": ") +
                reason + QStringLiteral(".\n\nTry again? (No closes Velmora without them.)"),
            QStringLiteral("Error"), MsgButtons::YesNo);
        if (answer != MsgAnswer::Yes) break;
    }
}

void TForm1::MakeExecutableDirectoryCurrent() {
    system_.SetCurrentDirectory(system_.ExecutableDirectory());
}

void TForm1::FileNewClick() { units_->NewUnit(); }

void TForm1::NewProject1Click() {
    // AskSaveProject returns false when the user cancels; the current project then stays open.
    if (!project_->AskSaveProject()) return;
    project_->ResetProject();
    UpdateCaption();
}

void TForm1::FileOpenButClick() {
    // Remembered code pages are applied only when a unit was actually opened.
    if (units_->OpenUnit()) ApplyRememberedCodePages();
}

void TForm1::ProjectOpenClick() {
    if (!project_->AskSaveProject()) return;
    MakeExecutableDirectoryCurrent();
    project_->ResetProject();
    project_->LoadProject();
    AfterProjectLoad();
}

void TForm1::AfterProjectLoad() {
    // Loading adds units as the current one; only the Units page shows them.
    if (!IsUnitsPageActive()) units_->HideUnits();
    ApplyRememberedCodePages();
    UpdateCaption();
    RememberProject();
}

// LoadProjectFile returns no result, so success is read from ProjectNamed. Resetting first means a
// failed load leaves a fresh, unnamed project.
bool TForm1::OpenProjectFile(const QString& path) {
    MakeExecutableDirectoryCurrent();
    project_->ResetProject();
    project_->LoadProjectFile(path);
    return project_->ProjectNamed;
}

void TForm1::ReopenClick(const QString& path) {
    if (!project_->AskSaveProject()) return;
    if (!OpenProjectFile(path)) {
        // A file that no longer loads leaves the list.
        recentProjects_.removeAll(path);
        UpdateReopenMenu();
    }
    // Runs whether or not the load worked, so the caption and page visibility always match the
    // project now open.
    AfterProjectLoad();
}

void TForm1::OpenFromCommandLine(const QStringList& files) {
    if (files.isEmpty()) return;
    QStringList projects;
    QStringList sources;
    for (const QString& file : files)
        (file.endsWith(QLatin1String(".vpj"), Qt::CaseInsensitive) ? projects : sources) << file;
    // Nothing has been typed since start-up, so nothing is asked before it goes.
    if (projects.isEmpty()) {
        // Without a project file, the sources go into a freshly reset project.
        project_->ResetProject();
    } else {
        OpenProjectFile(projects.first());
        for (const QString& other : projects.mid(1))
            dialogs_.ShowMessage(QStringLiteral("Velmora opens one project at a time; ") + other +
                                 QStringLiteral(" was not opened."));
    }
    // The unit count before opening is the index the selection moves to when a source opens.
    const int firstNew = units_->Count();
    QString firstSource;
    for (const QString& source : sources) {
        // firstSource is the first file that actually opened: if a.asm fails and b.asm opens, the
        // suggested project name is b.vpj.
        if (units_->OpenUnitFile(source) && firstSource.isEmpty()) firstSource = source;
    }
    if (!firstSource.isEmpty()) {
        units_->SelectUnit(firstNew);
        // The project's first save offers a name beside its first unit
        // rather than "Untitled.vpj" in Projects.
        if (!project_->ProjectNamed) {
            const QFileInfo unit(firstSource);
            // completeBaseName drops only the last suffix, so "x.y.asm" suggests "x.y.vpj".
            project_->ProjectFileName = Paths::LocalDirectoryPart(firstSource) +
                                        unit.completeBaseName() + QStringLiteral(".vpj");
        }
    }
    // Nothing could be opened: the window is as a start without files leaves it.
    if (!project_->ProjectNamed && units_->Count() == 0) units_->NewUnit();
    AfterProjectLoad();
}

void TForm1::RememberProject() {
    if (!project_->ProjectNamed) return;
    StoreCodePages();
    recentProjects_ = WindowState::AddRecent(recentProjects_, project_->ProjectFileName);
    UpdateReopenMenu();
}

void TForm1::UpdateReopenMenu() {
    reopen1_->clear();
    for (int i = 0; i < recentProjects_.size(); ++i) {
        const QString path = recentProjects_[i];
        QString label = path;
        // A '&' in the path is doubled so it shows as itself instead of marking a shortcut letter;
        // the third entry "/a&b.vpj" becomes "&3 /a&&b.vpj", with 3 as its key.
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = reopen1_->addAction(QLatin1Char('&') + QString::number(i + 1) +
                                         QLatin1Char(' ') + label);
        a->setObjectName(QStringLiteral("Reopen%1").arg(i + 1));
        // The path is captured by value; clear() at the top of this method removes the old actions
        // together with their connections.
        connect(a, &QAction::triggered, this, [this, path] { ReopenClick(path); });
    }
    reopen1_->setEnabled(!recentProjects_.isEmpty());
}

QRect TForm1::AvailableScreenArea() const {
    // Falls back to the primary screen, and to 1024x768 when there is no screen at all.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TForm1::RestoreWindowState() {
    using namespace WindowState;
    if (const TConfigData* d = ConfigList.Find(MessageHeightKey())) {
        // A stored height that does not parse leaves the default in place.
        if (const std::optional<int> h = ParseHeight(d->Data)) messageHeight_ = *h;
    }
    if (const TConfigData* d = ConfigList.Find(RecentProjectsKey()))
        recentProjects_ = ParseRecent(d->Data);
    UpdateReopenMenu();
    PlaceOnScreen(AvailableScreenArea());
    // This and openedPlacement_ are the values found at start-up; StoreWindowState compares
    // against them to tell whether anything changed.
    openedMessageHeight_ = messageHeight_;
}

void TForm1::PlaceOnScreen(const QRect& available) {
    using namespace WindowState;
    Placement wanted{QRect(196, 109, 739, 555), false};
    if (const TConfigData* d = ConfigList.Find(PlacementKey())) {
        if (const std::optional<Placement> stored = ParsePlacement(d->Data)) wanted = *stored;
    }
    // The frame is not known before the window is shown; leave room for a usual one.
    const QMargins frame(8, 32, 8, 8);
    // The stored geometry is fitted into the available area with room for an assumed frame, so the
    // window's title bar stays on screen.
    setGeometry(FitToArea(wanted.geometry, available, frame));
    if (wanted.maximized) setWindowState(windowState() | Qt::WindowMaximized);
    openedPlacement_ = {geometry(), wanted.maximized};
}

void TForm1::StoreWindowState() {
    using namespace WindowState;
    RememberProject();
    if (messageList_->isVisible()) messageHeight_ = messageList_->height();
    // A maximized window stores its normal geometry, so the next start has a real size to fall
    // back to when it leaves the maximized state.
    const Placement now{isMaximized() ? normalGeometry() : geometry(), isMaximized()};
    // A first run that changed nothing leaves the store as it found it.
    const auto put = [this](const QString& key, const QByteArray& value, bool changed) {
        // A value is written when it changed or when its key already exists. On a first run where
        // nothing moved, no keys are written; once a key exists, it is rewritten on every close.
        if (!changed && ConfigList.Find(key) == nullptr) return;
        ConfigList.PutValue(key, value);
    };
    put(PlacementKey(), FormatPlacement(now), !(now == openedPlacement_));
    put(MessageHeightKey(), FormatHeight(messageHeight_), messageHeight_ != openedMessageHeight_);
    // The recent list is written whenever it has entries.
    put(RecentProjectsKey(), FormatRecent(recentProjects_), !recentProjects_.isEmpty());
}

void TForm1::FileSaveClick() { units_->SaveUnit(); }

void TForm1::SaveAs1Click() { units_->SaveUnitAs(); }

void TForm1::SaveProjectAs1Click() {
    MakeExecutableDirectoryCurrent();
    project_->SaveProjectAs();
    UpdateCaption();
    RememberProject();
}

void TForm1::SaveAll1Click() {
    MakeExecutableDirectoryCurrent();
    project_->SaveAll();
    UpdateCaption();
    RememberProject();
}

void TForm1::Copy1Click() { units_->Copy(); }

void TForm1::Cut1Click() { units_->Cut(); }

void TForm1::Paste1Click() { units_->Paste(); }

void TForm1::Delete1Click() { units_->Delete(); }

void TForm1::Find2Click() { units_->ShowFindDialog(); }

void TForm1::Replace2Click() { units_->ShowReplaceDialog(); }

void TForm1::GotoLine2Click() { units_->GotoLine(); }

void TForm1::FileRemoveClick() { units_->RemoveUnit(); }

void TForm1::CompileUnit1Click() { build_->CompileUnit1Click(); }

void TForm1::ProgMakeClick() { build_->ProgMakeClick(); }

void TForm1::ProgRunClick() { build_->ProgRunClick(); }

void TForm1::ProgDebugClick() { build_->ProgDebugClick(); }

void TForm1::DosShell1Click() { build_->DosShell1Click(); }

void TForm1::closeEvent(QCloseEvent* event) {
    // While a build runs, the close is put off: the build is cancelled, the event ignored, and the
    // idle handler in the constructor posts a new close.
    if (build_->IsBusy()) {
        // The running tool and everything it started end first; the close
        // query follows once the command has wound up.
        closeAfterBuild_ = true;
        build_->CancelBuild();
        event->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TForm1::event(QEvent* e) {
    // Window activation also hands the focus to the first unit; the event then goes on to the base
    // class as usual.
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QMainWindow::event(e);
}

void ConfigureApplication() { QApplication::setApplicationName(QStringLiteral("Velmora")); }

int RunVelmora(QApplication& app, const QStringList& files) {
    const Workspace workspace = ThisProgramsWorkspace();
    PosixSystem system(workspace.directory, workspace.HelpDirectory());
    QtDialogs dialogs;
    TForm1 form1(dialogs, system);
    // Dialogs are parented to the window once it exists, so their boxes open over it.
    dialogs.SetParent(&form1);
    form1.show();
    // Once the loop runs, so that a box about a file shows over a painted window.
    QTimer::singleShot(0, &form1, [&form1, files] { form1.OpenFromCommandLine(files); });
    return app.exec();
}
