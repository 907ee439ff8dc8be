/*
 * Checks the text and files the build hands to the assembler and the linker. This covers the
 * switch strings built from options, the tool paths under a trimmed tools directory, the response
 * files with their contents, and the @-arguments that name them. Setup helpers first clear every
 * radio group so a row shows only what it sets, while the default rows show full strings. Response
 * files are built as ResponseFile values by AssembleStep, BuildLinkerResponses and LinkStep, and
 * reach disk only through WriteResponseFiles, which stops at the first failure and reports it in a
 * FileWriteError. Names with blanks or tabs are quoted inside response files, while arguments stay
 * whole and unquoted.
 */
#include <functional>

#include <gtest/gtest.h>

#include <QFile>

#include "platform/PosixSystem.h"
#include "project/ProjectOptions.h"
#include "support/TempDir.h"
#include "toolchain/BuildSteps.h"
#include "toolchain/Switches.h"

namespace {

using O = TProjectOptions;
using Setup = std::function<void(O&)>;

// Latin-1 is enough for the ASCII literals; rows with non-ASCII paths use QString::fromUtf8
// instead.
QString Q(const char* text) { return QString::fromLatin1(text); }

// A tool run written out as one line, program first, as the cases read.
QString CommandText(const QString& program, const QStringList& arguments) {
    // Joining with blanks loses argument boundaries, so a blank inside one argument reads the same
    // as a separator; the argument lists themselves are compared where that matters.
    return (QStringList{program} + arguments).join(QLatin1Char(' '));
}

// Writes the response file of the assembly of `unit`, as a build does before
// the assembler runs.
bool WriteAssemblyResponse(const System& system, const O& options, const QString& unit,
                           FileWriteError* error = nullptr) {
    // Only the responses of the step are used, so the tools directory and the label are left empty
    // and the unit is the one passed in.
    return WriteResponseFiles(AssembleStep(system, options, QString(), unit, QString()).responses,
                              error);
}

// Every assembler radio group with no item selected and every box unchecked,
// so each case shows exactly the pieces it asks for.
void BareAssembler(O& o) {
    // Picking -1 selects no item, and a group with no item adds nothing to the switch text.
    for (O::Option c : {O::AO_FloatingPoint, O::AO_SegmentOrder, O::AO_WarningLevel,
                        O::AO_CaseSensitive, O::AO_DebugInfo, O::AO_ObjectCode}) {
        o.SetChoice(c, -1);
    }
}

// Puts the 16-bit linker in use and clears its three groups, so only the flags and items a row
// sets reach the text.
void Bare16(O& o) {
    o.SetFlag(O::LO16_UseThisLinker, true);
    o.SetChoice(O::LO16_TargetType, -1);
    o.SetChoice(O::LO16_ImageType, -1);
    o.SetChoice(O::LO16_Optimizations, -1);
}

// Puts the 32-bit linker in use and clears its two groups, for the same reason.
void Bare32(O& o) {
    o.SetFlag(O::LO32_UseThisLinker, true);
    o.SetChoice(O::LO32_OutputType, -1);
    o.SetChoice(O::LO32_AppType, -1);
}

// A named row whose setup edits fresh options; the name becomes both the test name and the printed
// parameter.
struct SwitchCase {
    const char* name;
    Setup setup;
    const char* expected;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

// --- Assembler switches --------------------------------------------------------

class AssemblerSwitchesTest : public ::testing::TestWithParam<SwitchCase> {};

// The setup receives default-constructed options, so a row with an empty setup shows the defaults.
TEST_P(AssemblerSwitchesTest, Text) {
    O o;
    GetParam().setup(o);
    EXPECT_EQ(AssemblerSwitches(o), Q(GetParam().expected));
}

// Builds a setup that clears every assembler group, then selects one item in one group.
const auto Choice = [](O::Option option, int index) {
    return [=](O& o) {
        BareAssembler(o);
        o.SetChoice(option, index);
    };
};
const auto Flags = [](std::initializer_list<O::Option> flags) {
    // The initializer list is copied into a vector because the returned lambda outlives the list's
    // backing array.
    std::vector<O::Option> list(flags);
    return [=](O& o) {
        BareAssembler(o);
        for (O::Option f : list) o.SetFlag(f, true);
    };
};

// Every row ends in "/t /m", which no option here removes. The Everything row shows the fixed
// order: override check, cross reference, listing, floating point, segment order, warnings, case,
// debug information, object code. Expanded listing changes "/l" to "/la" only when listing is on;
// alone it adds nothing.
INSTANTIATE_TEST_SUITE_P(
    EveryRow, AssemblerSwitchesTest,
    ::testing::Values(
        SwitchCase{"Nothing", Flags({}), "/t /m"},
        SwitchCase{"CSOverride", Flags({O::AO_CSOverChk}), "/p /t /m"},
        SwitchCase{"CrossRef", Flags({O::AO_CrossRef}), "/c /t /m"},
        SwitchCase{"Listing", Flags({O::AO_Listing}), "/l /t /m"},
        SwitchCase{"ExpandedListing", Flags({O::AO_Listing, O::AO_ExpListing}), "/la /t /m"},
        SwitchCase{"ExpandedWithoutListing", Flags({O::AO_ExpListing}), "/t /m"},
        SwitchCase{"CrossRefWithoutListing", Flags({O::AO_CrossRef, O::AO_ExpListing}), "/c /t /m"},
        SwitchCase{"Real", Choice(O::AO_FloatingPoint, 0), "/r /t /m"},
        SwitchCase{"Emulated", Choice(O::AO_FloatingPoint, 1), "/e /t /m"},
        SwitchCase{"Alphabetic", Choice(O::AO_SegmentOrder, 0), "/a /t /m"},
        SwitchCase{"SourceCode", Choice(O::AO_SegmentOrder, 1), "/s /t /m"},
        SwitchCase{"WarnNone", Choice(O::AO_WarningLevel, 0), "/w0 /t /m"},
        SwitchCase{"Warn1", Choice(O::AO_WarningLevel, 1), "/w1 /t /m"},
        SwitchCase{"Warn2", Choice(O::AO_WarningLevel, 2), "/w2 /t /m"},
        SwitchCase{"CaseAll", Choice(O::AO_CaseSensitive, 0), "/ml /t /m"},
        SwitchCase{"CaseGlobals", Choice(O::AO_CaseSensitive, 1), "/mx /t /m"},
        SwitchCase{"CaseNone", Choice(O::AO_CaseSensitive, 2), "/mu /t /m"},
        SwitchCase{"DebugNone", Choice(O::AO_DebugInfo, 0), "/zn /t /m"},
        SwitchCase{"DebugLines", Choice(O::AO_DebugInfo, 1), "/zd /t /m"},
        SwitchCase{"DebugFull", Choice(O::AO_DebugInfo, 2), "/zi /t /m"},
        SwitchCase{"Standard", Choice(O::AO_ObjectCode, 0), "/os /t /m"},
        SwitchCase{"Overlays", Choice(O::AO_ObjectCode, 1), "/o /t /m"},
        SwitchCase{"PharLap", Choice(O::AO_ObjectCode, 2), "/op /t /m"},
        SwitchCase{"IBM", Choice(O::AO_ObjectCode, 3), "/oi /t /m"},
        // The two full examples.
        SwitchCase{"Defaults", [](O&) {}, "/r /s /w1 /mu /zi /os /t /m"},
        SwitchCase{"Everything",
                   [](O& o) {
                       // All four boxes are checked, and expanded listing turns "/l" into "/la"
                       // rather than adding a switch of its own.
                       for (O::Option f :
                            {O::AO_CSOverChk, O::AO_CrossRef, O::AO_Listing, O::AO_ExpListing}) {
                           o.SetFlag(f, true);
                       }
                       // Each group gets an item different from its default, so every piece
                       // differs from the Defaults row.
                       o.SetChoice(O::AO_FloatingPoint, 1);
                       o.SetChoice(O::AO_SegmentOrder, 0);
                       o.SetChoice(O::AO_WarningLevel, 2);
                       o.SetChoice(O::AO_CaseSensitive, 0);
                       o.SetChoice(O::AO_DebugInfo, 1);
                       o.SetChoice(O::AO_ObjectCode, 3);
                   },
                   "/p /c /la /e /a /w2 /ml /zd /oi /t /m"},
        // A group with nothing selected leaves no gap between its neighbours.
        SwitchCase{"GapsClose",
                   [](O& o) {
                       // Against the Defaults row, "/s" and "/mu" drop out and everything else is
                       // unchanged.
                       o.SetChoice(O::AO_SegmentOrder, -1);
                       o.SetChoice(O::AO_CaseSensitive, -1);
                   },
                   "/r /w1 /zi /os /t /m"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Assembler path, response and command ----------------------------------------

struct PathCase {
    // The tools directory as typed, which may hold surrounding blanks, and the picked assembler
    // index.
    const char* toolsDir;
    int compiler;
    const char* expected;
};

// The quotes make visible the leading and trailing blanks that several rows depend on.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << '"' << c.toolsDir << "\" " << c.compiler;
}

class AssemblerPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(AssemblerPathTest, Path) {
    O o;
    o.SetChoice(O::AO_WhatCompiler, GetParam().compiler);
    // fromUtf8 is needed because one row holds a no-break space.
    EXPECT_EQ(AssemblerPath(QString::fromUtf8(GetParam().toolsDir), o),
              QString::fromUtf8(GetParam().expected));
}

// A -1 index leaves only the separator after the directory, and an empty tools directory gives a
// path starting at "/".
INSTANTIATE_TEST_SUITE_P(
    Cases, AssemblerPathTest,
    ::testing::Values(PathCase{"/opt/tasm/bin", 0, "/opt/tasm/bin/tasm.exe"},
                      PathCase{"/opt/tasm/bin", 1, "/opt/tasm/bin/tasmx.exe"},
                      PathCase{"/opt/tasm/bin", 2, "/opt/tasm/bin/tasm32.exe"},
                      PathCase{"/opt/tasm/bin/", 2, "/opt/tasm/bin/tasm32.exe"},
                      // Blanks go before the separator test, so no second '/' appears.
                      PathCase{"  /opt/tasm/bin/ ", 0, "/opt/tasm/bin/tasm.exe"},
                      PathCase{"\t/opt/tasm\r\n", 0, "/opt/tasm/tasm.exe"},
                      PathCase{"/opt/tasm", -1, "/opt/tasm/"}, PathCase{"", 0, "/tasm.exe"},
                      // Only blanks and control characters are trimmed, not a no-break space.
                      PathCase{"/opt/t\u00a0", 0, "/opt/t\u00a0/tasm.exe"}));

TEST(AssemblerResponse, AlwaysTwoLines) {
    // The text is the switches line then the unit line, each ended by CR LF, even when the unit is
    // empty.
    EXPECT_EQ(AssemblerResponseText(Q("/t /m"), Q("/w/hello.asm")), Q("/t /m\r\n/w/hello.asm\r\n"));
    EXPECT_EQ(AssemblerResponseText(Q("/t /m"), QString()), Q("/t /m\r\n\r\n"));
}

TEST(AssemblerResponse, CommandNamesTheResponseFileByTheShortDirectory) {
    TempDir dir;
    PosixSystem system(dir.MakeDir(Q("ide/")));
    O o;
    o.SetChoice(O::AO_WhatCompiler, 2);
    // The command is the assembler under the tools directory plus one argument: "@" and the
    // response file under the short executable directory, which for an existing directory is its
    // own path.
    const BuildStep step =
        AssembleStep(system, o, dir.File(Q("tasm/bin")), dir.File(Q("hello.asm")), Q("Assembling"));
    EXPECT_EQ(CommandText(step.toolPath, step.arguments),
              dir.File(Q("tasm/bin/tasm32.exe @")) + dir.File(Q("ide/Tasm.rsp")));
}

TEST(AssemblerResponse, WrittenBesideTheExecutableAndReplaced) {
    TempDir dir;
    const QString exeDir = dir.MakeDir(Q("ide/"));
    const QString unit = dir.Write(Q("work/hello.asm"), "nop\r\n");
    PosixSystem system(exeDir);
    O o;
    // An older, longer file is put in place first, so the check shows the new text replaces it
    // whole instead of overwriting its start.
    dir.Write(Q("ide/Tasm.rsp"), "an older and much longer response file\r\nline\r\nline\r\n");

    ASSERT_TRUE(WriteAssemblyResponse(system, o, unit));
    EXPECT_EQ(TempDir::Read(exeDir + Q("Tasm.rsp")),
              "/r /s /w1 /mu /zi /os /t /m\r\n" + unit.toUtf8() + "\r\n");

    // A unit file removed behind Velmora's back has no short form.
    ASSERT_TRUE(WriteAssemblyResponse(system, o, dir.File(Q("work/gone.asm"))));
    // The unit line is now empty, not the missing file's path.
    EXPECT_EQ(TempDir::Read(exeDir + Q("Tasm.rsp")), "/r /s /w1 /mu /zi /os /t /m\r\n\r\n");
}

TEST(AssemblerResponse, UnwritableDirectoryFailsAndSaysWhy) {
    TempDir dir;
    PosixSystem system(dir.File(Q("missing/")));
    O o;
    FileWriteError error;
    // The executable directory does not exist, so writing fails; the error names the response
    // file's full path and carries a nonempty reason.
    EXPECT_FALSE(WriteAssemblyResponse(system, o, QString(), &error));
    EXPECT_EQ(error.path, dir.File(Q("missing/Tasm.rsp")));
    EXPECT_FALSE(error.reason.isEmpty());
}

TEST(ShortForms, ExecutableDirectory) {
    TempDir dir;
    // An existing directory is its own short form; a missing one gives an empty string.
    EXPECT_EQ(ShortExecutableDirectory(PosixSystem(dir.path())), dir.path());
    EXPECT_EQ(ShortExecutableDirectory(PosixSystem(dir.File(Q("missing/")))), QString());
}

TEST(ShortForms, RelativeNamesAreLookedUpInTheCurrentDirectoryAndStayRelative) {
    TempDir dir;
    dir.Write(Q("p/hello.asm"), "");
    PosixSystem system(dir.path());
    const QString current = dir.File(Q("p"));
    // A relative name stays relative when the file exists under the current directory, and an
    // absolute name of an existing file comes back unchanged. A missing file or an empty name
    // gives an empty string.
    EXPECT_EQ(ShortFormIn(system, current, Q("hello.asm")), Q("hello.asm"));
    EXPECT_EQ(ShortFormIn(system, current, Q("gone.asm")), QString());
    EXPECT_EQ(ShortFormIn(system, current, dir.File(Q("p/hello.asm"))), dir.File(Q("p/hello.asm")));
    EXPECT_EQ(ShortFormIn(system, current, QString()), QString());
}

// --- Linker switches ------------------------------------------------------------

class LinkerSwitchesTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(LinkerSwitchesTest, Text) {
    O o;
    GetParam().setup(o);
    EXPECT_EQ(LinkerSwitches(o), Q(GetParam().expected));
}

// Runs a further setup after clearing the 16-bit groups, so the row shows that setup alone.
const auto With16 = [](Setup more) {
    return [=](O& o) {
        Bare16(o);
        more(o);
    };
};
const auto With32 = [](Setup more) {
    return [=](O& o) {
        Bare32(o);
        more(o);
    };
};
// One-step setups that check a box, pick an item or type a text and touch nothing else; they are
// combined with With16 or With32.
const auto Set = [](O::Option option) { return [=](O& o) { o.SetFlag(option, true); }; };
const auto Pick = [](O::Option option, int index) {
    return [=](O& o) { o.SetChoice(option, index); };
};
const auto Type = [](O::Option option, const char* text) {
    return [=](O& o) { o.SetText(option, Q(text)); };
};

// Each 16-bit flag gives a slash switch followed by a blank. The target type gives "-T" plus a
// letter with no blank, and the image letter follows it with its own blank, so the default Dos
// target and Exe image read "-Tde ". "None" optimization adds nothing.
INSTANTIATE_TEST_SUITE_P(
    SixteenBit, LinkerSwitchesTest,
    ::testing::Values(
        SwitchCase{"Nothing", With16([](O&) {}), ""},
        SwitchCase{"MapPublics", With16(Set(O::LO16_MapPublics)), "/m "},
        SwitchCase{"MapMangled", With16(Set(O::LO16_MapMangledPub)), "/M "},
        SwitchCase{"MapDetail", With16(Set(O::LO16_MapDetailSeg)), "/s "},
        SwitchCase{"MapLines", With16(Set(O::LO16_MapSourceLines)), "/l "},
        SwitchCase{"InitSegments", With16(Set(O::LO16_InitAllSegments)), "/i "},
        SwitchCase{"InhibitFarToNear", With16(Set(O::LO16_InhibitFarToNear)), "/f "},
        SwitchCase{"FullDebug", With16(Set(O::LO16_FullDebugInfo)), "/v "},
        SwitchCase{"Enable32", With16(Set(O::LO16_Enable32Bit)), "/3 "},
        SwitchCase{"Dos", With16(Pick(O::LO16_TargetType, 0)), "-Td"},
        SwitchCase{"Windows", With16(Pick(O::LO16_TargetType, 1)), "-Tw"},
        SwitchCase{"Dpmi", With16(Pick(O::LO16_TargetType, 2)), "-Tx"},
        SwitchCase{"ExeAlone", With16(Pick(O::LO16_ImageType, 0)), "e "},
        SwitchCase{"DllAlone", With16(Pick(O::LO16_ImageType, 1)), "d "},
        SwitchCase{"ComAlone", With16(Pick(O::LO16_ImageType, 2)), "c "},
        SwitchCase{"OptNone", With16(Pick(O::LO16_Optimizations, 0)), ""},
        SwitchCase{"Chained", With16(Pick(O::LO16_Optimizations, 1)), "-Oc "},
        SwitchCase{"Iterated", With16(Pick(O::LO16_Optimizations, 2)), "-Oi "},
        SwitchCase{"SegAlign", With16(Pick(O::LO16_Optimizations, 3)), "-Oa "},
        SwitchCase{"ResAlign", With16(Pick(O::LO16_Optimizations, 4)), "-Or "},
        SwitchCase{"DefaultsDosExe", [](O&) {}, "-Tde "},
        SwitchCase{"WindowsDll",
                   [](O& o) {
                       // Target 1 and image 1 join as "-Twd ".
                       o.SetChoice(O::LO16_TargetType, 1);
                       o.SetChoice(O::LO16_ImageType, 1);
                   },
                   "-Twd "},
        SwitchCase{"DosComIterated",
                   [](O& o) {
                       o.SetChoice(O::LO16_ImageType, 2);
                       // The optimization switch comes after the joined target and image, with its
                       // own trailing blank.
                       o.SetChoice(O::LO16_Optimizations, 2);
                   },
                   "-Tdc -Oi "},
        SwitchCase{"Everything",
                   [](O& o) {
                       // With every box checked, the flag switches come first, in this order,
                       // before the target and optimization pieces.
                       for (O::Option f :
                            {O::LO16_MapPublics, O::LO16_MapMangledPub, O::LO16_MapDetailSeg,
                             O::LO16_MapSourceLines, O::LO16_InitAllSegments,
                             O::LO16_InhibitFarToNear, O::LO16_FullDebugInfo,
                             O::LO16_Enable32Bit}) {
                           o.SetFlag(f, true);
                       }
                       // The image type keeps its default, so target 2 and the Exe image join as
                       // "-Txe".
                       o.SetChoice(O::LO16_TargetType, 2);
                       o.SetChoice(O::LO16_Optimizations, 4);
                   },
                   "/m /M /s /l /i /f /v /3 -Txe -Or "},
        // The 32-bit options do not reach the 16-bit set.
        SwitchCase{"Ignores32BitOptions",
                   [](O& o) {
                       // Neither setting reaches the text, which stays equal to the 16-bit
                       // defaults.
                       o.SetFlag(O::LO32_MapPublics, true);
                       o.SetText(O::LO32_BaseImgAdd, Q("400000"));
                   },
                   "-Tde "}),
    [](const auto& info) { return std::string(info.param.name); });

// Each 32-bit piece starts with "-" and ends with a blank. App type 0 and the default texts add
// nothing. Each typed text follows its prefix and colon as typed, so " " gives "-H:" then two
// blanks.
INSTANTIATE_TEST_SUITE_P(
    ThirtyTwoBit, LinkerSwitchesTest,
    ::testing::Values(
        SwitchCase{"Nothing", With32([](O&) {}), ""},
        SwitchCase{"MapPublics", With32(Set(O::LO32_MapPublics)), "-m "},
        SwitchCase{"MapDetail", With32(Set(O::LO32_MapDetailSeg)), "-s "},
        SwitchCase{"MapMangled", With32(Set(O::LO32_MapMangledNames)), "-M "},
        SwitchCase{"FullDebug", With32(Set(O::LO32_FullDebugInfo)), "-v "},
        SwitchCase{"CaseSensitive", With32(Set(O::LO32_CaseSensitive)), "-c "},
        SwitchCase{"NoCodePacking", With32(Set(O::LO32_DisableCodePacking)), "-P- "},
        SwitchCase{"Exe", With32(Pick(O::LO32_OutputType, 0)), "-Tpe "},
        SwitchCase{"Dll", With32(Pick(O::LO32_OutputType, 1)), "-Tpd "},
        SwitchCase{"AppIgnore", With32(Pick(O::LO32_AppType, 0)), ""},
        SwitchCase{"AppWindowing", With32(Pick(O::LO32_AppType, 1)), "-ap "},
        SwitchCase{"AppApi", With32(Pick(O::LO32_AppType, 2)), "-aa "},
        SwitchCase{"Base", With32(Type(O::LO32_BaseImgAdd, "400000")), "-B:400000 "},
        SwitchCase{"HeapReserve", With32(Type(O::LO32_HeapRes, "1000")), "-H:1000 "},
        SwitchCase{"HeapCommit", With32(Type(O::LO32_HeapCom, "2000")), "-Hc:2000 "},
        SwitchCase{"StackReserve", With32(Type(O::LO32_StackRes, "3000")), "-S:3000 "},
        SwitchCase{"StackCommit", With32(Type(O::LO32_StackCom, "4000")), "-Sc:4000 "},
        // A text is used as typed: a lone blank counts, and nothing checks for a number.
        SwitchCase{"BlankText", With32(Type(O::LO32_HeapRes, " ")), "-H:  "},
        SwitchCase{"Letters", With32(Type(O::LO32_StackCom, "lots")), "-Sc:lots "},
        SwitchCase{"DefaultsExe", [](O& o) { o.SetFlag(O::LO32_UseThisLinker, true); }, "-Tpe "},
        SwitchCase{"DllApiBaseStack",
                   [](O& o) {
                       // Only the groups set here move away from the defaults, and the pieces come
                       // as output type, app type, base, stack reserve.
                       o.SetFlag(O::LO32_UseThisLinker, true);
                       o.SetChoice(O::LO32_OutputType, 1);
                       o.SetChoice(O::LO32_AppType, 2);
                       o.SetText(O::LO32_BaseImgAdd, Q("400000"));
                       o.SetText(O::LO32_StackRes, Q("100000"));
                   },
                   "-Tpd -aa -B:400000 -S:100000 "},
        SwitchCase{"Everything",
                   [](O& o) {
                       // The full order: flag switches, output type, app type, then base, heap
                       // reserve, heap commit, stack reserve, stack commit.
                       o.SetFlag(O::LO32_UseThisLinker, true);
                       for (O::Option f : {O::LO32_MapPublics, O::LO32_MapDetailSeg,
                                           O::LO32_MapMangledNames, O::LO32_FullDebugInfo,
                                           O::LO32_CaseSensitive, O::LO32_DisableCodePacking}) {
                           o.SetFlag(f, true);
                       }
                       o.SetChoice(O::LO32_AppType, 1);
                       o.SetText(O::LO32_BaseImgAdd, Q("1"));
                       o.SetText(O::LO32_HeapRes, Q("2"));
                       o.SetText(O::LO32_HeapCom, Q("3"));
                       o.SetText(O::LO32_StackRes, Q("4"));
                       o.SetText(O::LO32_StackCom, Q("5"));
                   },
                   "-m -s -M -v -c -P- -Tpe -ap -B:1 -H:2 -Hc:3 -S:4 -Sc:5 "},
        SwitchCase{"Ignores16BitOptions",
                   [](O& o) {
                       // The 16-bit settings leave the text at the 32-bit defaults.
                       o.SetFlag(O::LO32_UseThisLinker, true);
                       o.SetFlag(O::LO16_MapPublics, true);
                       o.SetChoice(O::LO16_Optimizations, 2);
                   },
                   "-Tpe "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkerPath, ByTheChosenLinker) {
    O o;
    // Default options name the 16-bit linker. With the 32-bit linker in use, the blanks around the
    // directory are trimmed and its trailing separator is not doubled.
    EXPECT_EQ(LinkerPath(Q("/opt/tasm/bin"), o), Q("/opt/tasm/bin/tlink.exe"));
    o.SetFlag(O::LO32_UseThisLinker, true);
    EXPECT_EQ(LinkerPath(Q(" /opt/tasm/bin/\t"), o), Q("/opt/tasm/bin/tlink32.exe"));
}

// --- Linker command -------------------------------------------------------------

struct CommandCase {
    // Which optional response files were written; each one fills its own comma-separated field
    // after the main one.
    LinkerResponseFlags flags;
    const char* expected;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << (c.flags.MapResponseWritten ? "map " : "") << (c.flags.LibResponseWritten ? "lib " : "")
        << (c.flags.DefResponseWritten ? "def " : "") << (c.flags.ResResponseWritten ? "res" : "");
}

class LinkerCommandTest : public ::testing::TestWithParam<CommandCase> {};

// The main response file always fills the first field. An unwritten file leaves its field empty,
// and fields stop at the last written one, so map and resources alone give
// "Tlink.rsp,@...Tmap.rsp,,,@...Tres.rsp" and nothing written gives no comma.
TEST_P(LinkerCommandTest, FieldsKeepTheirPositions) {
    EXPECT_EQ(CommandText(Q("/opt/tasm/bin/tlink.exe"),
                          LinkerArguments(Q("/opt/ide/"), GetParam().flags)),
              Q(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkerCommandTest,
    ::testing::Values(
        CommandCase{{false, false, false, false}, "/opt/tasm/bin/tlink.exe @/opt/ide/Tlink.rsp"},
        CommandCase{{true, false, false, false},
                    "/opt/tasm/bin/tlink.exe @/opt/ide/Tlink.rsp,@/opt/ide/Tmap.rsp"},
        CommandCase{{false, true, false, false},
                    "/opt/tasm/bin/tlink.exe @/opt/ide/Tlink.rsp,,@/opt/ide/Tlib.rsp"},
        CommandCase{{false, false, true, false},
                    "/opt/tasm/bin/tlink.exe @/opt/ide/Tlink.rsp,,,@/opt/ide/Tdef.rsp"},
        CommandCase{{false, false, false, true},
                    "/opt/tasm/bin/tlink.exe @/opt/ide/Tlink.rsp,,,,@/opt/ide/Tres.rsp"},
        CommandCase{{true, false, false, true},
                    "/opt/tasm/bin/tlink.exe @/opt/ide/Tlink.rsp,@/opt/ide/Tmap.rsp,,,"
                    "@/opt/ide/Tres.rsp"},
        CommandCase{{true, true, true, true},
                    "/opt/tasm/bin/tlink.exe @/opt/ide/Tlink.rsp,@/opt/ide/Tmap.rsp,"
                    "@/opt/ide/Tlib.rsp,@/opt/ide/Tdef.rsp,@/opt/ide/Tres.rsp"}));

// --- Linker response files ------------------------------------------------------

// A project directory with real files, the executable's directory beside it,
// and the inputs of a link with nothing checked.
class LinkerResponsesTest : public ::testing::Test {
protected:
    // The system is built from the ide directory, which needs the temporary directory; that works
    // because dir is declared before system and so is constructed first.
    LinkerResponsesTest() : system(dir.MakeDir(Q("ide/"))) {
        projectDir = dir.MakeDir(Q("work/"));
        dir.Write(Q("work/hello.asm"), "");
        dir.Write(Q("work/util.asm"), "");
        // The inputs hold a pointer to the fixture's options, so SetText calls made later in a
        // test reach the next Build.
        in.options = &options;
        in.projectFileName = projectDir + Q("hello.vpj");
        in.exeDir = system.ExecutableDirectory();
        in.shortExeDir = ShortExecutableDirectory(system);
        // The current directory is the project's, and it decides the short forms of unit and
        // object names.
        in.currentDirectory = projectDir;
    }

    // Builds the files in memory only; nothing is written to disk.
    LinkerResponses Build() const { return BuildLinkerResponses(in, system); }

    // The text of the named file of `r`, or "<none>" when it is not written.
    static QString TextOf(const LinkerResponses& r, const char* name) {
        for (const ResponseFile& f : r.files) {
            if (f.name == Q(name)) return f.text;
        }
        // A marker no real text equals, so an unwritten file can be told apart from an empty one.
        return Q("<none>");
    }

    TempDir dir;
    PosixSystem system;
    QString projectDir;
    O options;
    LinkerInputs in;
};

TEST_F(LinkerResponsesTest, TwoUnitsDefaults) {
    // Each unit becomes its object name, the lines joined by " +". A final line holds the project
    // name and the 16-bit switches. No optional file is written, so every flag stays false.
    in.unitFileNames = {projectDir + Q("hello.asm"), projectDir + Q("util.asm")};
    const LinkerResponses r = Build();
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0].name, Q("Tlink.rsp"));
    EXPECT_EQ(r.files[0].path, in.exeDir + Q("Tlink.rsp"));
    EXPECT_EQ(r.files[0].text, Q("-Tde hello.obj +\r\nutil.obj\r\nhello -Tde \r\n"));
    EXPECT_EQ(r.flags, LinkerResponseFlags{});
}

TEST_F(LinkerResponsesTest, ExecutableNameReplacesTheProjectNameAndItsSwitches) {
    in.unitFileNames = {projectDir + Q("hello.asm")};
    // Forward-slash and backslash directories are both dropped, and a name without an extension
    // gives the same line; the last line then carries no switches.
    for (const char* executable : {"hello.exe", "/out/hello.exe", "C:\\OUT\\hello.exe", "hello"}) {
        options.SetText(O::Project_Executable, Q(executable));
        EXPECT_EQ(TextOf(Build(), "Tlink.rsp"), Q("-Tde hello.obj\r\nhello\r\n")) << executable;
    }
}

TEST_F(LinkerResponsesTest, NoObjectsLeavesOnlyTheExecutableLine) {
    // With no units the file holds only its last line, with or without switches depending on
    // whether an executable name is set.
    EXPECT_EQ(TextOf(Build(), "Tlink.rsp"), Q("hello -Tde \r\n"));
    options.SetText(O::Project_Executable, Q("prog.exe"));
    EXPECT_EQ(TextOf(Build(), "Tlink.rsp"), Q("prog\r\n"));
}

TEST_F(LinkerResponsesTest, ObjectNamesComeFromTheCurrentDirectory) {
    dir.Write(Q("work/my.unit.asm"), "");
    dir.Write(Q("elsewhere/other.asm"), "");
    in.unitFileNames = {projectDir + Q("my.unit.asm"), dir.File(Q("elsewhere/other.asm"))};
    // The name is cut at its first "."; a unit that is not in the current
    // directory has no short form there and leaves ".obj" alone.
    EXPECT_EQ(TextOf(Build(), "Tlink.rsp"), Q("-Tde my.obj +\r\n.obj\r\nhello -Tde \r\n"));
}

// Checked items are sorted by extension: ".obj" items join the object list, ".lib" items go to the
// library file, and other items appear in neither. Library-directory items are prefixed with the
// short executable directory plus "Lib/".
TEST_F(LinkerResponsesTest, CheckedObjectsJoinTheObjectListAndLibrariesGoToTlib) {
    dir.Write(Q("work/extra.obj"), "");
    in.unitFileNames = {projectDir + Q("hello.asm")};
    in.libDirChecked = {Q("c0.obj"), Q("MATH.LIB"), Q("readme.txt"), Q("STARTUP.OBJ")};
    in.curProjectChecked = {Q("extra.obj"), Q("mine.lib"), Q("gone.obj")};
    const QString lib = in.shortExeDir + Q("Lib/");
    const LinkerResponses r = Build();
    // gone.obj has no file, so its short form is empty and it leaves an empty line, while mine.lib
    // is listed as typed though no such file exists.
    EXPECT_EQ(TextOf(r, "Tlink.rsp"), Q("-Tde hello.obj +\r\n") + lib + Q("c0.obj +\r\n") + lib +
                                          Q("STARTUP.OBJ +\r\nextra.obj +\r\n\r\nhello -Tde \r\n"));
    EXPECT_EQ(TextOf(r, "Tlib.rsp"), lib + Q("MATH.LIB +\r\nmine.lib\r\n"));
    EXPECT_TRUE(r.flags.LibResponseWritten);
}

TEST_F(LinkerResponsesTest, OnlyAnObjectCheckedWritesNoLibraryFile) {
    in.libDirChecked = {Q("c0.obj")};
    // A checked object alone still joins the object list, and the library file is neither built
    // nor flagged.
    const LinkerResponses r = Build();
    EXPECT_EQ(TextOf(r, "Tlink.rsp"),
              Q("-Tde ") + in.shortExeDir + Q("Lib/c0.obj\r\nhello -Tde \r\n"));
    EXPECT_EQ(TextOf(r, "Tlib.rsp"), Q("<none>"));
    EXPECT_FALSE(r.flags.LibResponseWritten);
}

TEST_F(LinkerResponsesTest, MapAndDefinitionNamesLoseDirectoryAndExtension) {
    options.SetText(O::Project_Map, Q("C:\\MAPS\\hello.map"));
    options.SetText(O::Project_Definition, Q("/defs/hello.v2.def"));
    // Both names keep only their base name up to the first dot, and both files are built and
    // flagged, while library and resource flags stay off.
    const LinkerResponses r = Build();
    EXPECT_EQ(TextOf(r, "Tmap.rsp"), Q("hello\r\n"));
    EXPECT_EQ(TextOf(r, "Tdef.rsp"), Q("hello\r\n"));
    EXPECT_EQ(r.flags, (LinkerResponseFlags{true, false, true, false}));
}

TEST_F(LinkerResponsesTest, ResourcesAreNamedInTheProjectDirectory) {
    in.resourceChecked = {Q("a.res"), Q("b.res"), Q("notes.txt")};
    // Resources get the project directory in front and are kept whatever their extension, unlike
    // checked library items.
    const LinkerResponses r = Build();
    EXPECT_EQ(TextOf(r, "Tres.rsp"), projectDir + Q("a.res +\r\n") + projectDir + Q("b.res +\r\n") +
                                         projectDir + Q("notes.txt\r\n"));
    EXPECT_TRUE(r.flags.ResResponseWritten);
}

// Names are compared as bytes on disk: expected values come from QFile::encodeName or literal
// bytes, not from QString text.
TEST(LinkerResponseFiles, PathsAreWrittenAsTheBytesOfTheirLocalNames) {
    TempDir dir;
    const auto U = [](const char* utf8) { return QString::fromUtf8(utf8); };
    // idé/ beside projé/, a unit łódź.asm, libraries ła.lib and кн.obj, a resource r.res.
    PosixSystem system(dir.MakeDir(U("id\xC3\xA9/")));
    const QString projectDir = dir.MakeDir(U("proj\xC3\xA9/"));
    dir.Write(U("proj\xC3\xA9/\xC5\x82\xC3\xB3"
                "d\xC5\xBA.asm"),
              "");
    dir.Write(U("proj\xC3\xA9/\xD0\xBA\xD0\xBD.obj"), "");
    O options;
    options.SetText(O::Project_Map, U("m\xC3\xA9.map"));  // an option text stays windows-1252
    LinkerInputs in;
    in.options = &options;
    in.projectFileName = projectDir + U("p.vpj");
    in.unitFileNames = {projectDir + U("\xC5\x82\xC3\xB3"
                                       "d\xC5\xBA.asm")};
    in.libDirChecked = {
        U("\xC5\x82"
          "a.lib")};
    in.curProjectChecked = {U("\xD0\xBA\xD0\xBD.obj")};
    in.resourceChecked = {Q("r.res")};
    in.exeDir = system.ExecutableDirectory();
    in.shortExeDir = ShortExecutableDirectory(system);
    in.currentDirectory = projectDir;
    // Writing must succeed for every built file before any bytes are compared.
    ASSERT_TRUE(WriteResponseFiles(BuildLinkerResponses(in, system).files));

    const QByteArray exeDir = QFile::encodeName(in.exeDir);
    const QByteArray project = QFile::encodeName(projectDir);
    EXPECT_EQ(TempDir::Read(in.exeDir + Q("Tlink.rsp")),
              "-Tde \xC5\x82\xC3\xB3"
              "d\xC5\xBA.obj +\r\n\xD0\xBA\xD0\xBD.obj\r\np -Tde \r\n");
    EXPECT_EQ(TempDir::Read(in.exeDir + Q("Tlib.rsp")), exeDir +
                                                            "Lib/\xC5\x82"
                                                            "a.lib\r\n");
    EXPECT_EQ(TempDir::Read(in.exeDir + Q("Tres.rsp")), project + "r.res\r\n");
    EXPECT_EQ(TempDir::Read(in.exeDir + Q("Tmap.rsp")), QByteArray("m\xE9\r\n"));
}

// The files come in the same order as the command's fields, and the failure test below shows the
// order in which they are written.
TEST_F(LinkerResponsesTest, FilesInWritingOrder) {
    options.SetText(O::Project_Map, Q("m"));
    options.SetText(O::Project_Definition, Q("d"));
    in.curProjectChecked = {Q("x.lib")};
    in.resourceChecked = {Q("r.res")};
    QStringList names;
    for (const ResponseFile& f : Build().files) names << f.name;
    EXPECT_EQ(names, (QStringList{Q("Tlink.rsp"), Q("Tmap.rsp"), Q("Tlib.rsp"), Q("Tdef.rsp"),
                                  Q("Tres.rsp")}));
}

TEST_F(LinkerResponsesTest, WrittenFilesAndTheCommandFollowTheLatestLink) {
    options.SetText(O::Project_Map, Q("hello.map"));
    // The tools directory "/t" has no trailing separator, and the linker path still gets exactly
    // one.
    BuildStep step = LinkStep(system, in, Q("/t"), Q("Linking"));
    ASSERT_TRUE(WriteResponseFiles(step.responses));
    EXPECT_EQ(TempDir::Read(in.exeDir + Q("Tmap.rsp")), "hello\r\n");
    EXPECT_EQ(
        CommandText(step.toolPath, step.arguments),
        Q("/t/tlink.exe @") + in.shortExeDir + Q("Tlink.rsp,@") + in.shortExeDir + Q("Tmap.rsp"));

    // Emptying the map name keeps the old file on disk but drops it from the command.
    options.SetText(O::Project_Map, QString());
    // The step is built again after the change because its files and arguments come from the
    // options at build time.
    step = LinkStep(system, in, Q("/t"), Q("Linking"));
    ASSERT_TRUE(WriteResponseFiles(step.responses));
    EXPECT_EQ(TempDir::Read(in.exeDir + Q("Tmap.rsp")), "hello\r\n");
    EXPECT_EQ(CommandText(step.toolPath, step.arguments),
              Q("/t/tlink.exe @") + in.shortExeDir + Q("Tlink.rsp"));
}

TEST_F(LinkerResponsesTest, UnwritableDirectoryFails) {
    in.exeDir = dir.File(Q("missing/"));
    EXPECT_FALSE(WriteResponseFiles(Build().files));
}

// The later definition file must not appear once the map file fails.
TEST_F(LinkerResponsesTest, WritingStopsAtTheFirstFileThatCannotBeWritten) {
    options.SetText(O::Project_Map, Q("m"));
    options.SetText(O::Project_Definition, Q("d"));
    // A directory where Tmap.rsp belongs cannot be replaced by a file.
    dir.MakeDir(Q("ide/Tmap.rsp"));
    FileWriteError error;
    EXPECT_FALSE(WriteResponseFiles(Build().files, &error));
    EXPECT_EQ(error.path, in.exeDir + Q("Tmap.rsp"));
    EXPECT_FALSE(error.reason.isEmpty());
    // Tlink.rsp comes before Tmap.rsp and was written; Tdef.rsp comes after it and was not.
    EXPECT_TRUE(QFile::exists(in.exeDir + Q("Tlink.rsp")));
    EXPECT_FALSE(QFile::exists(in.exeDir + Q("Tdef.rsp")));
}

// --- Names with blanks ------------------------------------------------------------

TEST(ResponseNames, QuotedOnlyWhenTheyHoldABlankOrATab) {
    // Only blanks and tabs bring quotes; an empty name and a bare extension stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"/w/hello.asm", "/w/hello.asm"},
        {"/my work/hello.asm", "\"/my work/hello.asm\""},
        {"my prog.obj", "\"my prog.obj\""},
        {"tab\there.lib", "\"tab\there.lib\""},
        {"", ""},
        {".obj", ".obj"},
        {"a\u00a0b.obj", "a\u00a0b.obj"},  // a no-break space is no separator
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ResponseName(Q(name)), Q(expected)) << name;
}

TEST(ResponseNames, ArgumentsAreNeverSplitAtBlanks) {
    // Each argument goes to the program whole, so paths with blanks need no quotes here.
    EXPECT_EQ(AssemblerArguments(Q("/opt/my ide/")), QStringList{Q("@/opt/my ide/Tasm.rsp")});
    EXPECT_EQ(
        LinkerArguments(Q("/opt/my ide/"), {true, false, false, true}),
        QStringList{Q("@/opt/my ide/Tlink.rsp,@/opt/my ide/Tmap.rsp,,,@/opt/my ide/Tres.rsp")});
    // The command texts are the same run written out, unchanged for paths without blanks.
    EXPECT_EQ(CommandText(Q("/t/tlink.exe"), LinkerArguments(Q("/ide/"), {})),
              Q("/t/tlink.exe @/ide/Tlink.rsp"));
}

TEST(ResponseNames, AUnitPathWithABlankIsQuotedInTasmRsp) {
    TempDir dir;
    const QString exeDir = dir.MakeDir(Q("my ide/"));
    const QString unit = dir.Write(Q("my work/hello.asm"), "nop\r\n");
    PosixSystem system(exeDir);
    O o;
    // Inside the response file, though, the unit path with a blank is wrapped in double quotes.
    ASSERT_TRUE(WriteAssemblyResponse(system, o, unit));
    EXPECT_EQ(TempDir::Read(exeDir + Q("Tasm.rsp")),
              "/r /s /w1 /mu /zi /os /t /m\r\n\"" + unit.toUtf8() + "\"\r\n");
}

TEST(ResponseNames, EveryNameWithABlankIsQuotedInTheLinkerFiles) {
    TempDir dir;
    PosixSystem system(dir.MakeDir(Q("my ide/")));
    const QString projectDir = dir.MakeDir(Q("my work/"));
    dir.Write(Q("my work/my prog.asm"), "");
    dir.Write(Q("my work/util.asm"), "");
    dir.Write(Q("my work/extra one.obj"), "");
    O options;
    options.SetText(O::Project_Map, Q("my map.map"));
    options.SetText(O::Project_Definition, Q("my def.def"));
    LinkerInputs in;
    in.options = &options;
    in.projectFileName = projectDir + Q("my project.vpj");
    in.unitFileNames = {projectDir + Q("my prog.asm"), projectDir + Q("util.asm")};
    // Every kind of name with a blank gets quoted: objects, Lib/ paths, the project name, map and
    // definition base names, libraries and resource paths. util.obj, which has no blank, stays
    // bare.
    in.libDirChecked = {Q("c0.obj"), Q("math.lib")};
    in.curProjectChecked = {Q("extra one.obj"), Q("own lib.lib")};
    in.resourceChecked = {Q("a.res")};
    in.exeDir = system.ExecutableDirectory();
    in.shortExeDir = ShortExecutableDirectory(system);
    in.currentDirectory = projectDir;
    const QString lib = in.shortExeDir + Q("Lib/");
    const LinkerResponses r = BuildLinkerResponses(in, system);
    // All five files are built, in their fixed order, so each one is read by its index.
    ASSERT_EQ(r.files.size(), 5u);
    EXPECT_EQ(r.files[0].text,
              Q("-Tde \"my prog.obj\" +\r\nutil.obj +\r\n\"") + lib +
                  Q("c0.obj\" +\r\n\"extra one.obj\"\r\n\"my project\" -Tde \r\n"));
    EXPECT_EQ(r.files[1].text, Q("\"my map\"\r\n"));
    EXPECT_EQ(r.files[2].text, Q("\"") + lib + Q("math.lib\" +\r\n\"own lib.lib\"\r\n"));
    EXPECT_EQ(r.files[3].text, Q("\"my def\"\r\n"));
    EXPECT_EQ(r.files[4].text, Q("\"") + projectDir + Q("a.res\"\r\n"));
}

}  // namespace
