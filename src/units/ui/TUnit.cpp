#include "units/ui/TUnit.h"

#include <algorithm>

#include <Qsci/qscicommandset.h>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QToolTip>
#include <QWheelEvent>

#include "platform/Ansi.h"
#include "platform/CodePages.h"
#include "units/ui/AsmLexer.h"

namespace {

struct KeyBinding {
    QKeyCombination key;
    int command;
};

// Everything the editor does on its own with a key: caret movement, selection,
// plain deletion, line breaks, undo and redo. Every other chord is left to the
// main window's menus, so no key edits the text in a way nobody asked for.
const std::array<KeyBinding, 34>& KeyMap() {
    using B = QsciScintillaBase;
    static const std::array<KeyBinding, 34> map = {{
        {Qt::Key_Down, B::SCI_LINEDOWN},
        {Qt::SHIFT | Qt::Key_Down, B::SCI_LINEDOWNEXTEND},
        {Qt::Key_Up, B::SCI_LINEUP},
        {Qt::SHIFT | Qt::Key_Up, B::SCI_LINEUPEXTEND},
        {Qt::Key_Left, B::SCI_CHARLEFT},
        {Qt::SHIFT | Qt::Key_Left, B::SCI_CHARLEFTEXTEND},
        {Qt::Key_Right, B::SCI_CHARRIGHT},
        {Qt::SHIFT | Qt::Key_Right, B::SCI_CHARRIGHTEXTEND},
        {Qt::CTRL | Qt::Key_Left, B::SCI_WORDLEFT},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Left, B::SCI_WORDLEFTEXTEND},
        {Qt::CTRL | Qt::Key_Right, B::SCI_WORDRIGHT},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Right, B::SCI_WORDRIGHTEXTEND},
        {Qt::Key_Home, B::SCI_HOME},
        {Qt::SHIFT | Qt::Key_Home, B::SCI_HOMEEXTEND},
        {Qt::Key_End, B::SCI_LINEEND},
        {Qt::SHIFT | Qt::Key_End, B::SCI_LINEENDEXTEND},
        {Qt::CTRL | Qt::Key_Home, B::SCI_DOCUMENTSTART},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Home, B::SCI_DOCUMENTSTARTEXTEND},
        {Qt::CTRL | Qt::Key_End, B::SCI_DOCUMENTEND},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_End, B::SCI_DOCUMENTENDEXTEND},
        {Qt::Key_PageUp, B::SCI_PAGEUP},
        {Qt::SHIFT | Qt::Key_PageUp, B::SCI_PAGEUPEXTEND},
        {Qt::Key_PageDown, B::SCI_PAGEDOWN},
        {Qt::SHIFT | Qt::Key_PageDown, B::SCI_PAGEDOWNEXTEND},
        {Qt::Key_Backspace, B::SCI_DELETEBACK},
        {Qt::SHIFT | Qt::Key_Backspace, B::SCI_DELETEBACK},
        {Qt::Key_Delete, B::SCI_CLEAR},
        {Qt::Key_Return, B::SCI_NEWLINE},
        {Qt::SHIFT | Qt::Key_Return, B::SCI_NEWLINE},
        {Qt::Key_Enter, B::SCI_NEWLINE},
        {Qt::SHIFT | Qt::Key_Enter, B::SCI_NEWLINE},
        {Qt::CTRL | Qt::Key_Z, B::SCI_UNDO},
        {Qt::CTRL | Qt::Key_Y, B::SCI_REDO},
        {Qt::CTRL | Qt::Key_A, B::SCI_SELECTALL},
    }};
    return map;
}

constexpr Qt::KeyboardModifiers kChordModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

QKeyCombination Combination(const QKeyEvent* e) {
    return QKeyCombination(e->modifiers() & ~Qt::KeypadModifier, Qt::Key(e->key()));
}

bool IsTabKey(const QKeyEvent* e) { return e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab; }

bool IsReturnKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Printable text typed without Ctrl, Alt or Meta.
bool IsTyping(const QKeyEvent* e) {
    return !(e->modifiers() & kChordModifiers) && !e->text().isEmpty() && e->text()[0].isPrint();
}

class UndoStep {
public:
    explicit UndoStep(QsciScintillaBase& editor) : editor_(editor) {
        editor_.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    }
    ~UndoStep() { editor_.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION); }
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

private:
    QsciScintillaBase& editor_;
};

// The margin and the markers and underlines of build messages.
constexpr int kMarkMargin = 1;
constexpr int kErrorMarker = 1;
constexpr int kWarningMarker = 2;
constexpr int kMarkerMask = (1 << kErrorMarker) | (1 << kWarningMarker);
constexpr int kErrorIndicator = 8;
constexpr int kWarningIndicator = 9;
const QColor kErrorColour(0xd9, 0x34, 0x2b);
const QColor kWarningColour(0xe0, 0x9a, 0x10);

// "Courier New" when it is installed, else Liberation Mono (metrically the
// same) or DejaVu Sans Mono, looked up once among the installed families: every
// font of the editor, the highlighting's bold and italic ones too, then names a
// family that is there, instead of each first looking for one that is not.
QString EditorFamily() {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* name : {"Courier New", "Liberation Mono", "DejaVu Sans Mono"}) {
            const QLatin1String wanted(name);
            // A family that more than one foundry makes is listed as "Name [Foundry]".
            for (const QString& f : installed) {
                if (f.compare(wanted, Qt::CaseInsensitive) == 0 ||
                    f.startsWith(wanted + QLatin1String(" ["), Qt::CaseInsensitive))
                    return f;
            }
        }
        return QStringLiteral("monospace");
    }();
    return family;
}

}  // namespace

TUnit::TUnit(QWidget* parent)
    : QsciScintilla(parent),
      TabStops(UnitText::kTabStops),
      codePage_(&CodePage::Get(CodePage::kDefault)) {
    setObjectName(QStringLiteral("Unit"));
    // 8-bit text with CR LF line ends: one byte is one character, as in the file.
    setUtf8(false);
    SendScintilla(SCI_SETCODEPAGE, 0L);
    setEolMode(EolWindows);
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1L);
    setWrapMode(WrapNone);
    SendScintilla(SCI_SETHSCROLLBAR, 1L);
    SendScintilla(SCI_SETVSCROLLBAR, 1L);

    // Tab and Return do only what UnitKeyPress and UnitChange say.
    setAutoIndent(false);
    setTabIndents(false);
    setBackspaceUnindents(false);
    setIndentationsUseTabs(false);
    setTabWidth(8);
    SendScintilla(SCI_SETMULTIPLESELECTION, 0L);

    QFont font(EditorFamily(), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    setFont(font);
    unitFont_ = font;
    // The highlighting waits for the first text: an empty unit has nothing to
    // colour, and setting it up (with the bold and italic fonts its styles
    // load) is a good part of a start-up.
    ApplyPalette();

    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    for (int margin = 2; margin < 5; ++margin) setMarginWidth(margin, 0);
    UpdateLineNumberWidth();

    InstallKeyMap();

    setMarginType(kMarkMargin, SymbolMargin);
    setMarginWidth(kMarkMargin, 12);
    setMarginMarkerMask(kMarkMargin, kMarkerMask);
    setMarginSensitivity(kMarkMargin, false);
    markerDefine(Circle, kErrorMarker);
    markerDefine(Circle, kWarningMarker);
    setMarkerBackgroundColor(kErrorColour, kErrorMarker);
    setMarkerForegroundColor(kErrorColour.darker(180), kErrorMarker);
    setMarkerBackgroundColor(kWarningColour, kWarningMarker);
    setMarkerForegroundColor(kWarningColour.darker(180), kWarningMarker);
    for (const auto& [indicator, colour] :
         {std::pair{kErrorIndicator, kErrorColour}, std::pair{kWarningIndicator, kWarningColour}}) {
        SendScintilla(SCI_INDICSETSTYLE, static_cast<unsigned long>(indicator),
                      static_cast<long>(INDIC_SQUIGGLE));
        SendScintilla(SCI_INDICSETFORE, static_cast<unsigned long>(indicator), colour);
    }

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int, int, int, int, int, int, int) {
                // Before the text goes in, so that the set-up colours an empty document.
                if (type & SC_MOD_BEFOREINSERT) EnsureHighlighting();
                if (type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) bytesCacheValid_ = false;
                ClearMarkOnEditedLine(position, type);
            });
    connect(this, &QsciScintilla::textChanged, this, &TUnit::UnitChange);
    document_.SetEditor(this);
    connect(&document_, &UnitDocument::Changed, this, &TUnit::UnitChanged);
    connect(this, &QsciScintilla::linesChanged, this, &TUnit::UpdateLineNumberWidth);
}

TUnit::~TUnit() = default;

void TUnit::InstallKeyMap() {
    SendScintilla(SCI_CLEARALLCMDKEYS);
    // The command set is only a mirror of the keys for QsciScintilla's own
    // shortcut check; emptied, it claims no key.
    standardCommands()->clearKeys();
    standardCommands()->clearAlternateKeys();
    for (const KeyBinding& b : KeyMap()) {
        int modifiers = 0;
        if (b.key.keyboardModifiers() & Qt::ShiftModifier) modifiers |= SCMOD_SHIFT;
        if (b.key.keyboardModifiers() & Qt::ControlModifier) modifiers |= SCMOD_CTRL;
        const int key = commandKey(b.key.key(), modifiers);
        if (key == 0) continue;
        SendScintilla(SCI_ASSIGNCMDKEY, static_cast<unsigned long>(key + (modifiers << 16)),
                      static_cast<long>(b.command));
    }
}

bool TUnit::WantsKey(const QKeyEvent* e) const {
    if (IsTabKey(e)) return !(e->modifiers() & kChordModifiers);
    if (IsTyping(e)) return true;
    const QKeyCombination combination = Combination(e);
    for (const KeyBinding& b : KeyMap()) {
        if (b.key == combination) return true;
    }
    return false;
}

void TUnit::EnsureHighlighting() {
    if (highlighting_) return;
    // The units of a project load by the thousand and most are never shown:
    // theirs waits until they are.
    if (!isVisible()) {
        highlightingPending_ = true;
        return;
    }
    SetUpHighlighting();
}

void TUnit::SetUpHighlighting() {
    highlighting_ = true;
    highlightingPending_ = false;
    // Styling runs only for the lines on show, so a big file loads as fast as before.
    if (lexer_ == nullptr) lexer_ = new AsmLexer(this);
    // Handing the lexer over would style the whole text at once; the lines are
    // styled as they come into view instead.
    lazyRecolor_ = true;
    ApplyPalette();
    lazyRecolor_ = false;
}

void TUnit::recolor(int start, int end) {
    if (!lazyRecolor_) {
        QsciScintilla::recolor(start, end);
        return;
    }
    // Everything from the start counts as not styled yet; painting asks the
    // lexer for what it shows.
    SendScintilla(SCI_STARTSTYLING, 0UL);
    update();
}

void TUnit::showEvent(QShowEvent* e) {
    if (highlightingPending_) SetUpHighlighting();
    QsciScintilla::showEvent(e);
}

void TUnit::ApplyPalette() {
    const QPalette p = palette();
    if (highlighting_) {
        lexer_->ApplyPalette(p, unitFont_);
        // Setting the lexer again hands its styles to the editor, and resets the margins.
        setLexer(lexer_);
    } else {
        // The plain text's colours until the lexer takes over.
        setColor(p.color(QPalette::Text));
        setPaper(p.color(QPalette::Base));
    }
    setMarginsFont(unitFont_);
    setCaretForegroundColor(p.color(QPalette::Text));
    setSelectionBackgroundColor(p.color(QPalette::Highlight));
    setSelectionForegroundColor(p.color(QPalette::HighlightedText));
    setMarginsBackgroundColor(p.color(QPalette::Window));
    setEdgeColor(p.color(QPalette::Mid));
    setWhitespaceForegroundColor(p.color(QPalette::PlaceholderText));
    setMarginsForegroundColor(p.color(QPalette::WindowText));
}

void TUnit::changeEvent(QEvent* e) {
    QsciScintilla::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) ApplyPalette();
}

bool TUnit::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        // Claim only the keys the editor acts on; every other chord stays a
        // shortcut of the main window even while this pane has the focus.
        auto* ke = static_cast<QKeyEvent*>(e);
        ke->setAccepted(WantsKey(ke));
        return ke->isAccepted();
    }
    return QsciScintilla::event(e);
}

void TUnit::keyPressEvent(QKeyEvent* e) {
    if (!WantsKey(e)) {
        e->ignore();
        return;
    }
    indentPending_ = false;
    char typed = 0;
    if (IsTabKey(e)) {
        typed = '\t';
    } else if (IsReturnKey(e)) {
        typed = '\r';
    } else if (IsTyping(e)) {
        if (RefuseTyped(e->text())) {
            e->accept();
            return;
        }
        unsigned char byte = '?';
        codePage_->Holds(e->text().at(0), &byte);
        typed = static_cast<char>(byte);
    }
    if (typed != 0 && UnitKeyPress(typed)) {
        e->accept();
        return;
    }
    if (typed == '\r') {
        // The line break and the blanks that indent the new line are one undo step.
        UndoStep step(*this);
        QsciScintilla::keyPressEvent(e);
        if (indentPending_) AutoIndentNewLine();
        EnterPressed = false;
        return;
    }
    if (typed != 0 && !converted_) {
        const QByteArray bytes = codePage_->FromString(e->text());
        // The editor's own typing knows only Latin-1; the windows-1252 letters
        // that Latin-1 lacks (€, Š, “ ...) go in as their bytes here.
        const bool special = std::any_of(bytes.begin(), bytes.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b >= 0x80 && b <= 0x9F;
        });
        if (special) {
            SendScintilla(SCI_REPLACESEL, 0UL, bytes.constData());
            e->accept();
            return;
        }
    }
    QsciScintilla::keyPressEvent(e);
}

void TUnit::keyReleaseEvent(QKeyEvent* e) {
    QsciScintilla::keyReleaseEvent(e);
    UnitKeyUp();
}

void TUnit::mousePressEvent(QMouseEvent* e) {
    QsciScintilla::mousePressEvent(e);
    UnitMouseDown();
}

QByteArray TUnit::fromMimeData(const QMimeData* source, bool& rectangular) const {
    const QByteArray base = QsciScintilla::fromMimeData(source, rectangular);
    if (base.isNull()) return base;
    return ToEditorBytes(UnitText::NormalizeLineBreaks(codePage_->FromString(source->text())));
}

QMimeData* TUnit::toMimeData(const QByteArray& text, bool rectangular) const {
    QMimeData* data = QsciScintilla::toMimeData(text, rectangular);
    data->setText(converted_ ? QString::fromUtf8(text) : codePage_->ToString(text));
    return data;
}

void TUnit::wheelEvent(QWheelEvent* e) {
    if (e->modifiers() & Qt::ControlModifier) {
        // The window sizes every unit's text alike, so the wheel only asks.
        const int delta = e->angleDelta().y();
        if (delta != 0) emit ZoomRequested(delta > 0 ? 1 : -1);
        e->accept();
        return;
    }
    QsciScintilla::wheelEvent(e);
}

bool TUnit::RefuseTyped(const QString& text) {
    const QChar lacking = codePage_->FirstLacking(text);
    if (lacking.isNull()) return false;
    // Stored as another character it would silently change the file.
    QToolTip::showText(mapToGlobal(QPoint(0, 0)) + QPoint(0, height() / 3),
                       QStringLiteral("Code page %1 has no character \"%2\"; it is not typed.")
                           .arg(codePage_->Number())
                           .arg(QString(lacking)),
                       this);
    return true;
}

bool TUnit::UnitKeyPress(char key) {
    EnterPressed = key == '\r';
    if (key != '\t') return false;
    if (settings_.tabCharacters) {
        UndoStep step(*this);
        const qsizetype at = SelStart();
        SetSelection(at, 0);
        InsertBytesAt(at, QByteArray(1, '\t'));
        SetSelection(at + 1, 0);
        return true;
    }
    const qsizetype p = SelStart();
    const int line = LineFromPosition(p);
    const qsizetype start = LineStart(line);
    const qsizetype column = p - start;
    if (column < TabStops.back()) {
        const int stop = UnitText::NextTabStop(static_cast<int>(column));
        UndoStep step(*this);
        // The blanks go in at the selection start; the selection is dropped.
        SetSelection(p, 0);
        InsertBytesAt(p, QByteArray(stop - column, ' '));
        SetSelection(start + stop, 0);
    }
    return true;
}

void TUnit::UnitChange() {
    if (changeHandlerOff_) return;
    // The editor forbids edits while it reports one, so the indent of a new
    // line is made once the Return key has been handled.
    if (EnterPressed) indentPending_ = true;
    // The document is told of the edit, not given the text: a keystroke in a
    // large unit costs no copy.
    document_.Edited();
}

void TUnit::AutoIndentNewLine() {
    indentPending_ = false;
    const qsizetype p = SelStart();
    const int line = LineFromPosition(p);
    if (line < 1) return;
    // The leading blanks (and tabs, when asked for) are ASCII, so they can be
    // read at the editor's own positions in any code page.
    const qsizetype above = RawLineStart(line - 1);
    const qsizetype aboveLength = RawLineLength(line - 1);
    QByteArray indent;
    while (indent.size() < aboveLength) {
        const char c = static_cast<char>(
            SendScintilla(SCI_GETCHARAT, static_cast<unsigned long>(above + indent.size())));
        if (c != ' ' && !(c == '\t' && settings_.indentCopiesTabs)) break;
        indent += c;
    }
    if (indent.isEmpty()) return;
    changeHandlerOff_ = true;
    InsertBytesAt(LineStart(line), indent);
    SetSelection(p + indent.size(), 0);
    changeHandlerOff_ = false;
}

void TUnit::UnitKeyUp() { ShowCaretPosition(); }

void TUnit::UnitMouseDown() { ShowCaretPosition(); }

void TUnit::ShowCaretPosition() {
    if (!StatusPanel) return;
    const qsizetype p = SelStart();
    const int line = LineFromPosition(p);
    StatusPanel->setText(QString::number(line + 1) + QLatin1Char(',') +
                         QString::number(p - LineStart(line) + 1));
}

QByteArray TUnit::Text() const { return TextView().toByteArray(); }

QByteArrayView TUnit::TextView() const {
    const long length = SendScintilla(SCI_GETLENGTH);
    const auto* data = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    if (!converted_) return QByteArrayView(data, length);
    if (!bytesCacheValid_) {
        bytesCache_ = codePage_->FromUtf8(QByteArrayView(data, length));
        bytesCacheValid_ = true;
    }
    return bytesCache_;
}

QByteArray TUnit::ToEditorBytes(const QByteArray& bytes) const {
    return converted_ ? codePage_->ToUtf8(bytes) : bytes;
}

qsizetype TUnit::ToPosition(qsizetype offset) const {
    if (!converted_) return offset;
    const long line = SendScintilla(SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(offset),
                                    static_cast<long>(SC_LINECHARACTERINDEX_UTF32));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long index = SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                                     static_cast<long>(SC_LINECHARACTERINDEX_UTF32));
    const long length = SendScintilla(SCI_GETLENGTH);
    if (offset <= index) return start;
    const long position = SendScintilla(SCI_POSITIONRELATIVE, static_cast<unsigned long>(start),
                                        static_cast<long>(offset - index));
    // Past the end the editor answers 0.
    return position > 0 ? position : length;
}

qsizetype TUnit::ToOffset(qsizetype position) const {
    if (!converted_) return position;
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return SendScintilla(SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                         static_cast<long>(SC_LINECHARACTERINDEX_UTF32)) +
           SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(start),
                         static_cast<long>(position));
}

qsizetype TUnit::RawLineStart(int line) const {
    return SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

qsizetype TUnit::RawLineLength(int line) const {
    return SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)) -
           RawLineStart(line);
}

bool TUnit::ReplaceAllText(const QByteArray& text) {
    const QByteArray bytes = ToEditorBytes(text);
    const qsizetype oldLength = SendScintilla(SCI_GETLENGTH);
    // Kept only to undo a failed fill; a new unit has nothing to keep.
    const QByteArray old =
        oldLength > 0
            ? QByteArray(static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER)),
                         oldLength)
            : QByteArray();
    bytesCacheValid_ = false;
    // The editor's reports of the edit are paused: each would hand the whole
    // text to its listeners (accessibility converts it to a string). The
    // change is reported once below instead.
    const long mask = SendScintilla(SCI_GETMODEVENTMASK);
    SendScintilla(SCI_SETMODEVENTMASK, 0L);
    SendScintilla(SCI_SETSTATUS, 0L);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_CLEARALL);
    // The paused reports would not set the highlighting up, so it is done here,
    // on the emptied document.
    if (!bytes.isEmpty()) EnsureHighlighting();
    SendScintilla(SCI_ADDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    bool ok = SendScintilla(SCI_GETSTATUS) == 0 && SendScintilla(SCI_GETLENGTH) == bytes.size();
    if (!ok) {
        SendScintilla(SCI_CLEARALL);
        SendScintilla(SCI_ADDTEXT, static_cast<uintptr_t>(old.size()), old.constData());
        SendScintilla(SCI_SETSTATUS, 0L);
    }
    SendScintilla(SCI_SETMODEVENTMASK, mask);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_GOTOPOS, 0L);
    UpdateLineNumberWidth();
    if (ok) emit TextReplaced();
    if (ok && (oldLength > 0 || !bytes.isEmpty())) UnitChange();
    return ok;
}

void TUnit::SetText(const QByteArray& bytes) { ReplaceAllText(bytes); }

QByteArray TUnit::EditorText() const { return Text(); }

bool TUnit::PutText(const QByteArray& bytes) {
    // Not an edit: the document reports the change itself.
    changeHandlerOff_ = true;
    const bool ok = ReplaceAllText(bytes);
    changeHandlerOff_ = false;
    return ok;
}

void TUnit::SelectLine(int line) {
    if (line < 0 || line >= LineCount()) {
        const long caret = SendScintilla(SCI_GETCURRENTPOS);
        SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
        return;
    }
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(RawLineStart(line)),
                  static_cast<long>(RawLineStart(line) + RawLineLength(line)));
    // A jump shows the line in the middle of the editor, with context on both sides.
    const long onScreen = SendScintilla(SCI_LINESONSCREEN);
    SendScintilla(SCI_SETFIRSTVISIBLELINE,
                  static_cast<unsigned long>(qMax(0L, line - onScreen / 2)));
}

void TUnit::MarkMessageLine(int line, bool error) {
    if (line < 0 || line >= LineCount()) return;
    markerAdd(line, error ? kErrorMarker : kWarningMarker);
    SendScintilla(SCI_SETINDICATORCURRENT,
                  static_cast<unsigned long>(error ? kErrorIndicator : kWarningIndicator));
    SendScintilla(SCI_INDICATORFILLRANGE, static_cast<unsigned long>(RawLineStart(line)),
                  static_cast<long>(RawLineLength(line)));
}

void TUnit::ClearMessageMarks() {
    markerDeleteAll(kErrorMarker);
    markerDeleteAll(kWarningMarker);
    for (int indicator : {kErrorIndicator, kWarningIndicator}) {
        SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
        SendScintilla(SCI_INDICATORCLEARRANGE, 0UL, SendScintilla(SCI_GETLENGTH));
    }
}

QList<int> TUnit::MessageMarkedLines() const {
    QList<int> lines;
    for (long line = SendScintilla(SCI_MARKERNEXT, 0UL, static_cast<long>(kMarkerMask)); line >= 0;
         line = SendScintilla(SCI_MARKERNEXT, static_cast<unsigned long>(line + 1),
                              static_cast<long>(kMarkerMask))) {
        lines << static_cast<int>(line);
    }
    return lines;
}

void TUnit::ClearMarkOnEditedLine(int position, int type) {
    if (!(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
    const int line = LineFromPosition(position);
    if (line < 0 || !(SendScintilla(SCI_MARKERGET, static_cast<unsigned long>(line)) & kMarkerMask))
        return;
    SendScintilla(SCI_MARKERDELETE, static_cast<unsigned long>(line), -1L);
    for (int indicator : {kErrorIndicator, kWarningIndicator}) {
        SendScintilla(SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
        SendScintilla(SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(RawLineStart(line)),
                      static_cast<long>(RawLineLength(line)));
    }
}

void TUnit::InsertLines(const QStringList& texts) {
    if (texts.isEmpty()) return;
    QByteArray block;
    for (const QString& text : texts) block += codePage_->FromString(text) + "\r\n";
    block = UnitText::NormalizeLineBreaks(block);
    const qsizetype start = LineStart(LineFromPosition(SelStart()));
    UndoStep step(*this);
    InsertBytesAt(start, block);
    SetSelection(start + block.size(), 0);
}

void TUnit::InsertBytesAt(qsizetype offset, const QByteArray& text) {
    const QByteArray bytes = ToEditorBytes(text);
    const qsizetype position = ToPosition(offset);
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(position),
                  static_cast<long>(position));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
}

void TUnit::ReplaceRange(qsizetype start, qsizetype length, const QByteArray& text) {
    const QByteArray bytes = ToEditorBytes(text);
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(ToPosition(start)),
                  static_cast<long>(ToPosition(start + length)));
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    SetSelection(start + text.size(), 0);
}

void TUnit::ReplaceOccurrences(const QList<qsizetype>& offsets, qsizetype length,
                               const QByteArray& bytes) {
    if (offsets.isEmpty()) return;
    // The new text is built here and goes into the editor as one replacement
    // of the whole text: the editor moves its text once instead of once per
    // occurrence, and drops and rebuilds its line index in one go, which it
    // does only when the whole text is replaced.
    QByteArray text;
    const qsizetype oldLength = TextLength();
    {
        const QByteArrayView old = TextView();
        text.reserve(oldLength + offsets.size() * qMax<qsizetype>(bytes.size() - length, 0));
        qsizetype copied = 0;
        for (const qsizetype offset : offsets) {
            text.append(old.data() + copied, offset - copied);
            text.append(bytes);
            copied = offset + length;
        }
        text.append(old.data() + copied, oldLength - copied);
    }
    text = ToEditorBytes(text);
    {
        UndoStep step(*this);
        // The replacement is reported once, by UnitChange below.
        const long mask = SendScintilla(SCI_GETMODEVENTMASK);
        SendScintilla(SCI_SETMODEVENTMASK, 0L);
        bytesCacheValid_ = false;
        SendScintilla(SCI_SETTARGETRANGE, 0UL, SendScintilla(SCI_GETLENGTH));
        SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.constData());
        SendScintilla(SCI_SETMODEVENTMASK, mask);
    }
    const qsizetype shift = (offsets.size() - 1) * (bytes.size() - length);
    SetSelection(offsets.back() + shift + bytes.size(), 0);
    UpdateLineNumberWidth();
    emit TextReplaced();
    UnitChange();
}

qsizetype TUnit::TextLength() const { return ToOffset(SendScintilla(SCI_GETLENGTH)); }

qsizetype TUnit::SelStart() const { return ToOffset(SendScintilla(SCI_GETSELECTIONSTART)); }

qsizetype TUnit::SelLength() const {
    return ToOffset(SendScintilla(SCI_GETSELECTIONEND)) - SelStart();
}

void TUnit::SetSelection(qsizetype start, qsizetype length) {
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(ToPosition(start)),
                  static_cast<long>(ToPosition(start + length)));
}

int TUnit::LineCount() const { return static_cast<int>(SendScintilla(SCI_GETLINECOUNT)); }

int TUnit::LineFromPosition(qsizetype offset) const {
    return static_cast<int>(
        SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(ToPosition(offset))));
}

qsizetype TUnit::LineStart(int line) const { return ToOffset(RawLineStart(line)); }

qsizetype TUnit::LineLength(int line) const {
    return ToOffset(RawLineStart(line) + RawLineLength(line)) - LineStart(line);
}

void TUnit::UpdateLineNumberWidth() {
    int digits = 4;
    for (int lines = LineCount(); lines >= 10000; lines /= 10) ++digits;
    if (digits == lineNumberDigits_) return;
    lineNumberDigits_ = digits;
    setMarginWidth(0, QString(digits + 1, QLatin1Char('0')));
}

void TUnit::ApplySettings(const EditorSettings& settings) {
    if (settings == settings_) return;
    const bool fontChanged =
        settings.fontFamily != settings_.fontFamily || settings.fontSize != settings_.fontSize;
    settings_ = settings;
    if (fontChanged) {
        QFont font(settings_.fontFamily.isEmpty() ? EditorFamily() : settings_.fontFamily,
                   settings_.fontSize);
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        setFont(font);
        unitFont_ = font;
    }
    setTabWidth(settings_.tabWidth);
    setWhitespaceVisibility(settings_.showWhitespace ? WsVisible : WsInvisible);
    if (settings_.longLineColumn > 0) {
        setEdgeMode(EdgeLine);
        setEdgeColumn(settings_.longLineColumn);
    } else {
        setEdgeMode(EdgeNone);
    }
    ApplyPalette();
    lineNumberDigits_ = 0;
    UpdateLineNumberWidth();
}

void TUnit::SetCodePage(int number) {
    const CodePage& page = CodePage::Get(number);
    if (&page == codePage_) return;
    // Only the default code page is drawn straight from the bytes; any other
    // is held as UTF-8 while the text is edited and given back as bytes.
    const bool converted = page.Number() != CodePage::kDefault;
    const QByteArray bytes = Text();
    const qsizetype caret = SelStart();
    const long firstLine = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    changeHandlerOff_ = true;
    codePage_ = &page;
    converted_ = converted;
    setUtf8(converted);
    SendScintilla(converted ? SCI_ALLOCATELINECHARACTERINDEX : SCI_RELEASELINECHARACTERINDEX,
                  static_cast<unsigned long>(SC_LINECHARACTERINDEX_UTF32));
    ReplaceAllText(bytes);
    changeHandlerOff_ = false;
    SetSelection(caret, 0);
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine));
    ShowCaretPosition();
}

int TUnit::CodePageNumber() const { return codePage_->Number(); }

void TUnit::Zoom(int steps) { SetZoom(steps == 0 ? 0 : ZoomLevel() + steps); }

void TUnit::SetZoom(int zoom) {
    zoom = qBound(-8, zoom, 20);
    if (zoom == ZoomLevel()) return;
    zoomTo(zoom);
    lineNumberDigits_ = 0;
    UpdateLineNumberWidth();
}

int TUnit::ZoomLevel() const { return static_cast<int>(SendScintilla(SCI_GETZOOM)); }
