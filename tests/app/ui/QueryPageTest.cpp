// The query screen: its inputs at start, the switch, the search button's deferred step, how the
// query text and number are composed, and stop numbers that are no number.
#include "AppUiFixture.h"

#include "app/AppTexts.h"
#include "app/Colours.h"
#include "app/QueryPage.h"
#include "app/ResultsPage.h"
#include "app/ResultsViewModel.h"

namespace demo {
namespace {

using testing::AppUiTest;
using testing::DataAnswer;
using testing::FindAll;

class QueryPageTest : public AppUiTest {
protected:
    // Every data path answers with an empty array, so any search the page triggers gets an answer.
    // A fresh QueryPage then becomes the main page.
    void SetUp() override
    {
        AppUiTest::SetUp();
        for (auto path : { DataService::ParcelSearchPath, DataService::SlotsPath,
                 DataService::ConsignmentsByManifestPath, DataService::ConsignmentsByStopPath }) {
            server.Answer(std::string(path), DataAnswer("[]"));
        }
        page = std::make_shared<QueryPage>();
        application->SetMainPage(page);
    }

    tk::Button& SearchButton()
    {
        // The EXPECT flags any count other than one, and at(0) throws when there is no button at
        // all.
        auto buttons = FindAll<tk::Button>(*page);
        EXPECT_EQ(buttons.size(), 1U);
        return *buttons.at(0);
    }

    std::shared_ptr<QueryPage> page;
};

TEST_F(QueryPageTest, StartsWithTheSwitchOnTheSecondDepotAndNoState)
{
    // Constructing the page sets the shared switch flag, not only the page's own switch.
    EXPECT_TRUE(QueryState::FilterSwitchOn);
    EXPECT_TRUE(page->FilterSwitch()->IsToggled());
    EXPECT_EQ(page->FilterSwitch()->OnColor(), Colours::Colour1);
    EXPECT_EQ(page->SwitchCaption()->Text(), std::optional<std::string>(AppTexts::FilterOnCaption));
    EXPECT_FALSE(page->BusyIndicator()->IsRunning());
    EXPECT_EQ(page->BusyIndicator()->Color(), Colours::Colour2);
    // The first picker has five items and starts at index 1.
    EXPECT_EQ(page->FirstPicker()->Items().size(), 5U);
    EXPECT_EQ(page->FirstPicker()->SelectedIndex(), 1);
    const auto states = page->SecondPicker()->Items();
    ASSERT_EQ(states.size(), 15U);
    EXPECT_EQ(page->SecondPicker()->SelectedIndex(), 0);
    EXPECT_EQ(states[0], AppTexts::NeutralChoice);
    // The positions are 1-based places among the 15 items, listed in StatusValues order. For
    // example, StatusValues[0] is item 6, so it sits at states[5].
    const int positions[] = { 6, 4, 9, 5, 3, 13 };
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(states[positions[i] - 1], AppTexts::StatusValues[i]) << "item " << positions[i];
    }
    const std::vector<tk::View*> inputs { page->FirstPicker().get(), page->TextEntry().get(),
        page->SecondPicker().get(), page->NumberEntry().get() };
    for (auto* view : inputs) {
        EXPECT_TRUE(view->IsEnabled());
    }
    EXPECT_EQ(page->NumberEntry()->TextColor(), Colours::Colour3);
    EXPECT_FALSE(page->NumberEntry()->IsPassword());
}

TEST_F(QueryPageTest, TheSwitchMakesStateAndStopUnavailableWithoutResettingThem)
{
    // The state and stop are set before switching off, to show that the switch keeps them.
    page->SecondPicker()->SetSelectedIndex(3);
    page->NumberEntry()->SetText("7");
    page->FilterSwitch()->SetIsToggled(false);
    EXPECT_FALSE(QueryState::FilterSwitchOn);
    // Switching off disables the state picker and the number entry, while the text entry stays
    // usable.
    EXPECT_FALSE(page->SecondPicker()->IsEnabled());
    EXPECT_FALSE(page->NumberEntry()->IsEnabled());
    EXPECT_TRUE(page->TextEntry()->IsEnabled());
    EXPECT_EQ(page->FilterSwitch()->OnColor(), Colours::Colour2);
    EXPECT_EQ(
        page->SwitchCaption()->Text(), std::optional<std::string>(AppTexts::FilterOffCaption));
    EXPECT_EQ(page->SecondPicker()->SelectedIndex(), 3);
    EXPECT_EQ(page->NumberEntry()->Text(), std::optional<std::string>("7"));

    page->FilterSwitch()->SetIsToggled(true);
    EXPECT_TRUE(QueryState::FilterSwitchOn);
    EXPECT_TRUE(page->SecondPicker()->IsEnabled());
    EXPECT_TRUE(page->NumberEntry()->IsEnabled());
    EXPECT_EQ(page->FilterSwitch()->OnColor(), Colours::Colour1);
}

TEST_F(QueryPageTest, SearchStartsTheIndicatorAndShowsResultsInALaterTurn)
{
    // The press only starts the indicator and queues the search, so no request has reached the
    // server yet.
    SearchButton().SendClicked();
    EXPECT_TRUE(page->BusyIndicator()->IsRunning());
    EXPECT_TRUE(page->BusyIndicator()->IsEnabled());
    EXPECT_EQ(application->MainPage(), page) << "nothing is searched during the press";
    EXPECT_TRUE(server.Requests().empty());

    // Exactly one queued step runs: it performs the search and replaces the main page with a
    // results page.
    EXPECT_EQ(platform->RunPending(), 1U);
    auto results = std::dynamic_pointer_cast<ResultsPage>(application->MainPage());
    ASSERT_NE(results, nullptr);
    EXPECT_NE(results->BindingContext().As<std::shared_ptr<ResultsViewModel>>(), nullptr);
    // Nothing stops the indicator; it stays on the replaced query page.
    EXPECT_TRUE(page->BusyIndicator()->IsRunning()) << "it runs until the page is replaced";
}

TEST_F(QueryPageTest, ComposesTheQueryFromEveryInputAvailableOrNot)
{
    // Depot and State are picker indices, with -1 meaning no selection. Route and Stop are entry
    // texts, with nullopt meaning never set. Text and Number are the query that should result.
    struct Case {
        const char* Name;
        int Depot;
        std::optional<std::string> Route;
        int State;
        std::optional<std::string> Stop;
        bool SwitchOn;
        std::string Text;
        std::int32_t Number;
    };
    // The cases show that the text is the depot's code, then the route, then the state's value,
    // with the neutral state adding nothing, and that the depot code is left out when no depot is
    // chosen. An absent or empty stop keeps the earlier number 42. " -3 " is read as -3 even with
    // the switch off, and the largest int32 value is accepted.
    const std::vector<Case> cases {
        { "untouched inputs keep the number", 1, std::nullopt, 0, std::nullopt, true, "MAN", 42 },
        { "route and state", 1, "104", 3, std::nullopt, true, "MAN104At depot", 42 },
        { "stop with the neutral state", 4, "101", 0, "7", true, "GLA101", 7 },
        { "an emptied stop keeps the number", 1, "104", 0, "", true, "MAN104", 42 },
        { "unavailable inputs still count", 1, "104", 4, " -3 ", false, "MAN104Delivered", -3 },
        { "a state the service does not know", 0, "", 1, "2147483647", true, "BHMIn transit",
            2147483647 },
        { "no depot chosen", -1, "MAN105", 12, std::nullopt, true, "MAN105Returned to sender", 42 },
    };
    for (const auto& query : cases) {
        SCOPED_TRACE(query.Name);
        auto composing = std::make_shared<QueryPage>();
        application->SetMainPage(composing);
        // The number is preset to 42, so cases without a usable stop show that the old number
        // survives. The latch is set so the test can show that the search clears it.
        QueryState::QueryNumber = 42;
        QueryState::HighlightLatched = true;
        composing->FirstPicker()->SetSelectedIndex(query.Depot);
        composing->TextEntry()->SetText(query.Route);
        composing->SecondPicker()->SetSelectedIndex(query.State);
        composing->NumberEntry()->SetText(query.Stop);
        composing->FilterSwitch()->SetIsToggled(query.SwitchOn);
        // The results page reads the query first: its body shows what was composed.
        composing->RunSearch();
        const auto searches = RequestsTo(DataService::ParcelSearchPath);
        ASSERT_FALSE(searches.empty());
        EXPECT_EQ(searches.back().Body, DataService::ShortBody(query.Text));
        EXPECT_FALSE(QueryState::HighlightLatched);
        EXPECT_NE(std::dynamic_pointer_cast<ResultsPage>(application->MainPage()), nullptr);
        // The consignments fetch cleared the query; the number decided its endpoint.
        const bool byStop = query.Number >= 1;
        EXPECT_EQ(RequestsTo(byStop ? DataService::ConsignmentsByStopPath
                                    : DataService::ConsignmentsByManifestPath)
                      .back()
                      .Body,
            byStop ? DataService::FullBody(query.Text, query.Number)
                   : DataService::ShortBody(query.Text));
    }
}

TEST_F(QueryPageTest, AStopThatIsNoWholeNumberStopsTheSearchWithAMessage)
{
    // None of these is a whole int32: trailing letters, one past the range in each direction, a
    // decimal, a blank, a lone sign, and hex notation.
    for (const char* stop : { "12a", "2147483648", "-2147483649", "1.5", " ", "+", "0x10" }) {
        SCOPED_TRACE(stop);
        // Alerts left from the previous round are dismissed, so the count below is exactly one.
        platform->DismissAllAlerts();
        // Known values are preset to prove that a rejected stop leaves both the text and the
        // number untouched.
        QueryState::QueryText = "before";
        QueryState::QueryNumber = 5;
        page->NumberEntry()->SetText(std::string(stop));
        SearchButton().SendClicked();
        platform->RunPending();
        EXPECT_EQ(application->MainPage(), page);
        ASSERT_EQ(platform->Alerts().size(), 1U);
        EXPECT_EQ(platform->Alerts()[0].Page(), page.get());
        EXPECT_EQ(platform->Alerts()[0].Title, AppTexts::BadStopTitle);
        EXPECT_FALSE(page->BusyIndicator()->IsRunning());
        EXPECT_EQ(QueryState::QueryText, std::optional<std::string>("before"));
        EXPECT_EQ(QueryState::QueryNumber, 5);
    }
    // No case reached the server, so the stop is checked before any request is made.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(QueryPageTest, EveryNewQueryPageStartsAfreshAndTurnsTheSwitchStateOn)
{
    // The old page is changed first, so the new page's defaults cannot come from a page that was
    // left untouched.
    page->FilterSwitch()->SetIsToggled(false);
    page->TextEntry()->SetText("104");
    auto again = std::make_shared<QueryPage>();
    // Constructing a page, without showing it, turns the shared flag back on.
    EXPECT_TRUE(QueryState::FilterSwitchOn);
    EXPECT_FALSE(again->TextEntry()->Text().has_value());
    EXPECT_TRUE(again->FilterSwitch()->IsToggled());
}

} // namespace
} // namespace demo
