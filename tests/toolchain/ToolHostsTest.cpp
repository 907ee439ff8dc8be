// Which host runs a tool file, finding tools without regard to letter case,
// the emulator settings in Velmora.ini, and starting a Win32 tool through Wine.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "store/ConfigData.h"
#include "support/EnvScope.h"
#include "support/FakeToolchain.h"
#include "support/TempDir.h"
#include "toolchain/ToolHosts.h"
#include "toolchain/hosts/HostChoice.h"
#include "toolchain/ToolRunner.h"

namespace {

// Converts through Latin-1, so it only suits ASCII literals; the test at 152 uses fromUtf8 for a
// path with Cyrillic letters for this reason.
QString Q(const char* text) { return QString::fromLatin1(text); }

// Upper bound, in milliseconds, for every wait on a started process or file in these tests, so a
// hung child fails the test instead of blocking it.
constexpr int kGiveUpMs = 30000;

// The first bytes of an MZ executable whose header points at `peOffset`.
QByteArray MzHeader(quint32 peOffset) {
    // Builds a 64-byte header of zeros with "MZ" in the first two bytes and the offset stored
    // little-endian in bytes 60 to 63; for example, 128 gives 0x80, 0, 0, 0 and 100000 (0x186A0)
    // gives 0xA0, 0x86, 0x01, 0x00.
    QByteArray bytes(64, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    for (int i = 0; i < 4; ++i) bytes[60 + i] = static_cast<char>((peOffset >> (8 * i)) & 0xff);
    return bytes;
}

// One row of the detection table: the file name to write, its full contents, and the host expected
// in Automatic mode.
struct HostCase {
    const char* name;  // file name, which also names the case
    QByteArray bytes;
    ToolHostKind automatic;
};

// Lets gtest print a failing case by its name rather than dumping the raw bytes.
void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

class DetectToolHostTest : public ::testing::TestWithParam<HostCase> {};

// Automatic mode must follow the table, while Native mode must give Native for every file whatever
// its header.
TEST_P(DetectToolHostTest, ByTheFilesHeader) {
    TempDir dir;
    const QString file = dir.Write(Q(GetParam().name), GetParam().bytes);
    EXPECT_EQ(DetectToolHost(file, ToolMode::Automatic), GetParam().automatic);
    EXPECT_EQ(DetectToolHost(file, ToolMode::Native), ToolHostKind::Native);
}

// Offsets are chosen so the signature lands where the header says: MzHeader(128) plus 64 zeros is
// 128 bytes, so "PE" or "NE" starts exactly at offset 128; only PE goes to Wine. The ELF literal
// is split because "\x7fE" would otherwise be read as one longer hex escape, and the explicit
// lengths keep the embedded NULs.
INSTANTIATE_TEST_SUITE_P(
    Files, DetectToolHostTest,
    ::testing::Values(
        HostCase{"elf.exe",
                 QByteArray("\x7f"
                            "ELF\x02\x01\x01",
                            7),
                 ToolHostKind::Native},
        HostCase{"script.exe", "#!/bin/sh\necho hi\n", ToolHostKind::Native},
        HostCase{"dos.exe", MzHeader(0) + QByteArray(200, '\x90'), ToolHostKind::DosBox},
        HostCase{"pe.exe", MzHeader(128) + QByteArray(64, '\0') + QByteArray("PE\0\0", 4),
                 ToolHostKind::Wine},
        // A PE offset past the end or into the header is an old DOS program.
        HostCase{"badpe.exe", MzHeader(100000) + QByteArray(10, '\0'), ToolHostKind::DosBox},
        HostCase{"ne.exe", MzHeader(128) + QByteArray(64, '\0') + QByteArray("NE\0\0", 4),
                 ToolHostKind::DosBox},
        HostCase{"short.exe", "MZ", ToolHostKind::DosBox},
        HostCase{"prog.COM", "\xb4\x4c\xcd\x21", ToolHostKind::DosBox},
        HostCase{"text.exe", "just text", ToolHostKind::Native},
        HostCase{"empty.exe", "", ToolHostKind::Native}),
    [](const auto& info) {
        // Test names must be identifiers, so "prog.COM" becomes "prog_COM".
        QString name = Q(info.param.name);
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        return name.toStdString();
    });

// Neither a path that does not exist nor a directory with an .exe name is read as a DOS or Win32
// program; both fall back to Native.
TEST(DetectToolHost, AMissingFileOrADirectoryIsNative) {
    TempDir dir;
    EXPECT_EQ(DetectToolHost(dir.File(Q("missing.exe")), ToolMode::Automatic),
              ToolHostKind::Native);
    EXPECT_EQ(DetectToolHost(dir.MakeDir(Q("d.exe")), ToolMode::Automatic), ToolHostKind::Native);
}

TEST(FindToolFile, WithoutRegardToLetterCase) {
    TempDir dir;
    dir.Write(Q("TASM.EXE"), "MZ");
    dir.Write(Q("Tlink.Exe"), "MZ");
    dir.Write(Q("td.exe"), "MZ");
    // Both spellings of td.exe exist, so the lookup has to choose between them.
    dir.Write(Q("TD.EXE"), "MZ");
    dir.MakeDir(Q("tasm32.exe"));  // a directory is no tool
    dir.Write(Q("[x].exe"), "MZ");
    EXPECT_EQ(FindToolFile(dir.path(), Q("tasm.exe")), dir.File(Q("TASM.EXE")));
    EXPECT_EQ(FindToolFile(dir.path(), Q("tlink.exe")), dir.File(Q("Tlink.Exe")));
    // The exact name wins over another spelling.
    EXPECT_EQ(FindToolFile(dir.path(), Q("td.exe")), dir.File(Q("td.exe")));
    // Only a directory matches this name, and since a directory is skipped the result is empty
    // rather than the directory's path.
    EXPECT_EQ(FindToolFile(dir.path(), Q("tasm32.exe")), QString());
    EXPECT_EQ(FindToolFile(dir.path(), Q("tdw.exe")), QString());
    // A name is never a pattern.
    EXPECT_EQ(FindToolFile(dir.path(), Q("[X].EXE")), dir.File(Q("[x].exe")));
    // No file is literally named "*.exe", so nothing is found even though three .exe files exist.
    EXPECT_EQ(FindToolFile(dir.path(), Q("*.exe")), QString());
    // A folder that does not exist, and an empty folder path, both give an empty result instead of
    // failing.
    EXPECT_EQ(FindToolFile(dir.File(Q("missing/")), Q("tasm.exe")), QString());
    EXPECT_EQ(FindToolFile(QString(), Q("tasm.exe")), QString());
}

// SurveyTools lists the known tool names in a fixed order; the expected lines check both that
// order and, for each name, the file found and its host, with an empty file for a tool not
// present.
TEST(SurveyTools, EveryKnownToolWithItsHost) {
    TempDir dir;
    dir.Write(Q("TASM.EXE"), MzHeader(0));
    // The PE signature sits at offset 64, right after the 64-byte header, so this file counts as
    // Win32 and goes to Wine.
    dir.Write(Q("TASM32.EXE"), MzHeader(64) + QByteArray("PE\0\0", 4));
    dir.Write(Q("tlink.exe"), "#!/bin/sh\n");
    const QList<FoundTool> automatic = SurveyTools(dir.path(), ToolMode::Automatic);
    QStringList lines;
    for (const FoundTool& t : automatic) {
        // For a missing tool, fileName() of the empty path is empty, which is why those expected
        // lines have two spaces.
        lines << t.name + QLatin1Char(' ') + QFileInfo(t.file).fileName() + QLatin1Char(' ') +
                     (t.file.isEmpty() ? Q("missing") : ToolHostName(t.host));
    }
    EXPECT_EQ(lines,
              (QStringList{Q("tasm.exe TASM.EXE DOSBox"), Q("tasmx.exe  missing"),
                           Q("tasm32.exe TASM32.EXE Wine"), Q("tlink.exe tlink.exe Linux program"),
                           Q("tlink32.exe  missing"), Q("td.exe  missing"), Q("tdw.exe  missing"),
                           Q("td32.exe  missing")}));
    // Native mode overrides detection for every listed tool, found or missing.
    for (const FoundTool& t : SurveyTools(dir.path(), ToolMode::Native)) {
        EXPECT_EQ(t.host, ToolHostKind::Native) << t.name.toStdString();
    }
}

// --- Settings in Velmora.ini ------------------------------------------------------

TEST(ToolHostSettings, DefaultsWithoutKeys) {
    // An empty list holds no keys at all, so every field must take its default.
    TConfigDataList config;
    const ToolHostSettings s = ToolHostSettings::FromConfig(config);
    EXPECT_EQ(s, ToolHostSettings{});
    EXPECT_EQ(s.mode, ToolMode::Automatic);
    EXPECT_EQ(s.dosBoxProgram, Q("dosbox"));
    EXPECT_EQ(s.wineProgram, Q("wine"));
    EXPECT_EQ(s.toolTimeoutSeconds, 60);
    EXPECT_TRUE(s.keepDosWindowOpen);
    EXPECT_EQ(s.dosKeyboardLayout, QString());
}

TEST(ToolHostSettings, RoundTripThroughTheFileKeepsOtherKeys) {
    TempDir dir;
    const QString ini = dir.File(Q("Velmora.ini"));
    TConfigDataList config;
    // A key the settings do not own, with binary data, must survive ToConfig, Save and Load
    // unchanged.
    auto extra = std::make_unique<TConfigData>(3);
    extra->Name = Q("SomeoneElsesKey");
    extra->Data = QByteArray("\x01\x02\x03", 3);
    config.Put(std::move(extra));

    ToolHostSettings s;
    s.mode = ToolMode::Native;
    // A non-ASCII path containing a space checks that the program path round-trips through its
    // stored bytes.
    s.dosBoxProgram = QString::fromUtf8("/opt/dos box/dosbox-стар");
    s.wineProgram = Q("/usr/lib/wine/wine64");
    s.toolTimeoutSeconds = 5;
    s.keepDosWindowOpen = false;
    s.dosKeyboardLayout = Q("gr");
    s.ToConfig(config);
    ASSERT_TRUE(config.Save(ini));

    TConfigDataList loaded;
    loaded.Load(ini);
    EXPECT_EQ(ToolHostSettings::FromConfig(loaded), s);
    ASSERT_NE(loaded.Find(Q("SomeoneElsesKey")), nullptr);
    EXPECT_EQ(loaded.Find(Q("SomeoneElsesKey"))->Data, QByteArray("\x01\x02\x03", 3));
    // Stored twice, each key is still there once.
    s.ToConfig(loaded);
    // Six settings keys, one for each field changed above, plus the foreign key make 7; a second
    // ToConfig replaces the existing entries instead of appending more.
    EXPECT_EQ(loaded.Items().size(), 7u);
}

TEST(ToolHostSettings, UntouchedSettingsAddNoKeyAndAStoredKeyFollowsItsValue) {
    TConfigDataList config;
    ToolHostSettings s;
    s.ToConfig(config);
    // Settings left at their defaults write nothing into an empty list.
    EXPECT_TRUE(config.Items().empty());

    s.toolTimeoutSeconds = 90;
    s.ToConfig(config);
    ASSERT_EQ(config.Items().size(), 1u);
    EXPECT_EQ(config.Items()[0]->Name, kToolTimeoutKey);
    // The timeout is stored as decimal ASCII with a trailing NUL, so "90" takes 3 bytes.
    EXPECT_EQ(config.Items()[0]->Data, QByteArray("90\0", 3));
    // Back to the default: the stored key says so rather than keeping 90.
    s.toolTimeoutSeconds = 60;
    s.ToConfig(config);
    ASSERT_EQ(config.Items().size(), 1u);
    EXPECT_EQ(config.Items()[0]->Data, QByteArray("60\0", 3));
    // Reading the stored "60" gives back settings equal to the defaults.
    EXPECT_EQ(ToolHostSettings::FromConfig(config), ToolHostSettings{});
}

// Each row holds one bad stored value: zero, negative, non-numeric or too large timeouts, empty
// data, or a program path that is only a NUL. FromConfig must ignore the value and keep the
// default.
TEST(ToolHostSettings, DamagedValuesKeepTheDefaults) {
    struct Case {
        const char* key;
        QByteArray value;
    };
    const Case cases[] = {
        {"ToolTimeout", QByteArray("0\0", 2)},   {"ToolTimeout", QByteArray("-5\0", 3)},
        {"ToolTimeout", QByteArray("abc\0", 4)}, {"ToolTimeout", QByteArray("999999\0", 7)},
        {"ToolTimeout", QByteArray()},           {"ToolMode", QByteArray()},
        {"KeepDosWindow", QByteArray()},         {"DosBoxProgram", QByteArray("\0", 1)},
        {"WineProgram", QByteArray()},
    };
    for (const Case& c : cases) {
        TConfigDataList config;
        // The entry's size matches the data's length, so the only thing wrong is the value itself.
        auto entry = std::make_unique<TConfigData>(static_cast<qint32>(c.value.size()));
        entry->Name = Q(c.key);
        entry->Data = c.value;
        config.Put(std::move(entry));
        EXPECT_EQ(ToolHostSettings::FromConfig(config), ToolHostSettings{}) << c.key;
    }
}

// Both rows must decode to the same path. The UTF-8 form is 6 + 2 + 1 + 2 + 7 bytes plus a NUL,
// which is 19; the single-byte form is 6 + 1 + 1 + 1 + 7 plus a NUL, which is 17.
TEST(ToolHostSettings, ProgramPathsAreReadAsStoredPaths) {
    // UTF-8 when the bytes are valid in it, else windows-1252, as every stored path.
    const struct {
        QByteArray value;
        QString program;
    } cases[] = {
        {QByteArray("/opt/d\xc3\xa9j\xc3\xa0/dosbox\0", 19),
         QStringLiteral("/opt/d\u00e9j\u00e0/dosbox")},
        {QByteArray("/opt/d\xe9j\xe0/dosbox\0", 17), QStringLiteral("/opt/d\u00e9j\u00e0/dosbox")},
    };
    for (const auto& c : cases) {
        TConfigDataList config;
        auto entry = std::make_unique<TConfigData>(static_cast<qint32>(c.value.size()));
        entry->Name = kDosBoxProgramKey;
        entry->Data = c.value;
        config.Put(std::move(entry));
        // On failure, the stored bytes are printed as hex so the two encodings can be told apart.
        EXPECT_EQ(ToolHostSettings::FromConfig(config).dosBoxProgram, c.program)
            << c.value.toHex().constData();
    }
    // Written back as the bytes of the local (UTF-8) name.
    TConfigDataList config;
    ToolHostSettings s;
    s.dosBoxProgram = QStringLiteral("/opt/d\u00e9j\u00e0/dosbox");
    s.ToConfig(config);
    ASSERT_NE(config.Find(kDosBoxProgramKey), nullptr);
    // Writing always produces UTF-8 plus the NUL terminator, even when the value was read from
    // windows-1252.
    EXPECT_EQ(config.Find(kDosBoxProgramKey)->Data,
              QByteArray("/opt/d\xc3\xa9j\xc3\xa0/dosbox\0", 19));
}

// --- Wine ----------------------------------------------------------------------

TEST(Wine, PrefixIsVelmorasOwnInTheUsersDataFolder) {
    {
        // The trailing slash in the variable must not produce a double slash in the result.
        EnvScope xdg("XDG_DATA_HOME", "/srv/data/");
        EXPECT_EQ(WinePrefixDirectory(), Q("/srv/data/velmora/wine"));
    }
    {
        // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require, and the
        // home-based default is used.
        EnvScope xdg("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(WinePrefixDirectory(), QDir::homePath() + Q("/.local/share/velmora/wine"));
    }
    // With an empty value the same default applies, and the result must never be Wine's shared
    // ~/.wine prefix.
    EnvScope xdg("XDG_DATA_HOME", QByteArray());
    EXPECT_EQ(WinePrefixDirectory(), QDir::homePath() + Q("/.local/share/velmora/wine"));
    EXPECT_NE(WinePrefixDirectory(), QDir::homePath() + Q("/.wine"));
}

// Wine writes its registry files only when its server ends, seconds after the
// first program: neither they nor the folders tell that the prefix is made.
TEST(Wine, PrefixNeedsCreatingUntilVelmoraMarkedItMade) {
    TempDir dir;
    const QString prefix = dir.File(Q("wine"));
    EXPECT_TRUE(WinePrefixNeedsCreating(prefix));
    // Marking fails while the prefix folder does not exist yet.
    EXPECT_FALSE(MarkWinePrefixMade(prefix));  // Wine made nothing: nothing to mark
    EXPECT_TRUE(WinePrefixNeedsCreating(prefix));
    // Neither a registry file nor drive_c alone makes the prefix count as made; only the mark
    // does.
    dir.Write(Q("wine/system.reg"), "WINE REGISTRY Version 2\n");
    EXPECT_TRUE(WinePrefixNeedsCreating(prefix));
    dir.MakeDir(Q("wine/drive_c/"));
    EXPECT_TRUE(WinePrefixNeedsCreating(prefix));
    EXPECT_TRUE(MarkWinePrefixMade(prefix));
    EXPECT_FALSE(WinePrefixNeedsCreating(prefix));
    // Marking an already marked prefix succeeds again and leaves it marked.
    EXPECT_TRUE(MarkWinePrefixMade(prefix));  // again: still made
    EXPECT_FALSE(WinePrefixNeedsCreating(prefix));
}

TEST(Wine, PathsOnTheZDrive) {
    // An absolute path maps onto drive Z with backslashes, and spaces are kept as they are.
    EXPECT_EQ(WinePath(Q("/home/u/my ide/Tasm.rsp")), Q("Z:\\home\\u\\my ide\\Tasm.rsp"));
    EXPECT_EQ(WinePath(Q("/")), Q("Z:\\"));
    // A relative path is first resolved against the current directory.
    EXPECT_EQ(WinePath(Q("x.asm")), WinePath(QDir::currentPath() + Q("/x.asm")));
}

TEST(Wine, ABuildStepRunsTheToolThroughWineWithoutADisplay) {
    ToolHostSettings settings;
    settings.wineProgram = Q("/opt/wine/bin/wine");
    // The last argument, true, marks this as a build step: the tool path becomes Wine's first
    // argument and the tool's own arguments follow unchanged.
    const ToolProcess p =
        WineToolProcess(settings, Q("/t/TASM32.EXE"), {Q("@/my ide/Tasm.rsp")}, Q("/p/wine"), true);
    EXPECT_EQ(p.program, Q("/opt/wine/bin/wine"));
    EXPECT_EQ(p.arguments, (QStringList{Q("/t/TASM32.EXE"), Q("@/my ide/Tasm.rsp")}));
    EXPECT_TRUE(p.environment.contains(Q("WINEPREFIX=/p/wine")));
    EXPECT_TRUE(p.environment.contains(Q("WINEDEBUG=-all")));
    // No prompts for Mono or Gecko, and no menu entries in the user's home.
    EXPECT_TRUE(
        p.environment.contains(Q("WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d")));
    // Removing both display variables means a build step cannot open a window under X11 or
    // Wayland.
    EXPECT_TRUE(p.removedEnvironment.contains(Q("DISPLAY")));
    EXPECT_TRUE(p.removedEnvironment.contains(Q("WAYLAND_DISPLAY")));
    EXPECT_TRUE(p.workingDirectory.isEmpty());  // the step's current directory

    // With false instead, the display variables stay, and the default settings give the bare
    // program name "wine".
    const ToolProcess run =
        WineToolProcess(ToolHostSettings{}, Q("/w/hello.exe"), {}, Q("/p"), false);
    EXPECT_EQ(run.program, Q("wine"));
    EXPECT_EQ(run.arguments, QStringList{Q("/w/hello.exe")});
    EXPECT_TRUE(run.removedEnvironment.isEmpty());
}

// What a tool started through Wine gets, checked with a stand-in "wine" that
// prints its arguments and environment: the runner applies the process as built.
TEST(Wine, TheRunnerHandsTheEnvironmentAsBuilt) {
    TempDir dir;
    // The script prints each argument followed by "|", then a line of variables. Because
    // ${VAR-none} prints "none" only when a variable is unset, not when it is empty, the output
    // proves the runner removed DISPLAY instead of clearing it.
    const QString fakeWine =
        dir.Write(Q("wine"),
                  "#!/bin/sh\nprintf '%s|' \"$@\"\necho\n"
                  "echo \"prefix=$WINEPREFIX debug=$WINEDEBUG display=${DISPLAY-none} "
                  "wayland=${WAYLAND_DISPLAY-none}\"\n");
    // The script must be executable for the runner to start it.
    QFile::setPermissions(fakeWine, QFile::permissions(fakeWine) | QFile::ExeOwner);
    // Both display variables are set in this process, so their removal in the build case can be
    // seen.
    EnvScope display("DISPLAY", ":7");
    EnvScope wayland("WAYLAND_DISPLAY", "wayland-7");
    ToolHostSettings settings;
    settings.wineProgram = fakeWine;
    // The runner writes the child's output to this file, which each pass overwrites.
    const QString out = dir.File(Q("Velmora.msg"));
    for (const bool forBuild : {true, false}) {
        ToolRunner runner;
        bool done = false;
        QObject::connect(&runner, &ToolRunner::finished, [&] { done = true; });
        QObject::connect(&runner, &ToolRunner::failedToStart, [&] { done = true; });
        runner.Start(
            WineToolProcess(settings, Q("/t/TLINK32.EXE"), {Q("@a b,@c")}, Q("/p w"), forBuild),
            out);
        // Either signal ends the wait, so a failed start fails the assertion below instead of
        // waiting out the timeout.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kGiveUpMs));
        ASSERT_EQ(runner.Outcome(), RunOutcome::Finished);
        const QByteArray expected =
            forBuild ? "/t/TLINK32.EXE|@a b,@c|\nprefix=/p w debug=-all display=none wayland=none\n"
                     : "/t/TLINK32.EXE|@a b,@c|\nprefix=/p w debug=-all display=:7 "
                       "wayland=wayland-7\n";
        // "@a b,@c" arrives as one argument and the prefix keeps its space, so nothing is split by
        // a shell.
        EXPECT_EQ(TempDir::Read(out), expected) << forBuild;
    }
    // No child process may be left running after both passes.
    EXPECT_EQ(KillChildProcesses(), 0);
}

// The real Wine, where it is installed: a Win32 console program that Wine
// cannot find still ends, without a display and in Velmora's prefix, which
// counts as made once the program has run, although Wine's server still runs.
TEST(Wine, RealWineRunsWithoutADisplay) {
    // The test needs a real Wine and skips when none is on the PATH.
    const QString wine = FindHostProgram(Q("wine"));
    if (wine.isEmpty()) {
        GTEST_SKIP() << "wine is not installed (scripts/install-deps --wine installs it)";
    }
    TempDir dir;
    // HOME points into the temporary folder so the run leaves nothing in the user's real home.
    EnvScope home("HOME", dir.MakeDir(Q("home/")).toUtf8());
    const QString prefix = dir.File(Q("prefix"));
    ToolHostSettings settings;
    settings.wineProgram = wine;
    ToolRunner runner;
    runner.SetKillGracePeriod(1000);
    bool done = false;
    QObject::connect(&runner, &ToolRunner::finished, [&] { done = true; });
    QObject::connect(&runner, &ToolRunner::failedToStart, [&] { done = true; });
    runner.Start(
        WineToolProcess(settings, Q("cmd.exe"), {Q("/c"), Q("echo"), Q("velmora")}, prefix, true),
        dir.File(Q("out")));
    // The wait allows 120 s because Wine builds a new prefix on its first run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
    EXPECT_EQ(runner.Outcome(), RunOutcome::Finished);
    EXPECT_TRUE(TempDir::Read(dir.File(Q("out"))).contains("velmora"));
    // Even after a successful run, the prefix only counts as made once it is marked.
    EXPECT_TRUE(WinePrefixNeedsCreating(prefix));
    EXPECT_TRUE(MarkWinePrefixMade(prefix));
    EXPECT_FALSE(WinePrefixNeedsCreating(prefix));
    // Ends the Wine server that is still running in this prefix, so the check below finds no
    // leftover process.
    EXPECT_TRUE(EndWineServer(settings, prefix));
    EXPECT_EQ(KillChildProcesses(), 0);
}

TEST(Wine, FindHostProgram) {
    TempDir dir;
    const QString script = dir.Write(Q("tool"), "#!/bin/sh\n");
    // A path containing a slash is only accepted if it is executable.
    EXPECT_EQ(FindHostProgram(script), QString());  // not executable yet
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    EXPECT_EQ(FindHostProgram(script), script);
    // A bare name is searched for the way QStandardPaths::findExecutable searches.
    EXPECT_EQ(FindHostProgram(Q("sh")), QStandardPaths::findExecutable(Q("sh")));
    EXPECT_FALSE(FindHostProgram(Q("sh")).isEmpty());
    EXPECT_EQ(FindHostProgram(Q("no-such-velmora-host")), QString());
    // An empty name, like an unknown one, gives an empty result.
    EXPECT_EQ(FindHostProgram(QString()), QString());
}

// --- Terminals -------------------------------------------------------------------

TEST(Terminal, EachTerminalGetsTheCommandAfterItsOwnOption) {
    ToolProcess wine;
    wine.program = Q("wine");
    wine.arguments = {Q("/p q/HELLO.EXE"), Q("a b")};
    wine.environment = {Q("WINEPREFIX=/p")};
    // Under sh -c, the word after the script becomes $0, so the "sh" placed there lets "$@" expand
    // to exactly the command and its arguments; printf '\n%s' then prints the prompt on its own
    // line, and read waits for Enter.
    const QString keep =
        Q("\"$@\"; printf '\\n%s' 'Press Enter to close this window.'; read answer");
    struct Case {
        const char* terminal;
        bool keepOpen;
        QStringList arguments;
    };
    // gnome-terminal takes the command after "--" and the others after "-e". konsole appears
    // without a path, so the choice cannot depend on a full path. Only keepOpen adds the sh
    // wrapper.
    const Case cases[] = {
        {"/usr/bin/x-terminal-emulator",
         false,
         {Q("-e"), Q("wine"), Q("/p q/HELLO.EXE"), Q("a b")}},
        {"/usr/bin/xterm",
         true,
         {Q("-e"), Q("/bin/sh"), Q("-c"), keep, Q("sh"), Q("wine"), Q("/p q/HELLO.EXE"), Q("a b")}},
        {"/usr/bin/gnome-terminal", false, {Q("--"), Q("wine"), Q("/p q/HELLO.EXE"), Q("a b")}},
        {"konsole",
         true,
         {Q("-e"), Q("/bin/sh"), Q("-c"), keep, Q("sh"), Q("wine"), Q("/p q/HELLO.EXE"), Q("a b")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        const ToolProcess window = InTerminal(Q(c.terminal), wine, c.keepOpen);
        EXPECT_EQ(window.program, Q(c.terminal));
        EXPECT_EQ(window.arguments, c.arguments);
        // The terminal process carries the command's environment unchanged.
        EXPECT_EQ(window.environment, wine.environment);
    }
}

// The window's script really waits for Enter after the command, and hands the
// command its arguments unsplit.
TEST(Terminal, AKeptWindowWaitsForEnterAfterTheCommand) {
    TempDir dir;
    ToolProcess command;
    command.program = Q("/bin/sh");
    // The command writes each of its arguments followed by "|" to a file, so splitting of "a b"
    // would show in that file.
    command.arguments = {Q("-c"), Q("printf '%s|' \"$@\" > '") + dir.File(Q("ran")) + Q("'"),
                         Q("sh"), Q("a b"), Q("c")};
    const ToolProcess window = InTerminal(Q("xterm"), command, true);
    QProcess shell;
    // The arguments are -e, /bin/sh and then the sh arguments, so index 1 is the shell and mid(2)
    // is everything after it; the terminal itself is skipped.
    shell.start(window.arguments[1], window.arguments.mid(2));
    ASSERT_TRUE(shell.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.File(Q("ran"))); }, kGiveUpMs));
    // "a b" stays one argument, so "$@" passes the arguments through without splitting them.
    EXPECT_EQ(TempDir::Read(dir.File(Q("ran"))), "a b|c|");
    // After 300 ms the shell is still blocked in read, waiting for Enter.
    EXPECT_FALSE(shell.waitForFinished(300));
    shell.write("\n");
    EXPECT_TRUE(shell.waitForFinished(kGiveUpMs));
    // The prompt is the last output, with no newline after it.
    EXPECT_TRUE(shell.readAllStandardOutput().endsWith("Press Enter to close this window."));
}

TEST(Terminal, WithoutOneTheMessageNamesWhatToInstall) {
    // The order of this list is also the order used in the message below.
    EXPECT_EQ(TerminalNames(), (QStringList{Q("x-terminal-emulator"), Q("xterm"),
                                            Q("gnome-terminal"), Q("konsole")}));
    EXPECT_EQ(NoTerminalText(Q("HELLO.EXE")),
              Q("No terminal was found to run HELLO.EXE in. Install one of x-terminal-emulator, "
                "xterm, gnome-terminal or konsole (for example: sudo apt-get install xterm)."));
}

}  // namespace
