/*
 * Picks the host for a tool file from its first bytes and its suffix, names hosts to the user,
 * surveys the known tools, and finds a built program under DOS naming. HostChoice makes each host
 * lazily in ForKind and keeps it in hosts_, so every later Tool, ForFile or ForShell call for the
 * same kind of program reaches the same object for the rest of the command. Aliases then gathers
 * the names from just the hosts that were made.
 */
#include "toolchain/hosts/HostChoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Paths.h"
#include "toolchain/hosts/DosBoxHost.h"
#include "toolchain/hosts/LinuxHost.h"
#include "toolchain/hosts/WineHost.h"

// Native mode returns before the file is opened. At most 64 bytes are read; a shorter file can
// still match a signature, but the PE test needs all 64.
ToolHostKind DetectToolHost(const QString& file, ToolMode mode) {
    if (mode == ToolMode::Native) return ToolHostKind::Native;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return ToolHostKind::Native;
    const QByteArray head = f.read(64);
    if (head.startsWith("\x7f"
                        "ELF") ||
        head.startsWith("#!"))
        return ToolHostKind::Native;
    // Both "MZ" and "ZM" are taken as DOS executable signatures.
    if (head.startsWith("MZ") || head.startsWith("ZM")) {
        if (head.size() >= 64) {
            // The little-endian 32-bit value in bytes 60 to 63 is where a PE header would start;
            // bytes 0x80 0x00 0x00 0x00 give 128, and then the 4 bytes at 128 must be "PE\0\0".
            const quint32 peOffset = static_cast<quint8>(head[60]) |
                                     static_cast<quint32>(static_cast<quint8>(head[61])) << 8 |
                                     static_cast<quint32>(static_cast<quint8>(head[62])) << 16 |
                                     static_cast<quint32>(static_cast<quint8>(head[63])) << 24;
            // The offset must lie past the 64-byte header and inside the file; a failed seek or a
            // short read does not match, so the file falls through to DosBox.
            if (peOffset >= 64 && peOffset < f.size() && f.seek(peOffset) &&
                f.read(4) == QByteArray("PE\0\0", 4)) {
                return ToolHostKind::Wine;
            }
        }
        return ToolHostKind::DosBox;
    }
    // A .com file has no header, so only its suffix decides, in any letter case ("TOOL.COM" as
    // well).
    if (QFileInfo(file).suffix().compare(QLatin1String("com"), Qt::CaseInsensitive) == 0)
        return ToolHostKind::DosBox;
    return ToolHostKind::Native;
}

// Native breaks out of the switch to the shared return below.
QString ToolHostName(ToolHostKind kind) {
    switch (kind) {
        case ToolHostKind::DosBox:
            return QStringLiteral("DOSBox");
        case ToolHostKind::Wine:
            return QStringLiteral("Wine");
        case ToolHostKind::Native:
            break;
    }
    return QStringLiteral("Linux program");
}

// One entry for each known name, found or not; a missing tool keeps the default Native host
// because detection is skipped for an empty file.
QList<FoundTool> SurveyTools(const QString& directory, ToolMode mode) {
    QList<FoundTool> found;
    for (const QString& name : KnownToolNames()) {
        FoundTool tool;
        tool.name = name;
        tool.file = FindToolFile(directory, name);
        if (!tool.file.isEmpty()) tool.host = DetectToolHost(tool.file, mode);
        found << tool;
    }
    return found;
}

// With base "myprogram" and extension ".exe", the exact name is tried first; then "myprogram.exe"
// and the 8.3 cut "myprogra.exe" are matched ignoring case, and the first hit in name order wins.
QString FindBuiltProgram(const QString& dir, const QString& base, const QString& extension) {
    QDir d(dir);
    const QString name = base + extension;
    if (!name.isEmpty() && d.exists(name)) return d.filePath(name);
    QStringList candidates{name};
    // The first dot splits stem from extension, so "a.b.exe" gives stem "a", extension "b.exe" and
    // the cut "a.b.e".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1);
    QString cut = stem.left(8);
    if (!ext.isEmpty()) cut += QLatin1Char('.') + ext.left(3);
    candidates << cut;
    // entryList treats each candidate as a name filter, so a '*' or '?' in the name would act as a
    // wildcard.
    for (const QString& candidate : candidates) {
        const QStringList hits =
            d.entryList({candidate}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        if (!hits.isEmpty()) return d.filePath(hits.first());
    }
    return QString();
}

// The HostChoice here gets only the settings, and the host it makes is used only to ask
// MissingEmulator.
QString ToolRunsOnText(const FoundTool& tool, const ToolHostSettings& settings) {
    if (tool.file.isEmpty()) return QStringLiteral("missing");
    HostContext context;
    context.settings = settings;
    HostChoice hosts(context);
    QString runs = ToolHostName(tool.host);
    // Say so before a build does, when the emulator a tool needs is missing.
    if (hosts.ForKind(tool.host).MissingEmulator(tool.file))
        runs += QStringLiteral(" (not installed)");
    return runs;
}

HostChoice::HostChoice(const HostContext& context) : context_(context) {}

HostChoice::~HostChoice() = default;

// operator[] adds an empty pointer on the first lookup of a kind, and the switch below fills it,
// so a second call for that kind returns the kept host.
ToolHost& HostChoice::ForKind(ToolHostKind kind) {
    std::unique_ptr<ToolHost>& host = hosts_[kind];
    if (host) return *host;
    // The one place a kind of program meets its host: a new host is a class and a line here.
    switch (kind) {
        case ToolHostKind::Native:
            host = std::make_unique<LinuxHost>(context_);
            break;
        case ToolHostKind::DosBox:
            host = std::make_unique<DosBoxHost>(context_);
            break;
        case ToolHostKind::Wine:
            host = std::make_unique<WineHost>(context_);
            break;
    }
    return *host;
}

// An empty file name leaves choice.file empty, so ForFile gives the Linux host.
ChosenTool HostChoice::Tool(const QString& toolPath) {
    const QString name = Paths::LocalFileNamePart(toolPath);
    ChosenTool choice;
    if (!name.isEmpty()) choice.file = FindToolFile(Paths::LocalDirectoryPart(toolPath), name);
    choice.host = &ForFile(choice.file);
    return choice;
}

ToolHost& HostChoice::ForFile(const QString& file) {
    return ForKind(file.isEmpty() ? ToolHostKind::Native
                                  : DetectToolHost(file, context_.settings.mode));
}

// Only Automatic mode gives DOSBox; every other mode gives the Linux host.
ToolHost& HostChoice::ForShell() {
    return ForKind(context_.settings.mode == ToolMode::Automatic ? ToolHostKind::DosBox
                                                                 : ToolHostKind::Native);
}

// std::map::merge leaves a key that is already present, so when two hosts report the same alias,
// the host whose kind sorts first in hosts_ wins.
std::map<QString, QString> HostChoice::Aliases() const {
    std::map<QString, QString> aliases;
    for (const auto& [kind, host] : hosts_) aliases.merge(host->Aliases());
    return aliases;
}
