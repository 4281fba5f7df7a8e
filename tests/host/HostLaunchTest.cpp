// Start-up of the demo as the program runs it: the launch delegate initialises the toolkit on
// the Qt platform, creates and loads the demo application, and the sign-in page is on screen;
// and the command line that picks the idiom and the service.
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "app/DataService.h"
#include "app/DemoApplication.h"
#include "app/SignInPage.h"
#include "host/AppDelegate.h"
#include "host/HostOptions.h"
#include "toolkit/Errors.h"
#include "toolkit/application/NavigationPage.h"
#include "toolkit/application/Toolkit.h"
#include "toolkit/qt/QtPlatform.h"

namespace host::test {
namespace {

tk::qt::QtApplication& QtApp()
{
    return *qobject_cast<tk::qt::QtApplication*>(QCoreApplication::instance());
}

class HostLaunchTest : public ::testing::Test {
protected:
    // Clears the main page before removing the platform, so the next launch starts with neither.
    // The phone/tablet loop below also calls it by hand between idioms, since gtest runs it only
    // once, after the test body.
    void TearDown() override
    {
        if (auto* application = tk::Application::Current()) {
            application->SetMainPage(nullptr);
        }
        tk::Platform::Set(nullptr);
    }
};

TEST_F(HostLaunchTest, LaunchShowsTheSignInPageInTheWindowOfTheIdiom)
{
    // Each idiom is launched from scratch in the same test; the TearDown call at the end of the
    // loop body resets the toolkit state before the next idiom.
    for (auto idiom : { tk::TargetIdiom::Phone, tk::TargetIdiom::Tablet }) {
        AppDelegate delegate(idiom);
        // The argument list holds only a program name, so every option keeps its default.
        ASSERT_TRUE(delegate.FinishedLaunching(QtApp(), { "dispatch_demo" }));
        ASSERT_TRUE(tk::Toolkit::IsInitialized());
        auto& platform = dynamic_cast<tk::qt::QtPlatform&>(tk::Platform::Current());
        EXPECT_EQ(platform.Idiom(), idiom);
        // The geometry checks below read the frame and the screen, so they wait until the window
        // is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&platform.Window()));
        // The idiom's size, or less where the screen, frame included, is smaller.
        QRect available = platform.Window().screen()->availableGeometry();
        QRect outer = platform.Window().frameGeometry();
        // The frame's extent is the outer size minus the client size. For example, an outer
        // 410x860 around a 400x830 client gives a 10x30 frame, so the client may be at most the
        // available size less 10x30.
        QSize frame = outer.size() - platform.Window().size();
        EXPECT_EQ(platform.Window().size(),
            tk::qt::QtPlatform::WindowSize(idiom).boundedTo(available.size() - frame));
        // The whole outer frame, not just the client area, must lie within the screen's available
        // area.
        EXPECT_TRUE(available.contains(outer));

        auto* application = dynamic_cast<demo::DemoApplication*>(tk::Application::Current());
        ASSERT_NE(application, nullptr);
        // The delegate keeps the application it loaded, and that is the same object the toolkit
        // reports as current.
        EXPECT_EQ(delegate.LoadedApplication().get(), application);
        auto navigation = std::dynamic_pointer_cast<tk::NavigationPage>(application->MainPage());
        ASSERT_NE(navigation, nullptr);
        auto signIn = std::dynamic_pointer_cast<demo::SignInPage>(navigation->CurrentPage());
        ASSERT_NE(signIn, nullptr);
        // The window's root is the navigation page itself, not the sign-in page it holds.
        EXPECT_EQ(platform.Window().Root(), navigation);
        QWidget* page = platform.Window().WidgetFor(*signIn);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isVisible());
        auto* code = qobject_cast<QLineEdit*>(platform.Window().WidgetFor(*signIn->CodeEntry()));
        ASSERT_NE(code, nullptr);
        // The access code entry masks what is typed.
        EXPECT_EQ(code->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(platform.Window().findChildren<QPushButton*>().isEmpty());
        TearDown();
    }
}

TEST_F(HostLaunchTest, Issue11_ATabletWindowShrinksToTheScreenAndShowsItsButton)
{
    AppDelegate delegate(tk::TargetIdiom::Tablet);
    ASSERT_TRUE(delegate.FinishedLaunching(QtApp(), { "dispatch_demo" }));
    auto& window = dynamic_cast<tk::qt::QtPlatform&>(tk::Platform::Current()).Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QRect available = window.screen()->availableGeometry();
    // This precondition makes the test fail, rather than pass without checking anything, on a
    // screen tall enough for a full tablet window.
    ASSERT_LT(available.height(), tk::qt::QtPlatform::WindowSize(tk::TargetIdiom::Tablet).height())
        << "the test screen must be lower than a tablet window";
    EXPECT_TRUE(available.contains(window.frameGeometry()));
    QPushButton* go = nullptr;
    // Keeps the last button whose text is "Go"; other buttons leave the earlier pick in place.
    for (auto* button : window.findChildren<QPushButton*>()) {
        go = button->text() == "Go" ? button : go;
    }
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->isVisible());
    // The button's rectangle, mapped into window coordinates, must lie inside the window's client
    // rect, so shrinking the window did not push it out of view.
    EXPECT_TRUE(window.rect().contains(QRect(go->mapTo(&window, QPoint(0, 0)), go->size())));
}

TEST_F(HostLaunchTest, TheToolkitDelegateLaunchesOnlyALoadedApplication)
{
    // A delegate that was never given an application refuses to finish launching, and loading a
    // null application throws ArgumentError.
    tk::qt::FormsApplicationDelegate bare;
    EXPECT_FALSE(bare.FinishedLaunching(QtApp(), {}));
    EXPECT_THROW(bare.LoadApplication(nullptr), tk::ArgumentError);
}

TEST(HostOptionsTest, TheCommandLinePicksIdiomAndService)
{
    struct Case {
        QStringList Arguments;
        tk::TargetIdiom Idiom;
        std::optional<std::string> Service;
    };
    // The idiom defaults to Phone and the service to none. Both "--idiom Tablet" and
    // "--idiom=phone" are accepted, so the value may follow as a separate argument or after "=",
    // and it is matched in either case.
    const Case cases[] = {
        { { "demo" }, tk::TargetIdiom::Phone, std::nullopt },
        { { "demo", "--tablet" }, tk::TargetIdiom::Tablet, std::nullopt },
        { { "demo", "--idiom", "Tablet" }, tk::TargetIdiom::Tablet, std::nullopt },
        { { "demo", "--idiom=phone", "--service", "http://127.0.0.1:9000" }, tk::TargetIdiom::Phone,
            "http://127.0.0.1:9000" },
    };
    for (const auto& c : cases) {
        auto options = HostOptions::Parse(c.Arguments);
        EXPECT_EQ(options.Idiom, c.Idiom) << c.Arguments.join(' ').toStdString();
        EXPECT_EQ(options.ServiceAddress, c.Service) << c.Arguments.join(' ').toStdString();
    }
    // An unknown idiom, an unknown flag, --service with no value and a stray positional argument
    // each throw ArgumentError.
    EXPECT_THROW(HostOptions::Parse({ "demo", "--idiom", "watch" }), tk::ArgumentError);
    EXPECT_THROW(HostOptions::Parse({ "demo", "--colour" }), tk::ArgumentError);
    EXPECT_THROW(HostOptions::Parse({ "demo", "--service" }), tk::ArgumentError);
    EXPECT_THROW(HostOptions::Parse({ "demo", "pictures" }), tk::ArgumentError);
}

TEST(HostOptionsTest, TheTourNeedsExactlyOneFolder)
{
    // ParseTour takes its one positional argument as the folder, next to the idiom flags. Plain
    // Parse leaves TourFolder empty, and zero or two positional arguments throw.
    auto options = HostOptions::ParseTour({ "tour", "--tablet", "pictures" });
    EXPECT_EQ(options.TourFolder, QStringLiteral("pictures"));
    EXPECT_EQ(options.Idiom, tk::TargetIdiom::Tablet);
    EXPECT_FALSE(HostOptions::Parse({ "demo" }).TourFolder);
    EXPECT_THROW(HostOptions::ParseTour({ "tour" }), tk::ArgumentError);
    EXPECT_THROW(HostOptions::ParseTour({ "tour", "one", "two" }), tk::ArgumentError);
}

TEST(HostOptionsTest, Issue11_ServiceAddressesWithoutSchemeHostOrPortAreRefusedInOneLine)
{
    struct Case {
        const char* Address;
        const char* Reason;
    };
    // An empty Reason is found at position 0 of any message, so those rows check only the quoted
    // address and the single line.
    const Case refused[] = {
        { "http://127.0.0.1:", "names no port" },
        { "http://127.0.0.1", "names no port" },
        { "127.0.0.1:8080", "has no scheme" },
        { "ftp://127.0.0.1:21", "only http and https" },
        { "file:///etc/passwd", "only http and https" },
        { "http://:8080", "" },
        { "http://127.0.0.1:99999", "" },
        { "", "has no scheme" },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.Address);
        try {
            HostOptions::Parse({ "demo", "--service", c.Address });
            ADD_FAILURE() << "accepted";
        } catch (const tk::ArgumentError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
            EXPECT_NE(message.find(std::string("'") + c.Address + "'"), std::string::npos)
                << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
    // Accepted addresses are stored exactly as given, including a bracketed IPv6 host and a path
    // after the port.
    for (const char* address :
        { "http://127.0.0.1:8080", "https://[::1]:8443", "http://localhost:9000/base" }) {
        EXPECT_EQ(HostOptions::Parse({ "demo", "--service", address }).ServiceAddress,
            std::optional<std::string>(address));
    }
}

TEST(HostOptionsTest, Issue10_TheAnswerSizeIsASettingWithADefaultForAMillionRecords)
{
    EXPECT_EQ(HostOptions::Parse({ "demo" }).MaxAnswerMegabytes, std::nullopt);
    // The default answer limit must be at least 182,000,000 bytes, twice 91 million.
    EXPECT_GE(demo::ExchangeLimits {}.MaxAnswerBytes, std::size_t(91'000'000) * 2);
    EXPECT_EQ(HostOptions::Parse({ "demo", "--max-answer-mb", "512" }).MaxAnswerMegabytes,
        std::optional<std::size_t>(512));
    // Zero, a negative, a fraction, a word and 4097 are all refused; 4097 is one past 4096.
    for (const char* wrong : { "0", "-5", "1.5", "lots", "4097" }) {
        EXPECT_THROW(HostOptions::Parse({ "demo", "--max-answer-mb", wrong }), tk::ArgumentError)
            << wrong;
    }
}

} // namespace
} // namespace host::test
