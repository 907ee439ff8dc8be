#pragma once
// The settings that tools and their hosts read: the tools folder, the
// debugger, how tools run and the emulators' options. ToolSettings is their one
// owner: it reads their keys from Velmora.ini, holds them as the Settings
// dialog shows them, stores them on OK, and gives each command one reading.
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "toolchain/ToolHosts.h"

class TConfigDataList;

// The debugger index as Velmora.ini keeps it: four bytes, little-endian.
QByteArray EncodeDebuggerIndex(int index);
// The stored index, read from the value's first byte alone as a signed number
// (so 258 reads as 2); an empty value holds none.
std::optional<int> DecodeDebuggerIndex(const QByteArray& value);

// DOSBox's own keyboard-layout codes, as the Settings dialog offers them; the
// first, empty, leaves the choice to DOSBox.
QStringList DosKeyboardLayoutCodes();

// What one command reads from the settings, once, when it starts.
struct ToolCommandSettings {
    // The folder the tools are taken from, as the Settings dialog shows it.
    QString toolsDirectory;
    // How tools run, as stored.
    ToolHostSettings hosts;
};

class ToolSettings {
public:
    // Reads the start values from `config`, which must be loaded already.
    // Without a usable stored directory the tools folder is `startDirectory`
    // (the directory current when Velmora started; by default the current one).
    explicit ToolSettings(TConfigDataList& config, const QString& startDirectory = QString());

    // The values as the Settings dialog shows them now.
    QString ToolsDirectory() const { return toolsDirectory_; }
    void SetToolsDirectory(const QString& directory) { toolsDirectory_ = directory; }
    // 0 td.exe, 1 tdw.exe, 2 td32.exe; -1 when none is chosen.
    int DebuggerIndex() const { return debuggerIndex_; }
    // An index beyond the three debuggers is taken as the nearest end.
    void SetDebuggerIndex(int index);
    ToolHostSettings Hosts() const { return hosts_; }
    void SetHosts(const ToolHostSettings& hosts) { hosts_ = hosts; }

    // Stores the values shown into the configuration: the tool-host keys
    // first, then the tools directory and the debugger, so the two original
    // keys stay the last two.
    void Store();
    // One reading for a command: the tools folder shown, and the stored
    // tool-host settings.
    ToolCommandSettings ForCommand() const;

private:
    TConfigDataList& config_;
    QString toolsDirectory_;
    int debuggerIndex_ = 0;
    ToolHostSettings hosts_;
};
