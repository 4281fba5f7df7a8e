// What the UI tests share: a platform installed around each test, its window shown on the
// offscreen display (saved as a picture after each test when RGK_UI_SCREENSHOTS names a
// folder), a canvas view that places children where a test says, and alert lookup.
#pragma once

#include <memory>
#include <vector>

#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include "toolkit/View.h"
#include "toolkit/qt/QtPlatform.h"

namespace tk::qt::test {

/// A view that places each child at a fixed rectangle; counts its layout passes.
class Canvas : public View {
    TK_OBJECT(Canvas, View)
public:
    void Add(const std::shared_ptr<View>& child, Rect bounds)
    {
        places_.push_back({ child, bounds });
        AddLogicalChild(child);
        InvalidateMeasure();
    }
    void Remove(const View& child)
    {
        std::erase_if(places_, [&](const auto& place) { return place.first.get() == &child; });
        RemoveLogicalChild(child);
        InvalidateMeasure();
    }
    void Move(const View& child, Rect bounds)
    {
        for (auto& place : places_) {
            if (place.first.get() == &child) {
                place.second = bounds;
            }
        }
        InvalidateMeasure();
    }
    int LayoutPasses = 0;

protected:
    void LayoutChildren(double, double) override
    {
        ++LayoutPasses;
        for (const auto& [child, bounds] : places_) {
            child->Layout(bounds);
        }
    }

private:
    std::vector<std::pair<std::shared_ptr<View>, Rect>> places_;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_ = std::make_shared<QtPlatform>(TargetIdiom::Phone);
        Platform::Set(platform_);
        Window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    }
    void TearDown() override
    {
        // RGK_UI_SCREENSHOTS names a folder that receives the window as each test left it.
        if (auto folder = qEnvironmentVariable("RGK_UI_SCREENSHOTS"); !folder.isEmpty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            Window().grab().save(
                QStringLiteral("%1/%2.%3.png").arg(folder, info->test_suite_name(), info->name()));
        }
        for (auto* alert : Alerts()) {
            delete alert;
        }
        Window().SetRoot(nullptr);
        Platform::Set(nullptr);
        platform_.reset();
    }

    QtPlatform& Qt() const { return *platform_; }
    MainWindow& Window() const { return platform_->Window(); }

    /// The alerts open on the main window now.
    std::vector<QMessageBox*> Alerts() const
    {
        std::vector<QMessageBox*> open;
        for (auto* box : Window().findChildren<QMessageBox*>(QStringLiteral("tkAlert"))) {
            if (box->isVisible()) {
                open.push_back(box);
            }
        }
        return open;
    }
    /// Waits (bounded) until `condition` holds.
    template <class Condition> static bool WaitFor(Condition condition, int milliseconds = 3000)
    {
        return QTest::qWaitFor(condition, milliseconds);
    }

    std::shared_ptr<QtPlatform> platform_;
};

} // namespace tk::qt::test
