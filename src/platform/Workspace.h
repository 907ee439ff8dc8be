#pragma once
// Where Velmora keeps its files. A portable folder the user may write to is its
// own workspace; an installed or read-only copy writes to a folder of the user's
// own and reads its help page and sample wizards from the folder it ships with.
#include <QProcessEnvironment>
#include <QString>

struct Workspace {
    // What every command treats as the executable's directory: Velmora.ini, the
    // response files, the message file, Wizards, Lib and Projects. Ends in '/'.
    QString directory;
    // Where the help page and the sample wizards are read. Ends in '/'.
    QString sharedDirectory;
    // True when `directory` is the user's folder rather than the program's.
    bool separate = false;

    QString HelpDirectory() const { return sharedDirectory + QStringLiteral("Help"); }
};

// The user's data folder: $XDG_DATA_HOME when that is an absolute path, else
// $HOME/.local/share.
QString UserDataHome(const QProcessEnvironment& environment);

// The shared data of an installed program, found relative to its executable's
// folder (…/bin next to …/share/velmora), ending in '/'.
QString InstalledDataDirectory(const QString& programDirectory);

// Chooses the workspace of a program started from `programDirectory`. An
// installed layout always gets the user's folder, even for a user who could
// write to the program's folder (root could write to /usr/bin); otherwise the
// program's folder serves when `programDirectoryWritable`. The user's folder is
// $XDG_DATA_HOME/velmora when that is an absolute path, else
// $HOME/.local/share/velmora.
Workspace ChooseWorkspace(const QString& programDirectory, bool programDirectoryWritable,
                          const QProcessEnvironment& environment);

// Makes a separate workspace ready. Until Velmora has closed there once (no
// Velmora.ini yet), every start copies the sample wizards and Lib/README.txt
// that the workspace lacks, never replacing a file the user has, and creates
// Lib and Projects. Returns false when the folder could not be created.
bool PrepareWorkspace(const Workspace& workspace);

// The workspace of the running program, prepared.
Workspace ThisProgramsWorkspace();
