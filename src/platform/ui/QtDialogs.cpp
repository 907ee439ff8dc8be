/*
 * Puts Qt's modal dialogs, each parented to `parent_` and run with exec(), behind the program's
 * own dialog calls. Message boxes turn the program's button sets into Qt buttons and Qt's answers
 * back into the program's answers. The input box limits typing through AnsiInput. The open and
 * save dialogs share one routine that builds a Qt file dialog from a FileDialogState, whose
 * "description|mask|…" filter string QtNameFilters turns into Qt name filters.
 */
#include "platform/ui/QtDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

#include "platform/ui/AnsiInput.h"

// The icon follows from the button set and caption: Yes/No sets get the question icon, other sets
// get the critical icon only when the caption is exactly "Error", and all others get no icon. Any
// answer other than Ok, Yes or No, including Cancel, gives Cancel.
MsgAnswer QtDialogs::MessageBox(const QString& text, const QString& caption, MsgButtons buttons) {
    QMessageBox::StandardButtons qtButtons;
    switch (buttons) {
        case MsgButtons::Ok:
            qtButtons = QMessageBox::Ok;
            break;
        case MsgButtons::OkCancel:
            qtButtons = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case MsgButtons::YesNo:
            qtButtons = QMessageBox::Yes | QMessageBox::No;
            break;
        case MsgButtons::YesNoCancel:
            qtButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
    }
    const bool question = buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel;
    const bool error = caption == QLatin1String("Error");
    QMessageBox box(
        question ? QMessageBox::Question : (error ? QMessageBox::Critical : QMessageBox::NoIcon),
        caption, text, qtButtons, parent_);
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        default:
            // Closing a Yes/No box by its frame counts as No, the safe answer.
            return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
    }
}

void QtDialogs::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, parent_);
    box.exec();
}

QString QtDialogs::InputBox(const QString& caption, const QString& prompt,
                            const QString& defaultText) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // Names typed here are stored as windows-1252 bytes.
    if (auto* edit = dialog.findChild<QLineEdit*>()) AnsiInput::Guard(edit);
    // A cancelled dialog returns `defaultText`, so the caller cannot tell a cancel from accepting
    // the text unchanged.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : defaultText;
}

std::optional<QString> QtDialogs::OpenFile(const FileDialogState& state) {
    return RunFileDialog(state, false);
}

std::optional<QString> QtDialogs::SaveFile(const FileDialogState& state) {
    return RunFileDialog(state, true);
}

std::optional<QString> QtDialogs::RunFileDialog(const FileDialogState& state, bool save) {
    // A relative initialDir is resolved against the current directory; an empty one or one that is
    // not a directory falls back to the current directory itself.
    QString dir = QDir::current().absoluteFilePath(state.initialDir);
    if (state.initialDir.isEmpty() || !QFileInfo(dir).isDir()) dir = QDir::currentPath();
    QFileDialog dialog(parent_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!state.caption.isEmpty()) dialog.setWindowTitle(state.caption);
    dialog.setDirectory(dir);
    dialog.setNameFilters(QtNameFilters(state.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // An existing file can be chosen without a confirmation prompt; the caller gets its name like
    // any other.
    if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!state.defaultExt.isEmpty()) dialog.setDefaultSuffix(state.defaultExt);
    if (!state.fileName.isEmpty()) dialog.selectFile(state.fileName);
    // Cancel or an empty selection gives nullopt; otherwise only the first selected file is
    // returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

// Reads the filter as description/mask pairs, and an odd last part is dropped. "Project Files
// (*.vpj)|*.vpj|All Files (*.*)|*.*" gives "Project Files (*.vpj)" and "All Files (*)". An empty
// filter gives no filters.
QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        QString mask = parts[i + 1];
        if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");
        // Qt separates the patterns of one filter with spaces, so "*.lib;*.obj" becomes "*.lib
        // *.obj".
        mask.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A parenthesised list at the end of the description is removed because the mask is
        // appended in parentheses again; without this, "Project Files (*.vpj)" would show the mask
        // twice.
        static const QRegularExpression trailingMask(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        desc.remove(trailingMask);
        filters << desc + QStringLiteral(" (") + mask + QLatin1Char(')');
    }
    return filters;
}
