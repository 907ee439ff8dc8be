#pragma once
// Make as steps run through the command's hosts: one assembly per unit, then
// the link. The window's build driver and the command-line build both run a
// project's Make through here, so the two cannot drift apart.
#include <map>
#include <vector>

#include <QString>
#include <QStringList>

#include "project/ProjectOptions.h"

class HostChoice;
struct BuildStep;
struct HostContext;

// What Make builds: the project's file, units, options and checked library names.
struct MakeInputs {
    QString projectFileName;
    QStringList unitFiles;
    const TProjectOptions* options = nullptr;
    QStringList libDirChecked;
    QStringList curProjectChecked;
    QStringList resourceChecked;
    QString exeDir;            // where the response files go ("Lib/" below it holds the Lib list)
    QString currentDirectory;  // the project's, where the tools run
};

// Checks the emulators, prepares the hosts, makes every step and runs them,
// each run of consecutive steps of one host by that host. The session of
// `context` hears of every kept line and of the build's end; `aliases`, when
// given, receives the names the tools know local files by. False when the
// build did not run to its end.
bool RunMake(const HostContext& context, HostChoice& hosts, const MakeInputs& inputs,
             std::map<QString, QString>* aliases);

// Runs made steps, each run of consecutive steps of one host by that host;
// `aliases` as for RunMake.
bool RunHostSteps(std::vector<BuildStep>& steps, const HostChoice& hosts,
                  std::map<QString, QString>* aliases);
