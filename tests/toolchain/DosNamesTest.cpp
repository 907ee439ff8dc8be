#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/PosixSystem.h"
#include "project/ProjectOptions.h"
#include "support/TempDir.h"
#include "toolchain/BuildSteps.h"
#include "toolchain/DosBoxRun.h"
#include "toolchain/DosNames.h"
#include "toolchain/Switches.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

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
    for (const auto& c : cases) {
        EXPECT_EQ(DosAlias(Q(c.name), c.n), Q(c.alias)) << c.name;
    }
}

TEST(DosNamesTest, AnAliasHoldsOnlyCharactersDosCanSpell) {
    for (const char* name : {"łódź.asm", "źródło.asm", "é.asm"}) {
        const QString alias = DosAlias(Q(name), 1);
        if (alias.isEmpty()) continue;
        EXPECT_TRUE(IsDos83Name(alias)) << name << " -> " << alias.toStdString();
    }
}

TEST(DosNamesTest, PlanGivesDrivesAndDeterministicAliases) {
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
    EXPECT_EQ(map.DosPath(Q("/work/lib/other.asm")), Q("D:\\OTHER.ASM"));
    // Messages naming an alias lead back to the file behind it.
    EXPECT_EQ(map.Aliases().at(Q("HELLO_~2.ASM")), Q("/work/proj/hello_world.asm"));
    // Nothing outside the drives, and no long name without an alias.
    EXPECT_EQ(map.DosPath(Q("/elsewhere/a.asm")), QString());
    EXPECT_EQ(map.DosPath(Q("/work/proj/long_name.inc")), QString());
    EXPECT_EQ(map.DosPath(Q("/work/proj/sub/a.asm")), Q("P:\\SUB\\A.ASM"));
}

TEST(DosNamesTest, ANameWithNothingLeftForAnAliasIsReported) {
    const DosDrivePlan plan =
        PlanDosDrives(Q("/t/"), Q("/e/"), Q("/p/"), Q("/s/"), {Q("/p/a.asm"), Q("/p/  .asm")});
    EXPECT_EQ(plan.unmappable, Q("/p/  .asm"));
}

TEST(DosNamesTest, DosPathsLongerThanDosAllowsAreRefused) {
    DosDriveMap map;
    map.AddDrive(QLatin1Char('P'), Q("/p/"));
    QString deep = Q("/p");
    for (int i = 0; i < 12; ++i) deep += Q("/ABCDEFGH");
    EXPECT_EQ(map.DosPath(deep + Q("/A.ASM")), QString());
    EXPECT_EQ(map.DosPath(Q("/p/ABCDEFGH/A.ASM")), Q("P:\\ABCDEFGH\\A.ASM"));
}

// The response and command builders give DOS paths under a DosSystem.
TEST(DosNamesTest, TheCommandBuildersSpeakDosUnderADosSystem) {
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
    DosSystem dos(posix, plan.map);
    EXPECT_EQ(ShortExecutableDirectory(dos), Q("E:\\"));
    TProjectOptions options;
    const BuildStep step = AssembleStep(dos, options, dir.path() + Q("tools/"),
                                        proj + Q("hello_world.asm"), Q("Assembling"));
    EXPECT_EQ((QStringList{Q("T:\\TASM.EXE")} + step.arguments).join(QLatin1Char(' ')),
              Q("T:\\TASM.EXE @E:\\Tasm.rsp"));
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
    EXPECT_EQ(out.files[0].text, Q("-Tde HELLO_~1.obj +\r\nUTIL.obj\r\nhello -Tde \r\n"));
    EXPECT_EQ(out.files[1].text, Q("E:\\Lib\\x.lib\r\n"));
}

TEST(DosBoxRunTest, TheExitCodeLadderReadsBack) {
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
