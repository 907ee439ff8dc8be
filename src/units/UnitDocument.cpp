#include "units/UnitDocument.h"

#include "store/RecordFile.h"
#include "units/UnitText.h"

UnitDocument::UnitDocument(QObject* parent) : QObject(parent) {}

void UnitDocument::SetEditor(Editor* editor) {
    if (editor == editor_) return;
    const QByteArray text = Text();
    if (editor_ != nullptr && editor == nullptr) {
        text_ = text;
    } else if (editor != nullptr && !text.isEmpty() && editor->PutText(text)) {
        text_.clear();
    }
    editor_ = editor;
}

QByteArray UnitDocument::Text() const { return editor_ ? editor_->EditorText() : text_; }

void UnitDocument::SetText(const QByteArray& bytes) {
    if (editor_) {
        if (!editor_->PutText(bytes)) return;
    } else {
        text_ = bytes;
    }
    Edited();
}

void UnitDocument::Edited() {
    Modified = true;
    emit Changed();
}

bool UnitDocument::Load(const QString& path) {
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    // The bytes as read are let go as soon as the normalised text stands
    // (at once when it is the same text), so the editor's copy is the only
    // other one.
    bytes = UnitText::NormalizeLineBreaks(bytes);
    if (editor_) {
        if (!editor_->PutText(bytes)) return false;
    } else {
        text_ = std::move(bytes);
    }
    FileName = path;
    Modified = false;
    HasFile = true;
    // A load is no edit: the change is reported once, with the document
    // unmodified, rather than as an edit that the load then takes back.
    emit Changed();
    return true;
}

bool UnitDocument::Save() {
    if (!HasFile) return false;
    if (!WriteFileSafely(FileName, Text())) return false;
    Modified = false;
    return true;
}

bool UnitDocument::SaveAs(const QString& path) {
    if (!WriteFileSafely(path, Text())) return false;
    FileName = path;
    Modified = false;
    HasFile = true;
    return true;
}
