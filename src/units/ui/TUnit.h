#pragma once
// The editor pane of one source unit: the view that edits a UnitDocument.
// While it shows the document it holds the text, the file's bytes as they
// are (8-bit, CR LF line breaks), so every offset below is a byte offset and a
// file round-trips byte for byte.
#include <array>

#include <Qsci/qsciscintilla.h>
#include <QByteArray>
#include <QByteArrayView>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include "units/EditorSettings.h"
#include "units/UnitDocument.h"
#include "units/UnitText.h"

class AsmLexer;
class CodePage;
class QLabel;

class TUnit : public QsciScintilla, private UnitDocument::Editor {
    Q_OBJECT
public:
    explicit TUnit(QWidget* parent = nullptr);
    ~TUnit() override;

    // The document this pane edits: file name, has-file and modified state,
    // load and save.
    UnitDocument& Document() { return document_; }
    const UnitDocument& Document() const { return document_; }
    // The last character typed was Return; the change it causes indents the new line.
    bool EnterPressed = false;
    // The status-bar panel that shows the caret position; not owned.
    QLabel* StatusPanel = nullptr;
    // The columns Tab moves to: 2 to 20 by 2, then 24 to 80 by 4.
    const std::array<qint32, UnitText::kTabStopCount> TabStops;

    // Selects line `line` (from 0) without its line break; for an index that is
    // not a line, only drops the selection.
    void SelectLine(int line);
    // Marks line `line` (from 0) as named by a build message: a margin symbol
    // and an underline, red for an error, amber for a warning. The mark stays
    // until ClearMessageMarks or until the line is edited.
    void MarkMessageLine(int line, bool error);
    void ClearMessageMarks();
    // The marked lines, ascending.
    QList<int> MessageMarkedLines() const;
    // Inserts the texts as whole lines above the caret's line, as one undo step.
    void InsertLines(const QStringList& texts);
    // "line,column" of the selection start, both from 1, into StatusPanel.
    void ShowCaretPosition();

    // The font, Tab, indent and display settings of Program > Settings.
    void ApplySettings(const EditorSettings& settings);
    const EditorSettings& Settings() const { return settings_; }
    // The code page the text is shown in; the bytes stay as they are.
    void SetCodePage(int number);
    int CodePageNumber() const;
    // Steps the text size up or down by `steps` points, or back to the font's size for 0.
    void Zoom(int steps);
    void SetZoom(int zoom);
    int ZoomLevel() const;

signals:
    // The text changed: the document's Modified has just been set, or cleared by a load.
    void UnitChanged();
    // The whole text was replaced (a load, Replace All) without the editor's
    // reports of each change.
    void TextReplaced();
    // Ctrl with the mouse wheel asks for a text size `steps` points larger.
    void ZoomRequested(int steps);

public:
    // Handlers the unit installs on itself.
    void UnitChange();
    // Runs for every typed character before the editor sees it; returns true
    // when the character is swallowed (Tab always is).
    bool UnitKeyPress(char key);
    void UnitKeyUp();
    void UnitMouseDown();

    // The text as bytes, and byte-level access for the commands and tests.
    QByteArray Text() const;
    // The editor's own buffer, valid until the next change of the text.
    QByteArrayView TextView() const;
    // Replaces the whole text; not an undo step. Fires the change handler.
    void SetText(const QByteArray& bytes);
    qsizetype TextLength() const;
    qsizetype SelStart() const;
    qsizetype SelLength() const;
    // Anchor at `start`, caret at start + length; scrolls the caret into view.
    void SetSelection(qsizetype start, qsizetype length);
    // Replaces the bytes from `start` to start + length and leaves the caret after them.
    void ReplaceRange(qsizetype start, qsizetype length, const QByteArray& bytes);
    // Replaces `length` bytes at each of the ascending `offsets` (offsets into
    // the text as it is now) by `bytes`, as one undo step and one change, and
    // leaves the caret after the last replacement.
    void ReplaceOccurrences(const QList<qsizetype>& offsets, qsizetype length,
                            const QByteArray& bytes);
    int LineCount() const;
    int LineFromPosition(qsizetype offset) const;
    qsizetype LineStart(int line) const;
    // Length of a line without its line break.
    qsizetype LineLength(int line) const;

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void recolor(int start = 0, int end = -1) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    // The clipboard carries windows-1252 text; pasted line breaks become CR LF.
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;

private:
    // What the document asks of the pane that holds its text.
    QByteArray EditorText() const override;
    bool PutText(const QByteArray& bytes) override;

    void InstallKeyMap();
    bool WantsKey(const QKeyEvent* e) const;
    void InsertBytesAt(qsizetype position, const QByteArray& bytes);
    bool ReplaceAllText(const QByteArray& bytes);
    void AutoIndentNewLine();
    void UpdateLineNumberWidth();
    // Sets the lexer up the first time the unit is given text; a hidden unit
    // (one of a project being loaded) waits until it is first shown.
    void EnsureHighlighting();
    void SetUpHighlighting();
    void ApplyPalette();
    void ClearMarkOnEditedLine(int position, int type);
    // Refuses a typed character the code page lacks, with a tooltip saying so.
    bool RefuseTyped(const QString& text);
    // Between the text's byte offsets and the editor's own positions: the
    // same while the editor holds the bytes, different while it holds the
    // UTF-8 of a code page it cannot draw byte by byte.
    qsizetype ToPosition(qsizetype offset) const;
    qsizetype ToOffset(qsizetype position) const;
    QByteArray ToEditorBytes(const QByteArray& bytes) const;
    qsizetype RawLineStart(int line) const;
    qsizetype RawLineLength(int line) const;

    UnitDocument document_;
    bool changeHandlerOff_ = false;
    bool indentPending_ = false;
    int lineNumberDigits_ = 0;
    bool highlighting_ = false;
    bool highlightingPending_ = false;
    bool lazyRecolor_ = false;
    AsmLexer* lexer_ = nullptr;
    QFont unitFont_;
    EditorSettings settings_;
    const CodePage* codePage_;
    // The editor holds UTF-8 for the code page rather than the bytes.
    bool converted_ = false;
    // The bytes of the text while converted_, made when first asked for after a change.
    mutable QByteArray bytesCache_;
    mutable bool bytesCacheValid_ = false;
};
