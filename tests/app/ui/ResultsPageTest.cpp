// The results screen: the nine labels from the first parcel, the not-found alert, failures
// while fetching, and the two handlers that leave the screen.
#include "AppUiFixture.h"

#include "app/AppTexts.h"
#include "app/QueryPage.h"
#include "app/ResultsPage.h"
#include "app/ResultsViewModel.h"
#include "app/SignInPage.h"
#include "grid/RecordGrid.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/views/Entry.h"

namespace demo {
namespace {

using testing::AppUiTest;
using testing::CannedAnswer;
using testing::DataAnswer;
using testing::FindAll;

// The first parcel fills every field. It has one time at 08:30 and one at midnight to test date
// formatting, a tracking number longer than ten characters, and a value without a second decimal.
constexpr const char* FirstParcel
    = R"({"Manifest":"MAN104","Text2":"Ella Khan","Text3":"DD0123456789",)"
      R"("Text4":"12 Oxford Road, M13 9PL","OptionalDate1":"2024-05-14T08:30:00Z",)"
      R"("ValueText":"24.5","OptionalDate2":"2024-05-14T00:00:00Z","StatusCode":"Delivered"})";
// The second parcel is never shown, because only the first parcel fills the labels.
constexpr const char* SecondParcel = R"({"Manifest":"MAN104","StatusCode":"At depot"})";

class ResultsPageTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        // The query text must be set before any ResultsPage exists, because its constructor
        // searches with it. The query page is made main so that alerts raised during that
        // construction have a page to land on.
        QueryState::QueryText = "MAN104";
        searching = std::make_shared<QueryPage>();
        application->SetMainPage(searching);
    }

    std::shared_ptr<ResultsPage> ShowParcels(const std::string& parcels)
    {
        // The answer is set before construction because the constructor fetches at once. An empty
        // parcels string gives the empty array "[]".
        server.Answer(std::string(DataService::ParcelSearchPath), DataAnswer("[" + parcels + "]"));
        return std::make_shared<ResultsPage>();
    }
    static std::string TextOf(const tk::Label& label) { return label.Text().value_or("<none>"); }

    std::shared_ptr<QueryPage> searching;
};

TEST_F(ResultsPageTest, FillsTheLabelsFromTheFirstParcel)
{
    SignInState::SignedInName = "Priya Natarajan";
    auto page = ShowParcels(std::string(FirstParcel) + "," + SecondParcel);
    EXPECT_EQ(RequestsTo(DataService::ParcelSearchPath).at(0).Body, R"({"query":"MAN104"})");
    EXPECT_EQ(TextOf(page->GreetingLabel()), "Signed in as Priya Natarajan");
    EXPECT_EQ(TextOf(page->TitleLabel()), "Manifest MAN104");
    // The status "Delivered" is StatusValues[3], so its label shows StatusDescriptions[3].
    EXPECT_EQ(TextOf(page->StatusLabel()), AppTexts::StatusDescriptions[3]);
    EXPECT_EQ(TextOf(page->SecondDateLabel()), "Delivered: 2024-05-14")
        << "a date at midnight shows without its time";
    EXPECT_EQ(TextOf(page->FirstDateLabel()), "Out for delivery: 2024-05-14 08:30:00");
    // "DD0123456789" has twelve characters and is cut to its first ten, "DD01234567".
    EXPECT_EQ(TextOf(page->ShortTextLabel()), "Tracking: DD01234567");
    EXPECT_EQ(TextOf(page->Text4Label()), "Address: 12 Oxford Road, M13 9PL");
    EXPECT_EQ(TextOf(page->Text2Label()), "Recipient: Ella Khan");
    // "24.5" is read as a number and shown with the pound sign and two decimals.
    EXPECT_EQ(TextOf(page->ValueLabel()), "Declared value: £24.50");
    EXPECT_TRUE(platform->Alerts().empty());
}

TEST_F(ResultsPageTest, AbsentFieldsAddNothingAndUnknownStatesLeaveTheDocumentsText)
{
    // Absent fields leave each caption with an empty value. A lower-case "delivered" matches no
    // state, and text that does not read as a number is shown without the pound sign.
    auto page = ShowParcels(R"({"StatusCode":"delivered","ValueText":"about 20"})");
    EXPECT_EQ(TextOf(page->GreetingLabel()), "Signed in as ") << "nobody signed in";
    EXPECT_EQ(TextOf(page->TitleLabel()), "Manifest ");
    EXPECT_EQ(TextOf(page->SecondDateLabel()), "Delivered: ");
    EXPECT_EQ(TextOf(page->FirstDateLabel()), "Out for delivery: ");
    EXPECT_EQ(TextOf(page->ShortTextLabel()), "Tracking: ");
    EXPECT_EQ(TextOf(page->StatusLabel()), "State unknown") << "states compare case-sensitively";
    EXPECT_EQ(TextOf(page->ValueLabel()), "Declared value: about 20") << "shown as it came";
}

TEST_F(ResultsPageTest, EveryStateHasItsDescription)
{
    // The descriptions follow StatusValues index for index.
    for (std::size_t i = 0; i < AppTexts::StatusValues.size(); ++i) {
        auto page
            = ShowParcels(R"({"StatusCode":")" + std::string(AppTexts::StatusValues[i]) + R"("})");
        EXPECT_EQ(TextOf(page->StatusLabel()), AppTexts::StatusDescriptions[i]);
    }
}

TEST_F(ResultsPageTest, CutsTheTrackingNumberToTenCharacters)
{
    // The cut counts characters, not bytes: the accented text keeps ten characters even though
    // UTF-8 stores them in more bytes.
    const std::pair<std::string, std::string> cases[]
        = { { "123456789", "123456789" }, { "1234567890", "1234567890" },
              { "12345678901", "1234567890" }, { "", "" }, { "ÄÖÜäöüßéèêx", "ÄÖÜäöüßéèê" } };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(ResultsPage::ShortText(text), shown) << text;
    }
}

TEST_F(ResultsPageTest, ReadsTheDeclaredValueAsADecimalNumber)
{
    // Only a plain decimal number is formatted: white space is trimmed, 3.456 rounds to 3.46, and
    // a minus sign follows the pound sign. Exponents, "inf", a decimal comma or a trailing unit
    // come back unchanged without the pound sign, and empty stays empty.
    const std::pair<std::string, std::string> cases[] = { { "24.50", "£24.50" }, { "7", "£7.00" },
        { " 3.456 ", "£3.46" }, { "-1.5", "£-1.50" }, { "", "" }, { "1e3", "1e3" },
        { "inf", "inf" }, { "12,50", "12,50" }, { "24.50 GBP", "24.50 GBP" } };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(ResultsPage::ValueText(text), shown) << text;
    }
}

TEST_F(ResultsPageTest, NothingFoundIsToldOnTheCurrentMainPageWithTheQueryAsTitle)
{
    SignInState::SignedInName = "Tom Okafor";
    // An empty array raises one alert on the query page, which is still main, not on the new
    // results page. The alert's title is the query text.
    auto page = ShowParcels("");
    ASSERT_EQ(platform->Alerts().size(), 1U);
    EXPECT_EQ(platform->Alerts()[0].Page(), searching.get());
    EXPECT_EQ(platform->Alerts()[0].Title, "MAN104");
    EXPECT_EQ(platform->Alerts()[0].Message, AppTexts::NotFoundMessage);
    EXPECT_EQ(platform->Alerts()[0].Cancel, AppTexts::Dismiss);
    EXPECT_EQ(TextOf(page->GreetingLabel()), "Signed in as Tom Okafor");
    EXPECT_EQ(TextOf(page->TitleLabel()), "No parcel to show");
}

TEST_F(ResultsPageTest, AServiceFailureIsAnAlertAndThePageStillShows)
{
    // A 500 answer raises the failure alert during construction, but the page is still built. It
    // can then be presented, and a layout pass over it must not fail.
    server.Answer(std::string(DataService::ParcelSearchPath), CannedAnswer { 500, "broken" });
    auto page = std::make_shared<ResultsPage>();
    ASSERT_EQ(platform->Alerts().size(), 1U);
    EXPECT_EQ(platform->Alerts()[0].Title, AppTexts::ResultsFailedTitle);
    EXPECT_EQ(TextOf(page->TitleLabel()), "No parcel to show");
    application->SetMainPage(page);
    EXPECT_EQ(platform->PresentedPage(), page);
    platform->LayoutPass();
}

TEST_F(ResultsPageTest, TheDocumentPlacesAGridAndWiresTheTwoWaysOut)
{
    SignInState::SignedInName = "Megan Lewis";
    QueryState::QueryNumber = 3;
    QueryState::FilterSwitchOn = true;
    auto page = ShowParcels(FirstParcel);
    // The results grid has four columns.
    auto grids = FindAll<grid::RecordGrid>(*page);
    ASSERT_EQ(grids.size(), 1U);
    EXPECT_EQ(grids[0]->Columns()->Count(), 4U);
    application->SetMainPage(page);

    auto buttons = FindAll<tk::Button>(*page);
    ASSERT_EQ(buttons.size(), 2U);
    // The first button goes back to a query page and keeps the signed-in name.
    buttons[0]->SendClicked();
    EXPECT_NE(std::dynamic_pointer_cast<QueryPage>(application->MainPage()), nullptr);
    EXPECT_EQ(SignInState::SignedInName, std::optional<std::string>("Megan Lewis"));

    page = ShowParcels(FirstParcel);
    application->SetMainPage(page);
    buttons = FindAll<tk::Button>(*page);
    // The test's own reference is released, so the expiry check shows that nothing else keeps the
    // page alive once the sign-out button has replaced it.
    std::weak_ptr<ResultsPage> leaving = page;
    page.reset();
    buttons[1]->SendClicked();
    EXPECT_NE(std::dynamic_pointer_cast<SignInPage>(application->MainPage()), nullptr)
        << "a bare sign-in page, not inside a navigation page";
    EXPECT_TRUE(leaving.expired());
    EXPECT_FALSE(SignInState::SignedInName.has_value());
    EXPECT_EQ(QueryState::QueryText, std::optional<std::string>("MAN104"));
    EXPECT_EQ(QueryState::QueryNumber, 3);
    EXPECT_TRUE(QueryState::FilterSwitchOn) << "the new query page turned it on; sign-out keeps it";
}

TEST_F(ResultsPageTest, TheFilterEntryNarrowsTheRowsAndSaysWhenItLeavesNone)
{
    // Slots answer empty, so only the three consignments reach the grid.
    server.Answer(std::string(DataService::SlotsPath), DataAnswer("[]"));
    server.Answer(std::string(DataService::ConsignmentsByManifestPath),
        DataAnswer(R"([{"Manifest":"MAN104","StopNumber":1,"Text2":"DD1200"},)"
                   R"({"Manifest":"MAN104","StopNumber":2,"Text2":"DD3400"},)"
                   R"({"Manifest":"MAN104","StopNumber":3,"Text2":"dd1299"}])"));
    auto page = ShowParcels(FirstParcel);
    // The grid's rows come from this view model once it is the page's binding context.
    page->SetBindingContext(tk::Value(std::make_shared<ResultsViewModel>()));
    auto* entry = page->FindByName<tk::Entry>("FilterEntry");
    auto* grid = page->FindByName<grid::RecordGrid>("ConsignmentGrid");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(entry->Placeholder(), "Filter these parcels");
    const auto& rows = *grid->RecordList();
    ASSERT_EQ(rows.ItemCount(), 3U);

    // "DD12" matches "DD1200" and "dd1299" regardless of case, which leaves two rows.
    entry->SetText("DD12");
    EXPECT_EQ(grid->FilterText(), "DD12");
    EXPECT_EQ(rows.ItemCount(), 2U) << "any case, any shown cell";
    EXPECT_FALSE(grid->EmptyViewHost()->IsVisible());

    // With no row left, the empty view appears with its message for the filter.
    entry->SetText("DD99");
    EXPECT_EQ(rows.ItemCount(), 0U);
    ASSERT_TRUE(grid->EmptyViewHost()->IsVisible());
    auto* shown = dynamic_cast<tk::Label*>(grid->EmptyViewHost()->Content().get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Text(), std::optional<std::string>("No parcel here contains this text."))
        << "not the text of a search that found nothing";

    // Clearing the filter brings back all three rows and hides the empty view.
    entry->SetText("");
    EXPECT_EQ(rows.ItemCount(), 3U);
    EXPECT_FALSE(grid->EmptyViewHost()->IsVisible());
}

} // namespace
} // namespace demo
