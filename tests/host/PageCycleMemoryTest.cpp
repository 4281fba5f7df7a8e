// The demo over a long session, against the demo service on loopback: after a warm-up, more
// cycles of searching, sorting, reading a stop's details and starting a new search, each page
// painted as the screen would, do not make the heap or the resident size grow.
//
// Run with glibc's per-thread caches of freed blocks turned off (the test's environment sets
// GLIBC_TUNABLES): the heap figure counts blocks held in those caches as in use, and they fill
// over hundreds of cycles, so with them on the figure shows the allocator warming up (2 to 4 KB
// a cycle here) rather than what the program keeps.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <malloc.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/AppTexts.h"
#include "app/QueryPage.h"
#include "app/ResultsPage.h"
#include "app/SignInState.h"
#include "grid/RecordGrid.h"
#include "tests/host/DemoFixture.h"
#include "tests/service/RunningService.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/qt/ListViewRenderer.h"

namespace host::test {
namespace {

using demo::AppTexts;

/// Bytes the program has in use on the heap.
double HeapInUse()
{
    return double(mallinfo2().uordblks);
}

/// The resident size in bytes.
double ResidentSize()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return double(resident) * 4096.0;
}

/// The least-squares slope of `samples` against their index: growth per cycle.
double Slope(const std::vector<double>& samples)
{
    const auto count = double(samples.size());
    double meanX = (count - 1) / 2;
    double meanY = 0;
    for (double sample : samples) {
        meanY += sample / count;
    }
    double covariance = 0;
    double variance = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        covariance += (double(i) - meanX) * (samples[i] - meanY);
        variance += (double(i) - meanX) * (double(i) - meanX);
    }
    return covariance / variance;
}

class PageCycleMemoryTest : public DemoFixture {
protected:
    void SetUp() override
    {
        const char* tunables = std::getenv("GLIBC_TUNABLES");
        ASSERT_TRUE(tunables != nullptr
            && std::string_view(tunables).find("glibc.malloc.tcache_count=0")
                != std::string_view::npos)
            << "run with GLIBC_TUNABLES=glibc.malloc.tcache_count=0, as ctest does";
        service_.Start();
        ASSERT_NO_FATAL_FAILURE(LaunchShown());
        demo::SignInState::SignedInName = "Priya Natarajan";
        tk::Application::Current()->SetMainPage(std::make_shared<demo::QueryPage>());
    }

    /// Deletes what pages left for later, as the event loop would between two actions.
    static void Settle()
    {
        QTest::qWait(5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// One cycle as a person goes: route and search, sort by a column, select a row and close
    /// its details, then a new search. The window is painted at each step a person would see.
    void Cycle(int number)
    {
        auto* query = WaitForPage<demo::QueryPage>();
        ASSERT_NE(query, nullptr) << "cycle " << number;
        Window().repaint();
        auto* route = qobject_cast<QLineEdit*>(Window().WidgetFor(*query->TextEntry()));
        ASSERT_NE(route, nullptr);
        QTest::keyClicks(route, "104");
        QTest::keyClick(route, Qt::Key_Return);
        auto* results = WaitForPage<demo::ResultsPage>();
        ASSERT_NE(results, nullptr) << "cycle " << number;
        auto* body = Find<tk::ListView>(*results);
        ASSERT_NE(body, nullptr);
        auto* grid = dynamic_cast<grid::RecordGrid*>(body->Parent());
        ASSERT_NE(grid, nullptr);
        QWidget* booked = Window().WidgetFor(*std::dynamic_pointer_cast<tk::VisualElement>(
            grid->HeaderLayout()->LogicalChildren().at(2)));
        ASSERT_NE(booked, nullptr);
        QTest::mouseClick(booked, Qt::LeftButton);
        auto* rows = dynamic_cast<tk::qt::ListViewRenderer*>(Window().RendererFor(*body));
        ASSERT_NE(rows, nullptr);
        rows->TapRow(std::size_t(number) % 3);
        static_cast<void>(QTest::qWaitFor([&] { return !Alerts().empty(); }, 2000));
        Window().repaint();
        for (auto* alert : Alerts()) {
            QTest::keyClick(alert->buttons().front(), Qt::Key_Escape);
        }
        QPushButton* newSearch = Button("New search");
        ASSERT_NE(newSearch, nullptr);
        QTest::mouseClick(newSearch, Qt::LeftButton);
        Settle();
    }

    demo::testing::RunningService service_;
};

TEST_F(PageCycleMemoryTest, Issue20_CyclesOfSearchSortDetailsAndNewSearchKeepMemoryFlat)
{
    constexpr int warmUp = 15;
    constexpr int measured = 40;
    for (int cycle = 0; cycle < warmUp; ++cycle) {
        ASSERT_NO_FATAL_FAILURE(Cycle(cycle));
    }
    std::vector<double> heap;
    std::vector<double> resident;
    for (int cycle = 0; cycle < measured; ++cycle) {
        ASSERT_NO_FATAL_FAILURE(Cycle(warmUp + cycle));
        heap.push_back(HeapInUse());
        resident.push_back(ResidentSize());
    }
    const double heapSlope = Slope(heap);
    const double residentSlope = Slope(resident);
    std::printf(
        "growth per cycle: heap %.0f bytes, resident %.0f bytes\n", heapSlope, residentSlope);
    // Measured on this road: 3.2 KB of heap and 8 KB resident per cycle while every button
    // had a style sheet (and the style cached bevel images per button); with the window
    // painted, 8.6 KB of heap while the style still drew the alerts' buttons (the same images,
    // anew for each alert); under 0.1 KB of heap and about 1 KB resident since.
    EXPECT_LT(heapSlope, 2560.0) << "heap bytes per cycle";
    EXPECT_LT(residentSlope, 6144.0) << "resident bytes per cycle";
}

} // namespace
} // namespace host::test
