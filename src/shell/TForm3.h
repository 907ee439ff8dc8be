#pragma once
// The Settings dialog: the directory of the Turbo Assembler tools and the
// debugger. It lives for the whole run; its controls keep what the user left in
// them, and only "OK" stores the values in the configuration store.
#include <QDialog>

#include "toolchain/ToolHosts.h"
#include "toolchain/hosts/HostChoice.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTreeWidget;
class TConfigDataList;
class EditorSettingsPanel;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    // Reads its start values from `config`, which the main window has loaded;
    // without a usable stored directory it shows `startDirectory`, the
    // directory current when Velmora started (by default the current one).
    TForm3(TConfigDataList& config, QWidget* parent = nullptr,
           const QString& startDirectory = QString());

    // The tools directory as the dialog shows it now; builds read it at every run.
    QString ToolsDirectory() const;
    void SetToolsDirectory(const QString& dir);
    // 0 td.exe, 1 tdw.exe, 2 td32.exe; -1 when none is selected.
    int DebuggerIndex() const;
    void SetDebuggerIndex(int index);

    // How tools run, as the dialog shows it now: the tool mode, the DOSBox
    // and Wine programs, the tool time-out, whether a DOS program's window
    // stays open and the DOS keyboard layout.
    ToolHostSettings HostSettings() const;
    void SetHostSettings(const ToolHostSettings& settings);

    // The editor's page; OK stores what it shows.
    EditorSettingsPanel& EditorPanel() { return *editorPanel_; }

    void Button1Click();
    void BrowseClick();
    // Lists, for the directory shown, each tool found and how it will run.
    void UpdateToolsFound();

    // Opens centred on the screen, every time.
    void setVisible(bool visible) override;

private:
    TConfigDataList& config_;
    QLineEdit* dir_;
    QButtonGroup* debugger_;
    QComboBox* toolMode_;
    QLineEdit* dosBoxProgram_;
    QLineEdit* wineProgram_;
    QSpinBox* toolTimeout_;
    QCheckBox* keepDosWindow_;
    QComboBox* dosKeyboardLayout_;
    QTreeWidget* toolsFound_;
    EditorSettingsPanel* editorPanel_;
};
