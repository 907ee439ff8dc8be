/*
 * Checks how the run and debug commands are built from project options and stored settings. The
 * built program's extension follows whichever linker group is in use. The run path is the project
 * path cut at its first dot plus that extension, or the executable name placed in the project
 * directory. The debug command joins a stored directory, a debugger picked by a stored index, and
 * that run path. PutSettings fills a TConfigDataList with the two entries the debug tests read,
 * and DebugText flattens the resulting ToolProcess into one line so each case can be compared as
 * text.
 */
#include <memory>

#include <gtest/gtest.h>

#include "project/ProjectOptions.h"
#include "store/ConfigData.h"
#include "toolchain/RunCommands.h"

namespace {

using O = TProjectOptions;

// Latin-1 is enough here because every literal in these cases is plain ASCII.
QString Q(const char* text) { return QString::fromLatin1(text); }

// One row: which linker is in use, the item picked in that linker's image group, and the extension
// expected; -1 picks no item.
struct ExtensionCase {
    bool sixteenBit;
    int image;
    const char* expected;
};

void PrintTo(const ExtensionCase& c, std::ostream* os) {
    *os << (c.sixteenBit ? "16-bit " : "32-bit ") << c.image;
}

class BuiltProgramExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(BuiltProgramExtensionTest, ByTheLinkerInUse) {
    O o;
    o.SetFlag(O::LO16_UseThisLinker, GetParam().sixteenBit);
    // Give the other linker's group a different value, so a mix-up shows.
    o.SetChoice(O::LO16_ImageType, GetParam().sixteenBit ? GetParam().image : 2);
    // In the 16-bit rows the 32-bit group holds 1, which gives ".dll" when read, so reading the
    // wrong group shows in most rows.
    o.SetChoice(O::LO32_OutputType, GetParam().sixteenBit ? 1 : GetParam().image);
    EXPECT_EQ(BuiltProgramExtension(o), Q(GetParam().expected));
}

// The -1 rows show that an unselected image type yields an empty extension, not a default one;
// only the 16-bit set has a ".com" row.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltProgramExtensionTest,
    ::testing::Values(ExtensionCase{true, 0, ".exe"}, ExtensionCase{true, 1, ".dll"},
                      ExtensionCase{true, 2, ".com"}, ExtensionCase{true, -1, ""},
                      ExtensionCase{false, 0, ".exe"}, ExtensionCase{false, 1, ".dll"},
                      ExtensionCase{false, -1, ""}));

// With default options the 16-bit image type alone decides the extension, so setting it switches
// the result between ".com", ".dll" and ".exe".
TEST(RunCommandLine, ProjectPathUpToItsFirstDotWithTheExtension) {
    O o;
    o.SetChoice(O::LO16_ImageType, 2);
    EXPECT_EQ(RunCommandLine(Q("/tmp/work/hello.vpj"), o), Q("/tmp/work/hello.com"));
    o.SetChoice(O::LO16_ImageType, 1);
    EXPECT_EQ(RunCommandLine(Q("/tmp/work/hello.vpj"), o), Q("/tmp/work/hello.dll"));
    o.SetChoice(O::LO16_ImageType, 0);
    // A "." in a directory name cuts the path there.
    EXPECT_EQ(RunCommandLine(Q("/tmp/x/my.dir/hello.vpj"), o), Q("/tmp/x/my.exe"));
    // Blanks are not quoted.
    EXPECT_EQ(RunCommandLine(Q("/tmp/my work/hello.vpj"), o), Q("/tmp/my work/hello.exe"));
}

TEST(RunCommandLine, FollowsTheExecutableNameInTheProjectDirectory) {
    struct Case {
        const char* executable;
        const char* expected;
    };
    // When an executable name is set, its base name up to its first dot replaces the project name.
    // The image type still supplies the extension, and the directory stays the project's even
    // though it holds a dot.
    const Case cases[] = {
        {"prog.exe", "/tmp/my.dir/prog.com"},
        // A directory typed with the name is dropped, as the linker drops it.
        {"/out/prog.exe", "/tmp/my.dir/prog.com"},
        {"C:\\OUT\\prog.exe", "/tmp/my.dir/prog.com"},
        {"prog", "/tmp/my.dir/prog.com"},
        {"prog.v2.exe", "/tmp/my.dir/prog.com"},
    };
    // Each case starts from fresh options, so no executable name carries over from the row before.
    for (const Case& c : cases) {
        O o;
        o.SetChoice(O::LO16_ImageType, 2);
        o.SetText(O::Project_Executable, Q(c.executable));
        EXPECT_EQ(RunCommandLine(Q("/tmp/my.dir/hello.vpj"), o), Q(c.expected)) << c.executable;
    }
}

// A store holding what the Settings dialog's OK writes.
void PutSettings(TConfigDataList& store, const QByteArray* directory, const int* debugger) {
    if (directory) {
        // The constructor is given the byte count of the directory, which includes any zero bytes
        // the case put in it.
        auto entry = std::make_unique<TConfigData>(static_cast<qint32>(directory->size()));
        entry->Name = kTasmExecDirectoryKey;
        entry->Data = *directory;
        store.Put(std::move(entry));
    }
    if (debugger) {
        auto entry = std::make_unique<TConfigData>(4);
        entry->Name = kSelectedDebuggerKey;
        // The index is stored as four bytes, lowest first, so 258 is written as 2, 1, 0, 0; the
        // FirstByteOnly row relies on this.
        for (int i = 0; i < 4; ++i) entry->Data[i] = static_cast<char>(*debugger >> (8 * i));
        store.Put(std::move(entry));
    }
}

// Debug's program and its argument written out as one line, as the cases read.
std::optional<QString> DebugText(const TConfigDataList& store, const QString& project,
                                 const O& options) {
    // A missing process stays nullopt so rows can expect none. Otherwise program and arguments are
    // joined with single blanks, which hides where one argument ends.
    const std::optional<ToolProcess> debug = DebugProcess(store, project, options);
    if (!debug) return std::nullopt;
    return (QStringList{debug->program} + debug->arguments).join(QLatin1Char(' '));
}

struct DebugCase {
    const char* name;
    QByteArray directory;
    int debugger;
    const char* expected;
};

void PrintTo(const DebugCase& c, std::ostream* os) { *os << c.name; }

class DebugProcessTest : public ::testing::TestWithParam<DebugCase> {};

// The 32-bit linker is put in use, and every row expects hello.exe in the project directory as the
// run path.
TEST_P(DebugProcessTest, FromTheStoredSettings) {
    TConfigDataList store;
    PutSettings(store, &GetParam().directory, &GetParam().debugger);
    O o;
    o.SetFlag(O::LO32_UseThisLinker, true);
    EXPECT_EQ(DebugText(store, Q("/tmp/work/hello.vpj"), o), Q(GetParam().expected));
}

// Each directory carries the zero byte that ends it as stored. With an index that names no
// debugger, the directory runs straight into the run path with no separator or blank, as the
// OutOfRange and Negative rows show.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebugProcessTest,
    ::testing::Values(DebugCase{"Td", QByteArray("/opt/tasm/bin\0", 14), 0,
                                "/opt/tasm/bin/td.exe /tmp/work/hello.exe"},
                      DebugCase{"Tdw", QByteArray("/opt/tasm/bin\0", 14), 1,
                                "/opt/tasm/bin/tdw.exe /tmp/work/hello.exe"},
                      DebugCase{"Td32", QByteArray("/opt/tasm/bin\0", 14), 2,
                                "/opt/tasm/bin/td32.exe /tmp/work/hello.exe"},
                      // An index beyond the three debuggers names none; the rest still follows.
                      DebugCase{"OutOfRange", QByteArray("/opt/tasm/bin\0", 14), 3,
                                "/opt/tasm/bin/tmp/work/hello.exe"},
                      DebugCase{"Negative", QByteArray("/opt/tasm/bin\0", 14), -1,
                                "/opt/tasm/bin/tmp/work/hello.exe"},
                      // Only the first byte is the index: 258 reads as 2.
                      DebugCase{"FirstByteOnly", QByteArray("/opt/tasm/bin\0", 14), 258,
                                "/opt/tasm/bin/td32.exe /tmp/work/hello.exe"},
                      // The directory ends at its first zero byte.
                      DebugCase{"TextAfterZero", QByteArray("/opt/t\0junk", 11), 0,
                                "/opt/t/td.exe /tmp/work/hello.exe"},
                      DebugCase{"NoZero", QByteArray("/opt/t"), 0,
                                "/opt/t/td.exe /tmp/work/hello.exe"}),
    [](const auto& info) { return std::string(info.param.name); });

// The default project path is cut at the dot in "my.dir", and image type 2 gives ".com".
TEST(DebugProcess, ShortProjectPathIsCutAtItsFirstDot) {
    TConfigDataList store;
    const QByteArray dir("/opt/tasm\0", 10);
    const int index = 0;
    PutSettings(store, &dir, &index);
    O o;
    o.SetChoice(O::LO16_ImageType, 2);
    EXPECT_EQ(DebugText(store, Q("/tmp/x/my.dir/hello.vpj"), o),
              Q("/opt/tasm/td.exe /tmp/x/my.com"));
}

TEST(DebugProcess, FollowsTheExecutableName) {
    TConfigDataList store;
    const QByteArray dir("/opt/tasm\0", 10);
    const int index = 2;
    PutSettings(store, &dir, &index);
    O o;
    o.SetFlag(O::LO32_UseThisLinker, true);
    o.SetText(O::Project_Executable, Q("/out/prog.exe"));
    EXPECT_EQ(DebugText(store, Q("/tmp/my.dir/hello.vpj"), o),
              Q("/opt/tasm/td32.exe /tmp/my.dir/prog.exe"));
}

// Both settings are needed: an empty store, a directory alone, or an index alone each give no
// process.
TEST(DebugProcess, NoneWhenASettingIsMissing) {
    O o;
    const QByteArray dir("/opt/tasm\0", 10);
    const int index = 2;
    TConfigDataList empty;
    EXPECT_EQ(DebugText(empty, Q("/w/hello.vpj"), o), std::nullopt);
    TConfigDataList onlyDirectory;
    PutSettings(onlyDirectory, &dir, nullptr);
    EXPECT_EQ(DebugText(onlyDirectory, Q("/w/hello.vpj"), o), std::nullopt);
    TConfigDataList onlyDebugger;
    PutSettings(onlyDebugger, nullptr, &index);
    EXPECT_EQ(DebugText(onlyDebugger, Q("/w/hello.vpj"), o), std::nullopt);
}

// The argument forms keep a path with blanks in one piece.
TEST(RunAndDebugProcesses, PathsWithBlanksStayWhole) {
    O o;
    // The run process is the built program itself with no arguments, so a blank in its path needs
    // no quoting.
    const ToolProcess run = RunProcess(Q("/home/u/my work/hello.vpj"), o);
    EXPECT_EQ(run.program, Q("/home/u/my work/hello.exe"));
    EXPECT_TRUE(run.arguments.isEmpty());

    TConfigDataList store;
    const QByteArray dir("/opt/my tasm\0", 13);
    for (const auto& [index, program] :
         {std::pair{0, "/opt/my tasm/td.exe"}, std::pair{1, "/opt/my tasm/tdw.exe"},
          std::pair{2, "/opt/my tasm/td32.exe"}}) {
        // The same store is reused, and the changing program shows that the entries put last are
        // the ones read.
        PutSettings(store, &dir, &index);
        const std::optional<ToolProcess> debug =
            DebugProcess(store, Q("/home/u/my work/hello.vpj"), o);
        ASSERT_TRUE(debug.has_value());
        EXPECT_EQ(debug->program, Q(program));
        EXPECT_EQ(debug->arguments, QStringList{Q("/home/u/my work/hello.exe")});
    }
    // An index that names no debugger leaves the text of the command line as
    // one program path, which then fails to start.
    const int none = 5;
    PutSettings(store, &dir, &none);
    const std::optional<ToolProcess> odd = DebugProcess(store, Q("/w/hello.vpj"), o);
    ASSERT_TRUE(odd.has_value());
    // The directory and the run path run together into one program path, leaving no argument.
    EXPECT_EQ(odd->program, Q("/opt/my tasm/w/hello.exe"));
    EXPECT_TRUE(odd->arguments.isEmpty());
    TConfigDataList empty;
    EXPECT_EQ(DebugProcess(empty, Q("/w/hello.vpj"), o).has_value(), false);
}

}  // namespace
