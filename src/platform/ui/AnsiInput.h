#pragma once
// Text fields whose text is stored as windows-1252 bytes. A character outside
// that code page would be stored as another one, so it is refused where it is
// typed, pasted or dropped, and a tooltip says why.
#include <QPlainTextEdit>
#include <QString>

class QLineEdit;

namespace AnsiInput {

inline const QString kRefusedTip =
    QStringLiteral("Only characters of the windows-1252 code page can be stored here.");

// True when every character of `text` has a byte in windows-1252.
bool Fits(const QString& text);
// Shows kRefusedTip at `widget`'s text cursor.
void ShowRefused(QWidget* widget);
// Gives the field a validator that refuses such characters, and the tooltip when it does.
void Guard(QLineEdit* edit);

}  // namespace AnsiInput

// A plain-text editor that refuses characters outside windows-1252.
class AnsiPlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // True, with the tooltip shown, when `text` holds a character to refuse.
    bool Refuses(const QString& text);
};
