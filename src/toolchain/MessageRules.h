#pragma once
// What Velmora keeps of a tool's console output, and how a kept line names a
// source position.
#include <map>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of a message file: a line ends at CR LF, at a lone CR or at a lone
// LF; a last line without a break still counts, and an empty file has none.
// A line that is valid UTF-8 (a Linux tool's) is read as UTF-8, any other
// byte by byte through windows-1252; nothing is trimmed.
QStringList SplitMessageLines(const QByteArray& bytes);
// The assembler's lines that begin with "*", in file order.
QStringList AssemblerMessageLines(const QByteArray& bytes);
// Every line of the linker's output but its first (the banner), empty lines included.
QStringList LinkerMessageLines(const QByteArray& bytes);

struct MessageLocation {
    QString fileNamePartLower;  // file-name part of the named file, ANSI lower case
    int lineNumber = 0;         // as the tool wrote it, counting from 1
    friend bool operator==(const MessageLocation&, const MessageLocation&) = default;
};

// Reads "tag file(line) rest": the file runs from after the first blank to
// the "(" of the first parenthesised number that a blank, a tab or the line's
// end follows, so a name may hold parentheses of its own ("TEST(2).ASM(7)").
// None when there is no blank, no such number (an optionally signed 32-bit
// decimal), or the name closes a ")" it never opened; the file is empty when
// that "(" comes before the blank.
std::optional<MessageLocation> ParseMessageLocation(const QString& line);
// True when a message at `where` names `file`. `aliases` (upper-case alias ->
// file) are the names a DOS build showed its units under: a unit with an
// alias is named by it alone, any other by its file-name part in any case.
bool MessageNamesFile(const MessageLocation& where, const QString& file,
                      const std::map<QString, QString>& aliases);

// The row of the first line after `from`, going by `step` (1 down, -1 up), that
// names a source position; without `from` the search starts at the end the
// step leaves. None when no such line follows.
std::optional<int> NextMessageRow(const QStringList& lines, std::optional<int> from, int step);

// What a kept line reports, from the tools' own tags: the assembler's
// "**Error**", "**Fatal**" and "*Warning*", the linker's "Error:", "Fatal:"
// and "Warning:". Anything else (a summary, a note, a blank) is Other.
enum class MessageKind { Error, Warning, Other };
MessageKind ClassifyMessage(const QString& line);

// How many lines of each kind; the outcome shown after a build.
struct MessageCounts {
    int errors = 0;
    int warnings = 0;
    int others = 0;
};
MessageCounts CountMessages(const QStringList& lines);
// "2 errors, 1 warning", "1 error", "3 messages"..., or "no messages".
QString DescribeMessageCounts(const MessageCounts& counts);
