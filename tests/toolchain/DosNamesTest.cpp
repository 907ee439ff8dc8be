/*
 * Checks how host files get names DOS can open. IsDos83Name decides which names pass as they
 * stand, and DosAlias builds Windows-style ~n aliases for the rest. PlanDosDrives mounts drive
 * letters over the tools, executable, project and staging folders and gives aliases to units that
 * need them, and NamesDosSees predicts what DOS lists in a folder. Most planning tests list files
 * from a map of folder to names through a lambda, so only the command-builder test writes real
 * files, in a TempDir. The last tests check the DOSBox batch, its exit-code ladder and the
 * configuration text.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include <QDir>
#include <QFile>

#include "platform/Paths.h"
#include "platform/PosixSystem.h"
#include "project/ProjectOptions.h"
#include "support/TempDir.h"
#include "toolchain/BuildSteps.h"
#include "toolchain/DosBoxRun.h"
#include "toolchain/DosNames.h"
#include "toolchain/MessageRules.h"
#include "toolchain/Switches.h"

// Lets gtest print QString values as quoted text in failure messages instead of raw object bytes.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Reads the literal as UTF-8, so a name such as "łódź.asm" arrives as its own Unicode letters and
// not as separate bytes.
QString Q(const char* text) { return QString::fromUtf8(text); }

TEST(DosNamesTest, WhichNamesDosCanOpenAsTheyStand) {
    const struct {
        const char* name;
        bool dos;
    } cases[] = {
        {"hello.asm", true},
        {"HELLO.ASM", true},
        {"a", true},
        {"12345678.abc", true},
        {"123456789.asm", false},
        {"hello.asmx", false},
        {"hello_world.asm", false},
        {"my program.asm", false},
        {"a.b.asm", false},
        {"łódź.asm", false},
        {"a=b.asm", false},
        {"a[1].asm", false},
        {"a,b.asm", false},
        {"a;b.asm", false},
        {"hello.", false},
        {".asm", false},
        {"con.asm", false},
        {"NUL", false},
        {"~$x.asm", true},
        {"", false},
    };
    // The cases show the rules: a stem of at most 8 and an extension of at most 3 characters, in
    // either case, with at most one dot. Blanks, non-ASCII letters and = [ ] , ; are refused, as
    // are an empty stem or a trailing dot, device names such as CON and NUL with or without an
    // extension, and the empty string. "~$" passes. "hello_world.asm" fails only on its
    // 11-character stem.
    for (const auto& c : cases) {
        EXPECT_EQ(IsDos83Name(Q(c.name)), c.dos) << c.name;
    }
}

TEST(DosNamesTest, AliasesInTheWindowsStyle) {
    const struct {
        const char* name;
        int n;
        const char* alias;
    } cases[] = {
        {"hello_world.asm", 1, "HELLO_~1.ASM"},
        {"hello_world.asm", 2, "HELLO_~2.ASM"},
        {"hello_world.asm", 12, "HELLO~12.ASM"},
        {"my program.asm", 1, "MYPROG~1.ASM"},
        {"a.b.asm", 1, "AB~1.ASM"},
        {"łódź.asm", 1, "__D_~1.ASM"},
        {"a=b[1].inc", 1, "A_B_1_~1.INC"},
        {"makefile_long", 1, "MAKEFI~1"},
        {"hello.asmx", 1, "HELLO~1.ASM"},
        {".asm", 1, "ASM~1"},  // a leading dot starts no extension
        {"   .asm", 1, ""},
    };
    // Traced from the cases: the name is upper-cased, blanks and all dots but the last are
    // dropped, and a character DOS cannot spell becomes "_". The stem is cut so that "~n" still
    // fits in 8, so "HELLO_" with "~1" but "HELLO" with "~12", and the extension is cut to 3.
    // "a=b[1]" becomes "A_B_1_". A dot at the very start opens no extension, but a stem of blanks
    // alone leaves nothing, and the alias comes back empty.
    for (const auto& c : cases) {
        EXPECT_EQ(DosAlias(Q(c.name), c.n), Q(c.alias)) << c.name;
    }
}

TEST(DosNamesTest, AnAliasHoldsOnlyCharactersDosCanSpell) {
    for (const char* name : {"łódź.asm", "źródło.asm", "é.asm"}) {
        const QString alias = DosAlias(Q(name), 1);
        // An empty alias means no alias could be built, which is a legal answer, so only the
        // aliases that exist are checked.
        if (alias.isEmpty()) continue;
        EXPECT_TRUE(IsDos83Name(alias)) << name << " -> " << alias.toStdString();
    }
}

TEST(DosNamesTest, PlanGivesDrivesAndDeterministicAliases) {
    // The four folders mount as T (tools), E (executable directory), P (project) and S (staging).
    // The unit listed twice still takes one alias counter, and the counters follow path order.
    const DosDrivePlan plan =
        PlanDosDrives(Q("/tools"), Q("/ide/"), Q("/work/proj/"), Q("/tmp/stage/"),
                      {Q("/work/proj/hello_world.asm"), Q("/work/proj/hello.asm"),
                       Q("/work/lib/hello_wide.asm"), Q("/work/proj/hello_world.asm")});
    ASSERT_TRUE(plan.unmappable.isEmpty());
    const DosDriveMap& map = plan.map;
    EXPECT_EQ(map.DosPath(Q("/work/proj/hello.asm")), Q("P:\\HELLO.ASM"));
    EXPECT_EQ(map.DosPath(Q("/work/proj/")), Q("P:\\"));
    EXPECT_EQ(map.DosPath(Q("/ide/")), Q("E:\\"));
    EXPECT_EQ(map.DosPath(Q("/ide/Tasm.rsp")), Q("E:\\TASM.RSP"));
    EXPECT_EQ(map.DosPath(Q("/tools/tasm.exe")), Q("T:\\TASM.EXE"));
    // Sorted by path: /work/lib comes before /work/proj.
    EXPECT_EQ(map.DosPath(Q("/work/lib/hello_wide.asm")), Q("S:\\HELLO_~1.ASM"));
    EXPECT_EQ(map.DosPath(Q("/work/proj/hello_world.asm")), Q("S:\\HELLO_~2.ASM"));
    // The folder of the unit outside the project gets a drive of its own, D:, so any 8.3 name
    // there maps through it even if it is not a unit.
    EXPECT_EQ(map.DosPath(Q("/work/lib/other.asm")), Q("D:\\OTHER.ASM"));
    // Messages naming an alias lead back to the file behind it.
    EXPECT_EQ(map.Aliases().at(Q("HELLO_~2.ASM")), Q("/work/proj/hello_world.asm"));
    // Nothing outside the drives, and no long name without an alias.
    EXPECT_EQ(map.DosPath(Q("/elsewhere/a.asm")), QString());
    // A long name is reachable only through an alias made in the plan, so a unit unknown to the
    // plan maps to nothing, even inside a mounted folder.
    EXPECT_EQ(map.DosPath(Q("/work/proj/long_name.inc")), QString());
    EXPECT_EQ(map.DosPath(Q("/work/proj/sub/a.asm")), Q("P:\\SUB\\A.ASM"));
}

TEST(DosNamesTest, ANameWithNothingLeftForAnAliasIsReported) {
    // "  .asm" leaves an empty alias, as in the alias test above, so the plan names that file in
    // unmappable and does not map it.
    const DosDrivePlan plan =
        PlanDosDrives(Q("/t/"), Q("/e/"), Q("/p/"), Q("/s/"), {Q("/p/a.asm"), Q("/p/  .asm")});
    EXPECT_EQ(plan.unmappable, Q("/p/  .asm"));
}

TEST(DosNamesTest, DosPathsLongerThanDosAllowsAreRefused) {
    DosDriveMap map;
    map.AddDrive(QLatin1Char('P'), Q("/p/"));
    QString deep = Q("/p");
    // The deep path spells out as "P:\" plus 12 times "ABCDEFGH\" plus "A.ASM", which is 3 + 108 +
    // 5 = 116 characters, so DosPath refuses it. The one-level path below still maps.
    for (int i = 0; i < 12; ++i) deep += Q("/ABCDEFGH");
    EXPECT_EQ(map.DosPath(deep + Q("/A.ASM")), QString());
    EXPECT_EQ(map.DosPath(Q("/p/ABCDEFGH/A.ASM")), Q("P:\\ABCDEFGH\\A.ASM"));
}

TEST(DosNamesTest, NamesDosSeesInAFolderAreTheWindowsAliases) {
    // A real HELLO_~1.ASM takes the first counter: the long name gets the next.
    using Seen = std::map<QString, QString>;
    // An 8.3 name is shown upper-cased as itself, and any other name gets the first counter not
    // already shown by a real file. "b c.txt" loses its blank and becomes BC~1.TXT. In the second
    // call the names are taken in sorted order, so hello_wide takes ~1 before hello_world.
    EXPECT_EQ(NamesDosSees({Q("hello_world.asm"), Q("HELLO_~1.ASM"), Q("a.asm"), Q("b c.txt")}),
              (Seen{{Q("hello_world.asm"), Q("HELLO_~2.ASM")},
                    {Q("HELLO_~1.ASM"), Q("HELLO_~1.ASM")},
                    {Q("a.asm"), Q("A.ASM")},
                    {Q("b c.txt"), Q("BC~1.TXT")}}));
    EXPECT_EQ(NamesDosSees({Q("hello_world.asm"), Q("hello_wide.asm")}),
              (Seen{{Q("hello_wide.asm"), Q("HELLO_~1.ASM")},
                    {Q("hello_world.asm"), Q("HELLO_~2.ASM")}}));
}

// Each case: the files of a few folders (units marked with "*"), and the DOS
// path every unit gets.
struct PlanCase {
    // Names the case when gtest prints it, through the PrintTo below.
    const char* what;
    // Each folder path comes with its file names, marked as the test body reads them.
    std::vector<std::pair<const char*, std::vector<const char*>>> folders;
    std::vector<std::pair<const char*, const char*>> expected;  // unit -> DOS path
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.what; }

class DosPlanTest : public ::testing::TestWithParam<PlanCase> {};

// Bare names are on disk only, "*" names are on disk and are units, and "+" names are units absent
// from the listing. The lambda answers with disk[dir], so a folder not in the map lists as empty.
TEST_P(DosPlanTest, EveryUnitGetsADosNameOfItsOwn) {
    std::map<QString, QStringList> disk;
    QStringList units;
    for (const auto& [folder, names] : GetParam().folders) {
        for (const char* name : names) {
            QString n = Q(name);
            // "*" marks a unit, "+" a unit not yet on disk.
            const bool unit = n.startsWith(QLatin1Char('*')) || n.startsWith(QLatin1Char('+'));
            // A "+" unit is left out of the listing, so the planner must map it without seeing it
            // on disk.
            if (!n.startsWith(QLatin1Char('+'))) disk[Q(folder)] << n.mid(unit ? 1 : 0);
            if (unit) n = n.mid(1);
            if (unit) units << Q(folder) + n;
        }
    }
    const DosDrivePlan plan = PlanDosDrives(Q("/t/"), Q("/e/"), Q("/p/"), Q("/s/"), units,
                                            [&](const QString& dir) { return disk[dir]; });
    ASSERT_TRUE(plan.unmappable.isEmpty());
    for (const auto& [unit, dos] : GetParam().expected)
        EXPECT_EQ(plan.map.DosPath(Q(unit)), Q(dos)) << unit;
}

// Taken together, a unit moves to an alias on S when its own name would clash with a name DOS
// shows, with another unit's name in other letters, or with another unit's object base name. The
// alias counter also skips any name already taken. A unique 8.3 unit stays on P.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosPlanTest,
    ::testing::Values(
        PlanCase{
            "an alias steps over a real file of that name",
            {{"/p/", {"*HELLO_~1.ASM", "*hello_world.asm"}}},
            {{"/p/HELLO_~1.ASM", "S:\\HELLO_~1.ASM"}, {"/p/hello_world.asm", "S:\\HELLO_~2.ASM"}}},
        PlanCase{"an alias steps over a file that is no unit",
                 {{"/p/", {"HELLO_~1.ASM", "*hello_world.asm"}}},
                 {{"/p/hello_world.asm", "S:\\HELLO_~2.ASM"}}},
        PlanCase{"an alias steps over the alias DOS gives another long name",
                 {{"/p/", {"hello_wide.asm", "*hello_world.asm"}}},
                 {{"/p/hello_world.asm", "S:\\HELLO_~2.ASM"}}},
        PlanCase{"two names DOS cannot tell apart get aliases of their own",
                 {{"/p/", {"*Hello.asm", "*hello.asm"}}},
                 {{"/p/Hello.asm", "S:\\HELLO~1.ASM"}, {"/p/hello.asm", "S:\\HELLO~2.ASM"}}},
        PlanCase{"a unit whose name another file shares in other letters",
                 {{"/p/", {"HELLO.ASM", "*hello.asm", "*util.asm"}}},
                 {{"/p/hello.asm", "S:\\HELLO~1.ASM"}, {"/p/util.asm", "P:\\UTIL.ASM"}}},
        PlanCase{"units of one name in two folders write two objects",
                 {{"/p/", {"*a.asm"}}, {"/q/", {"*a.asm"}}},
                 {{"/p/a.asm", "P:\\A.ASM"}, {"/q/a.asm", "S:\\A~1.ASM"}}},
        PlanCase{"units of one base name write two objects",
                 {{"/p/", {"*a.asm", "*a.inc"}}},
                 {{"/p/a.asm", "P:\\A.ASM"}, {"/p/a.inc", "S:\\A~1.INC"}}},
        PlanCase{"an alias steps over an object a unit writes",
                 {{"/p/", {"*A~1.ASM", "*a b.asm"}}},
                 {{"/p/A~1.ASM", "S:\\A~1.ASM"}, {"/p/a b.asm", "S:\\AB~1.ASM"}}},
        PlanCase{"a unit not yet on disk keeps its own name",
                 {{"/p/", {"+new.asm", "*util.asm"}}},
                 {{"/p/new.asm", "P:\\NEW.ASM"}, {"/p/util.asm", "P:\\UTIL.ASM"}}}));

// Names built from a few stems in every letter case and shape, spread over
// three folders: whatever lies there, the aliases are unique in their folder,
// no two units share a DOS name or an object, and a message line that names a
// unit as DOS knows it leads to that unit alone.
TEST(DosNamesTest, AliasesAndMessagesHoldForEveryMixOfNames) {
    // The names cover a stem in three letter cases, long names whose aliases collide, real files
    // that look like aliases, blanks, parentheses and an extra dot.
    const char* const names[] = {
        "hello.asm",    "Hello.asm",      "HELLO.ASM",   "hello_world.asm", "HELLO_~1.ASM",
        "HELLO_~2.ASM", "hello_wide.asm", "hello.inc",   "hello world.asm", "A~1.ASM",
        "a b.asm",      "a.asm",          "test(2).asm", "TEST(2).ASM",     "x.y.asm"};
    const char* const folders[] = {"/p/", "/q/", "/r/"};
    // A fixed seed keeps the 400 rounds the same on every run, so a failure can be repeated.
    std::mt19937 random(19);
    for (int round = 0; round < 400; ++round) {
        std::map<QString, QStringList> disk;
        QStringList units;
        for (const char* folder : folders) {
            for (const char* name : names) {
                // A roll of 0 leaves the name out, 1 puts it on disk only, and 2 or 3 also makes
                // it a unit, so half of all placements are units.
                const unsigned roll = random() % 4;
                if (roll == 0) continue;
                disk[Q(folder)] << Q(name);
                if (roll >= 2) units << Q(folder) + Q(name);
            }
        }
        const DosDrivePlan plan = PlanDosDrives(Q("/t/"), Q("/e/"), Q("/p/"), Q("/s/"), units,
                                                [&](const QString& dir) { return disk[dir]; });
        ASSERT_TRUE(plan.unmappable.isEmpty());
        std::set<QString> dosNames;
        std::set<QString> objects;
        for (const QString& unit : units) {
            const QString dos = plan.map.DosPath(unit);
            ASSERT_FALSE(dos.isEmpty()) << unit.toStdString();
            // A unit's DOS file name must be unique, and so must its stem, since the stem names
            // the object file the unit writes.
            const QString name = Paths::DosFileNamePart(dos);
            EXPECT_TRUE(dosNames.insert(name).second) << dos.toStdString();
            EXPECT_TRUE(objects.insert(name.left(name.indexOf(QLatin1Char('.')))).second)
                << dos.toStdString();
            // Only an aliased unit sits on S. Any unit outside S must keep its own name, which the
            // else branch checks in upper case.
            if (dos.startsWith(Q("S:"))) {
                // No other file of the unit's folder shows under its alias.
                const QString folder = Paths::LocalDirectoryPart(unit);
                for (const auto& [other, seen] : NamesDosSees(disk[folder])) {
                    if (other != Paths::LocalFileNamePart(unit)) {
                        EXPECT_NE(seen, name) << dos.toStdString() << " " << other.toStdString();
                    }
                }
            } else {
                EXPECT_EQ(name, Paths::LocalFileNamePart(unit).toUpper()) << dos.toStdString();
            }
            // A line of the assembler's error form naming the unit's DOS path must be parsed, and
            // must match through the alias map only the unit it came from.
            const std::optional<MessageLocation> where =
                ParseMessageLocation(Q("**Error** ") + dos + Q("(5) text"));
            ASSERT_TRUE(where) << dos.toStdString();
            for (const QString& other : units) {
                EXPECT_EQ(MessageNamesFile(*where, other, plan.map.Aliases()), other == unit)
                    << dos.toStdString() << " " << other.toStdString();
            }
        }
    }
}

// The response and command builders give DOS paths under a DosSystem.
TEST(DosNamesTest, TheCommandBuildersSpeakDosUnderADosSystem) {
    // Real files are needed here: the DosSystem looks at the disk, and a name absent from it gets
    // no short path, as the missing.asm check shows.
    TempDir dir;
    const QString exe = dir.MakeDir(Q("ide/"));
    const QString proj = dir.MakeDir(Q("proj/"));
    dir.Write(Q("proj/hello_world.asm"), "nop\r\n");
    dir.Write(Q("proj/util.asm"), "nop\r\n");
    dir.Write(Q("ide/Lib/x.lib"), "");
    PosixSystem posix(exe);
    const DosDrivePlan plan =
        PlanDosDrives(dir.path() + Q("tools/"), exe, proj, dir.path() + Q("s/"),
                      {proj + Q("hello_world.asm"), proj + Q("util.asm")});
    // DosSystem answers path questions through the plan's map on top of the POSIX system, so every
    // path the builders emit below is a drive-letter path.
    DosSystem dos(posix, plan.map);
    EXPECT_EQ(ShortExecutableDirectory(dos), Q("E:\\"));
    TProjectOptions options;
    const BuildStep step = AssembleStep(dos, options, dir.path() + Q("tools/"),
                                        proj + Q("hello_world.asm"), Q("Assembling"));
    EXPECT_EQ((QStringList{Q("T:\\TASM.EXE")} + step.arguments).join(QLatin1Char(' ')),
              Q("T:\\TASM.EXE @E:\\Tasm.rsp"));
    // The response file holds the switch line and then the source by its alias, each line ending
    // in CR LF.
    EXPECT_EQ(step.responses[0].text, Q("/r /s /w1 /mu /zi /os /t /m\r\nS:\\HELLO_~1.ASM\r\n"));
    EXPECT_EQ(dos.ShortPath(proj + Q("hello_world.asm")), Q("S:\\HELLO_~1.ASM"));
    EXPECT_EQ(dos.ShortPath(proj + Q("missing.asm")), QString());

    LinkerInputs in;
    in.options = &options;
    in.projectFileName = proj + Q("hello.vpj");
    in.unitFileNames = {proj + Q("hello_world.asm"), proj + Q("util.asm")};
    in.libDirChecked = {Q("x.lib")};
    in.exeDir = exe;
    in.shortExeDir = ShortExecutableDirectory(dos);
    in.currentDirectory = proj;
    const LinkerResponses out = BuildLinkerResponses(in, dos);
    ASSERT_EQ(out.files.size(), 2u);
    // The first linker response lists objects by DOS stem, hello_world under its alias, joined
    // with " +" line continuations, then the executable name taken from the project file. The
    // second lists libraries through the E: drive.
    EXPECT_EQ(out.files[0].text, Q("-Tde HELLO_~1.obj +\r\nUTIL.obj\r\nhello -Tde \r\n"));
    EXPECT_EQ(out.files[1].text, Q("E:\\Lib\\x.lib\r\n"));
}

TEST(DosBoxRunTest, TheExitCodeLadderReadsBack) {
    // ReadDosExitCode needs the closing "E" to trust the ladder, and the first number before it is
    // the code. For example "3, 2, 1, E" reads back as 3, and "E" alone as 0.
    EXPECT_EQ(ReadDosExitCode(""), std::nullopt);
    EXPECT_EQ(ReadDosExitCode("3\r\n2\r\n1\r\n"), std::nullopt);  // DOSBox stopped mid-ladder
    EXPECT_EQ(ReadDosExitCode("E\r\n"), 0);
    EXPECT_EQ(ReadDosExitCode("3\r\n2\r\n1\r\nE\r\n"), 3);
}

TEST(DosBoxRunTest, TheBatchRecordsEveryLevelAndAnEndMarker) {
    DosBatchStep step;
    step.copies << Q("S:\\R1_1.RSP E:\\TASM.RSP");
    step.command = Q("T:\\TASM.EXE @E:\\Tasm.rsp");
    step.outputFile = Q("S:\\O1.TXT");
    step.codeFile = Q("S:\\C1.TXT");
    // Each "if errorlevel N" holds when the code is N or more. The ladder runs from 255 down to 1,
    // so a code of 3 appends 3, 2 and 1, and "E" follows after all 255 tests.
    const QByteArray batch = DosBatchText({step});
    EXPECT_TRUE(
        batch.startsWith("@echo off\r\ncopy S:\\R1_1.RSP E:\\TASM.RSP >NUL\r\n"
                         "T:\\TASM.EXE @E:\\Tasm.rsp >S:\\O1.TXT\r\n"
                         "if errorlevel 255 echo 255>>S:\\C1.TXT\r\n"));
    EXPECT_TRUE(batch.contains("if errorlevel 1 echo 1>>S:\\C1.TXT\r\necho E>>S:\\C1.TXT\r\n"));
    EXPECT_EQ(batch.count("if errorlevel"), 255);
}

TEST(DosBoxRunTest, TheConfigurationIsPrivateAndQuiet) {
    DosDriveMap map;
    map.AddDrive(QLatin1Char('T'), Q("/tools/"));
    map.AddDrive(QLatin1Char('P'), Q("/my project/"));
    DosBoxConfigInputs in;
    in.runDir = Q("/tmp/run/");
    in.drives = &map;
    in.driveLinkDir = Q("/tmp/run/drives/");
    in.commands << Q("call S:\\VELMORA.BAT");
    // Each drive is mounted through a per-letter link under driveLinkDir, so a host path with a
    // blank such as "/my project/" never appears in the text. P becomes the current drive before
    // the commands, and exit closes DOSBox afterwards.
    const QString text = DosBoxConfigText(in);
    for (const char* line :
         {"mapperfile=/tmp/run/mapper.map\n", "core=dynamic\n", "cycles=fixed 1000000\n",
          "nosound=true\n", "mount T \"/tmp/run/drives/T\" >NUL\n",
          "mount P \"/tmp/run/drives/P\" >NUL\nP:\ncall S:\\VELMORA.BAT\nexit\n"}) {
        EXPECT_TRUE(text.contains(Q(line))) << line;
    }
    EXPECT_FALSE(text.contains(Q("my project")));
}

}  // namespace
