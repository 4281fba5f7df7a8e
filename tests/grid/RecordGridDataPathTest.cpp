// The grid's data path: rows read through the grid's order, keys read once per sort (in place
// for described records), live changes placed without a full sort, restyles that touch only
// the shown rows, and rows that belong to their own grid.
#include "GridTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <set>

#include "grid/RecordSorter.h"
#include "grid/RowColorPalette.h"
#include "grid/TextCollator.h"
#include "toolkit/views/StackLayout.h"

using namespace gridtest;
using grid::RecordGrid;
using grid::SortOrder;
using grid::SortSpec;

namespace {

/// A record read through the boxed path that counts how often its key is read.
class CountedRecord : public tk::Object {
    TK_OBJECT_DESCRIBED(CountedRecord, tk::Object)
public:
    explicit CountedRecord(std::string key = {})
        : key_(std::move(key))
    {
    }
    // Registers a single string property "Key". Its getter adds one to the shared reads counter on
    // every call, so tests can count how often the boxed path reads a key. The instance pointer is
    // cast to tk::Object first and then down to CountedRecord.
    static void DescribeType(tk::TypeInfo& type)
    {
        tk::PropertyInfo key;
        key.Name = "Key";
        key.Type = &tk::TypeOf<std::string>();
        key.Get = [](const void* self) {
            ++reads;
            return tk::Value(
                static_cast<const CountedRecord*>(static_cast<const tk::Object*>(self))->key_);
        };
        type.AddProperty(std::move(key));
    }
    // Shared by every instance. Tests set it back to 0 before each measurement.
    static inline int reads = 0;

private:
    std::string key_;
};

// A described struct with an optional text, an int and a double. These give a missing key, ties,
// signed numbers and special reals for the sorter to order.
struct Sample {
    std::optional<std::string> Text;
    std::int32_t Number = 0;
    double Real = 0;
};
BOOST_DESCRIBE_STRUCT(Sample, (), (Text, Number, Real))

/// Sample's members in another described type: a list holding both is read through the
/// boxed path.
struct OtherSample {
    std::optional<std::string> Text;
    std::int32_t Number = 0;
    double Real = 0;
};
BOOST_DESCRIBE_STRUCT(OtherSample, (), (Text, Number, Real))

struct NumberKey {
    // Key is an int here, while CountedRecord's Key is a string. A list holding both has keys that
    // cannot be compared.
    std::int32_t Key = 0;
};
BOOST_DESCRIBE_STRUCT(NumberKey, (), (Key))

tk::Label& CellLabel(grid::GridRowCell& row, std::size_t column)
{
    // Takes the column-th child of the row layout, which is expected to be a ContentView holding a
    // Label. at() throws if the column is out of range, and the reference dynamic_cast throws
    // std::bad_cast if the content is not a Label.
    auto cell = std::dynamic_pointer_cast<tk::ContentView>(
        row.RowLayout()->Children().Views().at(column));
    return dynamic_cast<tk::Label&>(*cell->Content());
}

/// The order a full stable sort by tk::Value::Compare gives, written independently of the grid.
std::vector<std::uint32_t> ReferenceOrder(const std::vector<tk::Value>& keys, bool descending)
{
    // Starts from positions 0..n-1 and stable-sorts them by the keys. Descending flips the
    // comparison rather than the result, so ties keep ascending positions in both directions. For
    // keys {b, a, b}, ascending gives {1, 0, 2} and descending gives {0, 2, 1}.
    std::vector<std::uint32_t> order(keys.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        int compared = tk::Value::Compare(keys[a], keys[b]);
        return descending ? compared > 0 : compared < 0;
    });
    return order;
}

class RecordGridDataPath : public HeadlessTest {
protected:
    // Names run P0, P1, ... and ages are i % 4. With 12 people the ages are 0,1,2,3 repeated three
    // times, so sorting by Age has many ties for the stable order to settle.
    static std::shared_ptr<tk::ObservableCollection> People(std::size_t count)
    {
        std::vector<std::shared_ptr<Person>> people;
        for (std::size_t i = 0; i < count; ++i) {
            people.push_back(MakePerson("P" + std::to_string(i), static_cast<std::int32_t>(i % 4)));
        }
        return Collection(people);
    }
};

} // namespace

TEST(RecordSorter, Issue9_TypedKeysOrderAsTheValueComparisonDoes)
{
    // Texts sharing 8-byte prefixes, empty and missing texts, embedded NULs; numbers with ties,
    // signs, both zeros and infinities.
    const std::vector<std::optional<std::string>> texts
        = { "prefix__b", "prefix__", "prefix__a", "", std::nullopt, std::string("prefix__\0", 9),
              "Zed", "zed", "\xC3\xA9t\xC3\xA9", "prefix__a", std::nullopt, "a" };
    const std::vector<double> reals = { 1.5, -0.0, 0.0, -2.25,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1.5 };
    auto records = std::make_shared<tk::List>();
    // 97 records step through the value tables with strides 7 and 3, and numbers run (i*5)%11 - 5,
    // which covers -5..5. This mixes every kind of value and puts equal keys at scattered
    // positions.
    for (std::size_t i = 0; i < 97; ++i) {
        records->Add(tk::Value(std::make_shared<Sample>(Sample { texts[(i * 7) % texts.size()],
            static_cast<std::int32_t>((i * 5) % 11) - 5, reals[(i * 3) % reals.size()] })));
    }
    for (const char* path : { "Text", "Number", "Real" }) {
        std::vector<tk::Value> keys;
        for (const auto& record : records->Items()) {
            // Keys are read through the type's own property getter, so the reference compares
            // exactly the values the sorter sees.
            keys.push_back(tk::Value(record).Type()->FindProperty(path)->Get(record.Instance()));
        }
        for (bool descending : { false, true }) {
            // An empty previous order means the sort starts from the records' own positions.
            EXPECT_EQ(grid::RecordSorter::Sort(*records, {}, path, descending),
                ReferenceOrder(keys, descending))
                << path << (descending ? " descending" : " ascending");
        }
    }
}

TEST(RecordSorter, Issue9_TiesKeepThePreviousOrderAndMixedKeysRefuse)
{
    auto records = std::make_shared<tk::List>();
    for (int i = 0; i < 6; ++i) {
        // All six texts are equal, and the numbers alternate 0,1,0,1,0,1.
        records->Add(tk::Value(std::make_shared<Sample>(Sample { "same", i % 2, 0 })));
    }
    const std::vector<std::uint32_t> previous = { 5, 3, 1, 4, 2, 0 };
    // Every text ties, so the previous order comes back unchanged. By Number descending, the ones
    // (positions 5,3,1) come first in their previous order, then the zeros (4,2,0). Ascending puts
    // the zeros first: {4,2,0,5,3,1}.
    EXPECT_EQ(grid::RecordSorter::Sort(*records, previous, "Text", false), previous);
    EXPECT_EQ(grid::RecordSorter::Sort(*records, previous, "Number", true),
        (std::vector<std::uint32_t> { 5, 3, 1, 4, 2, 0 }));
    EXPECT_EQ(grid::RecordSorter::Sort(*records, previous, "Number", false),
        (std::vector<std::uint32_t> { 4, 2, 0, 5, 3, 1 }));

    // Text beside numbers, and keys that are lists, do not compare; nothing beside either
    // still sorts first.
    auto mixed = std::make_shared<tk::List>(
        std::vector<tk::Value> { tk::Value(std::make_shared<CountedRecord>("b")),
            tk::Value(std::make_shared<NumberKey>()) });
    // A string key next to an int key throws ArgumentError, and so does a key that is a list
    // ("Scores").
    EXPECT_THROW(grid::RecordSorter::Sort(*mixed, {}, "Key", false), tk::ArgumentError);
    auto lists = std::make_shared<tk::List>(std::vector<tk::Value> {
        tk::Value(MakePerson("Ann", 1)), tk::Value(MakePerson("Bob", 2)) });
    EXPECT_THROW(grid::RecordSorter::Sort(*lists, {}, "Scores", false), tk::ArgumentError);
    auto partly = std::make_shared<tk::List>(
        std::vector<tk::Value> { tk::Value(std::make_shared<NumberKey>(NumberKey { 4 })),
            tk::Value(std::make_shared<Sample>()),
            tk::Value(std::make_shared<NumberKey>(NumberKey { 2 })) });
    // Sample has no "Key" property, so its key is nothing. Ascending puts it first, giving
    // {1,2,0}. Descending flips the comparison, so it goes last and the 4 comes before the 2:
    // {0,2,1}.
    EXPECT_EQ(grid::RecordSorter::Sort(*partly, {}, "Key", false),
        (std::vector<std::uint32_t> { 1, 2, 0 }));
    EXPECT_EQ(grid::RecordSorter::Sort(*partly, {}, "Key", true),
        (std::vector<std::uint32_t> { 0, 2, 1 }));
}

TEST(RecordSorter, KeyListsOrderAsAStableSortByTheValueComparison)
{
    // Enough records for the radix passes to split them several times; few distinct keys, so
    // that ties reach the later keys and the previous order. Later keys are read only where
    // the first ties, which needs every record of one type: a second list holds a record of
    // another type near its end.
    std::mt19937 random(7);
    const std::vector<std::optional<std::string>> texts = { "prefix__b", "prefix__", "prefix__a",
        "", std::nullopt, "Zed", "zed", "a", "prefix_", std::string("prefix__\0", 9) };
    const std::vector<double> reals = { 1.5, -0.0, 0.0, -2.25,
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    // 3000 records from a fixed seed, with few distinct values per member, so most comparisons tie
    // on the first key.
    constexpr std::size_t count = 3000;
    auto oneType = std::make_shared<tk::List>();
    for (std::size_t i = 0; i < count; ++i) {
        oneType->Add(tk::Value(std::make_shared<Sample>(Sample { texts[random() % texts.size()],
            static_cast<std::int32_t>(random() % 7) - 3, reals[random() % reals.size()] })));
    }
    // The mixed list shares oneType's records but replaces the one at count-100 with an
    // OtherSample. That is a second described type, which makes this list go through the boxed
    // path.
    auto mixed = std::make_shared<tk::List>(oneType->Items());
    mixed->Set(count - 100, tk::Value(std::make_shared<OtherSample>(OtherSample { "b", 2, 0 })));
    // A random permutation of 0..count-1, used as a previous order that ties must keep.
    std::vector<std::uint32_t> shuffled(count);
    std::iota(shuffled.begin(), shuffled.end(), 0U);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    using Key = grid::RecordSorter::Key;
    const std::vector<std::vector<Key>> keyLists = {
        { { "Text", false } },
        { { "Text", true } },
        { { "Number", false } },
        { { "Number", true } },
        { { "Real", true } },
        { { "Number", true }, { "Text", false } },
        { { "Text", true }, { "Real", false } },
        { { "Real", false }, { "Number", true }, { "Text", true } },
    };
    for (const auto& records : { oneType, mixed }) {
        for (const auto& keys : keyLists) {
            for (const auto& previous : { std::vector<std::uint32_t> {}, shuffled }) {
                // The expected order starts from the previous order, or from the identity when
                // there is none. A stable sort then tries the keys in turn and leaves full ties in
                // that starting order.
                std::vector<std::uint32_t> expected(count);
                for (std::uint32_t row = 0; row < count; ++row) {
                    expected[row] = previous.empty() ? row : previous[row];
                }
                auto keyOf = [&](std::uint32_t position, const Key& key) {
                    const tk::Value& record = records->Items()[position];
                    return record.Type()->FindProperty(key.Path)->Get(record.Instance());
                };
                std::stable_sort(
                    expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
                        for (const auto& key : keys) {
                            int compared = tk::Value::Compare(keyOf(a, key), keyOf(b, key));
                            if (compared != 0) {
                                return key.Descending ? compared > 0 : compared < 0;
                            }
                        }
                        return false;
                    });
                // The sorter must agree with this reference for every key list, on both lists, and
                // with and without a previous order.
                EXPECT_EQ(grid::RecordSorter::Sort(*records, previous, keys), expected)
                    << keys.front().Path << " and " << keys.size() - 1 << " more, "
                    << (previous.empty() ? "own order" : "shuffled")
                    << (records == mixed ? ", mixed types" : "");
            }
        }
    }
}

TEST(RecordSorter, TellsWhenNoRecordCanBeThereTwice)
{
    // Equal records have equal keys: a sort proves that every record is there once when no
    // two records have equal keys, or when the few that do are different records. A record
    // there twice, or a group of equal keys too long to search, proves nothing.
    auto sample = [](std::optional<std::string> text, std::int32_t number, double real) {
        return tk::Value(std::make_shared<Sample>(Sample { std::move(text), number, real }));
    };
    auto ann = sample("ann", 1, 1.5);
    auto annAgain = sample("ann", 1, 1.5);
    auto bob = sample("bob", 2, 0.5);
    auto nobody = sample(std::nullopt, 3, -1);
    auto boxed = tk::Value(std::make_shared<CountedRecord>("b"));
    // ties(n) gives n different records whose members are all equal, so every key ties.
    auto ties = [&](std::size_t count) {
        std::vector<tk::Value> records;
        for (std::size_t i = 0; i < count; ++i) {
            records.push_back(sample("tie", 0, 0));
        }
        return records;
    };
    auto seven = ties(7);
    // Takes the list by value and appends one record, leaving the caller's list as it was.
    auto with = [](std::vector<tk::Value> records, const tk::Value& record) {
        records.push_back(record);
        return records;
    };
    using Key = grid::RecordSorter::Key;
    const std::vector<Key> text { { "Text" } };
    const std::vector<Key> number { { "Number" } };
    const std::vector<Key> real { { "Real" } };
    const std::vector<Key> textThenNumber { { "Text" }, { "Number", true } };
    struct Case {
        const char* Name;
        std::vector<tk::Value> Records;
        std::vector<Key> Keys;
        bool Distinct;
    };
    // Groups of equal keys are searched for repeated records only up to eight long. Nine equal
    // numbers or texts report false even though the records all differ. A single CountedRecord
    // listed twice shows that the boxed path is checked too.
    const std::vector<Case> cases = {
        { "different texts", { bob, nobody, ann }, text, true },
        { "equal texts of different records", { ann, bob, annAgain }, text, true },
        { "a record twice by text", { ann, bob, ann }, text, false },
        { "three equal texts, one record twice", { ann, annAgain, ann }, text, false },
        { "three equal texts, all different", { ann, annAgain, sample("ann", 0, 0) }, text, true },
        { "a record twice by two keys", { ann, bob, ann }, textThenNumber, false },
        { "equal first keys, different second ones", { ann, sample("ann", 5, 0) }, textThenNumber,
            true },
        { "a record twice by number", { ann, bob, ann }, number, false },
        { "equal numbers of different records", { ann, bob, annAgain }, number, true },
        { "a record twice by real", { bob, ann, ann }, real, false },
        { "equal reals of different records", { annAgain, ann }, real, true },
        { "eight equal numbers are searched", ties(8), number, true },
        { "nine are not", ties(9), number, false },
        { "nine equal texts are not", ties(9), text, false },
        { "eight equal texts, one there twice", with(seven, seven[0]), text, false },
        { "a boxed record twice", { boxed, boxed }, { { "Key" } }, false },
        { "different boxed records", { boxed, tk::Value(std::make_shared<CountedRecord>("b")) },
            { { "Key" } }, true },
    };
    for (const auto& c : cases) {
        auto records = std::make_shared<tk::List>(c.Records);
        std::vector<std::uint32_t> reversed(records->Count());
        // Gives the order {n-1, ..., 0}, so each case is also run with a previous order that
        // reverses the positions.
        std::iota(reversed.rbegin(), reversed.rend(), 0U);
        for (const auto& previous : { std::vector<std::uint32_t> {}, reversed }) {
            // The flag starts as the opposite of the expected answer, so the test fails if Sort
            // does not write it.
            bool distinct = !c.Distinct;
            grid::RecordSorter::Sort(*records, previous, c.Keys, &distinct);
            EXPECT_EQ(distinct, c.Distinct) << c.Name << (previous.empty() ? "" : ", reversed");
        }
    }
}

TEST(RecordSorter, CollatedTextOrdersAsTheLocalesComparison)
{
    // Accented, cased and mixed-script texts sharing prefixes, read in place and through the
    // boxed path; the reference is ICU's own comparison of the texts, not their sort keys.
    std::mt19937 random(11);
    const std::vector<std::string> pieces = { "e", "\xC3\xA9", "E", "\xC3\x89", "clair", "zoe",
        "Zoe", "a", "\xC3\xA6", "ss", "\xC3\x9F", "\xCE\xB1", "-", " ", "1", "10", "2" };
    constexpr std::size_t count = 2000;
    auto records = std::make_shared<tk::List>();
    auto boxed = std::make_shared<tk::List>();
    std::vector<tk::Value> texts;
    for (std::size_t i = 0; i < count; ++i) {
        std::string text;
        // Each text joins 0 to 3 pieces, so empty texts and shared prefixes occur. About one
        // record in twenty (random() % 20 == 0) gets no text at all, which gives it a key of
        // nothing.
        for (std::size_t n = random() % 4; n > 0; --n) {
            text += pieces[random() % pieces.size()];
        }
        std::optional<std::string> key;
        if (random() % 20 != 0) {
            key = text;
        }
        records->Add(tk::Value(std::make_shared<Sample>(Sample { key, 0, 0 })));
        // The boxed list holds a CountedRecord with the same text, or an empty value where the
        // text is missing, so both lists should sort the same way.
        boxed->Add(key ? tk::Value(std::make_shared<CountedRecord>(*key)) : tk::Value());
        texts.push_back(key ? tk::Value(*key) : tk::Value());
    }
    grid::TextCollator collator;
    for (bool descending : { false, true }) {
        std::vector<std::uint32_t> expected(count);
        std::iota(expected.begin(), expected.end(), 0U);
        // Descending swaps the arguments instead of negating the result. Empty values come first
        // in the ascending sense and so last when descending, and stable_sort keeps ties in
        // position order.
        std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
            const tk::Value& x = texts[descending ? b : a];
            const tk::Value& y = texts[descending ? a : b];
            if (x.IsEmpty() || y.IsEmpty()) {
                return x.IsEmpty() && !y.IsEmpty();
            }
            return collator.Compare(x.AsString(), y.AsString()) < 0;
        });
        // With the third field set to true, the sort is expected to follow the collator's order
        // and not the plain value comparison used in the earlier tests.
        grid::RecordSorter::Key inPlace { "Text", descending, true };
        EXPECT_EQ(grid::RecordSorter::Sort(*records, {}, std::span(&inPlace, 1)), expected)
            << "in place" << (descending ? ", descending" : "");
        grid::RecordSorter::Key throughPath { "Key", descending, true };
        EXPECT_EQ(grid::RecordSorter::Sort(*boxed, {}, std::span(&throughPath, 1)), expected)
            << "boxed" << (descending ? ", descending" : "");
    }
    // The point of it: an accented capital sorts beside its plain letter, not after "z".
    EXPECT_LT(collator.Compare("\xC3\x89"
                               "clair",
                  "zoe"),
        0);
    // The plain spelling sorts before that one, so the two texts still have a fixed order and do
    // not compare as equal.
    EXPECT_LT(collator.Compare("eclair",
                  "\xC3\x89"
                  "clair"),
        0);
}

TEST_F(RecordGridDataPath, Issue9_TwoGridsKeepTheirOwnRowsAndCellPools)
{
    // Two grids with 500 people each and a height of 200 are stacked in one page and laid out at
    // 400 by 400, so both realise rows at the same time.
    auto page = std::make_shared<tk::StackLayout>();
    std::shared_ptr<RecordGrid> grids[2];
    for (auto& grid : grids) {
        grid = std::make_shared<RecordGrid>();
        grid->SetColumns(PersonColumns());
        grid->SetRecordSource(tk::Value(People(500)));
        grid->SetHeightRequest(200);
        page->Children().Add(tk::Value(grid));
    }
    LayOut(*page, 400, 400);
    // Each grid has its own item template, so the two grids never share cells.
    EXPECT_NE(grids[0]->RecordList()->ItemTemplate(), grids[1]->RecordList()->ItemTemplate());
    for (auto& grid : grids) {
        auto& list = *grid->RecordList();
        ASSERT_FALSE(list.RealisedRows().empty());
        std::set<const tk::Cell*> cells;
        // Scrolls through 30 steps of three rows each. Every cell seen must belong to its own
        // grid, and the cells are collected to check how many are reused.
        for (int page = 0; page < 30; ++page) {
            list.ScrollTo(list.ActualRowHeight() * page * 3);
            for (const auto& row : list.RealisedRows()) {
                cells.insert(row.Cell.get());
                EXPECT_EQ(dynamic_cast<grid::GridRowCell&>(*row.Cell).OwnerGrid(), grid.get());
            }
        }
        // Scrolling reuses the grid's own pooled cells: no more cells than one screen and
        // the pool hold.
        EXPECT_LE(cells.size(), list.RealisedRows().size() + 2 * tk::ListView::Overscan + 1);
    }
}

TEST_F(RecordGridDataPath, Issue9_RestyleRepaintsWithoutReadingKeysOrNewRows)
{
    auto records = std::make_shared<tk::ObservableCollection>();
    for (int i = 0; i < 300; ++i) {
        // 300 records with only 17 distinct keys ("k0".."k16"). Each key read goes through the
        // counting getter.
        records->Add(tk::Value(std::make_shared<CountedRecord>("k" + std::to_string(i % 17))));
    }
    auto grid = std::make_shared<RecordGrid>();
    auto columns = std::make_shared<grid::ColumnList>();
    columns->Add(tk::Value(MakeColumn("Key", "Key")));
    grid->SetColumns(columns);
    grid->SetRecordSource(tk::Value(records));
    CountedRecord::reads = 0;
    // Sorting descending on the only column must read every key at least once, so reads reaches at
    // least 300.
    grid->SetSortState(std::make_shared<SortSpec>(0, SortOrder::Descending));
    EXPECT_GE(CountedRecord::reads, 300) << "a sort reads every key";
    LayOut(*grid);
    auto shown = grid->InternalRecords();
    auto firstCell = grid->RecordList()->RealisedCell(0);

    CountedRecord::reads = 0;
    // Six restyles in a row. The sorted list object, the first realised cell and the key count
    // must all stay unchanged afterwards.
    grid->SetRowBackgroundColors(std::make_shared<grid::RowColorPalette>(
        std::initializer_list<tk::Color> { tk::Color::Silver, tk::Color::White }));
    grid->SetRowTextColors(std::make_shared<grid::RowColorPalette>(
        std::initializer_list<tk::Color> { tk::Color::LightGray }));
    grid->SetLineColor(tk::Color::Black);
    grid->SetLineThickness(tk::Thickness(3));
    grid->SetSelectedRowColor(tk::Color::SlateGray);
    grid->SetHeaderFillColor(tk::Color::Gray);
    EXPECT_EQ(CountedRecord::reads, 0) << "no sort and no row bound again";
    EXPECT_EQ(grid->InternalRecords(), shown);
    EXPECT_EQ(grid->RecordList()->RealisedCell(0), firstCell);
    // Background palettes repeat by row index, so with two colours rows 0 and 1 get Silver and
    // White. The single text colour applies to every row, and the line colour shows as the row
    // layout's background.
    EXPECT_EQ(Row(*grid, 0).RowBackground(), tk::Color::Silver);
    EXPECT_EQ(Row(*grid, 1).RowBackground(), tk::Color::White);
    EXPECT_EQ(Row(*grid, 1).RowTextColor(), tk::Color::LightGray);
    EXPECT_EQ(Row(*grid, 1).RowLayout()->BackgroundColor(), tk::Color::Black);

    // Cells waiting in the pool catch up when they show a row again.
    auto& list = *grid->RecordList();
    // Scrolling 100 rows brings in cells that were pooled during the restyle. Row 101 is odd, so
    // it must take White, the line colour and a padding of 3.
    list.ScrollTo(list.ActualRowHeight() * 100);
    EXPECT_EQ(Row(*grid, 101).RowLayout()->BackgroundColor(), tk::Color::Black);
    EXPECT_EQ(Row(*grid, 101).RowLayout()->Padding(), tk::Thickness(3));
    EXPECT_EQ(Row(*grid, 101).RowBackground(), tk::Color::White);
}

TEST_F(RecordGridDataPath, Issue9_LiveChangesWhileSortedMatchAFullStableSort)
{
    using Change = std::function<void(tk::ObservableCollection&)>;
    // The changes apply one after another to the same collection. Each case starts from the state
    // the earlier cases left, including the duplicates and the nameless record.
    struct Case {
        const char* Name;
        Change Apply;
    };
    auto person
        = [](const char* name, std::int32_t age) { return tk::Value(MakePerson(name, age)); };
    const std::vector<Case> cases = {
        { "add at the end", [&](auto& c) { c.Add(person("A1", 2)); } },
        { "insert first, equal key", [&](auto& c) { c.Insert(0, person("I0", 1)); } },
        { "insert in the middle", [&](auto& c) { c.Insert(7, person("I7", 3)); } },
        { "insert a new smallest", [&](auto& c) { c.Insert(3, person("I3", -1)); } },
        { "remove the first", [&](auto& c) { c.RemoveAt(0); } },
        { "remove in the middle", [&](auto& c) { c.RemoveAt(5); } },
        { "remove the last", [&](auto& c) { c.RemoveAt(c.Count() - 1); } },
        { "replace with an equal key", [&](auto& c) { c.Set(4, person("R4", 2)); } },
        { "replace with a new largest", [&](auto& c) { c.Set(2, person("R2", 9)); } },
        { "move forward", [&](auto& c) { c.Move(1, 8); } },
        { "move back", [&](auto& c) { c.Move(9, 0); } },
        { "add a record whose key is nothing",
            [&](auto& c) {
                // A reset Name gives a key of nothing, which must sort like the reference's empty
                // value.
                auto nameless = MakePerson("", 2);
                nameless->Name.reset();
                c.Add(tk::Value(nameless));
            } },
        { "insert the same record twice",
            [&](auto& c) {
                // Puts records that are already in the list in a second time, so the sorted rows
                // must handle the same object at two positions.
                c.Insert(2, c.ItemAt(6));
                c.Add(c.ItemAt(6));
            } },
    };
    // Four fresh grids, one for each column and direction. Column 0 sorts by Name and column 1 by
    // Age, whose ages repeat every four people.
    for (std::int32_t column : { 0, 1 }) {
        for (bool descending : { false, true }) {
            auto grid = std::make_shared<RecordGrid>();
            grid->SetColumns(PersonColumns());
            auto records = People(12);
            grid->SetRecordSource(tk::Value(records));
            grid->SetSortState(std::make_shared<SortSpec>(
                column, descending ? SortOrder::Descending : SortOrder::Ascending));
            LayOut(*grid);
            const char* path = column == 0 ? "Name" : "Age";
            for (const auto& change : cases) {
                change.Apply(*records);
                std::vector<tk::Value> keys;
                for (const auto& record : records->Items()) {
                    keys.push_back(
                        tk::Value(record).Type()->FindProperty(path)->Get(record.Instance()));
                }
                std::vector<std::string> expected;
                for (std::uint32_t position : ReferenceOrder(keys, descending)) {
                    // Maps the reference positions to names, with a missing name shown as "".
                    // Names(*grid) must list the rows in the same order.
                    expected.push_back(
                        records->ItemAt(position).As<std::shared_ptr<Person>>()->Name.value_or(""));
                }
                // ASSERT stops the test at the first mismatch, because later cases build on the
                // list that this one produced.
                ASSERT_EQ(Names(*grid), expected)
                    << change.Name << ", column " << column << (descending ? " desc" : " asc");
                EXPECT_TRUE(ListShowsInternalRecords(*grid)) << change.Name;
                // Row 1 must show the item at position 1 of InternalRecords and report index 1, so
                // that cells are rebound after each change.
                auto& shownRow = Row(*grid, 1);
                EXPECT_TRUE(shownRow.RowItem().SameObject(grid->InternalRecords()->ItemAt(1)))
                    << change.Name;
                EXPECT_EQ(shownRow.RowIndex(), 1);
            }
        }
    }
}

TEST_F(RecordGridDataPath, Issue9_ANewSourceIsShownWithoutACopyOrNewCells)
{
    auto grid = std::make_shared<RecordGrid>();
    grid->SetColumns(PersonColumns());
    auto first = People(50);
    grid->SetRecordSource(tk::Value(first));
    LayOut(*grid);
    auto cell = grid->RecordList()->RealisedCell(0);
    // The grid's rows read the page's collection itself, not a copy of it.
    EXPECT_EQ(grid::RecordGridAccess::Rows(*grid)->Records().get(), first.get())
        << "the page's list, not a copy";

    auto second = People(60);
    // A new source with 60 records rebinds the cells already shown: the first cell stays the same
    // object and now shows the new list's first record, "P0".
    grid->SetRecordSource(tk::Value(second));
    EXPECT_EQ(grid::RecordGridAccess::Rows(*grid)->Records().get(), second.get());
    EXPECT_EQ(grid->RecordList()->RealisedCell(0), cell) << "the shown cells are bound again";
    EXPECT_TRUE(Row(*grid, 0).RowItem().SameObject(second->ItemAt(0)));
    EXPECT_EQ(CellLabel(Row(*grid, 0), 0).Text(), "P0");
    // InternalRecords stays the grid's own list, so changing it does not touch the page's.
    EXPECT_NE(grid->InternalRecords().get(), static_cast<tk::List*>(second.get()));
    EXPECT_EQ(grid->InternalRecords()->Count(), 60U);
}
