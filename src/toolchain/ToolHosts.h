#pragma once
// Which program runs a tool: Linux itself, DOSBox for DOS programs, or Wine for
// Win32 programs, and the settings that go with the emulators. The build driver
// and the command lines know steps and short forms; only the hosts know emulators.
#include <QList>
#include <QString>
#include <QStringList>

#include "toolchain/ToolRunner.h"

class TConfigDataList;

enum class ToolHostKind { Native, DosBox, Wine };
// Automatic picks the host from the tool file's header; Native runs every tool
// as a Linux program (for wrapper scripts, or tools built for Linux).
enum class ToolMode { Automatic, Native };

// Extra keys in Velmora.ini; the store keeps keys it does not know, so an older
// Velmora reading the file loses nothing.
inline const QString kToolModeKey = QStringLiteral("ToolMode");
inline const QString kDosBoxProgramKey = QStringLiteral("DosBoxProgram");
inline const QString kWineProgramKey = QStringLiteral("WineProgram");
inline const QString kToolTimeoutKey = QStringLiteral("ToolTimeout");
inline const QString kKeepDosWindowKey = QStringLiteral("KeepDosWindow");
inline const QString kDosKeyboardLayoutKey = QStringLiteral("DosKeyboardLayout");

// The tool time-out the Settings dialog offers; a stored value outside is ignored.
constexpr int kMinToolTimeoutSeconds = 1;
constexpr int kMaxToolTimeoutSeconds = 86400;

struct ToolHostSettings {
    ToolMode mode = ToolMode::Automatic;
    QString dosBoxProgram = QStringLiteral("dosbox");  // a name looked up on PATH, or a path
    QString wineProgram = QStringLiteral("wine");
    int toolTimeoutSeconds = 60;    // a DOS tool still running after this is ended
    bool keepDosWindowOpen = true;  // Run waits for a key before DOSBox closes
    QString dosKeyboardLayout;      // DOSBox's keyboardlayout value; empty is DOSBox's own default

    friend bool operator==(const ToolHostSettings&, const ToolHostSettings&) = default;

    // Missing or damaged keys keep the defaults above.
    static ToolHostSettings FromConfig(const TConfigDataList& config);
    // Puts each key whose value differs from the default, or that the store
    // already holds, so an untouched setting adds nothing to Velmora.ini.
    void ToConfig(TConfigDataList& config) const;
};

// The file of `directory` named `name` without regard to letter case: the exact
// name when it is a file, else the first match in name order; "" when there is
// none. Directories do not count.
QString FindToolFile(const QString& directory, const QString& name);

// The tool names Velmora asks for, in the order the Settings dialog lists them.
QStringList KnownToolNames();
// --- Wine ------------------------------------------------------------------------

// Velmora's own Wine prefix, apart from the user's ~/.wine: "velmora/wine" in
// $XDG_DATA_HOME, or in ~/.local/share when that is not set. Per user and
// writable even when Velmora is installed read-only.
QString WinePrefixDirectory();
// Whether Wine still has to create the prefix (the first start, several
// seconds), which the progress box announces. Wine's own files tell nothing
// reliable (it writes its registry only when its server ends, maybe long after
// the first tool), so a prefix counts as made once Velmora has marked it.
bool WinePrefixNeedsCreating(const QString& prefix);
// Marks the prefix made: called after a program ran through Wine in it, since
// Wine makes the prefix before it starts the program. False when the prefix is
// not there, that is Wine could not make it.
bool MarkWinePrefixMade(const QString& prefix);
// The Windows form of a local path inside Wine, on its Z: drive (the root of
// the file system): "/home/u/Tasm.rsp" gives "Z:\home\u\Tasm.rsp".
QString WinePath(const QString& path);
// The program, or "" when it is neither an executable path nor found on PATH.
QString FindHostProgram(const QString& program);

// A Win32 tool started through Wine: `settings.wineProgram` with the tool file
// and its arguments, in Velmora's prefix, Wine's own diagnostics off
// (WINEDEBUG=-all), no prompts for Mono or Gecko while the prefix is made, and
// Wine's menu builder off, so Wine writes no menus, desktop files or file
// types into the user's home.
// A build step (`forBuild`) gets no display (DISPLAY and WAYLAND_DISPLAY
// removed), so a tool that wants a window fails instead of showing one; Run
// and Debug keep the display.
ToolProcess WineToolProcess(const ToolHostSettings& settings, const QString& toolFile,
                            const QStringList& arguments, const QString& prefix, bool forBuild);

// Wine's server program for `settings.wineProgram`: "wineserver" beside it, or
// on PATH; "" when there is none.
QString WineServerProgram(const ToolHostSettings& settings);
// Ends Wine's server for `prefix`, and with it every Wine program still
// running there, and waits up to `waitMs` for it to be gone. True when no
// server of that prefix runs afterwards (or there was none).
bool EndWineServer(const ToolHostSettings& settings, const QString& prefix, int waitMs = 15000);

// --- Terminals -------------------------------------------------------------------

// The terminals Velmora opens a window with, in the order it tries them.
QStringList TerminalNames();
// `command` shown in `terminal` (a terminal program, named as in
// TerminalNames() or by its path), with the option that terminal takes before
// a command. With `keepOpen` the window waits for Enter once the command has
// ended, so its last lines can be read.
ToolProcess InTerminal(const QString& terminal, const ToolProcess& command, bool keepOpen);
// What Run and Debug say when no terminal is installed to show `program` in.
QString NoTerminalText(const QString& program);
