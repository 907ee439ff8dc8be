#pragma once
// The project file, read and written without a window: its header, the unit
// records, the options block and the checked names of the three library
// lists; and the directory scans that fill those lists.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "project/ProjectOptions.h"

#include "store/RecordFile.h"

class CheckList;
class Dialogs;
class System;
class UnitDocument;

inline const QString kProjectMagic = QStringLiteral("Velmora Project File");
inline const QString kProjectVersion = QStringLiteral("v1.1");
inline const QString kLibDirSuffix =
    QStringLiteral(" not found in VelmoraLib, this cancause linking errors");
inline const QString kProjectDirSuffix =
    QStringLiteral(" not found in project dir, this cancause linking errors");
inline const QString kProjectFilter =
    QStringLiteral("Project Files (*.vpj)|*.vpj|All Files (*.*)|*.*");

// What a unit's record holds: `fileName` relative to the project directory
// `projectDir` (with or without its trailing '/'), with a leading "./" when it
// holds a '\' but no '/'.
QString UnitRecordPath(const QString& fileName, const QString& projectDir);
// Writes the unit's FileName relative to `projectDir`; a unit without a file
// writes nothing and gives false.
bool WriteUnitRecord(RecordWriter& f, const UnitDocument& unit, const QString& projectDir);
// Makes `projectDir` the current directory, reads one record and loads the
// file it names, resolved against that directory ('\' counts as a separator),
// into `unit`. False when the record was cut short (`f` has failed) or the
// file could not be loaded; FileName then still holds the resolved path.
bool ReadUnitRecord(RecordReader& f, const QString& projectDir, System& system, UnitDocument& unit);

// The library lists a project file stores the checked names of, in file order.
struct ProjectLists {
    const CheckList& libDir;
    const CheckList& curProject;
    const CheckList& resources;
};

// The bytes of a whole project file kept in `projectDir`: the header, the
// number of units that have a file and a record for each, the options and the
// checked names of the lists.
QByteArray ProjectFileBytes(const QList<const UnitDocument*>& units, const QString& projectDir,
                            const TProjectOptions& options, const ProjectLists& lists);

// Reads a project file part by part, in the order it was written, so that the
// caller can load each unit and answer for it before the next is read. Once a
// part is damaged or cut short, ok() is false and every later part reads as
// nothing.
class ProjectFileReader {
public:
    enum class Header { Valid, NotAProject, OtherVersion };

    explicit ProjectFileReader(QByteArray bytes) : f_(std::move(bytes)) {}
    bool ok() const { return f_.ok(); }

    Header ReadHeader();
    // The number of unit records that follow. No writer stores a negative
    // count: it marks the file damaged, as the options read from there would
    // be unit records.
    qint32 ReadUnitCount();
    // The next unit record, loaded into `unit` as ReadUnitRecord does.
    bool ReadUnit(const QString& projectDir, System& system, UnitDocument& unit);
    // The options, then the checked names of each list (a name that is no
    // longer listed is reported in a box), each only while the file is sound.
    void ReadOptionsAndLists(TProjectOptions& options, CheckList& libDir, CheckList& curProject,
                             CheckList& resources, Dialogs& dialogs);

private:
    RecordReader f_;
};

// Every option, in file order: texts as strings, flags as bytes, choices as integers.
void WriteProjectOptions(RecordWriter& f, const TProjectOptions& options);
// Assigns each option that was read completely, in file order, and stops at the
// first one that was not; false when the file ended or was damaged on the way.
bool ReadProjectOptions(RecordReader& f, TProjectOptions& options);

// Appends an unchecked, lower-cased entry for every name matching `mask`
// (a directory followed by a wildcard pattern), in directory-search order.
void FillFileList(const System& system, const QString& mask, CheckList& list);
// The same for each mask in turn, appended at once: the list's views rebuild
// once, not once per mask.
void FillFileList(const System& system, const QStringList& masks, CheckList& list);
