#include "units/SymbolIndex.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "units/AsmSyntax.h"

namespace Symbols {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordStart(char c) {
    return IsLetter(c) || c == '_' || c == '@' || c == '$' || c == '?' || c == '%' || c == '.';
}
bool IsWordChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '@' || c == '$' || c == '?';
}
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The directives that define or close something, where they stand.
enum class Keyword : char {
    None,
    Proc,
    Segment,
    Struc,
    Union,
    Macro,
    Record,
    Label,
    Group,
    Equ,  // EQU, TEXTEQU, CATSTR, SUBSTR, SIZESTR, INSTR
    Data,
    Ends,
    Comment,
};

// Up to seven lower-case letters as one number, so that a word is told by one switch.
constexpr std::uint64_t Pack(std::string_view w) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < w.size(); ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(w[i])) << (8 * i);
    return v;
}

Keyword Classify(QByteArrayView word) {
    if (word.size() < 2 || word.size() > 7) return Keyword::None;
    std::uint64_t v = 0;
    for (qsizetype i = 0; i < word.size(); ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(Lower(word[i]))) << (8 * i);
    switch (v) {
        case Pack("db"):
        case Pack("dw"):
        case Pack("dd"):
        case Pack("df"):
        case Pack("dp"):
        case Pack("dq"):
        case Pack("dt"):
            return Keyword::Data;
        case Pack("proc"):
            return Keyword::Proc;
        case Pack("segment"):
            return Keyword::Segment;
        case Pack("struc"):
        case Pack("struct"):
            return Keyword::Struc;
        case Pack("union"):
            return Keyword::Union;
        case Pack("macro"):
            return Keyword::Macro;
        case Pack("record"):
            return Keyword::Record;
        case Pack("label"):
            return Keyword::Label;
        case Pack("group"):
            return Keyword::Group;
        case Pack("equ"):
        case Pack("textequ"):
        case Pack("catstr"):
        case Pack("substr"):
        case Pack("sizestr"):
        case Pack("instr"):
            return Keyword::Equ;
        case Pack("ends"):
            return Keyword::Ends;
        case Pack("comment"):
            return Keyword::Comment;
        default:
            return Keyword::None;
    }
}

// A word that can be a name: no directive, instruction, register or operator.
bool IsName(QByteArrayView word) {
    if (word.isEmpty() || word.front() == '.' || word.front() == '%') return false;
    return AsmSyntax::WordStyle(word) == AsmSyntax::Default;
}

qsizetype SkipBlanks(QByteArrayView line, qsizetype i) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    return i;
}

qsizetype WordEnd(QByteArrayView line, qsizetype i) {
    ++i;
    while (i < line.size() && IsWordChar(line[i])) ++i;
    return i;
}

// What a line leaves open: the delimiter of a COMMENT block (plus 256) in the
// low nine bits, the depth of nested STRUC and UNION bodies above them.
constexpr int kCommentBits = 0x1FF;
constexpr int kDepthShift = 9;
constexpr int kMaxDepth = 0x7F;

bool IsBoundary(Kind kind) { return kind == Kind::Label || kind == Kind::Proc; }

bool ContainsNoCase(QByteArrayView line, QByteArrayView lowered) {
    const qsizetype n = lowered.size();
    if (n == 0 || line.size() < n) return false;
    const char first = lowered[0];
    for (qsizetype i = 0; i + n <= line.size(); ++i) {
        if (Lower(line[i]) != first) continue;
        qsizetype k = 1;
        while (k < n && Lower(line[i + k]) == lowered[k]) ++k;
        if (k == n) return true;
    }
    return false;
}

// Calls `f(line, number)` for every line of `text`.
template <typename F>
void ForEachLine(QByteArrayView text, F&& f) {
    const char* p = text.data();
    const char* const end = p + text.size();
    int number = 0;
    while (true) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* lineEnd = nl ? nl : end;
        // A lone CR also ends a line.
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', lineEnd - p));
        if (cr && cr + 1 < lineEnd) {
            f(QByteArrayView(p, cr - p), number++);
            p = cr + 1;
            continue;
        }
        if (cr && cr + 1 == lineEnd && !nl) {
            // A text ending in a lone CR: that CR ends a line, and an empty one follows.
            f(QByteArrayView(p, cr - p), number++);
            p = end;
            continue;
        }
        f(QByteArrayView(p, (cr ? cr : lineEnd) - p), number++);
        if (!nl) break;
        p = nl + 1;
    }
}

}  // namespace

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Segment:
            return "segment";
        case Kind::Group:
            return "group";
        case Kind::Proc:
            return "proc";
        case Kind::Label:
            return "label";
        case Kind::LocalLabel:
            return "local label";
        case Kind::Macro:
            return "macro";
        case Kind::Constant:
            return "constant";
        case Kind::Struc:
            return "struc";
        case Kind::Union:
            return "union";
        case Kind::Record:
            return "record";
        case Kind::Variable:
            return "variable";
        case Kind::Field:
            return "field";
    }
    return "";
}

bool SameName(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

bool IsLocalName(QByteArrayView name) {
    return name.size() > 2 && name[0] == '@' && name[1] == '@';
}

// The kind of symbol a directive names, in either order of name and directive.
std::optional<Kind> NamedBy(Keyword keyword) {
    switch (keyword) {
        case Keyword::Proc:
            return Kind::Proc;
        case Keyword::Segment:
            return Kind::Segment;
        case Keyword::Struc:
            return Kind::Struc;
        case Keyword::Union:
            return Kind::Union;
        case Keyword::Macro:
            return Kind::Macro;
        case Keyword::Record:
            return Kind::Record;
        case Keyword::Label:
            return Kind::Label;
        case Keyword::Group:
            return Kind::Group;
        default:
            return std::nullopt;
    }
}

UnitSymbols::State UnitSymbols::ScanLine(QByteArrayView line, int number, State state,
                                         std::vector<Symbol>& out) const {
    int depth = state >> kDepthShift;
    if (state & kCommentBits) {
        const char delimiter = static_cast<char>((state & kCommentBits) - 256);
        return line.indexOf(delimiter) >= 0 ? static_cast<State>(depth << kDepthShift) : state;
    }
    auto add = [&](QByteArrayView name, qsizetype column, Kind kind) {
        if (IsLocalName(name) && (kind == Kind::Label || kind == Kind::Variable))
            kind = Kind::LocalLabel;
        out.push_back(Symbol{std::string(name.data(), static_cast<std::size_t>(name.size())),
                             number, static_cast<int>(column), kind});
    };
    auto withDepth = [](int d) {
        return static_cast<State>(std::clamp(d, 0, kMaxDepth) << kDepthShift);
    };

    const qsizetype n = line.size();
    qsizetype i = SkipBlanks(line, 0);
    if (i == n || !IsWordStart(line[i])) return state;
    const qsizetype end1 = WordEnd(line, i);
    const QByteArrayView w1 = line.sliced(i, end1 - i);
    qsizetype k = SkipBlanks(line, end1);
    if (k < n && line[k] == ':' && IsName(w1)) {
        add(w1, i, Kind::Label);
        return state;
    }
    const Keyword kw1 = Classify(w1);
    if (kw1 == Keyword::Comment) {
        // The first character after COMMENT opens the block; its next
        // appearance closes it, with the rest of that line.
        if (k == n || line.sliced(k + 1).indexOf(line[k]) >= 0) return state;
        return static_cast<State>(withDepth(depth) | (256 + static_cast<unsigned char>(line[k])));
    }
    if (kw1 == Keyword::Ends) return withDepth(depth - 1);
    if (k < n && line[k] == '=' && (k + 1 == n || line[k + 1] != '=')) {
        if (IsName(w1)) add(w1, i, Kind::Constant);
        return state;
    }
    if (k == n || !IsWordStart(line[k])) return state;
    const qsizetype end2 = WordEnd(line, k);
    const QByteArrayView w2 = line.sliced(k, end2 - k);

    // Ideal mode: the directive first, the name after it.
    if (const std::optional<Kind> named = NamedBy(kw1)) {
        if (!IsName(w2)) return state;
        add(w2, k, *named);
        if (*named == Kind::Struc || *named == Kind::Union) return withDepth(depth + 1);
        return state;
    }

    // MASM mode: the name first, the directive after it.
    const Keyword kw2 = Classify(w2);
    if (kw2 == Keyword::None || kw2 == Keyword::Comment) return state;
    if (kw2 == Keyword::Ends) return withDepth(depth - 1);
    if (!IsName(w1)) return state;
    Kind kind = Kind::Label;
    if (const std::optional<Kind> named = NamedBy(kw2)) {
        kind = *named;
    } else {
        switch (kw2) {
            case Keyword::Equ:
                kind = Kind::Constant;
                break;
            case Keyword::Data:
                kind = depth > 0 ? Kind::Field : Kind::Variable;
                break;
            default:
                return state;
        }
    }
    add(w1, i, kind);
    if (kind == Kind::Struc || kind == Kind::Union) return withDepth(depth + 1);
    return state;
}

void UnitSymbols::Scan(QByteArrayView text) {
    symbols_.clear();
    states_.assign(1, 0);
    // Assembly lines are rarely shorter than 16 bytes.
    states_.reserve(static_cast<std::size_t>(text.size() / 16) + 2);
    State state = 0;
    ForEachLine(text, [&](QByteArrayView line, int number) {
        state = ScanLine(line, number, state, symbols_);
        states_.push_back(state);
    });
}

std::size_t UnitSymbols::FirstAt(int line) const {
    return static_cast<std::size_t>(
        std::lower_bound(symbols_.begin(), symbols_.end(), line,
                         [](const Symbol& s, int l) { return s.line < l; }) -
        symbols_.begin());
}

void UnitSymbols::Edit(const LineSource& lines, int first, int removed, int added) {
    const int oldCount = LineCount();
    const int newCount = lines.LineCount();
    // An edit that does not fit what is indexed (a missed report) is read afresh.
    if (first < 0 || removed < 0 || added < 0 || first + removed > oldCount ||
        first + added > newCount || newCount - added != oldCount - removed) {
        std::string whole;
        for (int l = 0; l < newCount; ++l) {
            const QByteArrayView line = lines.Line(l);
            whole.append(line.data(), static_cast<std::size_t>(line.size()));
            if (l + 1 < newCount) whole += '\n';
        }
        Scan(QByteArrayView(whole.data(), static_cast<qsizetype>(whole.size())));
        return;
    }
    const int delta = added - removed;
    // The symbols of the replaced lines, [from, to), go at the end; those
    // below move with their lines now.
    const std::size_t from = FirstAt(first);
    const std::size_t to = FirstAt(first + removed);
    if (delta != 0) {
        for (std::size_t s = to; s < symbols_.size(); ++s) symbols_[s].line += delta;
    }
    // states_[first] stays: the lines above did not change. What the old
    // text left open after the replaced lines is kept to compare with.
    const State oldBoundary = states_[static_cast<std::size_t>(first + removed)];
    if (added != removed) {
        const auto at = states_.begin() + first + 1;
        states_.erase(at, at + removed);
        states_.insert(states_.begin() + first + 1, static_cast<std::size_t>(added), State{0});
    }
    std::vector<Symbol> fresh;
    State state = states_[static_cast<std::size_t>(first)];
    int line = first;
    for (; line < first + added; ++line) {
        state = ScanLine(lines.Line(line), line, state, fresh);
        states_[static_cast<std::size_t>(line) + 1] = state;
    }
    // A line below whose starting state changed reads differently now (a
    // COMMENT block opened or closed, a STRUC body began or ended); the
    // lines from the first that starts as before on are left alone.
    State old = oldBoundary;
    while (line < newCount && state != old) {
        old = states_[static_cast<std::size_t>(line) + 1];
        state = ScanLine(lines.Line(line), line, state, fresh);
        states_[static_cast<std::size_t>(line) + 1] = state;
        ++line;
    }
    // The old symbols of the lines read again give way to the fresh ones,
    // moving the symbols below at most once.
    const std::size_t eraseFrom = from;
    const int end = line;
    const std::size_t eraseTo = static_cast<std::size_t>(
        std::lower_bound(symbols_.begin() + static_cast<std::ptrdiff_t>(to), symbols_.end(), end,
                         [](const Symbol& s, int l) { return s.line < l; }) -
        symbols_.begin());
    const std::size_t stale = eraseTo - eraseFrom;
    const auto begin = symbols_.begin() + static_cast<std::ptrdiff_t>(eraseFrom);
    if (fresh.size() > stale) {
        symbols_.insert(begin + static_cast<std::ptrdiff_t>(stale),
                        std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(stale)),
                        std::make_move_iterator(fresh.end()));
        std::move(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(stale),
                  symbols_.begin() + static_cast<std::ptrdiff_t>(eraseFrom));
    } else {
        std::move(fresh.begin(), fresh.end(), begin);
        symbols_.erase(begin + static_cast<std::ptrdiff_t>(fresh.size()),
                       begin + static_cast<std::ptrdiff_t>(stale));
    }
}

std::pair<int, int> UnitSymbols::LocalScope(int line) const {
    int start = 0;
    int end = LineCount();
    const std::size_t at = FirstAt(line + 1);
    for (std::size_t s = at; s-- > 0;) {
        if (IsBoundary(symbols_[s].kind)) {
            start = symbols_[s].line;
            break;
        }
    }
    for (std::size_t s = at; s < symbols_.size(); ++s) {
        if (IsBoundary(symbols_[s].kind)) {
            end = symbols_[s].line;
            break;
        }
    }
    return {start, end};
}

std::vector<const Symbol*> UnitSymbols::Find(QByteArrayView name, int fromLine) const {
    std::vector<const Symbol*> found;
    const auto same = [&](const Symbol& s) {
        return SameName(QByteArrayView(s.name.data(), static_cast<qsizetype>(s.name.size())), name);
    };
    if (IsLocalName(name)) {
        const auto [start, end] = LocalScope(fromLine);
        for (std::size_t s = FirstAt(start); s < symbols_.size() && symbols_[s].line < end; ++s) {
            if (symbols_[s].kind == Kind::LocalLabel && same(symbols_[s]))
                found.push_back(&symbols_[s]);
        }
        return found;
    }
    for (const Symbol& s : symbols_) {
        if (s.kind != Kind::LocalLabel && same(s)) found.push_back(&s);
    }
    return found;
}

std::vector<Use> FindUses(QByteArrayView text, QByteArrayView name, int firstLine, int endLine) {
    std::vector<Use> uses;
    if (name.isEmpty()) return uses;
    std::string lowered(static_cast<std::size_t>(name.size()), ' ');
    for (qsizetype i = 0; i < name.size(); ++i)
        lowered[static_cast<std::size_t>(i)] = Lower(name[i]);
    const QByteArrayView needle(lowered.data(), name.size());
    std::vector<char> styles;
    AsmSyntax::LineState state = 0;
    ForEachLine(text, [&](QByteArrayView line, int number) {
        if (endLine >= 0 && number >= endLine) return;
        // Only a line with the name, or one that may open a COMMENT block, needs styling.
        const bool hasName = number >= firstLine && ContainsNoCase(line, needle);
        if (!hasName && state == 0 && !ContainsNoCase(line, "comment")) return;
        styles.resize(static_cast<std::size_t>(line.size()));
        const AsmSyntax::LineState before = state;
        state = AsmSyntax::StyleLine(line, state, styles.data());
        if (!hasName || before >= 256) return;
        for (qsizetype i = 0; i + name.size() <= line.size(); ++i) {
            if (i > 0 && IsWordChar(line[i - 1])) continue;
            if (!SameName(line.sliced(i, name.size()), name)) continue;
            const qsizetype e = i + name.size();
            if (e < line.size() && IsWordChar(line[e])) continue;
            const char style = styles[static_cast<std::size_t>(i)];
            if (style == AsmSyntax::Comment || style == AsmSyntax::String) continue;
            uses.push_back(Use{number, static_cast<int>(i)});
        }
    });
    return uses;
}

QByteArrayView WordAt(QByteArrayView line, int column, int* start) {
    const qsizetype n = line.size();
    qsizetype c = std::clamp<qsizetype>(column, 0, n);
    if ((c == n || !IsWordChar(line[c])) && c > 0 && IsWordChar(line[c - 1])) --c;
    if (c >= n || !IsWordChar(line[c])) {
        // The dot of ".MODEL" or the percent of "%OUT" under the pointer.
        if (c < n && (line[c] == '.' || line[c] == '%') && c + 1 < n && IsWordChar(line[c + 1]))
            ++c;
        else
            return {};
    }
    qsizetype b = c;
    while (b > 0 && IsWordChar(line[b - 1])) --b;
    qsizetype e = c;
    while (e < n && IsWordChar(line[e])) ++e;
    if (IsDigit(line[b])) return {};
    // A dotted or percent directive keeps its first character; a field after
    // "[bx]." does not.
    if (b > 0 && (line[b - 1] == '.' || line[b - 1] == '%') &&
        AsmSyntax::WordStyle(line.sliced(b - 1, e - b + 1)) == AsmSyntax::Directive)
        --b;
    if (start) *start = static_cast<int>(b);
    return line.sliced(b, e - b);
}

}  // namespace Symbols
