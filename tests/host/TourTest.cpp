// The demo's tour as `dispatch_tour DIR` runs it, against the demo service on loopback:
// it walks to the end and leaves one real picture of the window per step; without the service
// it stops and names the step that could not be done.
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

#include "app/ServiceAddress.h"
#include "host/Tour.h"
#include "tests/host/DemoFixture.h"
#include "tests/service/RunningService.h"
#include "toolkit/application/Application.h"
#include "toolkit/qt/QtPlatform.h"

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

TEST_F(TourTest, WalksTheRoadAndSavesAPictureOfTheWindowPerStep)
{
    service_.Start();
    ASSERT_NO_FATAL_FAILURE(Launch());
    auto& window = dynamic_cast<tk::qt::QtPlatform&>(tk::Platform::Current()).Window();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    ASSERT_NO_THROW(Tour(folder.path()).Run());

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
