/*
 * Tests the application layer against the headless fixture. It covers which application is
 * current, presenting and replacing the main page, resource lookup up to the application, alerts,
 * navigation stacks, content ownership, focus, per-idiom values, toolkit initialisation and
 * lifecycle calls. The fixture's platform member records what the toolkit asks of it, such as
 * presented pages, alerts and the focused element. It also lets a test set the device idiom and
 * run a layout pass. PageLog builds content pages that log their appearing and disappearing, so a
 * test can check the order of page transitions.
 */
#include <memory>
#include <string>
#include <vector>

#include "HeadlessFixture.h"
#include "toolkit/ResourceDictionary.h"
#include "toolkit/TypeRegistry.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/application/NavigationPage.h"
#include "toolkit/application/OnIdiom.h"
#include "toolkit/application/OnIdiomValue.h"
#include "toolkit/application/Toolkit.h"

namespace {

using ApplicationTest = HeadlessFixture;

// Records the appearing and disappearing of pages, by title.
struct PageLog {
    std::vector<std::string> Entries;

    // The handlers capture this log and the title, which gives entries such as "+root" and
    // "-root".
    std::shared_ptr<tk::ContentPage> Make(const std::string& title)
    {
        auto page = std::make_shared<tk::ContentPage>();
        page->SetTitle(title);
        page->Appearing.Add(
            [this, title](tk::Object&, const tk::EventArgs&) { Entries.push_back("+" + title); });
        page->Disappearing.Add(
            [this, title](tk::Object&, const tk::EventArgs&) { Entries.push_back("-" + title); });
        return page;
    }
};

TEST_F(ApplicationTest, TheLatestApplicationIsCurrentUntilItIsGone)
{
    // The fixture starts with no application.
    EXPECT_EQ(tk::Application::Current(), nullptr);
    auto first = std::make_shared<tk::Application>();
    EXPECT_EQ(tk::Application::Current(), first.get());
    auto second = std::make_shared<tk::Application>();
    EXPECT_EQ(tk::Application::Current(), second.get());
    tk::Application::SetCurrent(first.get());
    EXPECT_EQ(tk::Application::Current(), first.get());
    // Destroying the current application clears Current even though second is still alive; there
    // is no fallback.
    first.reset();
    EXPECT_EQ(tk::Application::Current(), nullptr);
}

TEST_F(ApplicationTest, ReplacingTheMainPagePresentsTheNewPageAndDropsTheOld)
{
    auto application = std::make_shared<tk::Application>();
    PageLog log;
    auto signIn = log.Make("sign-in");
    std::weak_ptr<tk::Page> oldPage = signIn;
    application->SetMainPage(signIn);
    // From here only the application and the platform could hold the page, so oldPage shows
    // whether they let it go.
    signIn.reset();
    EXPECT_EQ(platform->PresentedPage().get(), oldPage.lock().get());
    EXPECT_EQ(oldPage.lock()->Parent(), application.get());

    application->SetMainPage(log.Make("query"));
    EXPECT_TRUE(oldPage.expired()) << "neither the application nor the platform keeps it";
    EXPECT_EQ(platform->PresentedPage(), application->MainPage());
    EXPECT_EQ(platform->PresentCount(), 2u);
    // Replacing the page logs the old page's disappearing between the two appearings.
    EXPECT_EQ(log.Entries, (std::vector<std::string> { "+sign-in", "-sign-in", "+query" }));

    application->SetMainPage(application->MainPage());
    EXPECT_EQ(platform->PresentCount(), 2u) << "assigning the same page changes nothing";
}

TEST_F(ApplicationTest, ApplicationResourcesAreFoundAfterTheElementTree)
{
    auto application = std::make_shared<tk::Application>();
    application->Resources()->Add("Accent", tk::Value(std::string("application")));
    application->Resources()->Add("Spacing", tk::Value(4.0));
    auto page = std::make_shared<tk::ContentPage>();
    page->Resources()->Add("Accent", tk::Value(std::string("page")));
    auto view = std::make_shared<tk::View>();
    page->SetContent(view);

    // Lookup goes from the view up through its page before the application, so the page's Accent
    // wins.
    EXPECT_EQ(view->TryFindResource("Accent")->AsString(), "page");
    EXPECT_EQ(view->TryFindResource("Spacing")->As<double>(), 4.0)
        << "a page that is not the main page still reaches the application";
    EXPECT_FALSE(view->TryFindResource("Missing").has_value());
    application.reset();
    // Once the application is gone, its resources drop out of the lookup.
    EXPECT_FALSE(view->TryFindResource("Spacing").has_value());
}

TEST_F(ApplicationTest, AlertsAreRecordedWithThePageTheyWereShownOver)
{
    auto application = std::make_shared<tk::Application>();
    application->SetMainPage(std::make_shared<tk::ContentPage>());
    auto other = std::make_shared<tk::ContentPage>();

    tk::Application::Current()->MainPage()->DisplayAlert("Details", "line 1\nline 2", "OK");
    other->DisplayAlert("Not found", "", "Close");
    ASSERT_EQ(platform->Alerts().size(), 2u);

    // Alerts are dismissed first in, first out, and the returned record still names its page.
    auto first = platform->DismissAlert();
    EXPECT_EQ(first.Page(), application->MainPage().get());
    EXPECT_EQ(first.Title, "Details");
    EXPECT_EQ(first.Message, "line 1\nline 2");
    EXPECT_EQ(first.Cancel, "OK");
    EXPECT_EQ(platform->Alerts().front().Page(), other.get());
    other.reset();
    EXPECT_EQ(platform->Alerts().front().Page(), nullptr) << "an alert keeps no page alive";
    platform->DismissAllAlerts();
    // Dismissing when no alert is left throws.
    EXPECT_THROW(platform->DismissAlert(), tk::InvalidOperationError);
}

TEST_F(ApplicationTest, NavigationPageShowsTheTopOfItsStack)
{
    auto application = std::make_shared<tk::Application>();
    PageLog log;
    auto root = log.Make("root");
    auto navigation = std::make_shared<tk::NavigationPage>(root);
    application->SetMainPage(navigation);
    EXPECT_EQ(navigation->RootPage(), root);
    EXPECT_EQ(navigation->CurrentPage(), root);

    auto details = log.Make("details");
    navigation->Push(details);
    EXPECT_EQ(navigation->CurrentPage(), details);
    EXPECT_EQ(details->Parent(), navigation.get());
    // A page that is already on the stack cannot be pushed again.
    EXPECT_THROW(navigation->Push(details), tk::ArgumentError);

    // Layout gives the top page the whole area, here 300 by 500 at the origin.
    platform->LayoutPass({ 300, 500 });
    EXPECT_EQ(details->Bounds(), (tk::Rect { 0, 0, 300, 500 }));

    EXPECT_EQ(navigation->Pop(), details);
    EXPECT_EQ(details->Parent(), nullptr);
    EXPECT_EQ(navigation->Pop(), nullptr) << "the root stays";
    EXPECT_EQ(navigation->CurrentPage(), root);
    // On each push and pop, the old top disappears before the new top appears.
    EXPECT_EQ(log.Entries,
        (std::vector<std::string> { "+root", "-root", "+details", "-details", "+root" }));
    // A navigation page needs a root page.
    EXPECT_THROW(tk::NavigationPage(nullptr), tk::ArgumentError);
}

TEST_F(ApplicationTest, ContentMovedToAnotherPageLeavesTheFirstEmpty)
{
    auto first = std::make_shared<tk::ContentPage>();
    auto second = std::make_shared<tk::ContentPage>();
    auto view = std::make_shared<tk::View>();
    first->SetContent(view);
    // An element has one parent, so setting it as content elsewhere detaches it from the first
    // page.
    second->SetContent(view);
    EXPECT_EQ(first->Content(), nullptr);
    EXPECT_TRUE(first->LogicalChildren().empty());
    EXPECT_EQ(view->Parent(), second.get());
}

TEST_F(ApplicationTest, FocusMovesBetweenElementsAndSkipsDisabledOnes)
{
    auto name = std::make_shared<tk::View>();
    auto code = std::make_shared<tk::View>();
    EXPECT_TRUE(name->Focus());
    EXPECT_TRUE(name->IsFocused());
    // Focusing one element takes focus from the previous one.
    EXPECT_TRUE(code->Focus());
    EXPECT_FALSE(name->IsFocused());
    EXPECT_TRUE(code->IsFocused());
    EXPECT_EQ(platform->FocusedElement(), code.get());

    name->SetIsEnabled(false);
    // A disabled element refuses focus, and the current focus stays where it was.
    EXPECT_FALSE(name->Focus());
    EXPECT_EQ(platform->FocusedElement(), code.get());
    // Destroying the focused element leaves the platform with no focused element.
    code.reset();
    EXPECT_EQ(platform->FocusedElement(), nullptr);
}

TEST_F(ApplicationTest, OnIdiomPicksTheValueForTheDevice)
{
    struct Case {
        tk::TargetIdiom Idiom;
        double Expected;
    };
    const tk::OnIdiom<double> size { .Phone = 60, .Tablet = 80 };
    // Idioms without a value of their own fall back to the Phone value, so Desktop and Unsupported
    // give 60.
    for (auto [idiom, expected] :
        { Case { tk::TargetIdiom::Phone, 60 }, Case { tk::TargetIdiom::Tablet, 80 },
            Case { tk::TargetIdiom::Desktop, 60 }, Case { tk::TargetIdiom::Unsupported, 60 } }) {
        platform->SetIdiom(idiom);
        // OnIdiom converts to its value type and chooses by the platform's current idiom.
        double value = size;
        EXPECT_EQ(value, expected) << static_cast<int>(idiom);
    }
}

TEST_F(ApplicationTest, MarkupOnIdiomConvertsTheChosenTextToTheTargetType)
{
    // The markup form is created by name from the registry and then filled with text through
    // reflection.
    auto* entry = tk::TypeRegistry::Find("OnIdiom");
    ASSERT_NE(entry, nullptr);
    auto object = std::dynamic_pointer_cast<tk::OnIdiomValue>(entry->Create());
    ASSERT_NE(object, nullptr);
    const auto& type = tk::OnIdiomValue::StaticType();
    type.FindProperty("Phone")->Set(static_cast<tk::Object*>(object.get()), tk::Value("60"));
    type.FindProperty("Tablet")->Set(static_cast<tk::Object*>(object.get()), tk::Value("80"));

    platform->SetIdiom(tk::TargetIdiom::Tablet);
    // Text is converted to the requested type only when a value is provided: "80" becomes 80.0 for
    // the current Tablet idiom. An explicit idiom overrides the platform's.
    EXPECT_EQ(object->ProvideValue(tk::TypeOf<double>()).As<double>(), 80.0);
    EXPECT_EQ(
        object->ProvideValue(tk::TypeOf<std::string>(), tk::TargetIdiom::Phone).AsString(), "60");
    // Bad text surfaces only at ProvideValue, where converting "sixty" to double throws.
    object->Phone = tk::Value("sixty");
    EXPECT_THROW(
        object->ProvideValue(tk::TypeOf<double>(), tk::TargetIdiom::Phone), tk::ArgumentError);
}

TEST_F(ApplicationTest, InitInstallsThePlatformAndRegistersPages)
{
    // The fixture has already initialised the toolkit.
    EXPECT_TRUE(tk::Toolkit::IsInitialized());
    auto* entry = tk::TypeRegistry::Find("ContentPage");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ContentProperty, "Content");
    // Init refuses a null platform, while Platform::Set(nullptr) removes the platform and ends the
    // initialised state.
    EXPECT_THROW(tk::Toolkit::Init(nullptr), tk::ArgumentError);
    tk::Platform::Set(nullptr);
    EXPECT_FALSE(tk::Toolkit::IsInitialized());
}

TEST_F(ApplicationTest, StartSleepResumeReachTheApplication)
{
    class Lifecycle : public tk::Application {
    public:
        std::vector<std::string> Calls;

    protected:
        void OnStart() override { Calls.push_back("start"); }
        void OnSleep() override { Calls.push_back("sleep"); }
        void OnResume() override { Calls.push_back("resume"); }
    };
    auto application = std::make_shared<Lifecycle>();
    // Each Send call reaches the matching protected override, in the order sent.
    application->SendStart();
    application->SendSleep();
    application->SendResume();
    EXPECT_EQ(application->Calls, (std::vector<std::string> { "start", "sleep", "resume" }));
}

} // namespace
