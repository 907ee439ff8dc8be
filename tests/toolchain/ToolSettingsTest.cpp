/*
 * Tests how ToolSettings reads and writes the tools folder and the chosen debugger in a
 * TConfigDataList. It also covers how a command takes a snapshot of those settings. The debugger
 * index is stored in four bytes, but only the first byte is read back. ToolSettings takes its
 * start values from the store, keeps edits in memory until Store writes them back in a fixed key
 * order, and ForCommand combines the shown folder with the host settings last stored.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "store/ConfigData.h"
#include "support/TempDir.h"
#include "toolchain/RunCommands.h"
#include "toolchain/ToolSettings.h"

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }

TEST(DebuggerIndexValue, StoredAsFourBytesAndReadFromTheFirst) {
    struct Case {
        int index;
        QByteArray stored;
    };
    // Each index is written as four little-endian bytes; for example, 258 becomes the bytes 2, 1,
    // 0, 0.
    const Case cases[] = {
        {0, QByteArray("\0\0\0\0", 4)},
        {2, QByteArray("\2\0\0\0", 4)},
        {-1, QByteArray("\xFF\xFF\xFF\xFF", 4)},
        {258, QByteArray("\2\1\0\0", 4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDebuggerIndex(c.index), c.stored) << c.index;
        // Only the first byte counts, read as a signed number.
        EXPECT_EQ(DecodeDebuggerIndex(c.stored), static_cast<signed char>(c.index & 0xFF))
            << c.index;
    }
    EXPECT_EQ(DecodeDebuggerIndex(QByteArray("\x7F", 1)), 127);
    // With no bytes at all there is no index, rather than a default of zero.
    EXPECT_EQ(DecodeDebuggerIndex(QByteArray()), std::nullopt);
}

// The start values come from the store; a stored folder that is gone, or an
// empty one, leaves the folder Velmora started in.
TEST(ToolSettingsTest, StartValuesFromTheStore) {
    TempDir dir;
    const QString tools = dir.MakeDir(Q("tools"));
    struct Case {
        QString storedDir;  // empty: no key
        QByteArray storedDebugger;
        bool hasDebuggerKey;
        QString shownDir;
        int shownDebugger;
    };
    const QString start = dir.File(Q("start"));
    // The stored debugger indexes are not shown as they are: -7 comes back as -1 and 9 as 2, while
    // 1 stays 1. A stored folder that does not exist falls back to start.
    const Case cases[] = {
        {tools, EncodeDebuggerIndex(1), true, tools, 1},
        {dir.File(Q("gone")), EncodeDebuggerIndex(-7), true, start, -1},
        {tools, EncodeDebuggerIndex(9), true, tools, 2},
        {QString(), QByteArray(), true, start, 0},  // an empty value leaves the first debugger
        {QString(), QByteArray(), false, start, 0},
    };
    for (const Case& c : cases) {
        TConfigDataList config;
        if (!c.storedDir.isEmpty()) PutStoredText(config, kTasmExecDirectoryKey, c.storedDir);
        if (c.hasDebuggerKey) config.PutValue(kSelectedDebuggerKey, c.storedDebugger);
        const ToolSettings settings(config, start);
        EXPECT_EQ(settings.ToolsDirectory(), c.shownDir) << c.storedDir.toStdString();
        EXPECT_EQ(settings.DebuggerIndex(), c.shownDebugger) << c.storedDir.toStdString();
    }
    TConfigDataList empty;
    // Without a start folder, the current directory is used, written with native separators.
    EXPECT_EQ(ToolSettings(empty).ToolsDirectory(), QDir::toNativeSeparators(QDir::currentPath()));
}

TEST(ToolSettingsTest, StoreWritesTheHostKeysFirstAndTheTwoOriginalKeysLast) {
    TConfigDataList config;
    config.PutValue(kSelectedDebuggerKey, EncodeDebuggerIndex(0));
    // A key ToolSettings does not own keeps its place ahead of the keys that Store writes.
    config.PutValue(Q("Other"), "x");
    ToolSettings settings(config, Q("/start"));
    settings.SetToolsDirectory(Q("/opt/tasm"));
    settings.SetDebuggerIndex(2);
    ToolHostSettings hosts;
    hosts.toolTimeoutSeconds = 7;
    settings.SetHosts(hosts);
    settings.Store();

    QStringList names;
    for (const auto& item : config.Items()) names << item->Name;
    // The debugger key was present first but ends up last, so Store places its keys again rather
    // than updating them where they were.
    EXPECT_EQ(names, (QStringList{Q("Other"), kToolTimeoutKey, kTasmExecDirectoryKey,
                                  kSelectedDebuggerKey}));
    // The folder is stored with a terminating zero byte: nine characters plus the zero make 10
    // bytes.
    EXPECT_EQ(config.Find(kTasmExecDirectoryKey)->Data, QByteArray("/opt/tasm\0", 10));
    EXPECT_EQ(config.Find(kSelectedDebuggerKey)->Data, QByteArray("\2\0\0\0", 4));
    EXPECT_EQ(ToolHostSettings::FromConfig(config), hosts);
    // Debug reads back the debugger the settings stored.
    const std::optional<DebuggerChoice> debugger = StoredDebugger(config);
    ASSERT_TRUE(debugger.has_value());
    // StoredDebugger turns the stored index 2 into the file name td32.exe.
    EXPECT_EQ(debugger->fileName, Q("td32.exe"));
}

// A command takes the folder as shown, and how tools run as stored: only OK
// stores a changed tool mode.
TEST(ToolSettingsTest, ACommandReadsTheShownFolderAndTheStoredHosts) {
    TConfigDataList config;
    ToolSettings settings(config, Q("/start"));
    settings.SetToolsDirectory(Q("/opt/tasm"));
    ToolHostSettings native;
    native.mode = ToolMode::Native;
    settings.SetHosts(native);
    // ForCommand takes the folder as currently set, even before Store.
    ToolCommandSettings command = settings.ForCommand();
    EXPECT_EQ(command.toolsDirectory, Q("/opt/tasm"));
    // The host settings given to SetHosts do not reach a command until Store, so this first
    // snapshot still has the defaults.
    EXPECT_EQ(command.hosts, ToolHostSettings{});
    settings.Store();
    command = settings.ForCommand();
    EXPECT_EQ(command.hosts, native);
}

}  // namespace
