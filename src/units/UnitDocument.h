#pragma once
// One source unit as a document: the file it belongs to, whether it has been
// loaded from or saved to that file, whether it changed since, and its 8-bit
// text (the file's bytes with CR LF line breaks). It needs no window; an
// editor that shows it holds the text meanwhile.
#include <QByteArray>
#include <QObject>
#include <QString>

class UnitDocument : public QObject {
    Q_OBJECT
public:
    // Where the text lives while an editor shows the document. The editor
    // keeps the only copy, so typing into a large unit never copies it; the
    // document asks for the bytes when it needs them (a save) and is told of
    // each edit (Edited).
    class Editor {
    public:
        // The whole text as the editor holds it now.
        virtual QByteArray EditorText() const = 0;
        // Takes `bytes` in place of the whole text, as no edit and no undo
        // step; false, with the old text kept, when it cannot hold them.
        virtual bool PutText(const QByteArray& bytes) = 0;

    protected:
        ~Editor() = default;
    };

    explicit UnitDocument(QObject* parent = nullptr);

    // Path of the source file; a bare name such as Unit1.asm for a new unit.
    QString FileName;
    // The text has been loaded from or saved to FileName.
    bool HasFile = false;
    // The text changed since the last successful load or save.
    bool Modified = false;

    // From now on `editor` holds the text; the document's own goes to it.
    // nullptr takes the text back from the editor that held it.
    void SetEditor(Editor* editor);

    QByteArray Text() const;
    // Replaces the whole text; an edit.
    void SetText(const QByteArray& bytes);
    // Called by the editor after each edit of its text.
    void Edited();

    // Reads the file, every line break made CR LF; on failure nothing changes.
    bool Load(const QString& path);
    // Writes the text to FileName; false at once for a unit without a file.
    bool Save();
    // Writes the text to `path`, which becomes FileName; on failure nothing changes.
    bool SaveAs(const QString& path);

signals:
    // The text changed: Modified has just been set by an edit, or cleared by a load.
    void Changed();

private:
    Editor* editor_ = nullptr;
    QByteArray text_;  // the text while no editor holds it
};
