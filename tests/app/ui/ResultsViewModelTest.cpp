// The results view model: the lists its constructor fetches, what selecting a record fetches
// and shows, the timed refresh, its notifications, and its bindings to the results page's grid.
#include "AppUiFixture.h"

#include "app/AppTexts.h"
#include "app/Colours.h"
#include "app/QueryPage.h"
#include "app/Records.h"
#include "app/ResultsPage.h"
#include "app/ResultsViewModel.h"
#include "grid/RecordGrid.h"

#include <chrono>
#include <map>

namespace demo {
namespace {

using namespace std::chrono_literals;
using testing::AppUiTest;
using testing::CannedAnswer;
using testing::DataAnswer;
using testing::FindAll;

// The slots are out of stop order and include one for MAN105, so the test can show that only the
// query's manifest is kept and that the result is ordered by stop.
constexpr const char* Slots
    = R"([{"Manifest":"MAN104","StopNumber":2,"Date1":"2024-05-14T10:00:00Z","Text2":"b"},)"
      R"({"Manifest":"MAN105","StopNumber":1,"Date1":"2024-05-14T09:00:00Z","Text2":"x"},)"
      R"({"Manifest":"MAN104","StopNumber":1,"Date1":"2024-05-14T09:00:00Z","Text2":"a"}])";
// These three consignments, for stops 1 to 3, are the records that later selections fetch details
// for.
constexpr const char* Consignments
    = R"([{"Manifest":"MAN104","StopNumber":1,"Text2":"DD1","Date1":"2024-05-10T09:00:00Z"},)"
      R"({"Manifest":"MAN104","StopNumber":2,"Text2":"DD2","Date1":"2024-05-11T09:00:00Z"},)"
      R"({"Manifest":"MAN104","StopNumber":3,"Text2":"DD3","Date1":"2024-05-12T09:00:00Z"}])";
// The first instruction record fills every field, and the second is there so that DetailsA counts
// two while the alert shows only the first.
constexpr const char* Instructions
    = R"([{"Manifest":"MAN104","Text2":"12 Oxford Road","Text3":"Ella Khan","Text4":"0161 496 0123",)"
      R"("Text5":"Porch","Text6":"Side gate","Text7":"Van MAN-04"},{"Manifest":"second"}])";

class ResultsViewModelTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        // The model's constructor fetches with this text, so it must be set first. Both detail
        // paths answer empty unless a test says otherwise.
        QueryState::QueryText = "MAN104";
        server.Answer(std::string(DataService::SlotsPath), DataAnswer(Slots));
        server.Answer(
            std::string(DataService::ConsignmentsByManifestPath), DataAnswer(Consignments));
        Details("[]", "[]");
    }

    void Details(const std::string& instructions, const std::string& notes)
    {
        // Both detail answers are always set together, so neither can keep an answer from an
        // earlier case.
        server.Answer(std::string(DataService::StopInstructionsPath), DataAnswer(instructions));
        server.Answer(std::string(DataService::StopNotesPath), DataAnswer(notes));
    }
    static std::string Texts2(const tk::List& records)
    {
        std::string texts;
        for (const auto& record : records) {
            // Text2 is read through each record's reflected type. Joining the values with ";"
            // makes both their order and their count visible.
            texts += record.Type()->FindProperty("Text2")->Get(record.Instance()).ToString() + ";";
        }
        return texts;
    }
};

TEST_F(ResultsViewModelTest, FetchesSlotsThenConsignmentsWithTheSameQuery)
{
    auto model = std::make_shared<ResultsViewModel>();
    ASSERT_NE(model->RecordListA(), nullptr);
    ASSERT_NE(model->RecordListB(), nullptr);
    // No fetch fills RecordListC, so it stays null.
    EXPECT_EQ(model->RecordListC(), nullptr);
    // The slots came as b, x, a. The MAN105 slot "x" is dropped and the rest are ordered by stop,
    // which gives "a;b;".
    EXPECT_EQ(Texts2(*model->RecordListA()), "a;b;") << "MAN104 only, by stop";
    EXPECT_EQ(Texts2(*model->RecordListB()), "DD1;DD2;DD3;");
    EXPECT_TRUE((*model->RecordListA())[0].Is<std::shared_ptr<TimedEntryRecord>>());
    EXPECT_TRUE((*model->RecordListB())[0].Is<std::shared_ptr<EntryRecord>>());
    EXPECT_EQ(
        RequestsTo(DataService::ConsignmentsByManifestPath).at(0).Body, R"({"query":"MAN104"})");
    EXPECT_FALSE(QueryState::QueryText.has_value()) << "the consignments fetch clears the query";
    ASSERT_NE(model->RefreshCommand(), nullptr);
    EXPECT_TRUE(model->RefreshCommand()->CanExecute());
    EXPECT_TRUE(platform->Alerts().empty());
}

TEST_F(ResultsViewModelTest, ASelectedStopWithInstructionsShowsThemAndFetchesNoNotes)
{
    // Notes are on offer too, but they are never fetched because the stop has instructions.
    Details(Instructions, R"([{"Manifest":"MAN104","StopNumber":2,"Text2":"never shown"}])");
    auto model = std::make_shared<ResultsViewModel>();
    // Record 1 is stop 2, which is why the instructions body carries stop 2.
    const tk::Value record = (*model->RecordListB())[1];
    model->SetCurrentRecord(record);
    EXPECT_TRUE(model->CurrentRecord().SameObject(record));
    EXPECT_EQ(
        RequestsTo(DataService::StopInstructionsPath).at(0).Body, R"({"query":"MAN104","stop":2})");
    EXPECT_TRUE(RequestsTo(DataService::StopNotesPath).empty());
    // DetailsA keeps both instruction records. The alert shows the first one in a fixed order that
    // differs from the field order, for example contact from Text3 before the address from Text2.
    EXPECT_EQ(model->DetailsA()->Count(), 2U);
    EXPECT_EQ(AlertTexts(),
        std::vector<std::string> { "Delivery instructions|Contact: Ella Khan\nManifest: MAN104\n"
                                   "Stop details: 12 Oxford Road\nSafe place: Porch\n"
                                   "Phone: 0161 496 0123\nAccess: Side gate\nDriver: Van MAN-04" });
    EXPECT_EQ(platform->Alerts()[0].Page(), application->MainPage().get());
}

TEST_F(ResultsViewModelTest, AStopWithOnlyNotesShowsTheFirstNoteWithTheQueryRestored)
{
    struct Case {
        const char* Name;
        std::string Notes;
        std::string Message;
    };
    const std::vector<Case> cases {
        { "dated note",
            R"([{"Manifest":"MAN104","StopNumber":3,"Text2":"Card left","OptionalDate1":"2024-05-14T16:05:00Z"},)"
            R"({"Manifest":"MAN104","StopNumber":3,"Text2":"second"}])",
            "Manifest: MAN104\nStop: 3\nStop details: Card left\nNoted: 14 May 2024 16:05" },
        { "standing note", R"([{"Manifest":"MAN104","StopNumber":3,"Text2":"Dog"}])",
            "Manifest: MAN104\nStop: 3\nStop details: Dog\nNoted: " },
        { "note without fields", R"([{}])", "Manifest: \nStop: 0\nStop details: \nNoted: " },
    };
    for (const auto& note : cases) {
        SCOPED_TRACE(note.Name);
        platform->DismissAllAlerts();
        Details("[]", note.Notes);
        // The query is set again in each round, because each model's constructor clears it. Record
        // 2 is stop 3.
        QueryState::QueryText = "MAN104";
        auto model = std::make_shared<ResultsViewModel>();
        model->SetCurrentRecord((*model->RecordListB())[2]);
        EXPECT_EQ(
            RequestsTo(DataService::StopNotesPath).back().Body, R"({"query":"MAN104","stop":3})");
        // DetailsA stays empty when the message comes from notes.
        EXPECT_EQ(model->DetailsA()->Count(), 0U);
        // A dated note is shown as day, month name, year and time. A note without a date ends with
        // an empty "Noted: ", and an empty object gives an empty manifest and stop 0.
        EXPECT_EQ(AlertTexts(), std::vector<std::string> { "Stop notes|" + note.Message });
    }
}

TEST_F(ResultsViewModelTest, AStopWithNeitherShowsNothingAndNothingSelectedFetchesNothing)
{
    auto model = std::make_shared<ResultsViewModel>();
    // With neither details nor notes, no alert appears, both detail lists exist but are empty, and
    // the query text and number are cleared.
    model->SetCurrentRecord((*model->RecordListB())[0]);
    EXPECT_TRUE(platform->Alerts().empty());
    ASSERT_NE(model->DetailsA(), nullptr);
    ASSERT_NE(model->DetailsB(), nullptr);
    EXPECT_EQ(model->DetailsA()->Count(), 0U);
    EXPECT_EQ(model->DetailsB()->Count(), 0U);
    EXPECT_FALSE(QueryState::QueryText.has_value());
    EXPECT_EQ(QueryState::QueryNumber, 0);

    const auto requests = server.Requests().size();
    // Setting an empty value clears the selection without any request, as the unchanged request
    // count shows.
    model->SetCurrentRecord(tk::Value());
    EXPECT_TRUE(model->CurrentRecord().IsEmpty());
    EXPECT_EQ(server.Requests().size(), requests);
}

TEST_F(ResultsViewModelTest, FailedDetailFetchesAreReportedWithTheirAlertsTitle)
{
    auto model = std::make_shared<ResultsViewModel>();
    server.Answer(std::string(DataService::StopInstructionsPath), CannedAnswer { 500, "no" });
    model->SetCurrentRecord((*model->RecordListB())[0]);
    const std::string failed = "The dispatch service at " + server.BaseUrl().substr(7)
        + " could not handle the request (status 500). Wait a moment, then select another "
          "stop, then this one.\n\nDetails: "
        + server.BaseUrl();
    ASSERT_EQ(platform->Alerts().size(), 1U);
    EXPECT_EQ(platform->Alerts()[0].Title, AppTexts::InstructionsTitle);
    EXPECT_EQ(platform->Alerts()[0].Message.rfind(failed, 0), 0U) << platform->Alerts()[0].Message;

    // The next selection is another action, in a later turn of the UI thread.
    platform->RunPending();
    platform->DismissAllAlerts();
    Details("[]", "[]");
    server.Answer(std::string(DataService::StopNotesPath), CannedAnswer { 500, "no" });
    // Instructions now answer empty, so the selection reaches the failing notes fetch and reports
    // it under the notes title.
    model->SetCurrentRecord((*model->RecordListB())[1]);
    ASSERT_EQ(platform->Alerts().size(), 1U);
    EXPECT_EQ(platform->Alerts()[0].Title, AppTexts::NotesTitle);
    EXPECT_EQ(platform->Alerts()[0].Message.rfind(failed, 0), 0U) << platform->Alerts()[0].Message;

    platform->DismissAllAlerts();
    // A value that is not a record also produces exactly one alert.
    model->SetCurrentRecord(tk::Value(std::string("no record")));
    EXPECT_EQ(AlertTexts().size(), 1U) << "a value without Text1 and Number1 is reported too";
}

TEST_F(ResultsViewModelTest, AFailedListFetchLeavesItEmptyAndSaysSo)
{
    // Only the consignments fail. The slots list still fills with its two rows, the consignments
    // list stays empty, and one alert is raised.
    server.Answer(std::string(DataService::ConsignmentsByManifestPath), CannedAnswer { 502, "" });
    auto model = std::make_shared<ResultsViewModel>();
    EXPECT_EQ(model->RecordListA()->Count(), 2U);
    EXPECT_EQ(model->RecordListB()->Count(), 0U);
    ASSERT_EQ(platform->Alerts().size(), 1U);
    EXPECT_EQ(platform->Alerts()[0].Title, AppTexts::ResultsFailedTitle);
}

TEST_F(ResultsViewModelTest, RefreshShowsTheFlagForThreeSecondsAndFetchesNothing)
{
    auto model = std::make_shared<ResultsViewModel>();
    std::vector<bool> seen;
    model->PropertyChanged.Add([&](tk::Object&, const tk::PropertyChangedEventArgs& args) {
        if (args.PropertyName == "IsRefreshing") {
            seen.push_back(model->IsRefreshing());
        }
    });
    const auto requests = server.Requests().size();
    // The flag goes on at once. A second Execute at 1000 ms starts its own wait, but the first
    // wait still ends the flag at 3000 ms.
    model->RefreshCommand()->Execute();
    EXPECT_TRUE(model->IsRefreshing());
    platform->AdvanceBy(1000ms);
    model->RefreshCommand()->Execute();
    platform->AdvanceBy(1999ms);
    EXPECT_TRUE(model->IsRefreshing());
    platform->AdvanceBy(1ms);
    EXPECT_FALSE(model->IsRefreshing()) << "the first wait ends it";
    platform->AdvanceBy(1000ms);
    // Every Execute and every timer's end notifies, even without a change of value: true at 0 ms
    // and 1000 ms, then false at 3000 ms and at 4000 ms.
    EXPECT_EQ(seen, (std::vector<bool> { true, true, false, false }));
    EXPECT_EQ(server.Requests().size(), requests);

    // The model is released while a wait is pending. Its expiry shows that the timer does not keep
    // it alive, and running past the wait must not touch it.
    model->RefreshCommand()->Execute();
    std::weak_ptr<ResultsViewModel> gone = model;
    model.reset();
    EXPECT_TRUE(gone.expired());
    platform->AdvanceBy(3000ms);
}

TEST_F(ResultsViewModelTest, NotifiesOnEveryAssignmentOfItsNotifyingProperties)
{
    auto model = std::make_shared<ResultsViewModel>();
    std::vector<std::string> names;
    model->PropertyChanged.Add([&](tk::Object& sender, const tk::PropertyChangedEventArgs& args) {
        EXPECT_EQ(&sender, model.get());
        names.emplace_back(args.PropertyName);
    });
    const auto& type = model->GetType();
    const auto list = model->RecordListA();
    // The list is assigned to every list property, and RecordListA twice, to show that a repeated
    // equal value still notifies.
    for (const char* name : { "RecordListA", "RecordListA", "RecordListB", "RecordListC",
             "DetailsA", "DetailsB", "AuxiliaryA", "AuxiliaryB" }) {
        type.FindProperty(name)->Set(model.get(), tk::Value(list));
    }
    type.FindProperty("IsRefreshing")->Set(model.get(), tk::Value(false));
    type.FindProperty("RefreshCommand")->Set(model.get(), tk::Value(model->RefreshCommand()));
    // Only AuxiliaryA, AuxiliaryB and RefreshCommand raise nothing, yet an assignment to them
    // still takes effect, as AuxiliaryB shows.
    EXPECT_EQ(names,
        (std::vector<std::string> { "RecordListA", "RecordListA", "RecordListB", "RecordListC",
            "DetailsA", "DetailsB", "IsRefreshing" }));
    EXPECT_TRUE(type.FindProperty("AuxiliaryB")->Get(model.get()).SameObject(tk::Value(list)));
}

TEST_F(ResultsViewModelTest, TheResultsGridIsBoundToTheModelBothWays)
{
    // The search answers empty so the page can be built. Its not-found alert is dismissed later,
    // so the count below covers only the selection.
    server.Answer(std::string(DataService::ParcelSearchPath), DataAnswer("[]"));
    Details(Instructions, "[]");
    auto page = std::make_shared<ResultsPage>();
    auto model = std::make_shared<ResultsViewModel>();
    page->SetBindingContext(tk::Value(model));
    application->SetMainPage(page);
    platform->DismissAllAlerts();
    auto grids = FindAll<grid::RecordGrid>(*page);
    ASSERT_EQ(grids.size(), 1U);
    auto& grid = *grids[0];

    // The grid sorts its own copy of the list, but the copy holds the same record objects.
    const auto& rows = grid.InternalRecords();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->Count(), 3U);
    EXPECT_TRUE((*rows)[0].SameObject((*model->RecordListB())[0])) << "records keep their identity";
    EXPECT_NE(rows.get(), model->RecordListB().get()) << "the grid orders its own copy";

    // The stop column colours its numbers through the converter (the switch is off here).
    platform->LayoutPass();
    std::map<std::string, tk::Color> stopColours;
    for (auto* label : FindAll<tk::Label>(grid)) {
        if (label->FontAttributes() == tk::FontAttributes::Bold && label->Text()
            && label->Text()->size() == 1) {
            stopColours[*label->Text()] = label->TextColor();
        }
    }
    EXPECT_EQ(stopColours,
        (std::map<std::string, tk::Color> {
            { "1", Colours::Colour6 }, { "2", Colours::Colour5 }, { "3", Colours::Colour5 } }));

    // Selecting in the grid writes CurrentRecord. That fetches the instructions for stop 3 and
    // raises one alert.
    grid.SetSelectedRecord((*rows)[2]);
    EXPECT_TRUE(model->CurrentRecord().SameObject((*rows)[2]));
    EXPECT_EQ(RequestsTo(DataService::StopInstructionsPath).back().Body,
        R"({"query":"MAN104","stop":3})");
    EXPECT_EQ(platform->Alerts().size(), 1U);

    // IsRefreshing follows in both directions, while the grid uses the model's command object
    // itself.
    model->SetIsRefreshing(true);
    EXPECT_TRUE(grid.IsRefreshing());
    EXPECT_EQ(grid.RefreshCommand(), model->RefreshCommand());
    grid.SetIsRefreshing(false);
    EXPECT_FALSE(model->IsRefreshing()) << "the refreshing flag binds two-way";

    // Replacing RecordListB gives the grid two rows and clears its selection. The final layout
    // must cope with the replaced list.
    model->SetRecordListB(model->RecordListA());
    EXPECT_EQ(grid.InternalRecords()->Count(), 2U);
    EXPECT_TRUE(grid.SelectedRecord().IsEmpty());
    platform->LayoutPass();
}

} // namespace
} // namespace demo
