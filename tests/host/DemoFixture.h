// A fixture for driving the demo as the program starts it, on the Qt platform: launch through
// the delegate, and find pages, buttons, alerts and views in its window as a person sees them.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "host/AppDelegate.h"
#include "host/PageLookup.h"
#include "toolkit/application/Application.h"
#include "toolkit/qt/QtPlatform.h"

namespace host::test {

class DemoFixture : public ::testing::Test, protected PageLookup {
protected:
    /// `snapshotPrefix` starts the names of the pictures Snapshot saves.
    explicit DemoFixture(QString snapshotPrefix = {})
        : snapshotPrefix_(std::move(snapshotPrefix))
    {
    }

    void TearDown() override
    {
        if (auto* application = tk::Application::Current()) {
            application->SetMainPage(nullptr);
        }
        tk::Platform::Set(nullptr);
    }

    /// Starts the demo as the program does.
    void Launch()
    {
        ASSERT_TRUE(delegate_.FinishedLaunching(
            *qobject_cast<tk::qt::QtApplication*>(QCoreApplication::instance()), {}));
    }
    /// Starts the demo and waits until its window is on screen.
    void LaunchShown()
    {
        ASSERT_NO_FATAL_FAILURE(Launch());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    }

    tk::qt::MainWindow& Window()
    {
        return dynamic_cast<tk::qt::QtPlatform&>(tk::Platform::Current()).Window();
    }
    /// The visible push button with this caption.
    QPushButton* Button(std::string_view caption)
    {
        for (auto* button : Window().findChildren<QPushButton*>()) {
            if (button->isVisible() && button->text() == QString::fromUtf8(caption)) {
                return button;
            }
        }
        return nullptr;
    }
    /// The alerts open now.
    std::vector<QMessageBox*> Alerts()
    {
        std::vector<QMessageBox*> open;
        for (auto* box : Window().findChildren<QMessageBox*>(QStringLiteral("tkAlert"))) {
            if (box->isVisible()) {
                open.push_back(box);
            }
        }
        return open;
    }
    /// Saves the window as `name`.png in the folder RGK_UI_SCREENSHOTS names, if any.
    void Snapshot(const QString& name)
    {
        if (auto folder = qEnvironmentVariable("RGK_UI_SCREENSHOTS"); !folder.isEmpty()) {
            Window().grab().save(QStringLiteral("%1/%2.%3.png").arg(folder, snapshotPrefix_, name));
        }
    }

    AppDelegate delegate_;

private:
    QString snapshotPrefix_;
};

} // namespace host::test
