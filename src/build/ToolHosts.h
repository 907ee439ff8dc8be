#pragma once
// Which program runs a tool: Linux itself, DOSBox for DOS programs, or Wine for
// Win32 programs, and the settings that go with the emulators. The build driver
// and the command lines know steps and short forms; only the hosts know emulators.
#include <QString>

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

struct ToolHostSettings {
    ToolMode mode = ToolMode::Automatic;
    QString dosBoxProgram = QStringLiteral("dosbox");  // a name looked up on PATH, or a path
    QString wineProgram = QStringLiteral("wine");
    int toolTimeoutSeconds = 60;  // a DOS tool still running after this is ended
    bool keepDosWindowOpen = true;  // Run waits for a key before DOSBox closes
    QString dosKeyboardLayout;      // DOSBox's keyboardlayout value; empty is DOSBox's own default

    // Missing or damaged keys keep the defaults above.
    static ToolHostSettings FromConfig(const TConfigDataList& config);
    void ToConfig(TConfigDataList& config) const;
};

// The host of a tool file: an ELF program or a "#!" script is Native; an MZ
// executable with a PE header is Wine; any other MZ executable or a ".com" file
// is DosBox. A file that cannot be read, or is none of these, is Native, so it
// fails to start as any unknown program does. ToolMode::Native always gives Native.
ToolHostKind DetectToolHost(const QString& file, ToolMode mode);

// The entry of `directory` named `name` without regard to letter case: the exact
// name when it exists, else the first match in name order; "" when there is none.
QString FindToolFile(const QString& directory, const QString& name);
