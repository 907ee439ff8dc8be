/*
 * Reads, holds and writes back the tool settings. The constructor takes the tools folder, the
 * debugger index and the host settings from the configuration, and the setters change only that
 * held copy until Store writes it back. ForCommand hands a command the shown folder, but reads the
 * host settings again from the configuration, so host changes reach commands only after Store.
 */
#include "toolchain/ToolSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include "store/ConfigData.h"

// Index -1, the value for no debugger, is written as four 0xFF bytes; decoding reads back the
// first of them as a signed char, giving -1 again.
QByteArray EncodeDebuggerIndex(int index) {
    QByteArray value(4, '\0');
    qToLittleEndian<qint32>(index, value.data());
    return value;
}

std::optional<int> DecodeDebuggerIndex(const QByteArray& value) {
    if (value.isEmpty()) return std::nullopt;
    return static_cast<signed char>(value[0]);
}

QStringList DosKeyboardLayoutCodes() {
    return {QString(),
            QStringLiteral("us"),
            QStringLiteral("uk"),
            QStringLiteral("gr"),
            QStringLiteral("fr"),
            QStringLiteral("sf"),
            QStringLiteral("sg"),
            QStringLiteral("it"),
            QStringLiteral("sp"),
            QStringLiteral("nl"),
            QStringLiteral("be"),
            QStringLiteral("dk"),
            QStringLiteral("no"),
            QStringLiteral("sv"),
            QStringLiteral("su"),
            QStringLiteral("pl"),
            QStringLiteral("cz"),
            QStringLiteral("hu"),
            QStringLiteral("ru"),
            QStringLiteral("br"),
            QStringLiteral("po")};
}

ToolSettings::ToolSettings(TConfigDataList& config, const QString& startDirectory)
    : config_(config),
      toolsDirectory_(QDir::toNativeSeparators(startDirectory.isEmpty() ? QDir::currentPath()
                                                                        : startDirectory)),
      hosts_(ToolHostSettings::FromConfig(config)) {
    // The stored folder wins only when it is non-empty and names a directory that exists right
    // now; otherwise the start directory, in native separators, stays.
    if (const TConfigData* stored = config_.Find(kTasmExecDirectoryKey)) {
        const QString path = StoredPathValue(*stored);
        if (!path.isEmpty() && QFileInfo(path).isDir()) toolsDirectory_ = path;
    }
    if (const TConfigData* stored = config_.Find(kSelectedDebuggerKey)) {
        if (const std::optional<int> index = DecodeDebuggerIndex(stored->Data))
            SetDebuggerIndex(*index);
    }
}

// Clamps to -1..2: 5 becomes 2 and -7 becomes -1, so a damaged stored value still yields one of
// the allowed choices.
void ToolSettings::SetDebuggerIndex(int index) { debuggerIndex_ = qBound(-1, index, 2); }

void ToolSettings::Store() {
    hosts_.ToConfig(config_);
    PutStoredText(config_, kTasmExecDirectoryKey, toolsDirectory_);
    config_.PutValue(kSelectedDebuggerKey, EncodeDebuggerIndex(debuggerIndex_));
}

ToolCommandSettings ToolSettings::ForCommand() const {
    return {toolsDirectory_, ToolHostSettings::FromConfig(config_)};
}
