// The demo's tour as `dispatch_tour DIR` runs it, against the demo service on loopback:
// it walks to the end and leaves one real picture of the window per step, and the grid holds
// what the two-key sort and filter steps show; without the service it stops and names the step
// that could not be done.
#include <set>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ResultsPage.h"
#include "app/ServiceAddress.h"
#include "grid/RecordGrid.h"
#include "host/Tour.h"
#include "tests/host/DemoFixture.h"
#include "tests/service/RunningService.h"
#include "toolkit/application/Application.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/qt/QtPlatform.h"
#include "toolkit/views/Label.h"

namespace host::test {
namespace {

class TourTest : public DemoFixture {
protected:
    demo::testing::RunningService service_;
};

/// How many distinct colours the image has, counting no further than `enough`.
int Colours(const QImage& image, int enough)
{
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            seen.insert(image.pixel(x, y));
            if (int(seen.size()) >= enough) {
                return enough;
            }
        }
    }
    return int(seen.size());
}

/// The text of a record's tracking number.
std::string Tracking(const tk::Value& record)
{
    return record.Type()->FindProperty("Text2")->Get(record.Instance()).ToString();
}

/// What a rank label beside a header says: its text, or "-" while hidden.
std::string Rank(const grid::RecordGrid& grid, std::size_t column)
{
    const auto& label = grid.Columns()->At(column)->SortRankLabel();
    return label->IsVisible() ? label->Text().value_or("") : "-";
}

/// Checks the grid after the steps that sort by two keys and filter, as the tour saves them.
void CheckGridAfter(std::string_view step)
{
    auto* results = dynamic_cast<demo::ResultsPage*>(PageLookup::Shown());
    auto* grid = results ? results->FindByName<grid::RecordGrid>("ConsignmentGrid") : nullptr;
    if (step == "07d-sorted-two-keys") {
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(grid->SortKeys(), nullptr);
        EXPECT_EQ(grid->SortKeys()->ToText(), "0,1") << "stop, then tracking, both ascending";
        EXPECT_EQ(Rank(*grid, 0) + Rank(*grid, 1) + Rank(*grid, 2) + Rank(*grid, 3), "12--");
    } else if (step == "07e-filtered") {
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->FilterText(), Tour::FilterText);
        auto source = grid->RecordSource().As<std::shared_ptr<tk::List>>();
        ASSERT_NE(source, nullptr);
        std::size_t holding = 0;
        for (const auto& record : *source) {
            holding += Tracking(record).find(Tour::FilterText) != std::string::npos ? 1 : 0;
        }
        const auto& rows = *grid->RecordList();
        EXPECT_GT(holding, 0U);
        EXPECT_LT(holding, source->Count()) << "the filter leaves some parcels out";
        ASSERT_EQ(rows.ItemCount(), holding);
        for (std::size_t row = 0; row < rows.ItemCount(); ++row) {
            EXPECT_THAT(Tracking(rows.ItemAt(row)), ::testing::HasSubstr(Tour::FilterText));
        }
    }
}

TEST_F(TourTest, WalksTheRoadAndSavesAPictureOfTheWindowPerStep)
{
    service_.Start();
    ASSERT_NO_FATAL_FAILURE(Launch());
    auto& window = dynamic_cast<tk::qt::QtPlatform&>(tk::Platform::Current()).Window();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    Tour tour(folder.path());
    std::set<std::string> checked;
    tour.OnStepSaved([&](std::string_view step) {
        SCOPED_TRACE(std::string(step));
        CheckGridAfter(step);
        checked.emplace(step);
    });
    ASSERT_NO_THROW(tour.Run());
    EXPECT_EQ(checked.size(), Tour::StepNames.size()) << "every step saved its picture once";

    QSize windowSize = window.size() * window.devicePixelRatio();
    for (auto step : Tour::StepNames) {
        SCOPED_TRACE(std::string(step));
        QImage picture(
            folder.filePath(QString::fromUtf8(step.data(), qsizetype(step.size())) + ".png"));
        ASSERT_FALSE(picture.isNull()) << "the picture is missing or unreadable";
        EXPECT_EQ(picture.size(), windowSize);
        // A blank or single-colour picture means the window was not drawn.
        EXPECT_GE(Colours(picture, 16), 16);
    }
}

TEST_F(TourTest, StopsAtTheStepThatNeedsAMissingServiceAndNamesIt)
{
    int port = host::ClosedLoopbackPort();
    ASSERT_GT(port, 0);
    demo::ServiceAddress::Set("http://127.0.0.1:" + std::to_string(port));
    ASSERT_NO_FATAL_FAILURE(Launch());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    try {
        Tour(folder.path()).Run();
        ADD_FAILURE() << "the tour went on without a service";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), ::testing::StartsWith("step 02-refused: ")) << error.what();
    }
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("01-sign-in.png")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("02-refused.png")));
    demo::ServiceAddress::Set("");
}

} // namespace
} // namespace host::test
