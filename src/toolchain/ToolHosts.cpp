/*
 * Turns the stored tool-host settings into a ToolHostSettings and back, and builds the processes
 * that run a tool on the host: directly, under Wine with its own prefix, or inside a terminal
 * window. FromConfig and ToConfig map each setting to its key in the configuration list.
 * WineToolProcess, EndWineServer and WineServerProgram all find the Wine program through
 * ToolHostSettings::wineProgram. A prefix counts as made only once MarkWinePrefixMade has left its
 * mark file, which WinePrefixNeedsCreating checks for. InTerminal and NoTerminalText both use the
 * one list from TerminalNames.
 */
#include "toolchain/ToolHosts.h"

#include <algorithm>
#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "platform/Paths.h"
#include "platform/Workspace.h"
#include "store/ConfigData.h"

namespace {

// The raw bytes of the key, or an empty array when the key is absent, so callers check the size
// before reading a byte.
QByteArray Value(const TConfigDataList& config, const QString& key) {
    const TConfigData* entry = config.Find(key);
    return entry != nullptr ? entry->Data : QByteArray();
}

// Values are zero-terminated texts, like TasmExecDirectory, and may be paths
// stored by another system, so they are read as stored paths are.
QString TextValue(const TConfigDataList& config, const QString& key, const QString& fallback) {
    const TConfigData* entry = config.Find(key);
    if (entry == nullptr) return fallback;
    return StoredPathValue(*entry);
}

void PutByte(TConfigDataList& config, const QString& key, quint8 value) {
    config.PutValue(key, QByteArray(1, static_cast<char>(value)));
}

}  // namespace

// Starts from the defaults of a fresh ToolHostSettings and overrides a field only when its key is
// present and its value usable.
ToolHostSettings ToolHostSettings::FromConfig(const TConfigDataList& config) {
    ToolHostSettings s;
    const QByteArray mode = Value(config, kToolModeKey);
    // Only the byte 1 means Native; any other first byte gives Automatic, and an empty value keeps
    // the default.
    if (mode.size() >= 1) s.mode = mode[0] == 1 ? ToolMode::Native : ToolMode::Automatic;
    s.dosBoxProgram = TextValue(config, kDosBoxProgramKey, s.dosBoxProgram);
    if (s.dosBoxProgram.isEmpty()) s.dosBoxProgram = QStringLiteral("dosbox");
    s.wineProgram = TextValue(config, kWineProgramKey, s.wineProgram);
    if (s.wineProgram.isEmpty()) s.wineProgram = QStringLiteral("wine");
    bool ok = false;
    // A missing key gives an empty text, whose toInt fails, so the default stays; "30" is taken
    // only when it lies between the two bounds, while "abc" or an out-of-range number is ignored.
    const int timeout = TextValue(config, kToolTimeoutKey, QString()).toInt(&ok);
    if (ok && timeout >= kMinToolTimeoutSeconds && timeout <= kMaxToolTimeoutSeconds) {
        s.toolTimeoutSeconds = timeout;
    }
    const QByteArray keep = Value(config, kKeepDosWindowKey);
    // Any nonzero byte means keep the window open.
    if (keep.size() >= 1) s.keepDosWindowOpen = keep[0] != 0;
    s.dosKeyboardLayout = TextValue(config, kDosKeyboardLayoutKey, QString());
    return s;
}

void ToolHostSettings::ToConfig(TConfigDataList& config) const {
    const ToolHostSettings defaults;
    // A key is written once its value leaves the default, and kept up to date
    // from then on; a user who never changes these settings keeps a
    // Velmora.ini with the two original keys only.
    const auto wanted = [&](const QString& key, bool isDefault) {
        // Example: a timeout changed once and then set back to its default is still written,
        // because its key now exists.
        return !isDefault || config.Find(key) != nullptr;
    };
    if (wanted(kToolModeKey, mode == defaults.mode))
        PutByte(config, kToolModeKey, mode == ToolMode::Native ? 1 : 0);
    if (wanted(kDosBoxProgramKey, dosBoxProgram == defaults.dosBoxProgram))
        PutStoredText(config, kDosBoxProgramKey, dosBoxProgram);
    if (wanted(kWineProgramKey, wineProgram == defaults.wineProgram))
        PutStoredText(config, kWineProgramKey, wineProgram);
    if (wanted(kToolTimeoutKey, toolTimeoutSeconds == defaults.toolTimeoutSeconds))
        PutStoredText(config, kToolTimeoutKey, QString::number(toolTimeoutSeconds));
    if (wanted(kKeepDosWindowKey, keepDosWindowOpen == defaults.keepDosWindowOpen))
        PutByte(config, kKeepDosWindowKey, keepDosWindowOpen ? 1 : 0);
    if (wanted(kDosKeyboardLayoutKey, dosKeyboardLayout == defaults.dosKeyboardLayout))
        PutStoredText(config, kDosKeyboardLayoutKey, dosKeyboardLayout);
}

// Tries the exact name first, then a case-insensitive match against every file in the directory.
// Empty when either argument is empty or nothing matches.
QString FindToolFile(const QString& directory, const QString& name) {
    if (directory.isEmpty() || name.isEmpty()) return QString();
    const QDir dir(directory);
    if (QFileInfo(dir.filePath(name)).isFile()) return dir.filePath(name);
    // Compared by hand rather than through a name filter, so that a name
    // holding '[' or '*' is a name and not a pattern.
    QStringList entries = dir.entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    // Sorted so that when several entries differ only in case, the same one, the first in sorted
    // order, is always chosen.
    std::sort(entries.begin(), entries.end());
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    }
    return QString();
}

QStringList KnownToolNames() {
    return {QStringLiteral("tasm.exe"),    QStringLiteral("tasmx.exe"),
            QStringLiteral("tasm32.exe"),  QStringLiteral("tlink.exe"),
            QStringLiteral("tlink32.exe"), QStringLiteral("td.exe"),
            QStringLiteral("tdw.exe"),     QStringLiteral("td32.exe")};
}

QString WinePrefixDirectory() {
    return QDir::cleanPath(UserDataHome(QProcessEnvironment::systemEnvironment()) +
                           QStringLiteral("/velmora/wine"));
}

namespace {
QString WinePrefixMark(const QString& prefix) { return prefix + QStringLiteral("/.velmora-made"); }
}  // namespace

bool WinePrefixNeedsCreating(const QString& prefix) {
    return !QFileInfo(WinePrefixMark(prefix)).isFile();
}

// The mark is made only once drive_c exists in the prefix. Opening the file write-only creates it
// empty, and the QFile closes it when it goes out of scope; a mark that already exists counts as
// success.
bool MarkWinePrefixMade(const QString& prefix) {
    if (!QFileInfo(prefix + QStringLiteral("/drive_c")).isDir()) return false;
    QFile mark(WinePrefixMark(prefix));
    return mark.exists() || mark.open(QIODevice::WriteOnly);
}

QString WinePath(const QString& path) {
    QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    absolute.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return QStringLiteral("Z:") + absolute;
}

// A program containing '/' is checked as a path and must be an executable file; a bare name is
// searched for on PATH. Empty when nothing is found.
QString FindHostProgram(const QString& program) {
    if (program.isEmpty()) return QString();
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

ToolProcess WineToolProcess(const ToolHostSettings& settings, const QString& toolFile,
                            const QStringList& arguments, const QString& prefix, bool forBuild) {
    ToolProcess p;
    p.program = settings.wineProgram.isEmpty() ? QStringLiteral("wine") : settings.wineProgram;
    // The tool file is Wine's first argument, and the tool's own arguments follow it.
    p.arguments = QStringList{toolFile} + arguments;
    p.environment = {QStringLiteral("WINEPREFIX=") + prefix, QStringLiteral("WINEDEBUG=-all"),
                     // Creating the prefix would otherwise offer to install Mono and
                     // Gecko, and the menu builder would write into the user's home.
                     QStringLiteral("WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d")};
    if (forBuild) {
        // A build's tool then runs with no display to open windows on.
        p.removedEnvironment = {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY")};
    }
    return p;
}

// Prefers the wineserver beside the resolved Wine program, so both come from one installation, and
// falls back to the one found on PATH.
QString WineServerProgram(const ToolHostSettings& settings) {
    const QString wine = FindHostProgram(settings.wineProgram);
    if (!wine.isEmpty()) {
        const QFileInfo beside(QFileInfo(wine).absolutePath() + QStringLiteral("/wineserver"));
        if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("wineserver"));
}

// True when the prefix has no folder or both runs end normally. False when no wineserver is found,
// or when a run outlasts the time left or crashes. Its exit code is not checked. Both runs share
// the single waitMs budget, measured from the start.
bool EndWineServer(const ToolHostSettings& settings, const QString& prefix, int waitMs) {
    // Without the folder there is no server, and wineserver would only complain.
    if (!QFileInfo(prefix).isDir()) return true;
    const QString server = WineServerProgram(settings);
    if (server.isEmpty()) return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), prefix);
    QElapsedTimer clock;
    clock.start();
    // -k asks the server to end its programs and itself; -w waits until it has.
    for (const char* option : {"-k", "-w"}) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProgram(server);
        process.setArguments({QString::fromLatin1(option)});
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start();
        // Example: with waitMs 3000, if -k took 2500 ms then -w gets 500 ms; if it took 3200 ms,
        // -w still gets 1 ms. Passing 0 or a negative value instead would go wrong, because
        // waitForFinished(-1) waits forever.
        const int left = std::max(1, waitMs - static_cast<int>(clock.elapsed()));
        if (!process.waitForFinished(left)) {
            process.kill();
            process.waitForFinished(1000);
            return false;
        }
        if (process.exitStatus() != QProcess::NormalExit) return false;
    }
    return true;
}

QStringList TerminalNames() {
    return {QStringLiteral("x-terminal-emulator"), QStringLiteral("xterm"),
            QStringLiteral("gnome-terminal"), QStringLiteral("konsole")};
}

ToolProcess InTerminal(const QString& terminal, const ToolProcess& command, bool keepOpen) {
    // The copy keeps the command's environment settings; only the program and arguments are
    // replaced.
    ToolProcess window = command;
    window.program = terminal;
    QStringList shown = QStringList{command.program} + command.arguments;
    // "sh" becomes $0, so the command and its arguments fill "$@". Example: wine tasm.exe /t
    // becomes /bin/sh -c <script> sh wine tasm.exe /t.
    if (keepOpen) {
        // The command's own arguments follow the script as "$@", never split again.
        shown = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                            QStringLiteral("\"$@\"; printf '\\n%s' 'Press Enter to close this "
                                           "window.'; read answer"),
                            QStringLiteral("sh")} +
                shown;
    }
    // GNOME's terminal takes the command after "--"; the others after "-e".
    const bool gnome = QFileInfo(terminal).fileName() == QLatin1String("gnome-terminal");
    // Example without keepOpen: xterm -e wine tasm.exe.
    window.arguments = QStringList{gnome ? QStringLiteral("--") : QStringLiteral("-e")} + shown;
    return window;
}

// Joins all names but the last with ", ", then adds " or " and the last name.
QString NoTerminalText(const QString& program) {
    const QStringList names = TerminalNames();
    return QStringLiteral("No terminal was found to run ") + program +
           QStringLiteral(" in. Install one of ") +
           names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           names.back() + QStringLiteral(" (for example: sudo apt-get install xterm).");
}
