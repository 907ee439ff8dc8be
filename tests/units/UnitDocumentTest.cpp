// The unit document without a window: load, save, the modified state, and
// the seam through which an editor holds its text.
#include <gtest/gtest.h>

#include <QFile>

#include "support/TempDir.h"
#include "units/UnitDocument.h"

namespace {

// Counts the document's change reports and the Modified state at each.
struct Reports {
    explicit Reports(UnitDocument& document) {
        QObject::connect(&document, &UnitDocument::Changed, &document,
                         [this, &document] { modified << document.Modified; });
    }
    QList<bool> modified;
};

TEST(UnitDocument, StartsWithoutFileTextOrChanges) {
    UnitDocument document;
    EXPECT_TRUE(document.FileName.isEmpty());
    EXPECT_FALSE(document.HasFile);
    EXPECT_FALSE(document.Modified);
    EXPECT_TRUE(document.Text().isEmpty());
}

TEST(UnitDocument, LoadMakesEveryLineBreakCrLfAndReportsOneUnmodifiedChange) {
    TempDir files;
    const struct {
        QByteArray file;
        QByteArray text;
    } cases[] = {
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\n\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString path = files.Write(QStringLiteral("in.asm"), c.file);
        UnitDocument document;
        document.SetText("old");
        ASSERT_TRUE(document.Modified);
        Reports reports(document);
        ASSERT_TRUE(document.Load(path));
        EXPECT_EQ(document.Text(), c.text);
        EXPECT_EQ(document.FileName, path);
        EXPECT_TRUE(document.HasFile);
        EXPECT_FALSE(document.Modified);
        EXPECT_EQ(reports.modified, QList<bool>{false});
    }
}

TEST(UnitDocument, AFailedLoadChangesNothing) {
    TempDir files;
    for (const QString& path :
         {files.File(QStringLiteral("missing.asm")), files.MakeDir(QStringLiteral("dir"))}) {
        UnitDocument document;
        document.FileName = QStringLiteral("Unit1.asm");
        document.SetText("keep\r\n");
        Reports reports(document);
        EXPECT_FALSE(document.Load(path));
        EXPECT_EQ(document.FileName, QStringLiteral("Unit1.asm"));
        EXPECT_FALSE(document.HasFile);
        EXPECT_TRUE(document.Modified);
        EXPECT_EQ(document.Text(), QByteArray("keep\r\n"));
        EXPECT_TRUE(reports.modified.isEmpty());
    }
}

TEST(UnitDocument, EveryByteRoundTrips) {
    TempDir files;
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n') bytes.append(static_cast<char>(b));
    }
    bytes += "\r\n";
    UnitDocument document;
    ASSERT_TRUE(document.Load(files.Write(QStringLiteral("all.asm"), bytes)));
    EXPECT_EQ(document.Text(), bytes);
    const QString out = files.File(QStringLiteral("copy.asm"));
    ASSERT_TRUE(document.SaveAs(out));
    EXPECT_EQ(TempDir::Read(out), bytes);
}

TEST(UnitDocument, SaveWritesTheTextAndClearsModified) {
    TempDir files;
    const QString path = files.Write(QStringLiteral("lf.asm"), "mov ax,1\nret");
    UnitDocument document;
    ASSERT_TRUE(document.Load(path));
    document.SetText(document.Text() + "\r\nnop");
    ASSERT_TRUE(document.Save());
    EXPECT_FALSE(document.Modified);
    EXPECT_EQ(TempDir::Read(path), QByteArray("mov ax,1\r\nret\r\nnop"));

    document.SetText("");
    ASSERT_TRUE(document.Save());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(TempDir::Read(path).isEmpty());
}

TEST(UnitDocument, SaveWithoutAFileAndAFailedSaveAsChangeNothing) {
    TempDir files;
    files.Write(QStringLiteral("plain"), "x");
    UnitDocument document;
    document.FileName = QStringLiteral("Unit1.asm");
    document.SetText("text");
    EXPECT_FALSE(document.Save());
    EXPECT_FALSE(document.SaveAs(files.File(QStringLiteral("plain/a.asm"))));
    EXPECT_EQ(document.FileName, QStringLiteral("Unit1.asm"));
    EXPECT_FALSE(document.HasFile);
    EXPECT_TRUE(document.Modified);

    const QString path = files.File(QStringLiteral("a.asm"));
    ASSERT_TRUE(document.SaveAs(path));
    EXPECT_EQ(document.FileName, path);
    EXPECT_TRUE(document.HasFile);
    EXPECT_FALSE(document.Modified);
    EXPECT_EQ(TempDir::Read(path), QByteArray("text"));
}

// An editor that holds the text the way the editor pane does, and can be
// made to refuse a text as a pane that runs out of memory would.
class HeldText : public UnitDocument::Editor {
public:
    virtual ~HeldText() = default;
    QByteArray EditorText() const override {
        ++reads;
        return text;
    }
    bool PutText(const QByteArray& bytes) override {
        if (refuse) return false;
        text = bytes;
        ++puts;
        return true;
    }
    QByteArray text;
    bool refuse = false;
    int puts = 0;
    mutable int reads = 0;
};

TEST(UnitDocument, AnEditorHoldsTheTextWhileItShowsTheDocument) {
    TempDir files;
    UnitDocument document;
    document.SetText("before\r\n");
    HeldText editor;
    document.SetEditor(&editor);
    EXPECT_EQ(editor.text, QByteArray("before\r\n"));

    // An edit in the editor only marks the document; nothing is copied.
    editor.text += "typed";
    const int reads = editor.reads;
    Reports reports(document);
    document.Edited();
    EXPECT_EQ(editor.reads, reads);
    EXPECT_EQ(reports.modified, QList<bool>{true});
    EXPECT_EQ(document.Text(), QByteArray("before\r\ntyped"));

    // A save writes what the editor holds; a load goes into the editor.
    const QString path = files.File(QStringLiteral("held.asm"));
    ASSERT_TRUE(document.SaveAs(path));
    EXPECT_EQ(TempDir::Read(path), QByteArray("before\r\ntyped"));
    files.Write(QStringLiteral("other.asm"), "a\nb");
    ASSERT_TRUE(document.Load(files.File(QStringLiteral("other.asm"))));
    EXPECT_EQ(editor.text, QByteArray("a\r\nb"));
    EXPECT_FALSE(document.Modified);

    // An editor that cannot take a loaded text leaves the document as it was.
    editor.refuse = true;
    EXPECT_FALSE(document.Load(path));
    EXPECT_EQ(document.FileName, files.File(QStringLiteral("other.asm")));
    EXPECT_EQ(document.Text(), QByteArray("a\r\nb"));

    // Let go of, the editor hands the text back to the document.
    document.SetEditor(nullptr);
    editor.text.clear();
    EXPECT_EQ(document.Text(), QByteArray("a\r\nb"));
}

}  // namespace
