/*
 * Refuses characters that windows-1252 cannot hold. Fits is the single test, and it treats a '?'
 * from Ansi::CharToByte as unmappable unless the character itself was '?'. Line edits get the test
 * through a validator, with the tooltip tied to inputRejected. AnsiPlainTextEdit checks each key
 * press, committed input-method string and paste or drop before QPlainTextEdit sees it, and
 * accepts a refused event so it goes no further.
 */
#include "platform/ui/AnsiInput.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QToolTip>
#include <QValidator>

#include "platform/Ansi.h"

namespace {

class AnsiValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return AnsiInput::Fits(input) ? Acceptable : Invalid;
    }
};

}  // namespace

namespace AnsiInput {

bool Fits(const QString& text) {
    for (const QChar c : text) {
        if (c != QLatin1Char('?') && Ansi::CharToByte(c) == '?') return false;
    }
    return true;
}

void ShowRefused(QWidget* widget) {
    QRect cursor = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Without a usable cursor rectangle, the tip goes at the widget's left edge, below its full
    // height.
    if (!cursor.isValid()) cursor = QRect(0, 0, 1, widget->height());
    QToolTip::showText(widget->mapToGlobal(cursor.bottomLeft()), kRefusedTip, widget);
}

void Guard(QLineEdit* edit) {
    // Parented to the edit, the validator is deleted with it.
    edit->setValidator(new AnsiValidator(edit));
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] { ShowRefused(edit); });
}

}  // namespace AnsiInput

bool AnsiPlainTextEdit::Refuses(const QString& text) {
    if (AnsiInput::Fits(text)) return false;
    AnsiInput::ShowRefused(this);
    return true;
}

void AnsiPlainTextEdit::keyPressEvent(QKeyEvent* event) {
    // Keys without text, such as arrows, give an empty string that fits, so they pass on.
    if (Refuses(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void AnsiPlainTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (Refuses(event->commitString())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void AnsiPlainTextEdit::insertFromMimeData(const QMimeData* source) {
    // A null source or one without text goes to the base class unchecked.
    if (source != nullptr && source->hasText() && Refuses(source->text())) return;
    QPlainTextEdit::insertFromMimeData(source);
}
