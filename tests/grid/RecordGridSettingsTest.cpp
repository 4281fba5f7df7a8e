/*
 * These tests check RecordGrid's settings on their own. They cover the defaults, which objects a
 * grid owns and which it shares, the argument guards and their messages, sort validation against
 * the columns, and how refresh, line and fill settings reach the record list and the header strip.
 * They also cover the empty view host, icon styles, and finding properties by name together with
 * their binding modes. Each test gets a new grid from the fixture, and MessageOf turns a refused
 * call into the text of its ArgumentError.
 */
#include "GridTestSupport.h"

#include "grid/RowColorPalette.h"
#include "toolkit/Binding.h"

using namespace gridtest;
using grid::RecordGrid;
using grid::SortOrder;
using grid::SortSpec;

namespace {

class RecordGridSettings : public HeadlessTest {
protected:
    std::shared_ptr<RecordGrid> grid = std::make_shared<RecordGrid>();
};

// MessageOf returns the ArgumentError's text, or "no error" when the action completes. Any other
// exception propagates to the test.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const tk::ArgumentError& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST_F(RecordGridSettings, NewGridReportsTheDefaults)
{
    EXPECT_EQ(grid->RowHeight(), 40);
    EXPECT_EQ(grid->HeaderHeight(), 40);
    EXPECT_EQ(grid->FontSize(), 13.0);
    EXPECT_EQ(grid->FontFamily(), std::nullopt);
    EXPECT_EQ(grid->LineThickness(), tk::Thickness(1));
    EXPECT_TRUE(grid->SortingEnabled());
    EXPECT_TRUE(grid->SelectionEnabled());
    EXPECT_TRUE(grid->HeaderLinesVisible());
    EXPECT_FALSE(grid->IsRefreshing());
    // The default selected colour is RGB 128, 144, 160.
    EXPECT_EQ(grid->SelectedRowColor(), tk::Color::FromRgba(128, 144, 160));
    EXPECT_EQ(grid->HeaderFillColor(), tk::Color::Gainsboro);
    EXPECT_EQ(grid->LineColor(), tk::Color::White);
    ASSERT_NE(grid->Columns(), nullptr);
    EXPECT_EQ(grid->Columns()->Count(), 0U);
    EXPECT_TRUE(grid->RecordSource().IsEmpty());
    EXPECT_EQ(grid->InternalRecords(), nullptr);
    EXPECT_TRUE(grid->SelectedRecord().IsEmpty());
    EXPECT_EQ(grid->SortState(), nullptr);
    EXPECT_TRUE(grid->HeaderTextColor().IsDefault());
    EXPECT_EQ(grid->HeaderFontSize(), 0.0);
    // The default palettes: the unset text colour, and the line colour as background, so the
    // body shows no lines by default.
    EXPECT_TRUE(grid->RowTextColors()->GetColor(0, {}).IsDefault());
    // Every index of the default background palette, 3 here, yields the line colour.
    EXPECT_EQ(grid->RowBackgroundColors()->GetColor(3, {}), grid->LineColor());
    // The icons come from the grid library's own resources.
    auto ascending = std::dynamic_pointer_cast<tk::ResourceImageSource>(grid->AscendingIcon());
    auto descending = std::dynamic_pointer_cast<tk::ResourceImageSource>(grid->DescendingIcon());
    ASSERT_NE(ascending, nullptr);
    ASSERT_NE(descending, nullptr);
    EXPECT_EQ(ascending->Describe(), "resource:grid/sort_ascending.png");
    EXPECT_EQ(descending->Describe(), "resource:grid/sort_descending.png");
    // Reading more than 8 bytes shows that the resource actually loads and not just its name.
    EXPECT_GT(ascending->LoadBytes().size(), 8U);
}

// Each grid gets its own column list, but both new grids hold the same background palette object.
TEST_F(RecordGridSettings, ColumnListsAreOwnedPerGridAndPalettesAreShared)
{
    auto other = std::make_shared<RecordGrid>();
    EXPECT_NE(grid->Columns(), other->Columns());
    grid->Columns()->Add(tk::Value(MakeColumn("Name", "Name")));
    EXPECT_EQ(other->Columns()->Count(), 0U);
    EXPECT_EQ(grid->RowBackgroundColors(), other->RowBackgroundColors());
}

// A refused SelectedRowColor leaves the earlier 1, 2, 3 colour in place. An empty SelectedRecord
// is accepted with selection off, while a record is refused with its message.
TEST_F(RecordGridSettings, SelectionGuardsRefuseWithTheirMessages)
{
    grid->SetSelectedRowColor(tk::Color::FromRgba(1, 2, 3));
    EXPECT_EQ(grid->SelectedRowColor(), tk::Color::FromRgba(1, 2, 3));
    grid->SetSelectionEnabled(false);
    EXPECT_EQ(MessageOf([&] { grid->SetSelectedRowColor(tk::Color::White); }),
        "SelectedRowColor can only be set while SelectionEnabled is true.");
    EXPECT_EQ(grid->SelectedRowColor(), tk::Color::FromRgba(1, 2, 3));

    grid->SetRecordSource(tk::Value(Collection({ MakePerson("Ann", 1) })));
    EXPECT_NO_THROW(grid->SetSelectedRecord({}));
    EXPECT_EQ(MessageOf([&] { grid->SetSelectedRecord(grid->InternalRecords()->ItemAt(0)); }),
        "SelectedRecord can only be set while SelectionEnabled is true.");
    EXPECT_TRUE(grid->SelectedRecord().IsEmpty());
}

// Only a record that is in the grid's records, by identity, is kept. An equal copy is dropped.
// Turning selection off clears the selection in the grid and in its list.
TEST_F(RecordGridSettings, SelectedRecordKeepsOnlyRecordsOfTheGrid)
{
    auto ann = MakePerson("Ann", 1);
    grid->SetSelectedRecord(tk::Value(ann));
    EXPECT_TRUE(grid->SelectedRecord().IsEmpty()) << "no records yet";
    grid->SetRecordSource(tk::Value(Collection({ ann })));
    grid->SetSelectedRecord(tk::Value(MakePerson("Ann", 1)));
    EXPECT_TRUE(grid->SelectedRecord().IsEmpty()) << "an equal record is not the same record";
    grid->SetSelectedRecord(tk::Value(ann));
    EXPECT_TRUE(grid->SelectedRecord().SameObject(tk::Value(ann)));
    EXPECT_TRUE(grid->RecordList()->SelectedItem().SameObject(tk::Value(ann)));

    grid->SetSelectionEnabled(false);
    EXPECT_TRUE(grid->SelectedRecord().IsEmpty());
    EXPECT_TRUE(grid->RecordList()->SelectedItem().IsEmpty());
}

// Without columns, any spec is stored. With the columns, an index past the columns (3 or 4), a
// negative index, or a column that cannot be sorted (1) throws ArgumentError and keeps the earlier
// state. Columns 2 and 0 are accepted.
TEST_F(RecordGridSettings, SortStateIsValidatedAgainstTheColumns)
{
    auto spec = std::make_shared<SortSpec>(5, SortOrder::Ascending);
    EXPECT_NO_THROW(grid->SetSortState(spec)) << "no columns: any spec is accepted";
    EXPECT_EQ(grid->SortState(), spec);

    grid->SetColumns(PersonColumns());
    grid->Columns()->At(1)->SetSortable(false);
    struct Case {
        std::int32_t Column;
        bool Accepted;
    };
    for (auto c : { Case { 3, false }, Case { 4, false }, Case { -1, false }, Case { 1, false },
             Case { 2, true }, Case { 0, true } }) {
        auto candidate = std::make_shared<SortSpec>(c.Column, SortOrder::Descending);
        if (c.Accepted) {
            EXPECT_NO_THROW(grid->SetSortState(candidate)) << c.Column;
            EXPECT_EQ(grid->SortState(), candidate);
        } else {
            auto before = grid->SortState();
            EXPECT_THROW(grid->SetSortState(candidate), tk::ArgumentError) << c.Column;
            EXPECT_EQ(grid->SortState(), before);
        }
    }
}

// A command turns pull-to-refresh on in the record list, and null turns it off again.
TEST_F(RecordGridSettings, RefreshSettingsReachTheRecordList)
{
    auto list = grid->RecordList();
    auto command = std::make_shared<tk::Command>([](const tk::Value&) {});
    grid->SetRefreshCommand(command);
    EXPECT_TRUE(list->IsPullToRefreshEnabled());
    EXPECT_EQ(list->RefreshCommand(), command);
    grid->SetRefreshCommand(nullptr);
    EXPECT_FALSE(list->IsPullToRefreshEnabled());
    EXPECT_EQ(list->RefreshCommand(), nullptr);
    grid->SetIsRefreshing(true);
    EXPECT_TRUE(list->IsRefreshing());
    grid->SetIsRefreshing(false);
    EXPECT_FALSE(list->IsRefreshing());
}

TEST_F(RecordGridSettings, HeaderStripFollowsLineAndFillSettings)
{
    auto header = grid->HeaderLayout();
    // A thickness with a left of 2 and a right of 4 gives the header strip a column spacing of 3
    // and a padding of 3.
    grid->SetLineThickness(tk::Thickness(2, 0, 4, 0));
    EXPECT_EQ(header->ColumnSpacing(), 3.0);
    EXPECT_EQ(header->Padding(), tk::Thickness(3));

    // The strip keeps -1 until a header height is set. Setting 40 after 55 then applies because
    // the value changed.
    EXPECT_EQ(header->HeightRequest(), -1.0) << "the default 40 is not applied to the strip";
    grid->SetHeaderHeight(55);
    EXPECT_EQ(header->HeightRequest(), 55.0);
    grid->SetHeaderHeight(40);
    EXPECT_EQ(header->HeightRequest(), 40.0) << "40 set after another value is applied";

    const auto red = tk::Color::FromRgba(255, 0, 0);
    const auto blue = tk::Color::FromRgba(0, 0, 255);
    // While header lines are visible, the strip shows the line colour and a new fill colour stays
    // hidden. With the lines hidden, the fill colour shows and later fill changes apply at once.
    grid->SetLineColor(red);
    EXPECT_EQ(header->BackgroundColor(), red) << "lines visible: the strip shows the line colour";
    grid->SetHeaderFillColor(blue);
    EXPECT_EQ(header->BackgroundColor(), red);
    grid->SetHeaderLinesVisible(false);
    EXPECT_EQ(header->BackgroundColor(), blue);
    grid->SetHeaderFillColor(tk::Color::Black);
    EXPECT_EQ(header->BackgroundColor(), tk::Color::Black);
    grid->SetHeaderLinesVisible(true);
    EXPECT_EQ(header->BackgroundColor(), red);
}

// The empty view becomes the host's content, and clearing it leaves the host empty.
TEST_F(RecordGridSettings, EmptyViewBecomesTheHostsContent)
{
    auto empty = std::make_shared<tk::Label>();
    grid->SetEmptyView(tk::Value(empty));
    EXPECT_EQ(grid->EmptyViewHost()->Content(), empty);
    grid->SetEmptyView({});
    EXPECT_EQ(grid->EmptyViewHost()->Content(), nullptr);
}

// A string Source in an icon style becomes a file image with that name, and an ImageSource value
// is used as it is. A style without a Source, or a null style, keeps the icon. A Source of 42
// throws InvalidCastError.
TEST_F(RecordGridSettings, IconStylesProvideTheIcons)
{
    auto file = std::make_shared<tk::Style>(tk::Image::StaticType());
    file->Setters = { { &tk::View::MarginProperty, tk::Value(tk::Thickness(1)) },
        { &tk::Image::SourceProperty, tk::Value("up.png") } };
    grid->SetAscendingIconStyle(file);
    auto up = std::dynamic_pointer_cast<tk::FileImageSource>(grid->AscendingIcon());
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->File(), "up.png");

    auto image = tk::ImageSource::FromFile("down.png");
    auto direct = std::make_shared<tk::Style>(tk::Image::StaticType());
    direct->Setters = { { &tk::Image::SourceProperty, tk::Value(image) } };
    grid->SetDescendingIconStyle(direct);
    EXPECT_EQ(grid->DescendingIcon(), image);

    // No image setter, or clearing the style: the icon stays.
    auto plain = std::make_shared<tk::Style>(tk::Image::StaticType());
    grid->SetDescendingIconStyle(plain);
    grid->SetDescendingIconStyle(nullptr);
    EXPECT_EQ(grid->DescendingIcon(), image);

    auto wrong = std::make_shared<tk::Style>(tk::Image::StaticType());
    wrong->Setters = { { &tk::Image::SourceProperty, tk::Value(42) } };
    EXPECT_THROW(grid->SetAscendingIconStyle(wrong), tk::InvalidCastError);
}

// HeaderFontSize set to 17 reads back by name as the double 17.0. The test checks that
// SelectedRecord, IsRefreshing and SortState bind both ways by default and that RowHeight binds
// one way.
TEST_F(RecordGridSettings, PlainPropertiesAreFoundByName)
{
    grid->SetHeaderFontSize(17);
    grid->SetHeaderTextColor(tk::Color::Black);
    tk::Value value(grid);
    EXPECT_EQ(value.Type()->FindProperty("HeaderFontSize")->Get(value.Instance()), tk::Value(17.0));
    EXPECT_EQ(value.Type()->FindProperty("HeaderTextColor")->Get(value.Instance()),
        tk::Value(tk::Color::Black));
    EXPECT_NE(value.Type()->FindProperty("InternalRecords"), nullptr);
    for (const auto* name : { "SelectedRowColor", "HeaderFillColor", "LineColor", "RowTextColors",
             "RowBackgroundColors", "RecordSource", "Columns", "FontSize", "FontFamily",
             "RowHeight", "HeaderHeight", "SortingEnabled", "SelectionEnabled", "SelectedRecord",
             "RefreshCommand", "IsRefreshing", "LineThickness", "HeaderLinesVisible", "SortState",
             "HeaderLabelStyle", "AscendingIcon", "DescendingIcon", "AscendingIconStyle",
             "DescendingIconStyle", "EmptyView" }) {
        EXPECT_NE(value.Type()->FindProperty(name), nullptr) << name;
    }
    EXPECT_EQ(RecordGrid::SelectedRecordProperty.DefaultBindingMode(), tk::BindingMode::TwoWay);
    EXPECT_EQ(RecordGrid::IsRefreshingProperty.DefaultBindingMode(), tk::BindingMode::TwoWay);
    EXPECT_EQ(RecordGrid::SortStateProperty.DefaultBindingMode(), tk::BindingMode::TwoWay);
    EXPECT_EQ(RecordGrid::RowHeightProperty.DefaultBindingMode(), tk::BindingMode::OneWay);
}
