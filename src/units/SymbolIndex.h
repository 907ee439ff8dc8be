#pragma once
// The names a unit defines, as the assembler sees them: segments and groups,
// PROCs, code labels (with the @@ local labels), macros, EQU and = constants,
// STRUC, UNION and RECORD types with their fields, and data variables. Both
// spellings are read: MASM's "name PROC" and Ideal's "PROC name". Names
// compare without letter case, as the assembler does by default.
//
// The index follows edits line by line: an edit re-reads the lines it
// changed, and the lines after them only while the state a line leaves open
// (a COMMENT block, a STRUC body) differs from before.
#include <cstdint>
#include <string>
#include <vector>

#include <QByteArrayView>

namespace Symbols {

enum class Kind : char {
    Segment,
    Group,
    Proc,
    Label,
    LocalLabel,  // @@name: lives between the two non-local labels around it
    Macro,
    Constant,  // EQU, =, TEXTEQU, CATSTR ...
    Struc,
    Union,
    Record,
    Variable,  // name DB ... outside a structure
    Field,     // name DB ... inside a STRUC or UNION
};

// A short lower-case word for a kind ("proc", "label" ...), for lists.
const char* KindName(Kind kind);

struct Symbol {
    std::string name;  // as written
    int line = 0;      // from 0
    int column = 0;    // byte offset of the name in its line
    Kind kind = Kind::Label;
};

// The lines of a text by index, without their line breaks.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual int LineCount() const = 0;
    virtual QByteArrayView Line(int line) const = 0;
};

// True when `a` and `b` are the same name, letter case ignored.
bool SameName(QByteArrayView a, QByteArrayView b);
// A local label's name begins with "@@".
bool IsLocalName(QByteArrayView name);

class UnitSymbols {
public:
    // Indexes the whole text (CR LF, LF or CR line breaks).
    void Scan(QByteArrayView text);
    // Lines [first, first + removed) of the indexed text became lines
    // [first, first + added) of `lines`, which is the text after the edit.
    void Edit(const LineSource& lines, int first, int removed, int added);

    // Every symbol, ordered by line and column.
    const std::vector<Symbol>& All() const { return symbols_; }
    int LineCount() const { return static_cast<int>(states_.size()) - 1; }

    // The definitions of `name` that a use on line `fromLine` can mean: for a
    // local name, the one in that line's scope; for any other, all of them.
    std::vector<const Symbol*> Find(QByteArrayView name, int fromLine) const;
    // The lines [first, end) of the local scope holding `line`: from the
    // non-local label at or above it to the next one.
    std::pair<int, int> LocalScope(int line) const;

private:
    using State = std::uint16_t;
    State ScanLine(QByteArrayView line, int number, State state, std::vector<Symbol>& out) const;
    // The index of the first symbol on a line at or after `line`.
    std::size_t FirstAt(int line) const;

    std::vector<Symbol> symbols_;
    // states_[i]: what the lines above line i leave open; one more than the lines.
    std::vector<State> states_{0};
};

// Where a name is used: a whole word outside comments and strings.
struct Use {
    int line = 0;
    int column = 0;
};
// The uses of `name` in `text` (definitions included), limited to lines
// [firstLine, endLine) when endLine >= 0.
std::vector<Use> FindUses(QByteArrayView text, QByteArrayView name, int firstLine = 0,
                          int endLine = -1);

// The word of an assembler name around byte `column` of `line`, or an empty
// view; a column just after a word still finds it.
QByteArrayView WordAt(QByteArrayView line, int column, int* start = nullptr);

}  // namespace Symbols
