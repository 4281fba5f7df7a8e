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
#include "toolkit/application/Application.h"
#include "toolkit/application/NavigationPage.h"
#include "toolkit/qt/QtPlatform.h"

namespace host::test {

class DemoFixture : public ::testing::Test {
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
    /// The page on screen (the top of a navigation page).
    tk::Page* Shown()
    {
        auto page = tk::Application::Current()->MainPage();
        if (auto navigation = std::dynamic_pointer_cast<tk::NavigationPage>(page)) {
            return navigation->CurrentPage().get();
        }
        return page.get();
    }
    template <class PageType> PageType* WaitForPage(int milliseconds = 10000)
    {
        // Null when the page did not come in time; the caller asserts on it.
        static_cast<void>(QTest::qWaitFor(
            [&] { return dynamic_cast<PageType*>(Shown()) != nullptr; }, milliseconds));
        return dynamic_cast<PageType*>(Shown());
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
    /// The first element of `ElementType` in the tree under `root`, itself included.
    template <class ElementType> static ElementType* Find(tk::Element& root)
    {
        if (auto* found = dynamic_cast<ElementType*>(&root)) {
            return found;
        }
        for (const auto& child : root.LogicalChildren()) {
            if (auto* found = Find<ElementType>(*child)) {
                return found;
            }
        }
        return nullptr;
    }

    AppDelegate delegate_;

private:
    QString snapshotPrefix_;
};

} // namespace host::test
