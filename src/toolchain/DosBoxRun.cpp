/*
 * Writes the files of one DOSBox run and reads back what each step left. PlanDosBatch lays out
 * each build step's response files, their staged copies and its output and code file names.
 * DosBatchText turns those steps into the batch that a configuration from DosBoxConfigText can
 * call. After the run, ReadDosExitCode reads each step's code file.
 */
#include "toolchain/DosBoxRun.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString Quoted(const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); }

}  // namespace

QString DosBoxConfigText(const DosBoxConfigInputs& in) {
    // Everything but the run folder and the keyboard layout is fixed.
    QString text = QStringLiteral(R"([sdl]
fullscreen=false
output=surface
mapperfile=%1mapper.map
[dosbox]
machine=svga_s3
memsize=16
captures=%1capture
[cpu]
core=dynamic
cycles=fixed 1000000
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
xms=true
ems=true
umb=true
keyboardlayout=%2
[ipx]
ipx=false
[autoexec]
)")
                       .arg(in.runDir, in.keyboardLayout.isEmpty() ? QStringLiteral("auto")
                                                                   : in.keyboardLayout);
    // After the fixed sections, the autoexec gets one mount line per drive, then the line that
    // makes the current drive current, then the commands and, when asked, exit. With drive C and
    // driveLinkDir "/tmp/r/d/", the mount line is: mount C "/tmp/r/d/C" >NUL.
    QStringList lines;
    if (in.drives != nullptr) {
        for (const DosDrive& drive : in.drives->Drives()) {
            // Mounting through a link of a plain name keeps blanks and quotes of
            // the real folder's path out of the command.
            lines << QStringLiteral("mount ") + QString(drive.letter) + QLatin1Char(' ') +
                         Quoted(in.driveLinkDir + QString(drive.letter)) + QStringLiteral(" >NUL");
        }
    }
    lines << QString(in.currentDrive) + QLatin1Char(':');
    lines << in.commands;
    if (in.exitAfter) lines << QStringLiteral("exit");
    return text + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QByteArray DosBatchText(const std::vector<DosBatchStep>& steps) {
    QStringList lines;
    lines << QStringLiteral("@echo off");
    for (const DosBatchStep& step : steps) {
        for (const QString& copy : step.copies)
            lines << QStringLiteral("copy ") + copy + QStringLiteral(" >NUL");
        lines << step.command + QStringLiteral(" >") + step.outputFile;
        // DOSBox has no %ERRORLEVEL%: "if errorlevel k" holds for every k up to
        // the code, and ">>" appends only when it holds.
        for (int k = 255; k >= 1; --k) {
            lines << QStringLiteral("if errorlevel %1 echo %1>>%2").arg(k).arg(step.codeFile);
        }
        lines << QStringLiteral("echo E>>") + step.codeFile;
    }
    // Lines end in CR LF for DOS, and the text is encoded as Latin-1.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

DosBatchPlan PlanDosBatch(std::span<const BuildStep> steps, const DosDriveMap& map,
                          const QString& stagingDir) {
    DosBatchPlan plan;
    const QString stagingRoot = QString(map.StagingDrive()) + QStringLiteral(":\\");
    std::vector<DosBatchStep> batch;
    QStringList placed;
    for (size_t k = 0; k < steps.size(); ++k) {
        const BuildStep& step = steps[k];
        const qsizetype n = qsizetype(k) + 1;
        DosBatchStep dosStep;
        int m = 0;
        for (const ResponseFile& file : step.responses) {
            if (!placed.contains(file.path)) {
                plan.files.push_back(file);
                placed << file.path;
            }
            // Staged copies are numbered by step and by response file within the step, so the
            // second response file of step 2 is R2_2.RSP. The batch copies it from the staging
            // drive to the file's DOS path.
            const QString staged = QStringLiteral("R%1_%2.RSP").arg(n).arg(++m);
            plan.files.push_back({staged, stagingDir + staged, file.text});
            dosStep.copies << stagingRoot + staged + QLatin1Char(' ') + map.DosPath(file.path);
        }
        const QString program = map.DosPath(step.toolFile);
        const QString tail = step.arguments.join(QLatin1Char(' '));
        // DOS cuts a longer command tail without a word.
        if (program.isEmpty() || tail.size() > 125) {
            plan.refusal = QStringLiteral("The command line of ") +
                           QFileInfo(step.toolFile).fileName().toUpper() +
                           QStringLiteral(" is too long for DOS: ") + program + QLatin1Char(' ') +
                           tail;
            return plan;
        }
        // Step n writes its output to On.TXT and its code ladder to Cn.TXT on the staging drive.
        // Their local paths are listed in step order.
        const QString outputName = QStringLiteral("O%1.TXT").arg(n);
        const QString codeName = QStringLiteral("C%1.TXT").arg(n);
        dosStep.command = program + QLatin1Char(' ') + tail;
        dosStep.outputFile = stagingRoot + outputName;
        dosStep.codeFile = stagingRoot + codeName;
        plan.outputFiles << stagingDir + outputName;
        plan.codeFiles << stagingDir + codeName;
        batch.push_back(dosStep);
    }
    plan.batch = DosBatchText(batch);
    plan.batchFile = stagingDir + QStringLiteral("VELMORA.BAT");
    plan.batchCommand = QStringLiteral("call ") + stagingRoot + QStringLiteral("VELMORA.BAT");
    return plan;
}

std::optional<int> ReadDosExitCode(const QByteArray& codeFile) {
    int code = 0;
    bool ended = false;
    for (const QByteArray& raw : codeFile.split('\n')) {
        // Trimming also drops the CR of the batch's line ends, and lines that are not numbers are
        // ignored. "2", "1", "E" gives 2; a file without E gives nothing.
        const QByteArray line = raw.trimmed();
        if (line == "E") {
            ended = true;
            continue;
        }
        bool ok = false;
        const int level = line.toInt(&ok);
        if (ok && level > code) code = level;
    }
    if (!ended) return std::nullopt;
    return code;
}

bool MakeLink(const QString& target, const QString& link) {
    // QFile::link does not replace an existing file, so any old link is removed first.
    QFile::remove(link);
    return QFile::link(target, link);
}

QStringList HeadlessDosBoxEnvironment() {
    return {QStringLiteral("SDL_VIDEODRIVER=dummy"), QStringLiteral("SDL_AUDIODRIVER=dummy")};
}
