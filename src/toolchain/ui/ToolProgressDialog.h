#pragma once
// A modal box that names the tool running and offers Cancel, while a local
// event loop keeps the window repainting until the tool ends.
#include <functional>

#include <QDialog>
#include <QString>

#include "toolchain/ToolRunner.h"

class QLabel;
class QPushButton;

class ToolProgressDialog : public QDialog {
    Q_OBJECT
public:
    // objectName "ToolProgress"; the label is "ToolProgressLabel", the button
    // "ToolProgressCancel".
    explicit ToolProgressDialog(const QString& label, QWidget* parent = nullptr);

    // Runs the tool to its end. The box appears only when the tool takes longer
    // than the show delay; until then user input waits in the queue, so no
    // other command can start either way.
    RunOutcome Run(const ToolProcess& tool, const QString& outputFile);
    // Calls `poll` every `milliseconds` while the tool runs, so a host can
    // follow its progress, relabel the box and cancel a tool that hangs.
    void SetPoll(int milliseconds, std::function<void()> poll);
    void SetLabel(const QString& label);

    void SetShowDelay(int milliseconds) { showDelayMs_ = milliseconds; }
    void SetKillGracePeriod(int milliseconds) { runner_.SetKillGracePeriod(milliseconds); }
    // The system's reason when the output file could not be created.
    QString OutputError() const { return runner_.OutputError(); }

public slots:
    // Stops the running tool; the box stays until it has ended.
    void Cancel();

protected:
    // Escape and the window's close button cancel the tool instead of closing the box.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    ToolRunner runner_;
    std::function<void()> poll_;
    int pollMs_ = 0;
    QLabel* label_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    int showDelayMs_ = 400;
};
