#pragma once
// The tool invocations of a build: the assembler's and linker's switch texts,
// their response files and their command lines. Everything here is computed
// from its arguments; only the Write* helpers touch the disk.
#include <vector>

#include <QString>
#include <QStringList>

class System;
class TProjectOptions;

// Which file could not be written, and the system's reason.
struct FileWriteError {
    QString path;
    QString reason;
};

// --- Assembler ---------------------------------------------------------------

// The switch text of the assembler options; it always ends with "/t /m".
QString AssemblerSwitches(const TProjectOptions& options);
// The tools directory, trimmed of blanks and control characters, with one
// trailing '/', followed by the chosen assembler's lower-case file name (or
// nothing when no assembler is chosen).
QString AssemblerPath(const QString& toolsDir, const TProjectOptions& options);
// The tools directory as the paths above use it: blanks and control characters
// trimmed from both ends, and a trailing '/'.
QString ToolsDirectoryWithSeparator(const QString& toolsDir);
// The two lines of "Tasm.rsp", each ended by CR LF; `shortUnitPath` is 8-bit text.
QString AssemblerResponseText(const QString& switches, const QString& shortUnitPath);
// The assembler's one argument, "@" + `shortExeDir` + "Tasm.rsp", handed to the
// program as it stands: a blank in the directory does not split it.
QStringList AssemblerArguments(const QString& shortExeDir);

// --- Linker ------------------------------------------------------------------

// The 32-bit set when "Use 32-Bit Linker" is checked, else the 16-bit set.
// A non-empty switch text always ends with a blank.
QString LinkerSwitches(const TProjectOptions& options);
// The trimmed tools directory with one trailing '/', then "tlink.exe" when
// "Use 16-Bit Linker" is checked, else "tlink32.exe".
QString LinkerPath(const QString& toolsDir, const TProjectOptions& options);

// Which optional response files the latest link wrote; the linker command
// names exactly these.
struct LinkerResponseFlags {
    bool MapResponseWritten = false;
    bool LibResponseWritten = false;
    bool DefResponseWritten = false;
    bool ResResponseWritten = false;
    friend bool operator==(const LinkerResponseFlags&, const LinkerResponseFlags&) = default;
};

// Everything the linker's response files are made of, read at the moment of the link.
struct LinkerInputs {
    const TProjectOptions* options = nullptr;
    QString projectFileName;        // full path of the project file
    QStringList unitFileNames;      // full paths, in unit-list order
    QStringList libDirChecked;      // checked names of the Lib directory list, in list order
    QStringList curProjectChecked;  // checked names of the project directory list
    QStringList resourceChecked;    // checked names of the resource list
    QString exeDir;                 // the executable's directory, ending in '/'
    QString shortExeDir;            // its short form (see ShortExecutableDirectory)
    // Bare names are looked up here (the project's directory while linking).
    QString currentDirectory;
};

struct ResponseFile {
    QString name;  // e.g. "Tlink.rsp"
    QString path;  // exeDir + name
    // The lines, each ended by CR LF, as 8-bit text: a path stands in it as the
    // bytes of its local name, one character per byte (see Paths::ToolText).
    QString text;
    friend bool operator==(const ResponseFile&, const ResponseFile&) = default;
};

struct LinkerResponses {
    std::vector<ResponseFile> files;  // "Tlink.rsp" first, then the optional ones written
    LinkerResponseFlags flags;
};

// The response files of one link, in the order they are written. `system`
// supplies the short forms; bare names are looked up in `currentDirectory`.
LinkerResponses BuildLinkerResponses(const LinkerInputs& inputs, const System& system);
// The linker's one argument: "@" fields for Tlink.rsp and every optional file
// that was written, each in its own comma-separated position, trailing commas
// removed.
QStringList LinkerArguments(const QString& shortExeDir, const LinkerResponseFlags& flags);

// --- Shared helpers ------------------------------------------------------------

// The short form of the executable's directory, ending in '/'; empty when it
// does not exist.
QString ShortExecutableDirectory(const System& system);
// The short form of `name`: an absolute name is passed to the system as it is;
// a relative one is looked up in `currentDirectory` and stays relative.
QString ShortFormIn(const System& system, const QString& currentDirectory, const QString& name);
// A name as a response file carries it: in double quotes when it holds a blank
// or a tab, so a tool reading the file word by word gets it whole; otherwise
// unchanged.
QString ResponseName(const QString& name);
// Each line followed by CR LF.
QString ResponseLines(const QStringList& lines);
// Writes `text` as windows-1252 bytes, replacing the file; false on failure,
// with the reason in `error`.
bool WriteResponseFile(const QString& path, const QString& text, FileWriteError* error = nullptr);
// Writes every file of `files` in order, stopping at the first that cannot be
// written; that file and the reason go into `error`.
bool WriteResponseFiles(const std::vector<ResponseFile>& files, FileWriteError* error = nullptr);
