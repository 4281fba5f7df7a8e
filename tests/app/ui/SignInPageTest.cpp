// The sign-in screen: its view tree, the missing-code check, the body sent, refusals, an
// accepted code leading to the query screen, and answers that are failures, said to screen readers.
#include "AppUiFixture.h"

#include "app/AppTexts.h"
#include "app/Colours.h"
#include "app/QueryPage.h"
#include "app/SignInPage.h"
#include "toolkit/application/NavigationPage.h"
#include "toolkit/views/BoxView.h"
#include "toolkit/views/NamedSizes.h"
#include "toolkit/views/StackLayout.h"

namespace demo {
namespace {

using testing::AppUiTest;
using testing::CannedAnswer;
using testing::FindAll;

// Fixture that takes the sign-in page the application starts with, the root page of its navigation
// page, and adds helpers that press its one button and read what the page sent and what it shows.
class SignInPageTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        // Each ASSERT ends SetUp before a null page is used, if the main page is not a navigation
        // page or its root page is not a sign-in page.
        auto navigation = std::dynamic_pointer_cast<tk::NavigationPage>(application->MainPage());
        ASSERT_NE(navigation, nullptr);
        page = std::dynamic_pointer_cast<SignInPage>(navigation->RootPage());
        ASSERT_NE(page, nullptr);
    }

    // A page with no button or with more than one fails the test instead of being pressed, so
    // every press reaches the single sign-in button.
    void Press()
    {
        auto buttons = FindAll<tk::Button>(*page);
        ASSERT_EQ(buttons.size(), 1U);
        buttons[0]->SendClicked();
    }
    // Gathers the bodies of the requests the fake server got on the sign-in path, in the order
    // they came, so a test can count the presses that reached the server.
    std::vector<std::string> SignInBodies() const
    {
        std::vector<std::string> bodies;
        for (const auto& request : RequestsTo(SignInExchange::Path)) {
            bodies.push_back(request.Body);
        }
        return bodies;
    }
    std::string Message() const { return page->MessageLabel()->Text().value_or("<none>"); }

    std::shared_ptr<SignInPage> page;
};

// Rows are found by position, so adding or moving a row of the page breaks these indices: spacers
// at 0, 5 and 7, headline at 1, message at 3, entry at 6 and round button at 8.
TEST_F(SignInPageTest, BuildsTheNineRowsWithTheirSettings)
{
    auto layout = std::dynamic_pointer_cast<tk::StackLayout>(page->Content());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->Margin(), tk::Thickness(20));
    const auto& rows = layout->Children().Views();
    ASSERT_EQ(rows.size(), 9U);
    for (std::size_t spacer : { 0U, 5U, 7U }) {
        EXPECT_NE(std::dynamic_pointer_cast<tk::BoxView>(rows[spacer]), nullptr) << spacer;
    }
    EXPECT_EQ(rows[3], page->MessageLabel());
    EXPECT_EQ(rows[6], page->CodeEntry());
    EXPECT_EQ(page->MessageLabel()->TextColor(), Colours::Colour6);
    EXPECT_FALSE(page->MessageLabel()->Text().has_value());
    EXPECT_TRUE(page->CodeEntry()->IsPassword());
    EXPECT_EQ(page->CodeEntry()->FontSize(), tk::NamedSizes::GetNamedSize(tk::NamedSize::Medium));
    auto headline = std::dynamic_pointer_cast<tk::Label>(rows[1]);
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->FontAttributes(), tk::FontAttributes::Bold);
    EXPECT_EQ(headline->FontSize(), tk::NamedSizes::GetNamedSize(tk::NamedSize::Large));
    auto button = std::dynamic_pointer_cast<tk::Button>(rows[8]);
    ASSERT_NE(button, nullptr);
    // A corner radius of half the side, 30 for 60, makes the button a circle.
    EXPECT_EQ(button->WidthRequest(), 60);
    EXPECT_EQ(button->HeightRequest(), 60);
    EXPECT_EQ(button->CornerRadius(), 30);
}

TEST_F(SignInPageTest, TheRoundButtonIsLargerOnTablets)
{
    // A new page is built after the idiom changes, because the fixture's page was made before it;
    // 80 with radius 40 keeps the button round.
    platform->SetIdiom(tk::TargetIdiom::Tablet);
    SignInPage tabletPage;
    auto buttons = FindAll<tk::Button>(tabletPage);
    ASSERT_EQ(buttons.size(), 1U);
    EXPECT_EQ(buttons[0]->WidthRequest(), 80);
    EXPECT_EQ(buttons[0]->HeightRequest(), 80);
    EXPECT_EQ(buttons[0]->CornerRadius(), 40);
}

TEST_F(SignInPageTest, AnUntouchedEntrySendsNothingButAnEmptiedOneSendsAnEmptyCode)
{
    server.Answer(std::string(SignInExchange::Path), R"({"d":"ACCESS DENIED"})");
    // The entry's text was never set, so the press shows the missing-code message and sends no
    // request, though an answer is ready.
    Press();
    EXPECT_EQ(Message(), AppTexts::MissingCodeMessage);
    EXPECT_TRUE(SignInBodies().empty());

    // Setting and then clearing the entry leaves its text as "" rather than unset, so the next
    // press sends an empty code and the server's answer refuses it.
    page->CodeEntry()->SetText("x");
    page->CodeEntry()->SetText("");
    Press();
    EXPECT_EQ(SignInBodies(), std::vector<std::string> { R"({"accessCode":""})" });
    EXPECT_EQ(Message(), AppTexts::RefusedMessage);
}

TEST_F(SignInPageTest, ARefusalEmptiesAndFocusesTheEntryAndTheNextPressClearsTheMessageFirst)
{
    server.Answer(std::string(SignInExchange::Path), R"({"d":"ACCESS DENIED"})");
    // The code has spaces at both ends and quotes inside; the body shows the spaces trimmed and
    // the quotes escaped.
    page->CodeEntry()->SetText("  wrong \"code\" ");
    Press();
    EXPECT_EQ(SignInBodies().at(0), R"({"accessCode":"wrong \"code\""})")
        << "trimmed, and encoded so no code changes the body's shape";
    EXPECT_EQ(Message(), AppTexts::RefusedMessage);
    // After a refusal the entry holds "" and has the focus, and the main page is still the
    // navigation page.
    EXPECT_EQ(page->CodeEntry()->Text(), std::optional<std::string>(""));
    EXPECT_EQ(platform->FocusedElement(), page->CodeEntry().get());
    EXPECT_EQ(application->MainPage()->GetType().Name(), "NavigationPage");

    // The entry now holds "", so the next press sends again; the message is cleared first and
    // shows the failure of that press alone.
    server.Answer(std::string(SignInExchange::Path), CannedAnswer { 500, "down" });
    Press();
    EXPECT_EQ(SignInBodies().size(), 2U);
    // rfind with position 0 equals 0 only when the message starts with the prefix, and the text
    // that follows the prefix is not checked.
    EXPECT_EQ(Message().rfind(AppTexts::SignInFailedPrefix, 0), 0U) << Message();

    // Neither message takes the focus, so each is said to screen readers as it appears.
    EXPECT_EQ(platform->Announcements(),
        (std::vector<std::string> { std::string(AppTexts::RefusedMessage), Message() }));
}

TEST_F(SignInPageTest, AnAcceptedCodeStoresTheCleanedNameAndShowsABareQueryPage)
{
    // The answer has spaces around its JSON and around the name; the name stored in SignInState
    // has neither.
    server.Answer(std::string(SignInExchange::Path), " {\"d\" : \"  Priya Natarajan \"}\n");
    page->CodeEntry()->SetText("harbour-7391");
    std::weak_ptr<SignInPage> signIn = page;
    // The fixture's strong pointer is dropped and a weak one kept, so the last check can see
    // whether the application released the sign-in page.
    page.reset();
    // The shared pointer from lock() is a temporary that is dropped at the end of this statement,
    // so after the click only the application can still hold the page.
    auto buttons = FindAll<tk::Button>(*signIn.lock());
    buttons[0]->SendClicked();
    // SignedInName is static state, so it can still be read after the sign-in page is gone.
    EXPECT_EQ(SignInState::SignedInName, std::optional<std::string>("Priya Natarajan"));
    EXPECT_NE(std::dynamic_pointer_cast<QueryPage>(application->MainPage()), nullptr)
        << "the query page is the main page itself, not inside a navigation page";
    EXPECT_TRUE(signIn.expired()) << "the sign-in page is dropped";
}

TEST_F(SignInPageTest, FailuresAndUnreadableAnswersAreToldOnThePageWhichStays)
{
    // Each case pairs a canned answer with the text that the message must start with.
    struct Case {
        const char* Name;
        CannedAnswer Answer;
        std::string_view MessageStart;
    };
    const std::vector<Case> cases {
        { "error status", { 503, "busy" }, AppTexts::SignInFailedPrefix },
        { "not a sign-in answer", { 200, "<html>hello</html>" },
            AppTexts::UnreadableAnswerMessage },
        { "names nobody", { 200, R"({"d":"   "})" }, AppTexts::UnreadableAnswerMessage },
    };
    page->CodeEntry()->SetText("harbour-7391");
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.Name);
        server.Answer(std::string(SignInExchange::Path), failure.Answer);
        Press();
        EXPECT_EQ(Message().rfind(failure.MessageStart, 0), 0U) << Message();
        // After every failure SignedInName has no value and the navigation page is still the main
        // page.
        EXPECT_FALSE(SignInState::SignedInName.has_value());
        EXPECT_EQ(application->MainPage()->GetType().Name(), "NavigationPage");
    }

    // An address that cannot be reached gives a failure without any answer, and its message also
    // starts with the sign-in failure prefix.
    ServiceAddress::Set("http://127.0.0.1:1");
    Press();
    EXPECT_EQ(Message().rfind(AppTexts::SignInFailedPrefix, 0), 0U) << "unreachable: " << Message();
}

} // namespace
} // namespace demo
