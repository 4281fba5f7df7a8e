// The road of a query through the app's screens against the real demo service: sign-in, the
// query page, the results page and its view model, selection, refresh, new search and sign-out,
// and a service that stops answering halfway.
#include "app/AppTexts.h"
#include "app/AppTypes.h"
#include "app/DataService.h"
#include "app/DemoApplication.h"
#include "app/QueryPage.h"
#include "app/QueryState.h"
#include "app/ResultsPage.h"
#include "app/ResultsViewModel.h"
#include "app/SignInPage.h"
#include "app/SignInState.h"
#include "grid/RecordGrid.h"
#include "service/SeedGenerator.h"
#include "tests/app/DemoAppSession.h"
#include "tests/service/DatabaseProbe.h"
#include "tests/service/RunningService.h"
#include "toolkit/application/NavigationPage.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/headless/HeadlessPlatform.h"
#include "toolkit/views/Button.h"

#include <chrono>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

namespace demo {
namespace {

using namespace std::chrono_literals;
using testing::FindAll;
using testing::ProbeRows;
using testing::RunningService;

/// What a stop has besides its parcels: instructions, notes only, or neither.
enum class StopDetails { Instructions, NotesOnly, Neither };

// One RunningService serves every test in the suite, while each test starts and ends its own app
// through DemoAppSession. Data written by the service persists across tests; app state is rebuilt
// per test.
class AppRoad : public ::testing::Test, protected testing::DemoAppSession {
protected:
    // The service is created and started once per suite and torn down in TearDownTestSuite. The
    // raw new here pairs with the delete there.
    static void SetUpTestSuite()
    {
        running_ = new RunningService();
        // The observer is installed before Start so that no request escapes the count. The mutex
        // guards paths_, because RequestCount reads it while the service may still be appending.
        running_->Service().SetRequestObserver([](std::string_view path, std::string_view) {
            std::lock_guard lock(pathsMutex_);
            paths_.emplace_back(path);
        });
        running_->Start();
    }
    static void TearDownTestSuite()
    {
        delete running_;
        running_ = nullptr;
    }
    // Each test's app is pointed at the shared service's base URL.
    void SetUp() override { StartApp(running_->BaseUrl()); }
    void TearDown() override { EndApp(); }

    // Reads the service's database directly, so expected values come from stored data rather than
    // from the app under test.
    static std::vector<std::string> Rows(const std::string& sql)
    {
        return ProbeRows(running_->DatabasePath(), sql);
    }
    static std::size_t RequestCount()
    {
        std::lock_guard lock(pathsMutex_);
        return paths_.size();
    }

    // Returns null when the main page is of another type, which is why callers ASSERT_NE before
    // using the result.
    template <class Page> std::shared_ptr<Page> MainPageAs()
    {
        return std::dynamic_pointer_cast<Page>(application->MainPage());
    }
    // Clicks the Button at that position among those FindAll returns; at() throws when the page
    // has fewer buttons.
    static void Press(tk::Element& page, std::size_t button = 0)
    {
        FindAll<tk::Button>(page).at(button)->SendClicked();
    }

    void SignIn(SignInPage& page, const std::string& code)
    {
        page.CodeEntry()->SetText(code);
        Press(page);
    }
    // The pickers take indexes, not values, and an empty stop text means no stop. RunPending lets
    // the page change and the fetches it starts finish before the caller inspects anything.
    void Search(
        int depot, const std::string& route, int state, const std::string& stop, bool switchOn)
    {
        auto page = MainPageAs<QueryPage>();
        ASSERT_NE(page, nullptr);
        page->FilterSwitch()->SetIsToggled(switchOn);
        page->FirstPicker()->SetSelectedIndex(depot);
        page->TextEntry()->SetText(route);
        page->SecondPicker()->SetSelectedIndex(state);
        page->NumberEntry()->SetText(stop);
        Press(*page);
        platform->RunPending();
    }
    static inline RunningService* running_ = nullptr;
    static inline std::mutex pathsMutex_;
    static inline std::vector<std::string> paths_;
};

// The pickers' fixed lists must agree position by position with the service's seed values, because
// the app sends the chosen entry as-is.
TEST_F(AppRoad, TheAppsFixedChoicesAreTheServicesDepotsAndStates)
{
    for (std::size_t i = 0; i < AppTexts::StatusValues.size(); ++i) {
        EXPECT_EQ(AppTexts::StatusValues[i], service::SeedGenerator::Statuses[i]);
    }
    for (std::size_t i = 0; i < AppTexts::Depots.size(); ++i) {
        EXPECT_EQ(AppTexts::Depots[i], service::SeedGenerator::DepotCodes[i]);
    }
}

TEST_F(AppRoad, SignInSearchSelectRefreshAndLeave)
{
    // [1] Sign-in: refused, then accepted.
    auto navigation = MainPageAs<tk::NavigationPage>();
    ASSERT_NE(navigation, nullptr);
    auto signIn = std::dynamic_pointer_cast<SignInPage>(navigation->RootPage());
    ASSERT_NE(signIn, nullptr);
    // A refused code shows the refused message, clears the entry, returns focus to it and sets no
    // name.
    SignIn(*signIn, "harbour-0000");
    EXPECT_EQ(signIn->MessageLabel()->Text(), std::optional<std::string>(AppTexts::RefusedMessage));
    EXPECT_EQ(signIn->CodeEntry()->Text(), std::optional<std::string>(""));
    EXPECT_EQ(platform->FocusedElement(), signIn->CodeEntry().get());
    EXPECT_FALSE(SignInState::SignedInName.has_value());
    // The spaces around the code show that sign-in trims its input before checking.
    SignIn(*signIn, " harbour-7391 ");
    EXPECT_EQ(SignInState::SignedInName, std::optional<std::string>("Priya Natarajan"));
    ASSERT_NE(MainPageAs<QueryPage>(), nullptr);
    EXPECT_TRUE(QueryState::FilterSwitchOn);

    // [2] Search route MAN104 with the switch off: every stop of the route.
    Search(1, "104", 0, "", false);
    auto results = MainPageAs<ResultsPage>();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(platform->Alerts().empty());
    auto model = results->BindingContext().As<std::shared_ptr<ResultsViewModel>>();
    ASSERT_NE(model, nullptr);
    // The search already consumed QueryText, so the test sets it again to fetch the same parcels
    // itself. It then resets QueryText so the value cannot leak into later steps.
    EXPECT_FALSE(QueryState::QueryText.has_value()) << "the consignments fetch consumed the query";

    // [3] The nine labels show the first parcel of the search.
    QueryState::QueryText = "MAN104";
    const auto parcels = DataService::FetchStatusRecords();
    QueryState::QueryText.reset();
    ASSERT_FALSE(parcels.empty());
    const StatusRecord& first = *parcels.front();
    EXPECT_EQ(results->GreetingLabel().Text(),
        std::optional<std::string>("Signed in as Priya Natarajan"));
    EXPECT_EQ(results->TitleLabel().Text(), std::optional<std::string>("Manifest MAN104"));
    // Only the first ten characters of the tracking text appear on the label.
    EXPECT_EQ(results->ShortTextLabel().Text(),
        std::optional<std::string>("Tracking: " + first.Text3->substr(0, 10)));
    EXPECT_EQ(
        results->Text2Label().Text(), std::optional<std::string>("Recipient: " + *first.Text2));
    EXPECT_EQ(results->Text4Label().Text(), std::optional<std::string>("Address: " + *first.Text4));
    EXPECT_EQ(results->ValueLabel().Text(),
        std::optional<std::string>("Declared value: " + ResultsPage::ValueText(*first.ValueText)));
    // find gives a byte offset, and "Declared value: " is 16 bytes long, so the currency sign must
    // follow the prefix directly.
    EXPECT_EQ(results->ValueLabel().Text()->find("£"), 16U) << *results->ValueLabel().Text();
    // The status label shows the description at the same index as the parcel's status code in
    // StatusValues.
    const auto state = std::find(AppTexts::StatusValues.begin(), AppTexts::StatusValues.end(),
        first.StatusCode.value_or(""));
    ASSERT_NE(state, AppTexts::StatusValues.end());
    EXPECT_EQ(results->StatusLabel().Text(),
        std::optional<std::string>(
            AppTexts::StatusDescriptions[state - AppTexts::StatusValues.begin()]));

    // [4] The view model's lists: the route's slots and consignments, shown by the grid.
    const auto parcelCount = static_cast<std::size_t>(
        std::stoi(Rows("SELECT count(*) FROM parcel WHERE manifest = 'MAN104'").at(0)));
    // Both view model lists and the grid hold one entry per parcel of the manifest, counted from
    // the database.
    EXPECT_EQ(model->RecordListA()->Count(), parcelCount);
    EXPECT_EQ(model->RecordListB()->Count(), parcelCount);
    auto grids = FindAll<grid::RecordGrid>(*results);
    ASSERT_EQ(grids.size(), 1U);
    auto& grid = *grids[0];
    ASSERT_EQ(grid.InternalRecords()->Count(), parcelCount);
    // A layout pass runs before any selection so the grid has laid itself out.
    platform->LayoutPass();

    // [5] Selecting a consignment shows its stop's instructions, notes, or nothing.
    std::map<std::int32_t, StopDetails> stops;
    // Each row reads "stop|has instruction|has note", for example "7|0|1". Instructions win over
    // notes, so "7|1|1" is Instructions, "7|0|1" is NotesOnly and "7|0|0" is Neither.
    for (const auto& row :
        Rows("SELECT s.stop_no, "
             "EXISTS(SELECT 1 FROM stop_instruction i WHERE i.manifest = "
             "s.manifest AND i.stop_no = s.stop_no), "
             "EXISTS(SELECT 1 FROM stop_note n WHERE n.manifest = s.manifest "
             "AND n.stop_no = s.stop_no) FROM stop s WHERE s.manifest = 'MAN104'")) {
        const auto stop = std::stoi(row.substr(0, row.find('|')));
        stops[stop] = row.substr(row.find('|') + 1, 1) == "1"
            ? StopDetails::Instructions
            : (row.back() == '1' ? StopDetails::NotesOnly : StopDetails::Neither);
    }
    std::map<StopDetails, tk::Value> examples;
    for (const auto& record : *grid.InternalRecords()) {
        // emplace keeps only the first record of each kind, giving at most one example per kind.
        examples.emplace(stops.at(record.As<std::shared_ptr<EntryRecord>>()->Number1), record);
    }
    ASSERT_EQ(examples.size(), 3U) << "the route has stops of every kind";
    for (const auto& [kind, record] : examples) {
        const auto stop = record.As<std::shared_ptr<EntryRecord>>()->Number1;
        SCOPED_TRACE("stop " + std::to_string(stop));
        // Clearing alerts before each selection means AlertTexts holds only what this selection
        // raised.
        platform->DismissAllAlerts();
        grid.SetSelectedRecord(record);
        EXPECT_TRUE(model->CurrentRecord().SameObject(record));
        // Each alert is compared as its title, a '|', then its message, as the expected texts
        // below show.
        const auto alerts = AlertTexts();
        if (kind == StopDetails::Neither) {
            EXPECT_TRUE(alerts.empty());
            EXPECT_EQ(model->DetailsA()->Count(), 0U);
            EXPECT_EQ(model->DetailsB()->Count(), 0U);
            continue;
        }
        ASSERT_EQ(alerts.size(), 1U);
        EXPECT_EQ(platform->Alerts()[0].Page(), results.get());
        if (kind == StopDetails::Instructions) {
            const auto contact = Rows("SELECT contact FROM stop_instruction WHERE manifest = "
                                      "'MAN104' AND stop_no = "
                + std::to_string(stop));
            // rfind with position 0 returns 0 only when the alert starts with the given text.
            EXPECT_EQ(
                alerts[0].rfind("Delivery instructions|Contact: " + contact.at(0) + "\n", 0), 0U)
                << alerts[0];
        } else {
            EXPECT_EQ(alerts[0].rfind(
                          "Stop notes|Manifest: MAN104\nStop: " + std::to_string(stop) + "\n", 0),
                0U)
                << alerts[0];
        }
    }

    // [6] Pull-to-refresh: the flag for 3000 ms, no fetch.
    const auto requests = RequestCount();
    grid.RefreshCommand()->Execute();
    EXPECT_TRUE(grid.IsRefreshing());
    platform->AdvanceBy(2999ms);
    EXPECT_TRUE(model->IsRefreshing());
    platform->AdvanceBy(1ms);
    EXPECT_FALSE(grid.IsRefreshing());
    EXPECT_EQ(RequestCount(), requests);

    // [7] A new search that finds nothing: the alert is on the query page that searched.
    Press(*results, 0);
    auto query = MainPageAs<QueryPage>();
    ASSERT_NE(query, nullptr);
    // A new QueryPage has no text at all in its route entry, not even an empty string.
    EXPECT_FALSE(query->TextEntry()->Text().has_value()) << "a fresh page";
    platform->DismissAllAlerts();
    // Route 999 finds nothing. The alert title is the manifest searched, and the alert belongs to
    // the query page even though the results page then becomes the main page.
    Search(1, "999", 0, "", true);
    EXPECT_EQ(AlertTexts(),
        std::vector<std::string> { "MAN999|" + std::string(AppTexts::NotFoundMessage) });
    EXPECT_EQ(platform->Alerts()[0].Page(), query.get());
    results = MainPageAs<ResultsPage>();
    ASSERT_NE(results, nullptr) << "the results page still shows, with its greeting";
    EXPECT_EQ(results->GreetingLabel().Text(),
        std::optional<std::string>("Signed in as Priya Natarajan"));

    // [8] Sign-out forgets the name only.
    QueryState::QueryText = "kept";
    QueryState::QueryNumber = 9;
    Press(*results, 1);
    EXPECT_NE(MainPageAs<SignInPage>(), nullptr);
    EXPECT_FALSE(SignInState::SignedInName.has_value());
    EXPECT_EQ(QueryState::QueryText, std::optional<std::string>("kept"));
    EXPECT_EQ(QueryState::QueryNumber, 9);
    EXPECT_TRUE(QueryState::FilterSwitchOn);
}

TEST_F(AppRoad, AStopAndAStateNarrowTheResults)
{
    SignInState::SignedInName = "Tom Okafor";
    application->SetMainPage(std::make_shared<QueryPage>());
    Search(1, "104", 0, "3", true);
    auto results = MainPageAs<ResultsPage>();
    ASSERT_NE(results, nullptr);
    auto model = results->BindingContext().As<std::shared_ptr<ResultsViewModel>>();
    ASSERT_GT(model->RecordListB()->Count(), 0U);
    // The property is looked up by name through the record's type, so one check covers both lists'
    // record types.
    for (const auto* list : { model->RecordListA().get(), model->RecordListB().get() }) {
        for (const auto& record : *list) {
            EXPECT_EQ(
                record.Type()->FindProperty("Number1")->Get(record.Instance()).As<std::int32_t>(),
                3);
        }
    }

    application->SetMainPage(std::make_shared<QueryPage>());
    Search(1, "104", 4, "", false);
    results = MainPageAs<ResultsPage>();
    ASSERT_NE(results, nullptr);
    const auto delivered = Rows("SELECT count(*) FROM parcel WHERE manifest = 'MAN104' AND "
                                "status = 'Delivered'");
    // The expected outcome depends on whether the seeded route has any delivered parcel: an alert
    // when it has none, otherwise the delivered status and its date.
    if (delivered.at(0) == "0") {
        EXPECT_EQ(platform->Alerts().size(), 1U);
    } else {
        EXPECT_EQ(results->StatusLabel().Text(),
            std::optional<std::string>(AppTexts::StatusDescriptions[3]));
        EXPECT_EQ(results->SecondDateLabel().Text()->rfind("Delivered: 20", 0), 0U)
            << *results->SecondDateLabel().Text();
    }
}

TEST_F(AppRoad, AServiceThatStopsAnsweringIsToldOnEveryScreen)
{
    SignInState::SignedInName = "Daniel Reyes";
    application->SetMainPage(std::make_shared<QueryPage>());
    // ServiceAddress is changed after StartApp, so the app's later fetches go to a loopback port
    // where no service is expected to answer.
    ServiceAddress::Set("http://127.0.0.1:1");
    Search(1, "104", 0, "", true);
    auto results = MainPageAs<ResultsPage>();
    ASSERT_NE(results, nullptr) << "the results page shows although nothing could be fetched";
    // One search, one alert: the parcels and the consignments both failed (issue 11).
    ASSERT_EQ(platform->Alerts().size(), 1U);
    EXPECT_EQ(platform->Alerts()[0].Title, AppTexts::ResultsFailedTitle);
    EXPECT_EQ(platform->Alerts()[0].Message.rfind("The dispatch service at 127.0.0.1:1 cannot be "
                                                  "reached. Check that it is running, then search "
                                                  "again.",
                  0),
        0U)
        << platform->Alerts()[0].Message;
    auto model = results->BindingContext().As<std::shared_ptr<ResultsViewModel>>();
    EXPECT_EQ(model->RecordListA()->Count(), 0U);
    EXPECT_EQ(model->RecordListB()->Count(), 0U);
    EXPECT_EQ(
        results->GreetingLabel().Text(), std::optional<std::string>("Signed in as Daniel Reyes"));
    platform->LayoutPass();

    // Sign-out still works without the service. Sign-in then shows the failure prefix rather than
    // the refused message, and stays on the same page object.
    Press(*results, 1);
    auto signIn = MainPageAs<SignInPage>();
    ASSERT_NE(signIn, nullptr);
    SignIn(*signIn, "copper-9930");
    EXPECT_EQ(signIn->MessageLabel()->Text()->rfind(AppTexts::SignInFailedPrefix, 0), 0U);
    EXPECT_EQ(MainPageAs<SignInPage>(), signIn);
}

} // namespace
} // namespace demo
