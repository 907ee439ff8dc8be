/*
 * Raw tool output is split into lines, each tool's kept lines are picked out, and a line's file
 * and line number are parsed. MessageNamesFile matches a parsed location to a local file, taking
 * DOS aliases into account. NextMessageRow walks the kept lines by parsed location.
 * ClassifyMessage tags each line, CountMessages tallies the tags, and DescribeMessageCounts turns
 * the tallies into the summary shown after a build.
 */
#include "toolchain/MessageRules.h"

#include "platform/Ansi.h"
#include "platform/Paths.h"
#include "units/UnitText.h"

QStringList SplitMessageLines(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines << Ansi::Utf8OrToString(bytes.mid(start, i - start));
        // A CR directly followed by LF is one break: the LF is skipped, so "a\r\nb" gives "a" and
        // "b" and no empty line between them.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last break still becomes a line; when the output ends in a break, no empty
    // line is added.
    if (start < bytes.size()) lines << Ansi::Utf8OrToString(bytes.mid(start));
    return lines;
}

QStringList AssemblerMessageLines(const QByteArray& bytes) {
    QStringList kept;
    for (const QString& line : SplitMessageLines(bytes)) {
        if (line.startsWith(QLatin1Char('*'))) kept << line;
    }
    return kept;
}

QStringList LinkerMessageLines(const QByteArray& bytes) {
    QStringList lines = SplitMessageLines(bytes);
    if (!lines.isEmpty()) lines.removeFirst();
    return lines;
}

std::optional<MessageLocation> ParseMessageLocation(const QString& line) {
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0) return std::nullopt;
    // The location ends at the first parenthesised number that the text (or
    // the line's end) follows: "P:\TEST(2).ASM(7) text" is line 7 of TEST(2).ASM.
    for (qsizetype open = line.indexOf(QLatin1Char('(')); open >= 0;
         open = line.indexOf(QLatin1Char('('), open + 1)) {
        const qsizetype close = line.indexOf(QLatin1Char(')'), open + 1);
        // With no ")" after this "(", there is none after any later "(" either, so the search can
        // stop here.
        if (close < 0) return std::nullopt;
        const std::optional<int> number =
            UnitText::ParseLineNumber(line.mid(open + 1, close - open - 1));
        // In "P:\TEST(2).ASM(7) text" the "(2)" parses as a number but "." follows it, so the loop
        // moves on to "(7)", which a blank follows.
        if (!number) continue;
        const bool ends = close + 1 == line.size() || line[close + 1] == QLatin1Char(' ') ||
                          line[close + 1] == QLatin1Char('\t');
        if (!ends) continue;
        // When the number's "(" comes before the first blank, as in "x(3) y", no file text lies
        // between them and the file is empty.
        const QString file = open > blank ? line.mid(blank + 1, open - blank - 1) : QString();
        // A ")" that opens nothing before the name says this is no location.
        int depth = 0;
        for (const QChar c : file) {
            if (c == QLatin1Char('(')) ++depth;
            if (c == QLatin1Char(')') && --depth < 0) return std::nullopt;
        }
        return MessageLocation{Ansi::LowerCase(Paths::DosFileNamePart(file)), *number};
    }
    return std::nullopt;
}

bool MessageNamesFile(const MessageLocation& where, const QString& file,
                      const std::map<QString, QString>& aliases) {
    // A DOS tool names a unit shown under an alias by that alias only.
    const auto alias = aliases.find(where.fileNamePartLower.toUpper());
    // Once the name is a known alias, it names only the file behind it, whatever that file's own
    // name is.
    if (alias != aliases.end()) return file == alias->second;
    // A file that has an alias is never matched by its own name, even when the tool's name for it
    // happens to equal it.
    for (const auto& entry : aliases) {
        if (entry.second == file) return false;
    }
    // A tool prints the name as the bytes of the file's name; a line that is
    // not UTF-8 was read one character a byte.
    const QString name = Paths::LocalFileNamePart(file);
    return Ansi::LowerCase(name) == where.fileNamePartLower ||
           Ansi::LowerCase(Paths::ToolText(name)) == where.fileNamePartLower;
}

std::optional<int> NextMessageRow(const QStringList& lines, std::optional<int> from, int step) {
    const auto count = static_cast<int>(lines.size());
    // Without `from`, a step of 1 starts at -1 so row 0 is checked first, and a step of -1 starts
    // at the count so the last row is checked first.
    const int start = from ? *from : (step > 0 ? -1 : count);
    for (int row = start + step; row >= 0 && row < count; row += step) {
        if (ParseMessageLocation(lines[row])) return row;
    }
    return std::nullopt;
}

MessageKind ClassifyMessage(const QString& line) {
    const QString text = line.trimmed();
    const auto starts = [&text](const char* tag) {
        return text.startsWith(QLatin1String(tag), Qt::CaseInsensitive);
    };
    // Lines are trimmed first and the tags are compared without regard to case, so " **error** x"
    // counts as an error.
    if (starts("**Error**") || starts("**Fatal**") || starts("Error:") || starts("Fatal:")) {
        return MessageKind::Error;
    }
    if (starts("*Warning*") || starts("Warning:")) return MessageKind::Warning;
    return MessageKind::Other;
}

MessageCounts CountMessages(const QStringList& lines) {
    MessageCounts counts;
    for (const QString& line : lines) {
        switch (ClassifyMessage(line)) {
            case MessageKind::Error:
                ++counts.errors;
                break;
            case MessageKind::Warning:
                ++counts.warnings;
                break;
            case MessageKind::Other:
                // Blank lines of the linker's output say nothing.
                if (!line.trimmed().isEmpty()) ++counts.others;
                break;
        }
    }
    return counts;
}

QString DescribeMessageCounts(const MessageCounts& counts) {
    QStringList parts;
    const auto add = [&parts](int n, const char* one, const char* many) {
        if (n > 0)
            parts << QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    add(counts.errors, "error", "errors");
    add(counts.warnings, "warning", "warnings");
    // Untagged lines count only when nothing tagged explains them.
    if (parts.isEmpty()) add(counts.others, "message", "messages");
    return parts.isEmpty() ? QStringLiteral("no messages") : parts.join(QStringLiteral(", "));
}
