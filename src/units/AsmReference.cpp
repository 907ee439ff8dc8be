/*
 * Turns the reference file's text into entries and a word index, keeps one parsed reference per
 * path, and renders an entry as tooltip text. Parse walks the text line by line: bracketed headers
 * pick the section, and other lines split at '|' into a fixed count of fields per section. Each
 * accepted entry is appended to entries_, and each of its words, lower-cased, maps to that entry's
 * position. Find looks words up through the same lower-casing, and Shared parses a file only on
 * the first request for its path.
 */
#include "units/AsmReference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AsmReference {

namespace {

// Trims before converting, so fields keep no padding from around the bars; each byte becomes one
// Latin-1 character.
QString Field(QByteArrayView text) { return QString::fromLatin1(text.trimmed()); }

QList<QByteArrayView> Split(QByteArrayView line) {
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    // Runs one past the end so the last field, which no bar follows, is emitted too: "add | 8086 |
    // x" gives three fields, and a line without any bar gives one.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == '|') {
            fields << line.sliced(start, i - start).trimmed();
            start = i + 1;
        }
    }
    return fields;
}

// "-" stands for nothing.
QString Optional(QByteArrayView text) {
    const QString f = Field(text);
    return f == QLatin1String("-") ? QString() : f;
}

}  // namespace

const QStringList& Processors() {
    // Built once, on the first call; a processor field is accepted only when it matches one of
    // these ten names exactly, letter case included.
    static const QStringList list = {QStringLiteral("8086"), QStringLiteral("186"),
                                     QStringLiteral("286"),  QStringLiteral("386"),
                                     QStringLiteral("486"),  QStringLiteral("Pentium"),
                                     QStringLiteral("8087"), QStringLiteral("287"),
                                     QStringLiteral("387"),  QStringLiteral("MMX")};
    return list;
}

Reference Reference::Parse(QByteArrayView text, QStringList* errors) {
    Reference ref;
    auto fail = [&](int number, const QString& why) {
        if (errors) *errors << QStringLiteral("line %1: %2").arg(number).arg(why);
    };
    int number = 0;
    // Stays -1 until the first known header, then 0, 1 or 2, the same numbers as the Kind values
    // the entries are cast to.
    int section = -1;
    qsizetype start = 0;
    // Allowing start == size reads a last line that has no trailing newline; empty text yields one
    // empty line, which is skipped.
    while (start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) end = text.size();
        // Trimming also drops the carriage return of a CRLF line end.
        const QByteArrayView line = text.sliced(start, end - start).trimmed();
        start = end + 1;
        ++number;
        if (line.isEmpty() || line.front() == '#') continue;
        if (line.front() == '[') {
            const QByteArrayView name = line.trimmed();
            // Header names match exactly, brackets and lower case included.
            if (name == "[instructions]")
                section = 0;
            else if (name == "[registers]")
                section = 1;
            else if (name == "[directives]")
                section = 2;
            else
                fail(number, QStringLiteral("unknown section"));
            continue;
        }
        const QList<QByteArrayView> f = Split(line);
        // Fields per section: instructions take words, processor, forms, flags and text; registers
        // take words, processor and text; directives take words, MASM spelling, Ideal spelling and
        // text.
        static const int kFields[] = {5, 3, 4};
        if (section < 0) {
            fail(number, QStringLiteral("an entry before any section"));
            continue;
        }
        if (f.size() != kFields[section]) {
            fail(number,
                 QStringLiteral("%1 fields where %2 belong").arg(f.size()).arg(kFields[section]));
            continue;
        }
        Entry e;
        e.kind = static_cast<Kind>(section);
        e.words = Field(f[0]).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The text is always the last field, whatever the section.
        e.text = Field(f.back());
        if (section == 2) {
            e.masm = Optional(f[1]);
            e.ideal = Optional(f[2]);
        } else {
            e.processor = Field(f[1]);
            if (!Processors().contains(e.processor)) {
                fail(number, QStringLiteral("unknown processor ") + e.processor);
                continue;
            }
            if (section == 0) {
                e.forms = Optional(f[2]);
                e.flags = Optional(f[3]);
            }
        }
        if (e.words.isEmpty() || e.text.isEmpty()) {
            fail(number, QStringLiteral("no word or no text"));
            continue;
        }
        // Every word is checked before any is indexed, so an entry with one clashing word is
        // dropped whole and leaves nothing in the index.
        bool repeated = false;
        for (const QString& w : e.words)
            repeated = repeated || ref.index_.contains(w.toLatin1().toLower());
        if (repeated) {
            fail(number, QStringLiteral("a word listed twice"));
            continue;
        }
        for (const QString& w : e.words)
            ref.index_.insert(w.toLatin1().toLower(), ref.entries_.size());
        ref.entries_ << e;
    }
    return ref;
}

const Entry* Reference::Find(QByteArrayView word) const {
    // Lower-cases the query as Parse lower-cased the keys, so "MOV" finds an entry listed as
    // "mov".
    const auto it = index_.constFind(word.toByteArray().toLower());
    return it == index_.constEnd() ? nullptr : &entries_.at(*it);
}

QString FilePath(const QString& helpDirectory) {
    return QDir::cleanPath(helpDirectory + QStringLiteral("/../Reference/x86.ref"));
}

const Reference& Shared(const QString& path) {
    // One reference per file, read when first asked for; a file that cannot
    // be read gives an empty one.
    static QHash<QString, Reference> loaded;
    auto it = loaded.find(path);
    if (it == loaded.end()) {
        Reference ref;
        QFile file(path);
        // The file is a few tens of kilobytes; a damaged one is cut off, not trusted.
        if (file.open(QIODevice::ReadOnly)) ref = Reference::Parse(file.read(1 << 20));
        // Stored even when the open fails, so an unreadable path stays an empty reference and is
        // not read again.
        it = loaded.insert(path, ref);
    }
    return *it;
}

QString Describe(const Entry& e, QByteArrayView word) {
    // The word the caller passes heads the text, upper-cased, rather than the entry's first word;
    // a lookup of "jz" shows JZ even if JE is listed first in the same entry.
    QString out = QString::fromLatin1(word).toUpper() + QStringLiteral(" \u2014 ") + e.text;
    switch (e.kind) {
        case Kind::Instruction:
            out += QStringLiteral("\nOperands: ") +
                   (e.forms.isEmpty() ? QStringLiteral("none") : e.forms);
            out += QStringLiteral("\nFlags: ") +
                   (e.flags.isEmpty() ? QStringLiteral("not changed") : e.flags);
            out += QStringLiteral("\nSince: ") + e.processor;
            break;
        case Kind::Register:
            out += QStringLiteral("\nSince: ") + e.processor;
            break;
        case Kind::Directive:
            // An empty spelling prints as "-", the same mark the file uses for nothing.
            out += QStringLiteral("\nMASM: ") + (e.masm.isEmpty() ? QStringLiteral("-") : e.masm);
            out +=
                QStringLiteral("\nIdeal: ") + (e.ideal.isEmpty() ? QStringLiteral("-") : e.ideal);
            break;
    }
    return out;
}

}  // namespace AsmReference
