// Which host class a command gets for a tool, for Dos Shell, and for a
// program that is not there; and what the Settings dialog says a tool runs on.
#include <gtest/gtest.h>

#include "platform/PosixSystem.h"
#include "support/TempDir.h"
#include "toolchain/hosts/DosBoxHost.h"
#include "toolchain/hosts/HostChoice.h"
#include "toolchain/hosts/LinuxHost.h"
#include "toolchain/hosts/WineHost.h"

// gtest picks this overload when it prints a QString, so failure messages show the text in quotes
// instead of raw bytes.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString Q(const char* text) { return QString::fromLatin1(text); }

enum class Host { Linux, DosBox, Wine };

// DOSBox and Wine hosts are checked first. Any other host must be a LinuxHost; if it is not, the
// test fails but still reports Linux.
Host HostOf(const ToolHost& host) {
    if (dynamic_cast<const DosBoxHost*>(&host) != nullptr) return Host::DosBox;
    if (dynamic_cast<const WineHost*>(&host) != nullptr) return Host::Wine;
    EXPECT_NE(dynamic_cast<const LinuxHost*>(&host), nullptr);
    return Host::Linux;
}

// Builds a 64-byte MZ header whose bytes 60 to 63 hold, little-endian, the offset where a PE
// signature would start.
QByteArray MzHeader(quint32 peOffset) {
    QByteArray bytes(64, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (int i = 0; i < 4; ++i) bytes[60 + i] = static_cast<char>((peOffset >> (8 * i)) & 0xff);
    return bytes;
}

class HostChoiceTest : public testing::Test {
protected:
    HostChoiceTest() : system(dir.path()) {
        // The offset is 0, so this file has an MZ header and no PE signature, which is what
        // selects DOSBox below.
        dir.Write(Q("tools/TASM.EXE"), MzHeader(0) + QByteArray(100, '\x90'));
        // The offset of 128 is the 64 header bytes plus 64 zero bytes, which is exactly where the
        // PE signature is written, so this file is chosen for Wine.
        dir.Write(Q("tools/tasm32.exe"),
                  MzHeader(128) + QByteArray(64, '\0') + QByteArray("PE\0\0", 4));
        dir.Write(Q("tools/tlink.sh"), "#!/bin/sh\n");
        context.system = &system;
    }
    TempDir dir;
    PosixSystem system;
    HostContext context;
};

TEST_F(HostChoiceTest, EachToolGetsTheHostOfItsHeaderFoundInAnyLetterCase) {
    HostChoice hosts(context);
    const struct {
        const char* path;
        const char* file;  // relative to the temporary folder; "" for none
        Host host;
    } cases[] = {
        {"tools/tasm.exe", "tools/TASM.EXE", Host::DosBox},
        {"tools/TASM32.EXE", "tools/tasm32.exe", Host::Wine},
        {"tools/tlink.sh", "tools/tlink.sh", Host::Linux},
        {"tools/missing.exe", "", Host::Linux},
        {"tools/", "", Host::Linux},
    };
    for (const auto& c : cases) {
        // The paths given differ in letter case from the files on disk, and the chosen file is the
        // name actually found, or empty when nothing matches.
        const ChosenTool tool = hosts.Tool(dir.path() + Q(c.path));
        EXPECT_EQ(tool.file, *c.file ? dir.path() + Q(c.file) : QString()) << c.path;
        ASSERT_NE(tool.host, nullptr) << c.path;
        EXPECT_EQ(HostOf(*tool.host), c.host) << c.path;
    }
    // One host of a kind serves the whole command, so its plan serves every step.
    EXPECT_EQ(hosts.Tool(dir.path() + Q("tools/tasm.exe")).host,
              &hosts.ForFile(dir.path() + Q("tools/TASM.EXE")));
}

TEST_F(HostChoiceTest, TheNativeModeRunsEveryToolAndTheShellOnLinux) {
    // The mode is set before HostChoice is built, and a second HostChoice is built after the mode
    // changes back.
    context.settings.mode = ToolMode::Native;
    HostChoice hosts(context);
    EXPECT_EQ(HostOf(*hosts.Tool(dir.path() + Q("tools/tasm.exe")).host), Host::Linux);
    EXPECT_EQ(HostOf(*hosts.Tool(dir.path() + Q("tools/tasm32.exe")).host), Host::Linux);
    EXPECT_EQ(HostOf(hosts.ForShell()), Host::Linux);
    context.settings.mode = ToolMode::Automatic;
    HostChoice automatic(context);
    EXPECT_EQ(HostOf(automatic.ForShell()), Host::DosBox);
}

TEST_F(HostChoiceTest, TheSettingsDialogSaysWhatEachToolRunsOn) {
    ToolHostSettings settings;
    // Neither program exists, so each emulator is reported as not installed.
    settings.dosBoxProgram = dir.path() + Q("no-dosbox");
    settings.wineProgram = dir.path() + Q("no-wine");
    const QString sh = Q("/bin/sh");
    const struct {
        FoundTool tool;
        ToolHostSettings settings;
        const char* text;
    } cases[] = {
        {{Q("tasm.exe"), QString(), ToolHostKind::Native}, settings, "missing"},
        {{Q("tasm.exe"), dir.path() + Q("tools/TASM.EXE"), ToolHostKind::DosBox},
         settings,
         "DOSBox (not installed)"},
        {{Q("tasm32.exe"), dir.path() + Q("tools/tasm32.exe"), ToolHostKind::Wine},
         settings,
         "Wine (not installed)"},
        {{Q("tlink.exe"), dir.path() + Q("tools/tlink.sh"), ToolHostKind::Native},
         settings,
         "Linux program"},
        {{Q("tasm.exe"), dir.path() + Q("tools/TASM.EXE"), ToolHostKind::DosBox},
         [&] {
             ToolHostSettings found = settings;
             // Pointing the DOSBox program at /bin/sh, a file that exists, drops the "(not
             // installed)" suffix.
             found.dosBoxProgram = sh;
             return found;
         }(),
         "DOSBox"},
        {{Q("tasm32.exe"), dir.path() + Q("tools/tasm32.exe"), ToolHostKind::Wine},
         [&] {
             ToolHostSettings found = settings;
             found.wineProgram = sh;
             return found;
         }(),
         "Wine"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolRunsOnText(c.tool, c.settings), Q(c.text)) << c.text;
    }
}

}  // namespace
