#pragma once
// Acts on the tool progress box once it is the active modal window, and keeps
// a test from hanging when the tool does not end afterwards.
#include <signal.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "support/FakeToolchain.h"

class ProgressBoxWatch {
public:
    // Offers the box to `act` every 10 ms until `act` returns true. Should
    // nothing have ended within `giveUpMs`, the test fails with `failure` and
    // every child is killed, so that the box's event loop returns.
    void Start(std::function<bool(QWidget*)> act, const std::string& failure, int giveUpMs) {
        guard_.setSingleShot(true);
        QObject::connect(&guard_, &QTimer::timeout, [failure] {
            ADD_FAILURE() << failure;
            for (qint64 pid : ChildProcesses()) ::kill(static_cast<pid_t>(pid), SIGKILL);
        });
        guard_.start(giveUpMs);
        QObject::connect(&poll_, &QTimer::timeout, [this, act] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal->objectName() != QLatin1String("ToolProgress")) return;
            // Stopped while `act` runs, as it may wait in an event loop of its own.
            poll_.stop();
            if (!act(modal)) poll_.start(kPollMs);
        });
        poll_.start(kPollMs);
    }
    // Calls `act` on the box the first time it shows.
    void Once(std::function<void(QWidget*)> act, const std::string& failure, int giveUpMs) {
        Start(
            [act](QWidget* box) {
                act(box);
                return true;
            },
            failure, giveUpMs);
    }

private:
    static constexpr int kPollMs = 10;
    QTimer poll_;
    QTimer guard_;
};
