// A grid placed by a layout document: columns with widths, paths, formats and a cell template,
// palettes, a sort given as text and bindings to a view model.
#include "GridTestSupport.h"

#include "grid/GridTypes.h"
#include "toolkit/NotifyingObject.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/markup/MarkupLoader.h"

using namespace gridtest;

namespace {

class PeopleViewModel : public tk::NotifyingObject {
    TK_OBJECT_DESCRIBED(PeopleViewModel, tk::NotifyingObject)
public:
    // Records gets only a getter, so a binding can read it but never write it. Current's setter
    // stores the value and then raises "Current", and that notification is what carries a change
    // from the model to the grid's SelectedRecord.
    static void DescribeType(tk::TypeInfo& type)
    {
        tk::PropertyInfo records;
        records.Name = "Records";
        records.Type = &tk::TypeInfo::Any();
        records.Get = [](const void* self) { return Self(self).records_; };
        type.AddProperty(std::move(records));
        tk::PropertyInfo current;
        current.Name = "Current";
        current.Type = &tk::TypeInfo::Any();
        current.Get = [](const void* self) { return Self(self).current_; };
        current.Set = [](void* self, const tk::Value& value) {
            auto& model = Self(self);
            model.current_ = value;
            model.OnPropertyChanged("Current");
        };
        type.AddProperty(std::move(current));
    }

    // Raising "Records" after the assignment makes a grid that is already bound read the new
    // collection.
    void SetRecords(tk::Value records)
    {
        records_ = std::move(records);
        OnPropertyChanged("Records");
    }
    const tk::Value& Current() const { return current_; }

private:
    // The accessors receive the instance as a const pointer to its tk::Object base. It is cast
    // back to tk::Object first and only then down to the model, and const is dropped so that Set
    // can change it.
    static PeopleViewModel& Self(const void* self)
    {
        return *static_cast<PeopleViewModel*>(static_cast<tk::Object*>(const_cast<void*>(self)));
    }

    tk::Value records_;
    tk::Value current_;
};

// Width "2*" and "60" give a star width and a fixed width. TextFormat "aged {}" turns an age of 52
// into "aged 52". The sort text "-1" is read as column 1 in descending order, which the first test
// checks. The two palette colours alternate by row, and the line colour Silver appears as each row
// layout's background.
constexpr std::string_view document = R"(<?xml version="1.0" encoding="utf-8"?>
<ContentPage xmlns="urn:toolkit" xmlns:x="urn:markup" Title="People">
  <RecordGrid x:Name="people" RecordSource="{Binding Records}" SelectedRecord="{Binding Current}"
              SortState="-1" RowHeight="30" HeaderFontSize="14" LineColor="Silver">
    <RecordGrid.RowBackgroundColors>
      <RowColorPalette>
        <Color>White</Color>
        <Color>#FFEEEEEE</Color>
      </RowColorPalette>
    </RecordGrid.RowBackgroundColors>
    <RecordGrid.Columns>
      <ColumnList>
        <GridColumn HeaderText="Name" ValuePath="Name" Width="2*"/>
        <GridColumn HeaderText="Age" ValuePath="Age" Width="60" TextFormat="aged {}"/>
        <GridColumn HeaderText="City" ValuePath="City" Sortable="False">
          <GridColumn.CellTemplate>
            <DataTemplate>
              <Label Text="{Binding}" TextColor="Red"/>
            </DataTemplate>
          </GridColumn.CellTemplate>
        </GridColumn>
      </ColumnList>
    </RecordGrid.Columns>
  </RecordGrid>
</ContentPage>)";

class RecordGridMarkup : public HeadlessTest { };

} // namespace

TEST_F(RecordGridMarkup, DocumentPlacesABoundSortedColouredGrid)
{
    // Registration happens before Load so that the loader can create the grid elements named in
    // the document.
    grid::RegisterGridTypes();
    auto page = tk::MarkupLoader::Load<tk::ContentPage>(document);
    auto grid = std::dynamic_pointer_cast<grid::RecordGrid>(page->Content());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Columns()->Count(), 3U);
    EXPECT_EQ(grid->Columns()->At(1)->Width(), tk::GridLength(60));
    EXPECT_FALSE(grid->Columns()->At(2)->Sortable());
    EXPECT_EQ(*grid->SortState(), grid::SortSpec(1, grid::SortOrder::Descending));
    EXPECT_EQ(grid->HeaderFontSize(), 14.0);

    auto model = std::make_shared<PeopleViewModel>();
    auto ann = MakePerson("Ann", 30, "Oslo");
    auto bob = MakePerson("Bob", 52, "Bergen");
    auto cid = MakePerson("Cid", 41, "Aarhus");
    // The records are set before the binding context, and the grid sorts them as they arrive.
    // Column 1 is Age, sorted descending: 52 Bob, 41 Cid, 30 Ann.
    model->SetRecords(tk::Value(Collection({ ann, bob, cid })));
    page->SetBindingContext(tk::Value(model));
    EXPECT_EQ(Names(*grid), (std::vector<std::string> { "Bob", "Cid", "Ann" }));
    // The columns share the grid's binding context, which lets a column's own bindings such as
    // HeaderText resolve against the model.
    EXPECT_EQ(grid->Columns()->At(0)->BindingContext(), tk::Value(model));

    LayOut(*grid, 400, 300);
    auto& first = Row(*grid, 0);
    auto& second = Row(*grid, 1);
    EXPECT_EQ(first.RowBackground(), tk::Color::White);
    EXPECT_EQ(second.RowBackground(), tk::Color::FromHex("#FFEEEEEE"));
    EXPECT_EQ(first.RowLayout()->BackgroundColor(), tk::Color::Silver);
    // Each child of a row's layout is a ContentView, and the cell's real view is that view's
    // Content.
    auto cell = [](grid::GridRowCell& row, std::size_t i) {
        return std::dynamic_pointer_cast<tk::ContentView>(row.RowLayout()->Children().Views()[i])
            ->Content();
    };
    EXPECT_EQ(std::dynamic_pointer_cast<tk::Label>(cell(first, 1))->Text(), "aged 52");
    // The second row is Cid. The City column's template binds Text to "{Binding}" and shows
    // "Aarhus", so the template's context is the cell's value and not the whole record.
    auto city = std::dynamic_pointer_cast<tk::Label>(cell(second, 2));
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->Text(), "Aarhus");
    EXPECT_EQ(grid->RecordList()->RowHeight(), 30);

    // Selection flows both ways through the two-way binding.
    grid->RecordList()->SendTap(2);
    // Row 2 in the sorted order is Ann, and the two-way binding writes her into the model's
    // Current.
    EXPECT_TRUE(model->Current().SameObject(tk::Value(ann)));
    // Setting Current through the described property raises "Current". That moves the grid's
    // selection to Cid, who is row 1, so row 1 takes the selected row colour.
    tk::Value(model).Type()->FindProperty("Current")->Set(model.get(), tk::Value(cid));
    EXPECT_TRUE(grid->SelectedRecord().SameObject(tk::Value(cid)));
    EXPECT_EQ(Row(*grid, 1).RowBackground(), grid->SelectedRowColor());
}

// Here a header is bound to a path while the page has no binding context, and its HeaderText stays
// empty instead of failing.
TEST_F(RecordGridMarkup, Issue10_AColumnHeaderBoundBeforeAContextLoads)
{
    grid::RegisterGridTypes();
    auto page = tk::MarkupLoader::Load<tk::ContentPage>(R"(<?xml version="1.0" encoding="utf-8"?>
<ContentPage xmlns="urn:toolkit">
  <RecordGrid>
    <RecordGrid.Columns>
      <ColumnList>
        <GridColumn HeaderText="{Binding RefTitle}" ValuePath="Name"/>
      </ColumnList>
    </RecordGrid.Columns>
  </RecordGrid>
</ContentPage>)");
    auto grid = std::dynamic_pointer_cast<grid::RecordGrid>(page->Content());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Columns()->At(0)->HeaderText(), "");
}
