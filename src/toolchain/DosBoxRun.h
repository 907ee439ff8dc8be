#pragma once
// The files of one DOSBox run: its private configuration, the batch file
// that runs the steps, and reading back what each step left behind.
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "toolchain/BuildSteps.h"
#include "toolchain/DosNames.h"

// Velmora's own DOSBox configuration: no sound, no devices, the fast core, and
// a mapper file of its own, so the user's ~/.dosbox is never used. The
// autoexec mounts the drives, makes `currentDrive` current and runs `commands`.
struct DosBoxConfigInputs {
    QString runDir;  // private folder of this run, ends in '/'
    const DosDriveMap* drives = nullptr;
    QString driveLinkDir;  // folder of symbolic links the drives are mounted from, ends in '/'
    QChar currentDrive = kProjectDrive;
    QString keyboardLayout;  // empty: DOSBox's own default
    QStringList commands;    // run after the mounts
    bool exitAfter = true;   // DOSBox ends after the commands
};
QString DosBoxConfigText(const DosBoxConfigInputs& inputs);

// One tool run in the batch: copies of prepared response files into their
// places, then the command with its output in `outputFile`.
struct DosBatchStep {
    QStringList copies;  // "source target" DOS path pairs, each a line of its own
    QString command;     // DOS program path and its command tail
    QString outputFile;  // DOS path of the step's output
    QString codeFile;    // DOS path the exit code ladder and the end marker go to
};
// The batch text, CR LF line ends. After each step its code file holds one line
// per exit-code level the tool reached, then "E" once the step is over.
QByteArray DosBatchText(const std::vector<DosBatchStep>& steps);

// Everything one DOSBox run of consecutive build steps needs on disk. DOSBox
// reads each folder once, so every file a step reads must exist before it
// starts: each response file is written at its own path, and each step's own
// copy of it is staged under a name of its own, which the batch copies into
// place just before the tool runs.
struct DosBatchPlan {
    // To be written in this order: response files at their paths (each once)
    // and their staged copies.
    std::vector<ResponseFile> files;
    QByteArray batch;         // the batch file's text
    QString batchFile;        // its local path, in the staging folder
    QString batchCommand;     // the DOS command that runs it
    QStringList outputFiles;  // each step's output, local paths
    QStringList codeFiles;    // each step's exit-code ladder, local paths
    // When not empty, the build cannot run: why. `files` then holds what the
    // steps before the failing one write.
    QString refusal;
};
// The plan for `steps` under `map`, whose staging drive is `stagingDir`.
DosBatchPlan PlanDosBatch(std::span<const BuildStep> steps, const DosDriveMap& map,
                          const QString& stagingDir);

// What a code file tells: nothing when the step has not ended, else its exit code.
std::optional<int> ReadDosExitCode(const QByteArray& codeFile);

// Makes a symbolic link `link` to `target`, replacing any old link; false on failure.
bool MakeLink(const QString& target, const QString& link);

// The environment that keeps DOSBox headless.
QStringList HeadlessDosBoxEnvironment();
