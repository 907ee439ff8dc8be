/*
 * A modal box that runs one tool through ToolRunner inside a local QEventLoop. Run connects the
 * runner's finished and failedToStart signals to a lambda that sets `done` and quits the loop. It
 * then waits without user input for the show delay, and only if the tool still runs shows the box
 * and waits again with input, so Cancel can be clicked. Cancel, Escape and the close button all
 * reach Cancel, which asks the runner to stop; the wait ends only when the runner reports the end.
 */
#include "toolchain/ui/ToolProgressDialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ToolProgressDialog::ToolProgressDialog(const QString& label, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ToolProgress"));
    setWindowTitle(QStringLiteral("Velmora"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    label_ = new QLabel(label, this);
    label_->setObjectName(QStringLiteral("ToolProgressLabel"));
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);  // a tool reports no progress; the bar only shows it is alive
    bar->setTextVisible(false);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("ToolProgressCancel"));
    // Not auto-default, so Enter in the box does not press Cancel.
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, &ToolProgressDialog::Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

RunOutcome ToolProgressDialog::Run(const ToolProcess& tool, const QString& outputFile) {
    QEventLoop loop;
    // A signal sent inside runner_.Start sets `done` before any exec, and the checks below then
    // skip both waits.
    bool done = false;
    const auto end = [&] {
        done = true;
        loop.quit();
    };
    const QMetaObject::Connection finished = connect(&runner_, &ToolRunner::finished, &loop, end);
    const QMetaObject::Connection failed =
        connect(&runner_, &ToolRunner::failedToStart, &loop, end);
    // A previous Run's Cancel left the button disabled.
    cancelButton_->setEnabled(true);
    QTimer pollTimer;
    if (poll_) {
        connect(&pollTimer, &QTimer::timeout, this, [this] {
            // The timer keeps firing after the tool ends, until Run returns; poll_ is called only
            // while it runs.
            if (runner_.IsRunning()) poll_();
        });
        pollTimer.start(pollMs_);
    }

    runner_.Start(tool, outputFile);
    if (!done) {
        // Most tools end within moments; showing the box only after a short
        // delay spares the user a flicker per unit. Meanwhile user input is
        // held back, which keeps every other command from starting.
        QTimer showTimer;
        showTimer.setSingleShot(true);
        connect(&showTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
        showTimer.start(showDelayMs_);
        // The loop quits on the show timer or on the tool's end; `done` tells which.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!done) {
        show();
        raise();
        activateWindow();
        // This wait takes user input, so Cancel, Escape and closing work.
        loop.exec();
        hide();
    }
    // The lambda refers to this call's loop and flag, so no later signal may reach it.
    disconnect(finished);
    disconnect(failed);
    return runner_.Outcome();
}

void ToolProgressDialog::SetPoll(int milliseconds, std::function<void()> poll) {
    pollMs_ = milliseconds;
    poll_ = std::move(poll);
}

void ToolProgressDialog::SetLabel(const QString& label) { label_->setText(label); }

void ToolProgressDialog::Cancel() {
    // With nothing running, Cancel does nothing.
    if (!runner_.IsRunning()) return;
    // Disabled so a second click does not cancel again; the box stays until the runner reports the
    // end.
    cancelButton_->setEnabled(false);
    runner_.Cancel();
}

void ToolProgressDialog::reject() { Cancel(); }

void ToolProgressDialog::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the box open while the tool is stopped.
    event->ignore();
    Cancel();
}
