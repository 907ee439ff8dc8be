#pragma once
// The main window: the composition root. It builds the layout, owns one object
// per subsystem and wires every menu item, shortcut, toolbar button and control
// event to a handler named after it. Handlers are a line or two each.
#include <array>
#include <memory>

#include <QHash>
#include <QMainWindow>

#include "shell/WindowState.h"
#include "store/ConfigData.h"

class BuildDriver;
class Dialogs;
class ProjectManager;
class SymbolNavigator;
class System;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class ToolSettings;
class UnitManager;
class WizardEditor;
struct WizardEditorWidgets;
class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolButton;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1(Dialogs& dialogs, System& system, QWidget* parent = nullptr);
    ~TForm1() override;

    // Configuration store, loaded at start-up and written at close.
    TConfigDataList ConfigList;
    int OptionPage = 1;

    UnitManager& Units() { return *units_; }
    ProjectManager& Project() { return *project_; }
    WizardEditor& Wizards() { return *wizards_; }
    BuildDriver& Build() { return *build_; }
    SymbolNavigator& Navigator() { return *navigator_; }
    // The tool settings, read from the store the first time they are needed.
    ToolSettings& Tools();
    // The secondary windows, each built the first time it is needed.
    TForm2& About();
    TForm3& Settings();
    TForm4& BaseConverter();
    TForm5& ResourceShell();

    void ShowMessagePanel();
    void HideMessagePanel();
    void UpdateCaption();
    void ButtonUnitsClick();
    void ButtonOptionsClick();
    void ButtonWizardsClick();
    void ShowOptionsPage(int n);
    void HideOptionsPages();
    // The option panels are built the first time the Options page shows one.
    void BuildOptionPanelsOnce();
    bool IsUnitsPageActive() const;
    // Opens the window inside `available` (the screen's area for windows) at
    // the place and size it was closed with, or at its first-run place.
    void PlaceOnScreen(const QRect& available);
    // The projects File > Reopen offers, newest first.
    const QStringList& RecentProjects() const { return recentProjects_; }
    void ReopenClick(const QString& path);
    // The files Velmora was started with: a project file opens as Reopen
    // opens it, other files open as units, of that project or of a new one.
    void OpenFromCommandLine(const QStringList& files);

    // Menu enabling, run when a top-level menu opens and whenever the side page changes.
    void File1Click();
    void Edit1Click();
    void Project1Click();

    void SideControlChange(int index);
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();

    // Command handlers.
    void FileNewClick();
    void NewProject1Click();
    void FileOpenButClick();
    void ProjectOpenClick();
    void FileSaveClick();
    void SaveAs1Click();
    void SaveProjectAs1Click();
    void SaveAll1Click();
    void Exit1Click();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void Delete1Click();
    void Find2Click();
    void Replace2Click();
    void GotoLine2Click();
    void FileRemoveClick();
    void CompileResources1Click();
    void CompileUnit1Click();
    void ProgMakeClick();
    void ProgRunClick();
    void ProgDebugClick();
    void BaseConverter1Click();
    void DosShell1Click();
    void ViewMessagesItemClick();
    void Settings1Click();
    // Zoom in (Ctrl++), out (Ctrl+-) and back (Ctrl+0) in every unit.
    void ZoomInClick();
    void ZoomOutClick();
    void ZoomResetClick();
    // The status bar's code page chooser: the current unit is shown in the
    // code page chosen, and the project remembers it.
    void CodePageSelected(int index);
    void Contents1Click();
    void About1Click();
    void HideMessages1Click();
    void NextMessageClick();
    void PreviousMessageClick();
    void FindNextAgainClick();
    void GoToDefinition1Click();
    void GoBack1Click();
    void FindUses1Click();
    void UnitSymbols1Click();
    void ProjectSymbols1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar(QWidget* panel);
    void BuildSideArea(QWidget* row);
    void BuildWorkArea();
    void BuildWizardEditor(WizardEditorWidgets& w);
    void WireCommands();
    // The menu item `name`, from the table of commands.
    QAction* Action(const char* name) const;
    // What Open Project and Reopen do once the project file is read.
    void AfterProjectLoad();
    // Reset, then read the project file without a dialog; false when it was refused.
    bool OpenProjectFile(const QString& path);
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& shortcut = QKeySequence());
    // Connects the menu item or toolbar button `name` to a handler of this window.
    void On(const char* name, void (TForm1::*handler)());
    void MakeExecutableDirectoryCurrent();
    void AddExtraKeys();
    QRect AvailableScreenArea() const;
    void RestoreWindowState();
    void StoreWindowState();
    void RememberProject();
    void UpdateReopenMenu();

    Dialogs& dialogs_;
    System& system_;

    UnitManager* units_ = nullptr;
    ProjectManager* project_ = nullptr;
    WizardEditor* wizards_ = nullptr;
    BuildDriver* build_ = nullptr;
    SymbolNavigator* navigator_ = nullptr;
    bool closeAfterBuild_ = false;  // the window was closed while a build ran

    // Widgets the handlers reach.
    QListWidget* messageList_ = nullptr;
    QSplitter* messageSplitter_ = nullptr;
    QTabWidget* sideControl_ = nullptr;
    QWidget* workArea_ = nullptr;
    QWidget* unitButtonsPanel_ = nullptr;
    QWidget* wizardButtonsPanel_ = nullptr;
    std::array<QToolButton*, 5> optionButtons_{};
    std::array<QWidget*, 5> optionPanels_{};
    QWidget* wizardEdit_ = nullptr;
    QComboBox* wizardSelect_ = nullptr;
    QComboBox* snippetSelect_ = nullptr;
    QToolButton* insertButton_ = nullptr;
    std::array<QToolButton*, 4> unitToolButtons_{};  // FileNew, FileRemove, FileOpenBut, FileSave
    QLabel* statusPanel0_ = nullptr;
    QLabel* statusPanel1_ = nullptr;
    QComboBox* codePageSelector_ = nullptr;
    // The selector shows the current unit's code page.
    void ShowUnitCodePage();
    // The code pages the project remembers for its units, put on them; and the
    // units' code pages stored for the project.
    void ApplyRememberedCodePages();
    void StoreCodePages();

    QMenu* file1_ = nullptr;
    QMenu* edit1_ = nullptr;
    QMenu* project1_ = nullptr;
    QAction* viewMessagesItem_ = nullptr;
    QMenu* reopen1_ = nullptr;
    // The menu items, toolbar buttons and extra keys by name, kept as they are
    // made, so that wiring them needs no search of the window's objects.
    QHash<QString, QObject*> commands_;

    // What Velmora.ini keeps of the window, and what it held at start.
    QStringList recentProjects_;
    int messageHeight_ = 60;
    int openedMessageHeight_ = 60;
    WindowState::Placement openedPlacement_;

    std::unique_ptr<ToolSettings> toolSettings_;
    TForm2* form2_ = nullptr;
    TForm3* form3_ = nullptr;
    TForm4* form4_ = nullptr;
    TForm5* form5_ = nullptr;
    // The directory current at start-up, the tools folder when none is stored.
    QString startDirectory_;
};

class QApplication;
// Names the application. No display name is set: the platform would append it
// to every title, and each caption must reach the window system as written.
void ConfigureApplication();
// Builds Velmora's windows on the real platform and runs the message loop.
// `files` are opened as the command line names them, once the window shows.
int RunVelmora(QApplication& app, const QStringList& files = {});
