// Live changes while sorted, filtered and with a record selected, step by step against a model of
// the records, the rows and the selection kept with plain vectors and std::stable_sort.

#include <algorithm>
#include <random>

#include "GridTestSupport.h"

using namespace gridtest;

namespace {

using People = std::vector<std::shared_ptr<Person>>;

// Which filter a case applies; ModelShows reproduces each one on the model's side.
enum class Filtered { No, ByPredicate, ByText };

/// Whether the model shows `person`: the predicate keeps even ages, the quick filter "B" names
/// with a "b" in them (no other cell holds a letter).
bool ModelShows(const Person& person, Filtered filtered)
{
    switch (filtered) {
    case Filtered::ByPredicate:
        return person.Age % 2 == 0;
    case Filtered::ByText:
        return person.Name.value_or("").find('b') != std::string::npos;
    case Filtered::No:
        break;
    }
    return true;
}

/// The rows a filter and a full sort give: the positions shown ordered by the key, equal keys
/// by position.
People ModelRows(
    const People& source, std::int32_t column, bool descending, Filtered filtered = Filtered::No)
{
    // Positions are collected in source order, so the stable sort below leaves equal keys in
    // source order, which is what the grid must show.
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (ModelShows(*source[i], filtered)) {
            positions.push_back(i);
        }
    }
    if (column >= 0) {
        auto key = [&](std::size_t p) {
            const Person& person = *source[p];
            // Ages run from 0 to 5, so adding 1000 gives strings of equal width that compare like
            // numbers: age 3 becomes "1003", which sorts below "1005".
            return column == 0 ? person.Name.value_or("") : std::to_string(1000 + person.Age);
        };
        std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
            // Descending swaps the operands rather than negating the result. Equal keys therefore
            // still compare false and keep their position order.
            return descending ? key(b) < key(a) : key(a) < key(b);
        });
    }
    People rows;
    for (std::size_t p : positions) {
        rows.push_back(source[p]);
    }
    return rows;
}

// Returns the first row holding this very object: with repeated records that is the earliest row,
// and it is -1 when the record is hidden or absent.
std::int32_t ModelRowOf(const People& rows, const std::shared_ptr<Person>& person)
{
    auto found = std::find(rows.begin(), rows.end(), person);
    return found == rows.end() ? -1 : static_cast<std::int32_t>(found - rows.begin());
}

// Column 0 sorts by name and column 1 by age; Records is how many records the source starts with.
struct LiveCase {
    const char* Name;
    std::int32_t Column; // -1: unsorted
    bool Descending;
    std::size_t Records;
    bool Repeats; // some steps add a record that is already there
    Filtered Filter = Filtered::No;
};

class RecordGridLiveChanges : public HeadlessTest,
                              public ::testing::WithParamInterface<LiveCase> { };

} // namespace

TEST_P(RecordGridLiveChanges, Issue18_SelectionRowsAndOrderFollowEveryChange)
{
    const LiveCase& c = GetParam();
    // The fixed seed makes every run replay the same steps, so a failing step number can be
    // reproduced.
    std::mt19937 random(18);
    int made = 0;
    // The "#" and counter make every new name unique, so equal name keys arise only when Repeats
    // adds the same record again.
    auto newPerson = [&] {
        // Few ages and short names, so that equal keys are common.
        std::string name(1 + random() % 3, 'a');
        for (auto& letter : name) {
            letter = static_cast<char>('a' + random() % 4);
        }
        return MakePerson(
            name + "#" + std::to_string(made++), static_cast<std::int32_t>(random() % 6));
    };
    People model;
    for (std::size_t i = 0; i < c.Records; ++i) {
        model.push_back(newPerson());
    }
    auto source = Collection(model);
    auto grid = std::make_shared<grid::RecordGrid>();
    grid->SetColumns(PersonColumns());
    grid->SetRecordSource(tk::Value(source));
    if (c.Column >= 0) {
        grid->SortBy(static_cast<std::size_t>(c.Column),
            c.Descending ? grid::SortOrder::Descending : grid::SortOrder::Ascending);
    }
    if (c.Filter == Filtered::ByPredicate) {
        grid->SetRowFilter(grid::RecordFilter::Of<Person>(
            [](const Person& person) { return person.Age % 2 == 0; }));
    } else if (c.Filter == Filtered::ByText) {
        grid->SetFilterText("B");
    }
    LayOut(*grid);
    auto shownRows = [&] { return ModelRows(model, c.Column, c.Descending, c.Filter); };
    // The middle shown row starts selected. The handler is attached afterwards, so this first
    // selection is not recorded.
    std::shared_ptr<Person> selected = shownRows().at(shownRows().size() / 2);
    grid->SetSelectedRecord(tk::Value(selected));
    std::int32_t reportedRow = -2;
    grid->RecordSelected.Add([&](tk::Object&, const tk::SelectedItemChangedEventArgs& e) {
        reportedRow = e.SelectedItemIndex();
    });

    for (int step = 0; step < 400; ++step) {
        std::string action;
        // Returns a random index below size plus extra; an extra of 1 lets an insertion land at
        // the end.
        auto at = [&](std::size_t extra) {
            return static_cast<std::size_t>(random() % (model.size() + extra));
        };
        // An empty model can only grow, through case 0. Otherwise inserts take two of the six
        // outcomes, and the rest are remove, remove the selected record, replace, and select.
        switch (model.empty() ? 0 : random() % 6) {
        case 0:
        case 1: {
            std::size_t position = at(1);
            auto person
                = c.Repeats && random() % 4 == 0 && !model.empty() ? model[at(0)] : newPerson();
            action = "insert at " + std::to_string(position);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(position), person);
            source->Insert(position, tk::Value(person));
            break;
        }
        case 2: {
            std::size_t position = at(0);
            action = "remove at " + std::to_string(position);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(position));
            source->RemoveAt(position);
            break;
        }
        case 3: {
            // The selected record leaves.
            auto found = std::find(model.begin(), model.end(), selected);
            // With no selection, or with the selected record already gone, a random record is
            // removed instead.
            std::size_t position
                = found == model.end() ? at(0) : static_cast<std::size_t>(found - model.begin());
            action = "remove the selected record at " + std::to_string(position);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(position));
            source->RemoveAt(position);
            break;
        }
        case 4: {
            std::size_t position = at(0);
            auto person = newPerson();
            action = "replace at " + std::to_string(position);
            model[position] = person;
            source->Set(position, tk::Value(person));
            break;
        }
        default: {
            // Select another record by value, as a page does, and find its row to scroll to.
            auto next = model[at(0)];
            action = "select " + next->Name.value_or("");
            // The reset makes a missing event show up as -2 instead of passing on a row left over
            // from an earlier step.
            reportedRow = -2;
            grid->SetSelectedRecord(tk::Value(next));
            // A record the filter hides cannot be selected: the selection is cleared.
            if (!ModelShows(*next, c.Filter)) {
                next = nullptr;
            }
            // Selecting the current record again need not raise an event, so the reported row is
            // checked only when the selection changes. With repeats, the expected row is the first
            // row showing the record.
            if (next != selected) {
                ASSERT_EQ(reportedRow, next ? ModelRowOf(shownRows(), next) : -1) << action;
            }
            selected = next;
            break;
        }
        }
        // A selected record leaves the selection only once no copy of it is left in the source.
        // With repeats, removing one copy keeps it selected.
        if (selected && std::find(model.begin(), model.end(), selected) == model.end()) {
            selected = nullptr;
        }
        LayOut(*grid);

        SCOPED_TRACE("step " + std::to_string(step) + ": " + action);
        auto rows = shownRows();
        // Each shown row must be the same object the model puts in that row, checked by identity.
        const auto& shown = grid->InternalRecords();
        ASSERT_EQ(shown->Count(), rows.size());
        for (std::size_t row = 0; row < rows.size(); ++row) {
            ASSERT_TRUE(shown->ItemAt(row).SameObject(tk::Value(rows[row]))) << "row " << row;
        }
        ASSERT_TRUE(ListShowsInternalRecords(*grid));
        ASSERT_TRUE(grid->SelectedRecord().SameObject(tk::Value(selected)));
        ASSERT_TRUE(grid->RecordList()->SelectedItem().SameObject(tk::Value(selected)));
        if (selected) {
            ASSERT_EQ(grid->RowOf(tk::Value(selected)), ModelRowOf(rows, selected));
        }
        // A random record from the source, whether shown, hidden or repeated, must map to the
        // model's row for it. A record never added must map to -1.
        auto probe = model.empty() ? newPerson() : model[at(0)];
        ASSERT_EQ(grid->RowOf(tk::Value(probe)), ModelRowOf(rows, probe));
        ASSERT_EQ(grid->RowOf(tk::Value(newPerson())), -1);
        // Selects a random shown row again, so later steps keep testing the selection through
        // changes.
        if (!selected && !rows.empty()) {
            selected = rows[random() % rows.size()];
            grid->SetSelectedRecord(tk::Value(selected));
        }
    }
}

// The cases cover unsorted rows and each column, both orders, repeated records and both kinds of
// filter; every filtered case also uses Repeats.
INSTANTIATE_TEST_SUITE_P(Cases, RecordGridLiveChanges,
    ::testing::Values(LiveCase { "unsorted", -1, false, 60, false },
        LiveCase { "byName", 0, false, 60, false },
        LiveCase { "byAgeDescending", 1, true, 60, false },
        LiveCase { "byAgeWithRepeats", 1, false, 60, true },
        // Long enough that the position index follows changes instead of starting again.
        LiveCase { "byNameLong", 0, false, 3000, false },
        LiveCase { "byAgeLongWithRepeats", 1, false, 3000, true },
        LiveCase { "unsortedFilteredByPredicate", -1, false, 60, true, Filtered::ByPredicate },
        LiveCase { "byNameFilteredByText", 0, false, 60, true, Filtered::ByText },
        LiveCase { "byAgeLongFilteredByText", 1, true, 3000, true, Filtered::ByText }),
    [](const ::testing::TestParamInfo<LiveCase>& info) { return std::string(info.param.Name); });
