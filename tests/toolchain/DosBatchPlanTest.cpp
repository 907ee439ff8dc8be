// The plan of one DOSBox run of build steps: which files are written before
// DOSBox starts, what the batch runs, where each step leaves its output and
// exit code, and which command lines DOS cannot take. No DOSBox runs here.
#include <gtest/gtest.h>

#include "toolchain/DosBoxRun.h"
#include "toolchain/DosNames.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

struct StepRow {
    const char* toolFile;
    const char* arguments;  // joined by blanks; split at blanks
    std::vector<std::pair<const char*, const char*>> responses;  // path, text
};

struct PlanCase {
    const char* name;
    std::vector<StepRow> steps;
    // Each written file as "path=text", in the order they are written.
    std::vector<const char*> files;
    // The lines of the batch that are not the exit-code ladder.
    std::vector<const char*> batchLines;
    std::vector<const char*> outputFiles;
    std::vector<const char*> codeFiles;
    const char* refusal;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class DosBatchPlanTest : public testing::TestWithParam<PlanCase> {};

std::vector<BuildStep> Steps(const std::vector<StepRow>& rows) {
    std::vector<BuildStep> steps;
    for (const StepRow& row : rows) {
        BuildStep step;
        step.toolFile = Q(row.toolFile);
        step.arguments = Q(row.arguments).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const auto& [path, text] : row.responses) {
            const QString p = Q(path);
            step.responses.push_back({p.mid(p.lastIndexOf(QLatin1Char('/')) + 1), p, Q(text)});
        }
        steps.push_back(step);
    }
    return steps;
}

TEST_P(DosBatchPlanTest, PlansFilesBatchAndResults) {
    const PlanCase& c = GetParam();
    const DosDrivePlan drives = PlanDosDrives(Q("/tools/"), Q("/ide/"), Q("/proj/"), Q("/run/S/"),
                                              {Q("/proj/hello_world.asm")});
    ASSERT_TRUE(drives.unmappable.isEmpty());
    const std::vector<BuildStep> steps = Steps(c.steps);
    const DosBatchPlan plan = PlanDosBatch(steps, drives.map, Q("/run/S/"));

    QStringList files;
    for (const ResponseFile& file : plan.files) files << file.path + QLatin1Char('=') + file.text;
    QStringList expectedFiles;
    for (const char* file : c.files) expectedFiles << Q(file);
    EXPECT_EQ(files, expectedFiles);
    EXPECT_EQ(plan.refusal, Q(c.refusal));
    if (!plan.refusal.isEmpty()) return;

    QStringList batchLines;
    for (const QString& line : QString::fromLatin1(plan.batch).split(QStringLiteral("\r\n"))) {
        if (!line.startsWith(QStringLiteral("if errorlevel "))) batchLines << line;
    }
    QStringList expectedLines;
    for (const char* line : c.batchLines) expectedLines << Q(line);
    expectedLines << QString();  // the last line ends in CR LF too
    EXPECT_EQ(batchLines, expectedLines);
    // Every step records every exit-code level from 255 down to 1.
    EXPECT_EQ(plan.batch.count("if errorlevel"), qsizetype(255 * c.steps.size()));

    QStringList outputs, codes;
    for (const char* f : c.outputFiles) outputs << Q(f);
    for (const char* f : c.codeFiles) codes << Q(f);
    EXPECT_EQ(plan.outputFiles, outputs);
    EXPECT_EQ(plan.codeFiles, codes);
    EXPECT_EQ(plan.batchFile, Q("/run/S/VELMORA.BAT"));
    EXPECT_EQ(plan.batchCommand, Q("call S:\\VELMORA.BAT"));
}

// Command tails at DOS's limit and one past it, with the texts that name them.
const std::string kTail125 = "@" + std::string(124, 'x');
const std::string kLine125 = "T:\\TASM.EXE " + kTail125 + " >S:\\O1.TXT";
const std::string kTail126 = "@" + std::string(125, 'x');
const std::string kRefusal126 =
    "The command line of TLINK.EXE is too long for DOS: T:\\TLINK.EXE " + kTail126;

INSTANTIATE_TEST_SUITE_P(
    Cases, DosBatchPlanTest,
    testing::Values(
        PlanCase{"AssemblyThenLink",
                 {{"/tools/TASM.EXE",
                   "@E:\\Tasm.rsp",
                   {{"/ide/Tasm.rsp", "/t /m\r\nS:\\HELLO_~1.ASM\r\n"}}},
                  {"/tools/TLINK.EXE",
                   "@E:\\Tlink.rsp @E:\\Tmap.rsp",
                   {{"/ide/Tlink.rsp", "hello\r\n"}, {"/ide/Tmap.rsp", "hello.map\r\n"}}}},
                 {"/ide/Tasm.rsp=/t /m\r\nS:\\HELLO_~1.ASM\r\n",
                  "/run/S/R1_1.RSP=/t /m\r\nS:\\HELLO_~1.ASM\r\n", "/ide/Tlink.rsp=hello\r\n",
                  "/run/S/R2_1.RSP=hello\r\n", "/ide/Tmap.rsp=hello.map\r\n",
                  "/run/S/R2_2.RSP=hello.map\r\n"},
                 {"@echo off", "copy S:\\R1_1.RSP E:\\TASM.RSP >NUL",
                  "T:\\TASM.EXE @E:\\Tasm.rsp >S:\\O1.TXT", "echo E>>S:\\C1.TXT",
                  "copy S:\\R2_1.RSP E:\\TLINK.RSP >NUL", "copy S:\\R2_2.RSP E:\\TMAP.RSP >NUL",
                  "T:\\TLINK.EXE @E:\\Tlink.rsp @E:\\Tmap.rsp >S:\\O2.TXT", "echo E>>S:\\C2.TXT"},
                 {"/run/S/O1.TXT", "/run/S/O2.TXT"},
                 {"/run/S/C1.TXT", "/run/S/C2.TXT"},
                 ""},
        // Two assemblies share one response path: it gets the first one's text
        // before DOSBox starts, and each step copies its own text into place.
        PlanCase{"ASharedResponseFileIsWrittenOnceAndStagedPerStep",
                 {{"/tools/TASM.EXE", "@E:\\Tasm.rsp", {{"/ide/Tasm.rsp", "a\r\n"}}},
                  {"/tools/TASM.EXE", "@E:\\Tasm.rsp", {{"/ide/Tasm.rsp", "b\r\n"}}}},
                 {"/ide/Tasm.rsp=a\r\n", "/run/S/R1_1.RSP=a\r\n", "/run/S/R2_1.RSP=b\r\n"},
                 {"@echo off", "copy S:\\R1_1.RSP E:\\TASM.RSP >NUL",
                  "T:\\TASM.EXE @E:\\Tasm.rsp >S:\\O1.TXT", "echo E>>S:\\C1.TXT",
                  "copy S:\\R2_1.RSP E:\\TASM.RSP >NUL", "T:\\TASM.EXE @E:\\Tasm.rsp >S:\\O2.TXT",
                  "echo E>>S:\\C2.TXT"},
                 {"/run/S/O1.TXT", "/run/S/O2.TXT"},
                 {"/run/S/C1.TXT", "/run/S/C2.TXT"},
                 ""},
        PlanCase{"ATailOf125CharactersFits",
                 {{"/tools/TASM.EXE", kTail125.c_str(), {}}},
                 {},
                 {"@echo off", kLine125.c_str(), "echo E>>S:\\C1.TXT"},
                 {"/run/S/O1.TXT"},
                 {"/run/S/C1.TXT"},
                 ""},
        // The steps before the refused one have their files; the refused one
        // has its response files but never runs.
        PlanCase{"ATailOf126CharactersIsRefused",
                 {{"/tools/TASM.EXE", "@E:\\Tasm.rsp", {{"/ide/Tasm.rsp", "a\r\n"}}},
                  {"/tools/TLINK.EXE", kTail126.c_str(), {{"/ide/Tlink.rsp", "l\r\n"}}}},
                 {"/ide/Tasm.rsp=a\r\n", "/run/S/R1_1.RSP=a\r\n", "/ide/Tlink.rsp=l\r\n",
                  "/run/S/R2_1.RSP=l\r\n"},
                 {},
                 {},
                 {},
                 kRefusal126.c_str()},
        PlanCase{"AToolOnNoDriveIsRefused",
                 {{"/elsewhere/tasm.exe", "@E:\\Tasm.rsp", {}}},
                 {},
                 {},
                 {},
                 {},
                 "The command line of TASM.EXE is too long for DOS:  @E:\\Tasm.rsp"}),
    [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

}  // namespace
