#pragma once
// The short reference of instructions, registers and directives shown when
// the pointer rests on one or F1 is pressed on it. The entries come from a
// text file shipped with Velmora (Reference/x86.ref), read the first time one
// is asked for.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

namespace AsmReference {

enum class Kind { Instruction, Register, Directive };

struct Entry {
    Kind kind = Kind::Instruction;
    QStringList words;  // every word that shares the entry, as listed
    QString processor;  // instructions and registers
    QString forms;      // instructions: the operand forms, "; " between them
    QString flags;      // instructions: the flags changed
    QString masm;       // directives: the MASM-mode spelling
    QString ideal;      // directives: the Ideal-mode spelling
    QString text;       // one line of what it does
};

// The processors an entry may name.
const QStringList& Processors();

class Reference {
public:
    // Reads the file's text; each line that does not parse is named in
    // `errors` ("line 12: ...") and left out.
    static Reference Parse(QByteArrayView text, QStringList* errors = nullptr);
    // The entry of a word, letter case ignored; nullptr for one without.
    const Entry* Find(QByteArrayView word) const;
    qsizetype size() const { return entries_.size(); }

private:
    QList<Entry> entries_;
    QHash<QByteArray, qsizetype> index_;  // lower-case word -> entry
};

// The file in the folder that holds Help/ (the executable's, or the shared
// data folder of an installed Velmora).
QString FilePath(const QString& helpDirectory);

// The reference from `path`, read on the first call for that path; an
// unreadable file gives an empty reference.
const Reference& Shared(const QString& path);

// The entry as a few lines of plain text, for a tooltip: the word and what it
// does, then its operand forms, flags and processor, or its two spellings.
QString Describe(const Entry& entry, QByteArrayView word);

}  // namespace AsmReference
