// RowFilter and FilterText: which rows show (with sorting), narrowing, selection, the empty
// view and predicates that throw.

#include <stdexcept>

#include "GridTestSupport.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/views/Label.h"

using namespace gridtest;

namespace {

using People = std::vector<std::shared_ptr<Person>>;

// Three records whose names differ in case ("bob" starts lower-case), so the tests can show that
// the quick filter ignores case. Ages 30, 25 and 41 and cities Oslo, Bergen and Paris give each
// filter text its own set of matches.
People ThreePeople()
{
    return { MakePerson("Ann", 30, "Oslo"), MakePerson("bob", 25, "Bergen"),
        MakePerson("Cid", 41, "Paris") };
}

// One row of the parameter table: Name becomes the test's name, Text goes to SetFilterText, and
// Expected lists the names shown, in row order.
struct FilterCase {
    const char* Name;
    const char* Text;
    std::int32_t MinimumAge; // 0: no RowFilter
    std::int32_t SortColumn; // -1: unsorted
    std::vector<std::string> Expected;
};

class RecordGridFilterCases : public HeadlessTest,
                              public ::testing::WithParamInterface<FilterCase> { };

class RecordGridFilter : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        people_ = ThreePeople();
        source_ = Collection(people_);
        grid_ = std::make_shared<grid::RecordGrid>();
        grid_->SetColumns(PersonColumns());
        grid_->SetRecordSource(tk::Value(source_));
        LayOut(*grid_);
    }

    People people_;
    std::shared_ptr<tk::ObservableCollection> source_;
    std::shared_ptr<grid::RecordGrid> grid_;
};

} // namespace

// Sorting is set before the predicate and the text, and the grid is laid out only after all three,
// so each case checks the rows built from every setting together.
TEST_P(RecordGridFilterCases, ShowsTheRecordsBothFiltersTakeInSortOrder)
{
    const FilterCase& c = GetParam();
    auto grid = std::make_shared<grid::RecordGrid>();
    grid->SetColumns(PersonColumns());
    // The age shows with three digits: the quick filter reads cells as they show.
    grid->Columns()->At(1)->SetTextFormat("{:03}");
    grid->SetRecordSource(tk::Value(Collection(ThreePeople())));
    if (c.SortColumn >= 0) {
        grid->SortBy(static_cast<std::size_t>(c.SortColumn), grid::SortOrder::Descending);
    }
    // Keeps people aged at least MinimumAge; with 26, bob (25) goes while Ann (30) and Cid (41)
    // stay.
    if (c.MinimumAge > 0) {
        grid->SetRowFilter(grid::RecordFilter::Of<Person>(
            [age = c.MinimumAge](const Person& person) { return person.Age >= age; }));
    }
    grid->SetFilterText(c.Text);
    LayOut(*grid);
    EXPECT_EQ(Names(*grid), c.Expected);
    EXPECT_TRUE(ListShowsInternalRecords(*grid));
    // The list realises exactly as many rows as both filters leave, so hidden records leave no
    // rows behind.
    EXPECT_EQ(grid->RecordList()->RealisedRows().size(), c.Expected.size());
}

// Traced cases: "O" matches Oslo and "bob" but nothing in Cid, Paris or 041, and sorted by name
// descending bob comes before Ann. "041" matches only Cid's formatted age, and "030oslo" matches
// nothing because Ann's 030 and Oslo sit in different cells. With age at least 26 and city
// descending, Paris sorts before Oslo, giving Cid then Ann; adding the text "o" leaves only Ann.
INSTANTIATE_TEST_SUITE_P(Cases, RecordGridFilterCases,
    ::testing::Values(FilterCase { "noFilter", "", 0, -1, { "Ann", "bob", "Cid" } },
        FilterCase { "caseIgnored", "O", 0, -1, { "Ann", "bob" } },
        FilterCase { "caseIgnoredSorted", "O", 0, 0, { "bob", "Ann" } },
        FilterCase { "formattedNumber", "041", 0, -1, { "Cid" } },
        FilterCase { "neverAcrossCells", "030oslo", 0, -1, {} },
        FilterCase { "predicateOnly", "", 26, 2, { "Cid", "Ann" } },
        FilterCase { "predicateAndText", "o", 26, -1, { "Ann" } },
        FilterCase { "nothingLeft", "zzz", 0, 0, {} }),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.Name); });

// The row filter accepts every record and only counts its calls, so the count shows how many
// records are tested again when the text changes.
TEST_F(RecordGridFilter, OneMoreCharacterPutsOnlyTheShownRowsToTheFilter)
{
    int calls = 0;
    grid_->SetRowFilter([&calls](const tk::Value&) {
        ++calls;
        return true;
    });
    // "a" matches Ann by name and Cid by city; bob, Bergen and 025 hold no "a".
    grid_->SetFilterText("a");
    EXPECT_EQ(Names(*grid_), (std::vector<std::string> { "Ann", "Cid" })); // Paris
    calls = 0;
    // "aN" extends "a" when case is ignored, so only the two shown rows, Ann and Cid, are tested
    // again; only Ann holds "an".
    grid_->SetFilterText("aN");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Names(*grid_), (std::vector<std::string> { "Ann" }));
    // Another text filters every record again.
    calls = 0;
    grid_->SetFilterText("o");
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Names(*grid_), (std::vector<std::string> { "Ann", "bob" }));
    // No filter at all: every record, in the records' own order.
    grid_->SetRowFilter(grid::RecordFilter::Predicate());
    grid_->SetFilterText("");
    // With an empty Predicate and an empty text, the rows report that they are not filtered.
    EXPECT_FALSE(grid::RecordGridAccess::Rows(*grid_)->IsFiltered());
    EXPECT_EQ(Names(*grid_), (std::vector<std::string> { "Ann", "bob", "Cid" }));
}

TEST_F(RecordGridFilter, TypedTextShowsWhatTheWholeTextShowsAfresh)
{
    // Each text extends the one before (only the rows shown are tested again) or does not; a
    // record inserted between keystrokes moves every position the texts were read for.
    struct Step {
        const char* Text;
        bool InsertFirst;
    };
    // Sorting by city descending puts the rows in the order Paris, Oslo, Bergen, so a Bergen
    // record inserted at source position 0 shows after the Oslo rows, not at the top.
    grid_->SortBy(2, grid::SortOrder::Descending);
    for (auto [text, insertFirst] : { Step { "O", false }, Step { "Os", false }, Step { "o", true },
             Step { "oS", false }, Step { "osl", false }, Step { "", false }, Step { "B", false },
             Step { "Be", true }, Step { "BeR", false } }) {
        // Each insertion puts a new Olsen from Bergen at source position 0, ahead of every record
        // already there. After two of them, the Bergen records in source order are the newer
        // Olsen, the older Olsen, then bob.
        if (insertFirst) {
            source_->Insert(0, tk::Value(MakePerson("Olsen", 50, "Bergen")));
        }
        grid_->SetFilterText(text);
        // A grid built from scratch with the same source, sort and text is the reference. Whatever
        // the typed grid narrowed step by step must match it.
        auto fresh = std::make_shared<grid::RecordGrid>();
        fresh->SetColumns(PersonColumns());
        fresh->SetRecordSource(tk::Value(source_));
        fresh->SortBy(2, grid::SortOrder::Descending);
        fresh->SetFilterText(text);
        EXPECT_EQ(Names(*grid_), Names(*fresh)) << "after typing " << text;
    }
    // All in Bergen: equal keys keep the records' own order.
    EXPECT_EQ(Names(*grid_), (std::vector<std::string> { "Olsen", "Olsen", "bob" }));
}

TEST_F(RecordGridFilter, NewColumnsAreReadByTheQuickFilter)
{
    // "paris" matches only Cid's city cell.
    grid_->SetFilterText("paris");
    EXPECT_EQ(Names(*grid_), (std::vector<std::string> { "Cid" }));
    // With only a Name column left, the filter reads that column alone, and no name holds "paris",
    // so every row goes.
    grid_->SetColumns(std::make_shared<grid::ColumnList>(
        std::initializer_list<std::shared_ptr<grid::GridColumn>> { MakeColumn("Name", "Name") }));
    EXPECT_TRUE(Names(*grid_).empty());
}

TEST_F(RecordGridFilter, SelectionTheFilterHidesIsClearedAndReported)
{
    // bob is selected before the handler is attached, so this selection is not counted.
    grid_->SetSelectedRecord(tk::Value(people_[1]));
    int reports = 0;
    // -2 means no report has arrived yet, which keeps it apart from the -1 a cleared selection
    // reports.
    std::int32_t reportedRow = -2;
    grid_->RecordSelected.Add([&](tk::Object&, const tk::SelectedItemChangedEventArgs& e) {
        ++reports;
        reportedRow = e.SelectedItemIndex();
    });
    // "ann" shows only Ann and hides the selected bob. The grid and its list both drop the
    // selection, and exactly one event reports row -1.
    grid_->SetFilterText("ann");
    EXPECT_TRUE(grid_->SelectedRecord().IsEmpty());
    EXPECT_TRUE(grid_->RecordList()->SelectedItem().IsEmpty());
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reportedRow, -1);
    // A hidden record cannot be selected; a shown one can, at its filtered row.
    grid_->SetSelectedRecord(tk::Value(people_[2]));
    EXPECT_TRUE(grid_->SelectedRecord().IsEmpty());
    // "i" shows only Cid, who holds it in both the name and Paris. Cid is therefore row 0, and
    // Ann, now hidden, has no row.
    grid_->SetFilterText("i");
    grid_->SetSelectedRecord(tk::Value(people_[2]));
    EXPECT_TRUE(grid_->SelectedRecord().SameObject(tk::Value(people_[2])));
    EXPECT_EQ(grid_->RowOf(tk::Value(people_[2])), 0);
    EXPECT_EQ(grid_->RowOf(tk::Value(people_[0])), -1);
}

TEST_F(RecordGridFilter, EmptyViewShowsItsOwnViewWhileTheFilterHidesEverything)
{
    auto empty = std::make_shared<tk::Label>();
    auto filteredEmpty = std::make_shared<tk::Label>();
    grid_->SetEmptyView(tk::Value(std::static_pointer_cast<tk::View>(empty)));
    grid_->SetFilteredEmptyView(filteredEmpty);
    grid_->SetRecordSource(tk::Value(source_));
    const auto& host = grid_->EmptyViewHost();
    // All three records are shown, so the host stays hidden.
    EXPECT_FALSE(host->IsVisible());

    // "nobody" matches no record, so the host becomes visible and shows the view set for a filter
    // that hides everything.
    grid_->SetFilterText("nobody");
    EXPECT_TRUE(host->IsVisible());
    EXPECT_EQ(host->Content(), filteredEmpty);
    // A live change that brings a record the filter takes hides it again.
    source_->Add(tk::Value(MakePerson("Nobody", 1)));
    EXPECT_FALSE(host->IsVisible());
    // With the text cleared, all four records show, so the host stays hidden, and its content goes
    // back to EmptyView.
    grid_->SetFilterText("");
    EXPECT_FALSE(host->IsVisible());
    EXPECT_EQ(host->Content(), empty);

    // Without a view of its own, the filter shows EmptyView.
    grid_->SetFilteredEmptyView(nullptr);
    grid_->SetFilterText("zzz");
    EXPECT_TRUE(host->IsVisible());
    EXPECT_EQ(host->Content(), empty);
}

TEST_F(RecordGridFilter, PredicateThatThrowsIsRefusedWhenSetAndLaterHidesNothingReportedOnce)
{
    std::vector<std::string> errors;
    // The grid sends exceptions it cannot return to a caller to this handler. The previous handler
    // is put back at the end of the test.
    auto previous = tk::UnhandledException::SetHandler([&errors](std::exception_ptr error) {
        errors.push_back(tk::UnhandledException::Describe(error));
    });
    // Throws only for ages under 10; otherwise it keeps ages above 26. Of Ann 30, bob 25 and Cid
    // 41, it keeps Ann and Cid.
    auto throwsForYoung = [](const Person& person) {
        if (person.Age < 10) {
            throw std::runtime_error("too young to judge");
        }
        return person.Age > 26;
    };
    grid_->SetRowFilter(grid::RecordFilter::Of<Person>(throwsForYoung));
    EXPECT_EQ(Names(*grid_), (std::vector<std::string> { "Ann", "Cid" }));

    // Set over records it throws for: refused, nothing changed.
    auto kid = MakePerson("Kim", 5, "Rome");
    auto other = std::make_shared<grid::RecordGrid>();
    other->SetColumns(PersonColumns());
    other->SetRecordSource(tk::Value(Collection({ people_[0], kid })));
    auto accepting = grid::RecordFilter::Of<Person>([](const Person&) { return true; });
    other->SetRowFilter(accepting);
    try {
        // Setting the filter tests Kim (5) straight away. The throw comes back as an ArgumentError
        // that carries the predicate's message.
        other->SetRowFilter(grid::RecordFilter::Of<Person>(throwsForYoung));
        ADD_FAILURE() << "a predicate that throws was stored";
    } catch (const tk::ArgumentError& error) {
        EXPECT_NE(std::string(error.what()).find("too young to judge"), std::string::npos);
    }
    EXPECT_EQ(other->RowFilter(), accepting);
    EXPECT_EQ(Names(*other), (std::vector<std::string> { "Ann", "Kim" }));

    // Throwing later, for a live record: reported once, and it hides nothing any more.
    source_->Add(tk::Value(MakePerson("Tim", 3, "Lima")));
    EXPECT_EQ(errors, (std::vector<std::string> { "too young to judge" }));
    EXPECT_EQ(Names(*grid_), (std::vector<std::string> { "Ann", "bob", "Cid", "Tim" }));
    // A second young record brings no second report, and Ivo shows last, in source order.
    source_->Add(tk::Value(MakePerson("Ivo", 2)));
    EXPECT_EQ(errors.size(), 1U);
    EXPECT_EQ(Names(*grid_), (std::vector<std::string> { "Ann", "bob", "Cid", "Tim", "Ivo" }));
    tk::UnhandledException::SetHandler(previous);
}
