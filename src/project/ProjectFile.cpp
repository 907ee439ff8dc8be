/*
 * Writes and reads the project file through a record writer and reader. In order it holds two
 * header strings, a unit count, one relative path per unit, every option by kind, and the checked
 * names of three lists. Reading follows the writing order exactly, so any change on one side must
 * be mirrored on the other. ProjectFileReader reads each part only while its reader is still ok.
 * Directory scans fill the check lists with lower-cased names.
 */
#include "project/ProjectFile.h"

#include "platform/Ansi.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "store/CheckList.h"
#include "store/RecordFile.h"
#include "units/UnitDocument.h"

// For example, with projectDir "/p", "/p/src/a\b.asm" becomes "src/a\b.asm", which already holds a
// '/' and is kept as it is. "/p/a\b.asm" becomes "./a\b.asm".
QString UnitRecordPath(const QString& fileName, const QString& projectDir) {
    const QString relative =
        Paths::RelativePath(fileName, Paths::WithTrailingSeparator(projectDir));
    // A record without '/' is read with the Windows rule, which would take a
    // '\' in a Linux name for a separator; "./" keeps the name whole.
    if (relative.contains(QLatin1Char('\\')) && !relative.contains(QLatin1Char('/')))
        return QStringLiteral("./") + relative;
    return relative;
}

bool WriteUnitRecord(RecordWriter& f, const UnitDocument& unit, const QString& projectDir) {
    if (!unit.HasFile) return false;
    WriteRecordPath(f, UnitRecordPath(unit.FileName, projectDir));
    return true;
}

bool ReadUnitRecord(RecordReader& f, const QString& projectDir, System& system,
                    UnitDocument& unit) {
    // The current directory stays changed after the call returns; ResolvePath resolves the record
    // against it.
    system.SetCurrentDirectory(projectDir);
    const QString text = ReadRecordPath(f);
    // A record that was cut short leaves unit.FileName untouched.
    if (!f.ok()) return false;
    unit.FileName = Paths::ResolvePath(text, system.CurrentDirectory());
    return unit.Load(unit.FileName);
}

QByteArray ProjectFileBytes(const QList<const UnitDocument*>& units, const QString& projectDir,
                            const TProjectOptions& options, const ProjectLists& lists) {
    RecordWriter f;
    WriteRecordString(f, kProjectMagic);
    WriteRecordString(f, kProjectVersion);
    // Only units with a file are counted because WriteUnitRecord writes nothing for the rest. The
    // count must equal the number of records, or a reader would take the option records for unit
    // records.
    qint32 count = 0;
    for (const UnitDocument* unit : units) {
        if (unit->HasFile) ++count;
    }
    WriteRecordInteger(f, count);
    for (const UnitDocument* unit : units) WriteUnitRecord(f, *unit, projectDir);
    WriteProjectOptions(f, options);
    // The lists must be written in this order: ReadOptionsAndLists reads them as libDir,
    // curProject, then resources.
    WriteCheckedNames(f, lists.libDir);
    WriteCheckedNames(f, lists.curProject);
    WriteCheckedNames(f, lists.resources);
    return f.data();
}

ProjectFileReader::Header ProjectFileReader::ReadHeader() {
    // A file too short to hold the magic string fails the reader and is also reported as
    // NotAProject.
    if (ReadRecordString(f_) != kProjectMagic || !f_.ok()) return Header::NotAProject;
    if (ReadRecordString(f_) != kProjectVersion || !f_.ok()) return Header::OtherVersion;
    return Header::Valid;
}

qint32 ProjectFileReader::ReadUnitCount() {
    const qint32 count = ReadRecordInteger(f_);
    // A negative count fails the reader, and 0 is returned, so no unit is read.
    if (f_.ok() && count < 0) f_.Fail();
    return f_.ok() ? count : 0;
}

bool ProjectFileReader::ReadUnit(const QString& projectDir, System& system, UnitDocument& unit) {
    return ReadUnitRecord(f_, projectDir, system, unit);
}

void ProjectFileReader::ReadOptionsAndLists(TProjectOptions& options, CheckList& libDir,
                                            CheckList& curProject, CheckList& resources,
                                            Dialogs& dialogs) {
    // The result of ReadProjectOptions is not needed here; a failure shows in f_.ok() and stops
    // the later steps.
    if (f_.ok()) ReadProjectOptions(f_, options);
    // Missing library names use the Lib-directory message; project and resource names use the
    // project-directory one.
    if (f_.ok()) ReadCheckedNames(f_, libDir, kLibDirSuffix, dialogs);
    if (f_.ok()) ReadCheckedNames(f_, curProject, kProjectDirSuffix, dialogs);
    if (f_.ok()) ReadCheckedNames(f_, resources, kProjectDirSuffix, dialogs);
}

void WriteProjectOptions(RecordWriter& f, const TProjectOptions& options) {
    using Kind = TProjectOptions::Kind;
    // The option index order is the file order, so adding or reordering options changes the file
    // format.
    for (int i = 0; i < TProjectOptions::Count; ++i) {
        const auto o = TProjectOptions::Option(i);
        switch (TProjectOptions::Describe(o).kind) {
            case Kind::Text:
                WriteRecordString(f, options.Text(o));
                break;
            case Kind::Flag:
                // A flag is one byte, 0 or 1; reading treats any nonzero byte as set.
                WriteRecordByte(f, options.Flag(o) ? 1 : 0);
                break;
            case Kind::Choice:
                WriteRecordInteger(f, options.Choice(o));
                break;
        }
    }
}

bool ReadProjectOptions(RecordReader& f, TProjectOptions& options) {
    using Kind = TProjectOptions::Kind;
    for (int i = 0; i < TProjectOptions::Count; ++i) {
        const auto o = TProjectOptions::Option(i);
        switch (TProjectOptions::Describe(o).kind) {
            case Kind::Text: {
                const QString value = ReadRecordString(f);
                // Options assigned before the failure stay assigned; later ones keep their current
                // values.
                if (!f.ok()) return false;
                options.SetText(o, value);
                break;
            }
            case Kind::Flag: {
                const quint8 value = ReadRecordByte(f);
                if (!f.ok()) return false;
                options.SetFlag(o, value != 0);
                break;
            }
            case Kind::Choice: {
                const qint32 value = ReadRecordInteger(f);
                if (!f.ok()) return false;
                options.SetChoice(o, value);
                break;
            }
        }
    }
    return true;
}

void FillFileList(const System& system, const QString& mask, CheckList& list) {
    FillFileList(system, QStringList{mask}, list);
}

void FillFileList(const System& system, const QStringList& masks, CheckList& list) {
    QStringList names;
    // All masks are scanned before the single AppendAll, so the list changes only once.
    for (const QString& mask : masks) names += system.FindFiles(mask);
    for (QString& name : names) name = Ansi::LowerCase(name);
    list.AppendAll(names);
}
