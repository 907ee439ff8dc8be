#include "units/ui/AsmLexer.h"

#include <algorithm>
#include <vector>

#include <Qsci/qsciscintilla.h>
#include <QByteArray>
#include <QPalette>

#include "units/AsmSyntax.h"

namespace {

struct StyleColours {
    const char* light;
    const char* dark;
    bool bold;
};

// Indexed by AsmSyntax::Style; Default takes the palette's text colour.
constexpr StyleColours kColours[AsmSyntax::kStyleCount] = {
    {nullptr, nullptr, false},      // Default
    {"#3d7a3d", "#7fb87f", false},  // Comment
    {"#a0522d", "#e0a070", false},  // Number
    {"#b22222", "#e8a0a0", false},  // String
    {"#0030b0", "#80b0ff", true},   // Instruction
    {"#7a1fa2", "#d0a0f0", false},  // Register
    {"#006b80", "#60d0d8", true},   // Directive
    {"#805000", "#e0c060", false},  // Operator
    {"#8b3a00", "#f0b070", true},   // Label
};

}  // namespace

AsmLexer::AsmLexer(QObject* parent) : QsciLexerCustom(parent) {}

const char* AsmLexer::language() const { return "TASM"; }

QString AsmLexer::description(int style) const {
    static const char* const names[AsmSyntax::kStyleCount] = {
        "Default",  "Comment",   "Number",   "String", "Instruction",
        "Register", "Directive", "Operator", "Label"};
    if (style < 0 || style >= AsmSyntax::kStyleCount) return QString();
    return QString::fromLatin1(names[style]);
}

bool AsmLexer::IsDark(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() < 128;
}

void AsmLexer::ApplyPalette(const QPalette& palette, const QFont& font) {
    const bool dark = IsDark(palette);
    setDefaultPaper(palette.color(QPalette::Base));
    setDefaultColor(palette.color(QPalette::Text));
    setDefaultFont(font);
    // Only the lexer's own styles: the margins keep theirs, which the editor sets.
    for (int style = 0; style < AsmSyntax::kStyleCount; ++style) {
        const StyleColours& c = kColours[style];
        setColor(c.light ? QColor(QLatin1String(dark ? c.dark : c.light))
                         : palette.color(QPalette::Text),
                 style);
        QFont styleFont = font;
        styleFont.setBold(c.bold);
        if (style == AsmSyntax::Comment) styleFont.setItalic(true);
        setFont(styleFont, style);
        setPaper(palette.color(QPalette::Base), style);
    }
}

void AsmLexer::styleText(int start, int end) {
    QsciScintilla* e = editor();
    if (e == nullptr || end <= start) return;
    // Whole lines, from the start of the first one asked for: a line's styles
    // depend only on the line and on what the line above left open.
    const long first = e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                        static_cast<unsigned long>(start));
    const long last = e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                       static_cast<unsigned long>(end - 1));
    const long from = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                       static_cast<unsigned long>(first));
    const long to = e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                     static_cast<unsigned long>(last + 1));
    const long length =
        (to > from ? to : e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH)) - from;
    if (length <= 0) return;
    // A copy of the lines on show only; the document's own buffer would first
    // have to be made contiguous, which moves the whole file after an edit.
    QByteArray bytes(length + 1, '\0');
    e->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, from + length, bytes.data());
    const char* text = bytes.constData();
    std::vector<char> styles(static_cast<std::size_t>(length), AsmSyntax::Default);
    AsmSyntax::LineState state =
        first > 0 ? static_cast<AsmSyntax::LineState>(e->SendScintilla(
                        QsciScintillaBase::SCI_GETLINESTATE, static_cast<unsigned long>(first - 1)))
                  : 0;
    // Each line starts where the one before it ended, the first at `from`.
    long lineStart = 0;
    for (long line = first; line <= last; ++line) {
        const long lineEnd = e->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                              static_cast<unsigned long>(line)) -
                             from;
        const long next = line < last ? e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                         static_cast<unsigned long>(line + 1)) -
                                            from
                                      : length;
        state = AsmSyntax::StyleLine(QByteArrayView(text + lineStart, lineEnd - lineStart), state,
                                     styles.data() + lineStart);
        e->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                         static_cast<long>(state));
        // The line break of a line inside an open block belongs to the comment.
        std::fill(styles.begin() + lineEnd, styles.begin() + next,
                  state != 0 ? AsmSyntax::Comment : AsmSyntax::Default);
        lineStart = next;
    }
    startStyling(from);
    e->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<uintptr_t>(length),
                     styles.data());
}
