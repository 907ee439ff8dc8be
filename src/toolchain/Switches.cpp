#include "toolchain/Switches.h"

#include <algorithm>

#include "platform/Ansi.h"
#include "platform/FileSave.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "project/ProjectOptions.h"
#include "store/RecordFile.h"

namespace {

using O = TProjectOptions;

// The piece for a radio group's index, or nothing when the index has none.
QString Pick(const O& options, O::Option option, std::initializer_list<const char*> pieces) {
    const qint32 index = options.Choice(option);
    if (index < 0 || index >= static_cast<qint32>(pieces.size())) return QString();
    return QString::fromLatin1(pieces.begin()[index]);
}

QString If(bool condition, const char* piece) {
    return condition ? QString::fromLatin1(piece) : QString();
}

// Removes leading and trailing characters up to the blank, as the tools
// directory may carry a stray blank or line break from wherever it was typed.
QString TrimBlanksAndControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20) ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20) --end;
    return text.mid(begin, end - begin);
}

// The text from the last "." of the lower-cased name; empty when there is no ".".
QString LowerExtension(const QString& name) {
    const QString lower = Ansi::LowerCase(name);
    const qsizetype dot = lower.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : lower.mid(dot);
}

// One entry per line, all but the last followed by " +".
QString ContinuedLines(const QStringList& entries) {
    QStringList lines;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        lines << (i + 1 < entries.size() ? entries[i] + QStringLiteral(" +") : entries[i]);
    }
    return ResponseLines(lines);
}

QString BareNameWithoutExtension(const QString& path) {
    return StripExtension(Paths::LocalFileNamePart(path));
}

// An option text names a file for the tool, so any DOS directory typed with it is dropped.
QString BareOptionName(const QString& text) { return StripExtension(Paths::DosFileNamePart(text)); }

}  // namespace

QString AssemblerSwitches(const TProjectOptions& o) {
    QString s;
    s += If(o.Flag(O::AO_CSOverChk), "/p ");
    s += If(o.Flag(O::AO_CrossRef), "/c ");
    if (o.Flag(O::AO_Listing)) s += QString::fromLatin1(o.Flag(O::AO_ExpListing) ? "/la " : "/l ");
    s += Pick(o, O::AO_FloatingPoint, {"/r ", "/e "});
    s += Pick(o, O::AO_SegmentOrder, {"/a ", "/s "});
    s += Pick(o, O::AO_WarningLevel, {"/w0 ", "/w1 ", "/w2 "});
    s += Pick(o, O::AO_CaseSensitive, {"/ml ", "/mx ", "/mu "});
    s += Pick(o, O::AO_DebugInfo, {"/zn ", "/zd ", "/zi "});
    s += Pick(o, O::AO_ObjectCode, {"/os ", "/o ", "/op ", "/oi "});
    s += QStringLiteral("/t /m");
    return s;
}

QString ToolsDirectoryWithSeparator(const QString& toolsDir) {
    QString dir = TrimBlanksAndControls(toolsDir);
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

QString AssemblerPath(const QString& toolsDir, const TProjectOptions& options) {
    return ToolsDirectoryWithSeparator(toolsDir) +
           Pick(options, O::AO_WhatCompiler, {"tasm.exe", "tasmx.exe", "tasm32.exe"});
}

QString AssemblerResponseText(const QString& switches, const QString& shortUnitPath) {
    return ResponseLines({switches, ResponseName(shortUnitPath)});
}

QStringList AssemblerArguments(const QString& shortExeDir) {
    return {QLatin1Char('@') + shortExeDir + QStringLiteral("Tasm.rsp")};
}

QString LinkerSwitches(const TProjectOptions& o) {
    QString s;
    if (o.Flag(O::LO32_UseThisLinker)) {
        s += If(o.Flag(O::LO32_MapPublics), "-m ");
        s += If(o.Flag(O::LO32_MapDetailSeg), "-s ");
        s += If(o.Flag(O::LO32_MapMangledNames), "-M ");
        s += If(o.Flag(O::LO32_FullDebugInfo), "-v ");
        s += If(o.Flag(O::LO32_CaseSensitive), "-c ");
        s += If(o.Flag(O::LO32_DisableCodePacking), "-P- ");
        s += Pick(o, O::LO32_OutputType, {"-Tpe ", "-Tpd "});
        s += Pick(o, O::LO32_AppType, {"", "-ap ", "-aa "});
        // A text counts as given as soon as it holds any character, blanks included.
        const std::pair<O::Option, const char*> sizes[] = {{O::LO32_BaseImgAdd, "-B:"},
                                                           {O::LO32_HeapRes, "-H:"},
                                                           {O::LO32_HeapCom, "-Hc:"},
                                                           {O::LO32_StackRes, "-S:"},
                                                           {O::LO32_StackCom, "-Sc:"}};
        for (const auto& [option, prefix] : sizes) {
            const QString text = o.Text(option);
            if (!text.isEmpty()) s += QString::fromLatin1(prefix) + text + QLatin1Char(' ');
        }
        return s;
    }
    s += If(o.Flag(O::LO16_MapPublics), "/m ");
    s += If(o.Flag(O::LO16_MapMangledPub), "/M ");
    s += If(o.Flag(O::LO16_MapDetailSeg), "/s ");
    s += If(o.Flag(O::LO16_MapSourceLines), "/l ");
    s += If(o.Flag(O::LO16_InitAllSegments), "/i ");
    s += If(o.Flag(O::LO16_InhibitFarToNear), "/f ");
    s += If(o.Flag(O::LO16_FullDebugInfo), "/v ");
    s += If(o.Flag(O::LO16_Enable32Bit), "/3 ");
    // No blank after the target type: the image letter joins it, as in "-Tde ".
    s += Pick(o, O::LO16_TargetType, {"-Td", "-Tw", "-Tx"});
    s += Pick(o, O::LO16_ImageType, {"e ", "d ", "c "});
    s += Pick(o, O::LO16_Optimizations, {"", "-Oc ", "-Oi ", "-Oa ", "-Or "});
    return s;
}

QString LinkerPath(const QString& toolsDir, const TProjectOptions& options) {
    return ToolsDirectoryWithSeparator(toolsDir) + (options.Flag(O::LO16_UseThisLinker)
                                                        ? QStringLiteral("tlink.exe")
                                                        : QStringLiteral("tlink32.exe"));
}

LinkerResponses BuildLinkerResponses(const LinkerInputs& in, const System& system) {
    Q_ASSERT(in.options != nullptr);
    const TProjectOptions& o = *in.options;
    const QString switches = LinkerSwitches(o);
    // Paths go into the files as the bytes of their local names; option texts are 8-bit already.
    const auto tool = [](const QString& path) { return Paths::ToolText(path); };
    // A DOS tool reads "/" as the start of a switch: its paths take its own separator.
    const QString libDir = tool(in.shortExeDir) + (in.shortExeDir.endsWith(QLatin1Char('\\'))
                                                       ? QStringLiteral("Lib\\")
                                                       : QStringLiteral("Lib/"));
    const QString obj = QStringLiteral(".obj");
    const QString lib = QStringLiteral(".lib");
    const auto shortForm = [&](const QString& name) {
        return ShortFormIn(system, in.currentDirectory, name);
    };

    QStringList objects;
    for (const QString& unit : in.unitFileNames) {
        objects << ResponseName(tool(StripExtension(shortForm(Paths::LocalFileNamePart(unit)))) +
                                obj);
    }
    for (const QString& entry : in.libDirChecked) {
        if (LowerExtension(entry) == obj) objects << ResponseName(libDir + tool(entry));
    }
    for (const QString& entry : in.curProjectChecked) {
        if (LowerExtension(entry) == obj) objects << ResponseName(tool(shortForm(entry)));
    }
    if (!objects.isEmpty()) objects[0] = switches + objects[0];

    const QString executable = o.Text(O::Project_Executable);
    const QString executableLine =
        executable.isEmpty() ? ResponseName(tool(BareNameWithoutExtension(in.projectFileName))) +
                                   QLatin1Char(' ') + switches
                             : ResponseName(BareOptionName(executable));

    LinkerResponses out;
    const auto add = [&](const char* name, const QString& text) {
        const QString fileName = QString::fromLatin1(name);
        out.files.push_back({fileName, in.exeDir + fileName, text});
    };
    add("Tlink.rsp", ContinuedLines(objects) + ResponseLines({executableLine}));

    const QString map = o.Text(O::Project_Map);
    out.flags.MapResponseWritten = !map.isEmpty();
    if (out.flags.MapResponseWritten)
        add("Tmap.rsp", ResponseLines({ResponseName(BareOptionName(map))}));

    QStringList libraries;
    for (const QString& entry : in.libDirChecked) {
        if (LowerExtension(entry) == lib) libraries << ResponseName(libDir + tool(entry));
    }
    for (const QString& entry : in.curProjectChecked) {
        if (LowerExtension(entry) == lib) libraries << ResponseName(tool(entry));
    }
    out.flags.LibResponseWritten = !libraries.isEmpty();
    if (out.flags.LibResponseWritten) add("Tlib.rsp", ContinuedLines(libraries));

    const QString definition = o.Text(O::Project_Definition);
    out.flags.DefResponseWritten = !definition.isEmpty();
    if (out.flags.DefResponseWritten) {
        add("Tdef.rsp", ResponseLines({ResponseName(BareOptionName(definition))}));
    }

    const QString projectDir =
        tool(system.ShortPath(Paths::LocalDirectoryPart(in.projectFileName)));
    QStringList resources;
    for (const QString& entry : in.resourceChecked)
        resources << ResponseName(projectDir + tool(entry));
    out.flags.ResResponseWritten = !resources.isEmpty();
    if (out.flags.ResResponseWritten) add("Tres.rsp", ContinuedLines(resources));
    return out;
}

QStringList LinkerArguments(const QString& shortExeDir, const LinkerResponseFlags& flags) {
    const auto field = [&](bool written, const char* name, const char* empty) {
        return written ? QLatin1Char('@') + shortExeDir + QString::fromLatin1(name)
                       : QString::fromLatin1(empty);
    };
    QString fields = QLatin1Char('@') + shortExeDir + QStringLiteral("Tlink.rsp,");
    fields += field(flags.MapResponseWritten, "Tmap.rsp,", ",");
    fields += field(flags.LibResponseWritten, "Tlib.rsp,", ",");
    fields += field(flags.DefResponseWritten, "Tdef.rsp,", ",");
    fields += field(flags.ResResponseWritten, "Tres.rsp", "");
    while (fields.endsWith(QLatin1Char(','))) fields.chop(1);
    return {fields};
}

QString ShortExecutableDirectory(const System& system) {
    const QString shortDir = system.ShortPath(system.ExecutableDirectory());
    // A DOS short form ("E:\\") ends in a backslash instead.
    const qsizetype cut =
        std::max(shortDir.lastIndexOf(QLatin1Char('/')), shortDir.lastIndexOf(QLatin1Char('\\')));
    return shortDir.left(cut + 1);
}

QString ShortFormIn(const System& system, const QString& currentDirectory, const QString& name) {
    if (name.isEmpty()) return QString();
    if (name.startsWith(QLatin1Char('/')) || currentDirectory.isEmpty()) {
        return system.ShortPath(name);
    }
    const QString base = Paths::WithTrailingSeparator(currentDirectory);
    const QString shortPath = system.ShortPath(base + name);
    // Keep a relative name relative, as the linker runs in that same directory.
    if (shortPath.startsWith(base)) return shortPath.mid(base.size());
    // Under DOS the directory has a short form of its own ("P:\\"); a file shown
    // through an alias elsewhere is still found by its alias there, because
    // the tools write their files under the names they were given.
    const QString shortBase = system.ShortPath(base);
    if (!shortBase.isEmpty() && shortBase != base) {
        if (shortPath.startsWith(shortBase)) return shortPath.mid(shortBase.size());
        if (!shortPath.isEmpty()) return Paths::DosFileNamePart(shortPath);
    }
    return shortPath;
}

QString ResponseName(const QString& name) {
    if (!name.contains(QLatin1Char(' ')) && !name.contains(QLatin1Char('\t'))) return name;
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString ResponseLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return text;
}

bool WriteResponseFile(const QString& path, const QString& text, FileWriteError* error) {
    const QByteArray bytes = Ansi::FromString(text);
    // Every byte written, on the disk and under its name, or a failure with
    // the system's reason: a full disk must not leave an empty response file.
    QString reason;
    const bool written = FileSave::Write(path, bytes, &reason);
    if (!written && error != nullptr) *error = {path, reason};
    return written;
}

bool WriteResponseFiles(const std::vector<ResponseFile>& files, FileWriteError* error) {
    for (const ResponseFile& file : files) {
        if (!WriteResponseFile(file.path, file.text, error)) return false;
    }
    return true;
}
