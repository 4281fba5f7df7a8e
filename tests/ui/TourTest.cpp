// The demo's tour as `dispatch_demo --tour DIR` runs it, against the demo service on loopback:
// it walks to the end and leaves one real picture of the window per step.
#include <set>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "host/AppDelegate.h"
#include "host/Tour.h"
#include "tests/service/RunningService.h"
#include "toolkit/application/Application.h"
#include "toolkit/qt/QtPlatform.h"

namespace host::test {
namespace {

class TourTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (auto* application = tk::Application::Current()) {
            application->SetMainPage(nullptr);
        }
        tk::Platform::Set(nullptr);
    }

    demo::testing::RunningService service_;
    AppDelegate delegate_;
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
    ASSERT_TRUE(delegate_.FinishedLaunching(
        *qobject_cast<tk::qt::QtApplication*>(QCoreApplication::instance()), {}));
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

} // namespace
} // namespace host::test
