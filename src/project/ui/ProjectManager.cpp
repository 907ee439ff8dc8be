#include "project/ui/ProjectManager.h"

#include <vector>

#include "platform/Dialogs.h"
#include "platform/FileSave.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "project/ProjectFile.h"
#include "store/RecordFile.h"
#include "units/UnitDialogs.h"
#include "units/ui/TUnit.h"
#include "units/ui/UnitManager.h"

namespace {

FileDialogState ProjectSaveDialog(const QString& fileName) {
    return {kProjectFilter, QStringLiteral("Projects"), QStringLiteral("vpj"), fileName,
            QStringLiteral("Save project as")};
}

FileDialogState ProjectOpenDialog() {
    return {kProjectFilter, QStringLiteral("Projects"), QString(), QString()};
}

QString Error() { return QStringLiteral("Error"); }

}  // namespace

ProjectManager::ProjectManager(UnitManager& units, Dialogs& dialogs, System& system,
                               QObject* parent)
    : QObject(parent), units_(units), dialogs_(dialogs), system_(system) {}

QString ProjectManager::ProjectDirectory() const {
    return Paths::LocalDirectoryPart(ProjectFileName);
}

void ProjectManager::FillLibDirList() {
    const QString lib = system_.ExecutableDirectory() + QStringLiteral("Lib/");
    FillFileList(system_, {lib + QStringLiteral("*.lib"), lib + QStringLiteral("*.obj")},
                 libDirBox_);
}

void ProjectManager::FillProjectLists(const QString& directory) {
    curProjectBox_.Clear();
    FillFileList(system_,
                 {directory + QStringLiteral("*.lib"), directory + QStringLiteral("*.obj")},
                 curProjectBox_);
    resourceBox_.Clear();
    FillFileList(system_, directory + QStringLiteral("*.res"), resourceBox_);
}

void ProjectManager::ResetProject() {
    units_.CloseAllUnits();
    options_.Reset();
    curProjectBox_.Clear();
    resourceBox_.Clear();
    libDirBox_.UncheckAll();
    ProjectFileName = QStringLiteral("Untitled.vpj");
    ProjectNamed = false;
}

bool ProjectManager::ReportSaveFailure() {
    dialogs_.MessageBox(QStringLiteral("Could not save file."), Error(), MsgButtons::OkCancel);
    return false;
}

QList<const UnitDocument*> ProjectManager::UnitDocuments() const {
    QList<const UnitDocument*> documents;
    documents.reserve(units_.Count());
    for (int i = 0; i < units_.Count(); ++i) documents << &units_.At(i)->Document();
    return documents;
}

QStringList ProjectManager::UnitFileNames() const {
    QStringList names;
    for (const UnitDocument* unit : UnitDocuments()) names << unit->FileName;
    return names;
}

bool ProjectManager::WriteProjectFile(const QString& path) {
    const QByteArray bytes = ProjectFileBytes(UnitDocuments(), Paths::LocalDirectoryPart(path),
                                              options_, {libDirBox_, curProjectBox_, resourceBox_});
    // A project that is not on disk is not saved: Make, Run and the close
    // query must stop rather than go on with nothing written.
    if (!WriteFileSafely(path, bytes)) return ReportSaveFailure();
    ProjectFileName = path;
    ProjectNamed = true;
    return true;
}

bool ProjectManager::SaveProject() {
    if (ProjectNamed) return WriteProjectFile(ProjectFileName);
    return SaveProjectAs();
}

bool ProjectManager::SaveProjectAs() {
    const std::optional<QString> chosen = dialogs_.SaveFile(ProjectSaveDialog(ProjectFileName));
    if (!chosen) return false;
    const QString oldName = ProjectFileName;
    const std::vector<CheckList::Entry> oldProjectEntries = curProjectBox_.Entries();
    const std::vector<CheckList::Entry> oldResourceEntries = resourceBox_.Entries();
    ProjectFileName = *chosen;
    FillProjectLists(Paths::LocalDirectoryPart(*chosen));
    if (WriteProjectFile(ProjectFileName)) return true;
    // Nothing was written: the project stays as it was before the command.
    ProjectFileName = oldName;
    curProjectBox_.Assign(oldProjectEntries);
    resourceBox_.Assign(oldResourceEntries);
    return false;
}

bool ProjectManager::SaveAll() {
    // The units' files reach the disk together at the end, in one wait
    // rather than one per file; until then a unit's old file is untouched.
    struct Waiting {
        int index;
        qsizetype file;  // its place among the batch's files
        QString fileName;
        bool hasFile;
        bool modified;
    };
    std::vector<Waiting> waiting;
    FileSave::Batch batch;
    bool failed = false;
    bool cancelled = false;
    for (int i = 0; i < units_.Count() && !failed && !cancelled; ++i) {
        UnitDocument& unit = units_.At(i)->Document();
        const Waiting before{i, batch.Pending(), unit.FileName, unit.HasFile, unit.Modified};
        if (unit.HasFile) {
            // The build must never run on a stale file.
            failed = !unit.Save();
        } else {
            const std::optional<QString> chosen =
                dialogs_.SaveFile(AssemblySave(Paths::LocalFileNamePart(unit.FileName)));
            if (!chosen) {
                cancelled = true;
            } else {
                failed = !unit.SaveAs(*chosen);
            }
        }
        if (failed || cancelled) break;
        if (batch.Pending() > before.file) waiting.push_back(before);
        units_.UpdateButtonCaption(i);
    }
    // What was saved before a failure or a cancel stays saved, as each unit
    // would have been on its own.
    if (!batch.Commit()) {
        // The units whose files were not put in place are as they were.
        for (const Waiting& w : waiting) {
            if (w.file < batch.Committed()) continue;
            UnitDocument& unit = units_.At(w.index)->Document();
            unit.FileName = w.fileName;
            unit.HasFile = w.hasFile;
            unit.Modified = w.modified;
            units_.UpdateButtonCaption(w.index);
        }
        failed = true;
    }
    if (failed) return ReportSaveFailure();
    if (cancelled) return false;
    return SaveProject();
}

void ProjectManager::LoadProject() {
    const std::optional<QString> chosen = dialogs_.OpenFile(ProjectOpenDialog());
    if (!chosen) return;
    LoadProjectFile(*chosen);
}

void ProjectManager::LoadProjectFile(const QString& path) {
    const QString directory = Paths::LocalDirectoryPart(path);
    FillProjectLists(directory);

    QByteArray bytes;
    const bool opened = ReadWholeFile(path, bytes);
    ProjectFileReader f(std::move(bytes));
    switch (opened ? f.ReadHeader() : ProjectFileReader::Header::NotAProject) {
        case ProjectFileReader::Header::NotAProject:
            dialogs_.MessageBox(path + QStringLiteral(" is not a valid project file."), Error(),
                                MsgButtons::OkCancel);
            return;
        case ProjectFileReader::Header::OtherVersion:
            dialogs_.MessageBox(QStringLiteral("Incorrect file version..."), Error(),
                                MsgButtons::OkCancel);
            return;
        case ProjectFileReader::Header::Valid:
            break;
    }

    const qint32 count = f.ReadUnitCount();
    // Cancel in a "Could not load" box stops the boxes for the rest of this
    // load, so a moved project does not ask once for each of thousands of units.
    bool boxesStopped = false;
    qint32 leftOut = 0;
    // The unit current at the end is shown once, not every unit as it comes.
    units_.HoldShow();
    for (qint32 n = 0; f.ok() && n < count; ++n) {
        // Its record names it at once.
        units_.NewUnnamedUnit();
        const int last = units_.Count() - 1;
        UnitDocument& unit = units_.At(last)->Document();
        if (f.ReadUnit(directory, system_, unit)) {
            units_.UpdateButtonCaption(last);
        } else if (!f.ok()) {
            units_.RemoveUnitAt(last);  // the record itself was cut short
        } else {
            ++leftOut;
            if (!boxesStopped &&
                dialogs_.MessageBox(QStringLiteral("Could not load ") + unit.FileName +
                                        QStringLiteral(", it has been removed from the project"),
                                    Error(), MsgButtons::OkCancel) == MsgAnswer::Cancel)
                boxesStopped = true;
            units_.RemoveUnitAt(last);
        }
    }
    units_.ReleaseShow();
    if (boxesStopped) {
        dialogs_.MessageBox(QString::number(leftOut) +
                                QStringLiteral(" units could not be loaded and have been removed "
                                               "from the project."),
                            Error(), MsgButtons::Ok);
    }
    f.ReadOptionsAndLists(options_, libDirBox_, curProjectBox_, resourceBox_, dialogs_);

    if (!f.ok()) {
        // Keep what was read, but leave the project untitled so that a later
        // save cannot silently overwrite the damaged file.
        dialogs_.MessageBox(path + QStringLiteral(" is damaged. The units and options read before "
                                                  "the damage were kept; the project is untitled."),
                            Error(), MsgButtons::OkCancel);
        ProjectFileName = QStringLiteral("Untitled.vpj");
        ProjectNamed = false;
        return;
    }
    ProjectNamed = true;
    ProjectFileName = path;
}

bool ProjectManager::AskSaveProject() {
    switch (dialogs_.MessageBox(QStringLiteral("Save changes to project?"),
                                QStringLiteral("Confirm"), MsgButtons::YesNoCancel)) {
        case MsgAnswer::Yes:
            return SaveAll();
        case MsgAnswer::No:
            return true;
        default:
            return false;
    }
}
