/*
 * Stores the tool-host settings as entries of a TConfigDataList and reads them back, and picks
 * which program runs a tool file from its first bytes. ToConfig and FromConfig are a pair: text
 * values are written with one extra byte and read up to the first zero byte, and flags are written
 * as one byte. DetectToolHost reads 64 header bytes plus four bytes at the PE offset. FindToolFile
 * finds a tool name in a directory regardless of letter case.
 */
#include "build/ToolHosts.h"

#include <algorithm>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/ConfigData.h"

namespace {

// A missing key gives an empty array, which the callers' size checks treat as absent.
QByteArray Value(const TConfigDataList& config, const QString& key) {
    const TConfigData* entry = config.Find(key);
    return entry != nullptr ? entry->Data : QByteArray();
}

// Values are zero-terminated texts, like TasmExecDirectory.
QString TextValue(const TConfigDataList& config, const QString& key, const QString& fallback) {
    const TConfigData* entry = config.Find(key);
    if (entry == nullptr) return fallback;
    QByteArray bytes = entry->Data;
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    return QFile::decodeName(bytes);
}

void PutText(TConfigDataList& config, const QString& key, const QString& text) {
    const QByteArray bytes = QFile::encodeName(text);
    // The entry is one byte longer than the text, leaving room for the terminator TextValue stops
    // at.
    auto entry = std::make_unique<TConfigData>(static_cast<qint32>(bytes.size() + 1));
    entry->Name = key;
    std::copy(bytes.begin(), bytes.end(), entry->Data.begin());
    config.Put(std::move(entry));
}

void PutByte(TConfigDataList& config, const QString& key, quint8 value) {
    auto entry = std::make_unique<TConfigData>(1);
    entry->Name = key;
    entry->Data[0] = static_cast<char>(value);
    config.Put(std::move(entry));
}

}  // namespace

ToolHostSettings ToolHostSettings::FromConfig(const TConfigDataList& config) {
    ToolHostSettings s;
    const QByteArray mode = Value(config, kToolModeKey);
    // A mode byte of 1 means Native, and any other byte means Automatic; an empty entry keeps the
    // default.
    if (mode.size() >= 1) s.mode = mode[0] == 1 ? ToolMode::Native : ToolMode::Automatic;
    s.dosBoxProgram = TextValue(config, kDosBoxProgramKey, s.dosBoxProgram);
    if (s.dosBoxProgram.isEmpty()) s.dosBoxProgram = QStringLiteral("dosbox");
    s.wineProgram = TextValue(config, kWineProgramKey, s.wineProgram);
    if (s.wineProgram.isEmpty()) s.wineProgram = QStringLiteral("wine");
    bool ok = false;
    // The timeout is stored as text. Values like "abc", "0" or "-5" keep the 60-second default.
    const int timeout = TextValue(config, kToolTimeoutKey, QString()).toInt(&ok);
    if (ok && timeout > 0) s.toolTimeoutSeconds = timeout;
    const QByteArray keep = Value(config, kKeepDosWindowKey);
    // Any non-zero byte keeps the DOS window open.
    if (keep.size() >= 1) s.keepDosWindowOpen = keep[0] != 0;
    s.dosKeyboardLayout = TextValue(config, kDosKeyboardLayoutKey, QString());
    return s;
}

void ToolHostSettings::ToConfig(TConfigDataList& config) const {
    // Writes all six keys. The mode is written as 1 or 0 to match the test in FromConfig.
    PutByte(config, kToolModeKey, mode == ToolMode::Native ? 1 : 0);
    PutText(config, kDosBoxProgramKey, dosBoxProgram);
    PutText(config, kWineProgramKey, wineProgram);
    PutText(config, kToolTimeoutKey, QString::number(toolTimeoutSeconds));
    PutByte(config, kKeepDosWindowKey, keepDosWindowOpen ? 1 : 0);
    PutText(config, kDosKeyboardLayoutKey, dosKeyboardLayout);
}

ToolHostKind DetectToolHost(const QString& file, ToolMode mode) {
    // Native mode never opens the file.
    if (mode == ToolMode::Native) return ToolHostKind::Native;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return ToolHostKind::Native;
    const QByteArray head = f.read(64);
    if (head.startsWith("\x7f" "ELF") || head.startsWith("#!")) return ToolHostKind::Native;
    // "ZM" is accepted as well as "MZ" as the start of a DOS executable.
    if (head.startsWith("MZ") || head.startsWith("ZM")) {
        if (head.size() >= 64) {
            // Reads the 32-bit little-endian offset at bytes 60 to 63 of the MZ header; for
            // example, bytes 80 00 00 00 give 128.
            const quint32 peOffset = static_cast<quint8>(head[60]) |
                                     static_cast<quint32>(static_cast<quint8>(head[61])) << 8 |
                                     static_cast<quint32>(static_cast<quint8>(head[62])) << 16 |
                                     static_cast<quint32>(static_cast<quint8>(head[63])) << 24;
            // The offset must lie past the 64-byte header and inside the file, and the four bytes
            // there must read "PE\0\0". Otherwise, as with a header shorter than 64 bytes, the
            // file counts as DOS.
            if (peOffset >= 64 && peOffset < f.size() && f.seek(peOffset) &&
                f.read(4) == QByteArray("PE\0\0", 4)) {
                return ToolHostKind::Wine;
            }
        }
        return ToolHostKind::DosBox;
    }
    // A .com file has no header to test, so the suffix decides, in any letter case.
    if (QFileInfo(file).suffix().compare(QLatin1String("com"), Qt::CaseInsensitive) == 0)
        return ToolHostKind::DosBox;
    return ToolHostKind::Native;
}

QString FindToolFile(const QString& directory, const QString& name) {
    QDir dir(directory);
    // The exact name is tried first. Failing that, QDir name filters match without regard to case,
    // so a name holding * or ? works as a wildcard pattern.
    if (dir.exists(name)) return dir.filePath(name);
    const QStringList entries =
        dir.entryList({name}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    return entries.isEmpty() ? QString() : dir.filePath(entries.first());
}
