#pragma once
// The Settings dialog: the directory of the Turbo Assembler tools, the debugger
// and how the tools run, edited through one panel, with the editor's settings
// beside them. It lives for the whole run; its controls keep what the user left
// in them, and only "OK" stores the values in the configuration store.
#include <QDialog>

#include "toolchain/ToolHosts.h"

class EditorSettingsPanel;
class TConfigDataList;
class ToolSettings;
class ToolSettingsPanel;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    // Shows and edits `settings`, which outlives the dialog; the editor's page
    // reads its start values from `config`, which the main window has loaded.
    TForm3(ToolSettings& settings, TConfigDataList& config, QWidget* parent = nullptr);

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
    ToolSettings& settings_;
    TConfigDataList& config_;
    ToolSettingsPanel* panel_;
    EditorSettingsPanel* editorPanel_;
};
