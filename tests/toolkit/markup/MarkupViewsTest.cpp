// The loader with the toolkit's own layouts, views and pages: a page laid out like a results
// screen, with a header strip styled the way a data grid styles its header cells.
#include <gtest/gtest.h>

#include "toolkit/FormattedString.h"
#include "toolkit/Span.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/headless/HeadlessPlatform.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/lists/ViewCell.h"
#include "toolkit/markup/IMarkupHandlers.h"
#include "toolkit/markup/MarkupLoader.h"
#include "toolkit/markup/MarkupTypes.h"
#include "toolkit/views/Button.h"
#include "toolkit/views/ColumnDefinitionCollection.h"
#include "toolkit/views/Entry.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/Image.h"
#include "toolkit/views/Label.h"
#include "toolkit/views/NamedSizes.h"
#include "toolkit/views/RowDefinitionCollection.h"
#include "toolkit/views/StackLayout.h"
#include "toolkit/views/Switch.h"

namespace {

// The record the list rows show: Boost.Describe lists Name as a described member, and the row
// template's {Binding Name} reads it, so the second row's label shows "Grace".
struct Person {
    std::string Name;
};
BOOST_DESCRIBE_STRUCT(Person, (), (Name))

constexpr std::string_view ResultsDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<ContentPage xmlns="urn:toolkit" xmlns:x="urn:markup" Title="Results">
  <ContentPage.Resources>
    <Style x:Key="caption" TargetType="Label">
      <Setter Property="FontSize" Value="Large"/>
      <Setter Property="FontAttributes" Value="Bold,Italic"/>
    </Style>
  </ContentPage.Resources>
  <Grid x:Name="grid" RowSpacing="0" Padding="0" BackgroundColor="Silver">
    <Grid.RowDefinitions>
      <RowDefinition Height="Auto"/>
      <RowDefinition Height="*"/>
    </Grid.RowDefinitions>
    <Grid.ColumnDefinitions>
      <ColumnDefinition Width="2*"/>
      <ColumnDefinition Width="100"/>
    </Grid.ColumnDefinitions>
    <Grid x:Name="header" Grid.ColumnSpan="2" ColumnSpacing="0">
      <Grid.Resources>
        <ResourceDictionary>
          <Style x:Key="headerLabel" TargetType="Label">
            <Setter Property="TextColor" Value="{Binding BackgroundColor, Source={x:Reference grid}}"/>
            <Setter Property="HorizontalOptions" Value="Center"/>
            <Setter Property="VerticalOptions" Value="Center"/>
          </Style>
          <Style TargetType="Grid">
            <Setter Property="BackgroundColor" Value="{Binding BackgroundColor, Source={x:Reference grid}}"/>
          </Style>
          <Style x:Key="icon" TargetType="Image">
            <Setter Property="Aspect" Value="AspectFit"/>
            <Setter Property="WidthRequest" Value="9"/>
            <Setter Property="Margin" Value="0,0,4,0"/>
          </Style>
          <Style x:Key="ascending" TargetType="Image" BasedOn="{StaticResource icon}">
            <Setter Property="Source" Value="up.png"/>
          </Style>
        </ResourceDictionary>
      </Grid.Resources>
      <Grid x:Name="cell">
        <Label x:Name="headerText" Style="{StaticResource headerLabel}" Text="Name"/>
        <Image x:Name="arrow" Style="{StaticResource ascending}" Grid.Column="1"/>
      </Grid>
    </Grid>
    <StackLayout Grid.Row="1" Spacing="4">
      <Label x:Name="GreetingLabel" Style="{StaticResource caption}" Text="Hello"/>
      <Label x:Name="ValueLabel" FontSize="{OnIdiom Phone=12, Tablet=18}"/>
      <Label x:Name="Formatted">
        <Label.FormattedText>
          <FormattedString>
            <Span Text="a"/>
            <Span Text="b" FontAttributes="Bold"/>
          </FormattedString>
        </Label.FormattedText>
      </Label>
      <Frame>
        <Entry x:Name="code" Placeholder="code" IsPassword="True" Keyboard="Numeric"/>
      </Frame>
      <Switch x:Name="filter" Toggled="OnFilterToggled"/>
      <Button x:Name="newSearch" Text="New search" Clicked="OnNewSearch"/>
      <Button x:Name="signOut" Text="Sign out" Clicked="OnSignOut"/>
    </StackLayout>
  </Grid>
</ContentPage>
)";

// Loads the results markup into itself when constructed and, as the markup's handler source,
// supplies the members that the Clicked and Toggled attributes name; Calls records each handler
// run in the order it fired.
class ResultsLikePage : public tk::ContentPage, public tk::IMarkupHandlers {
    TK_OBJECT(ResultsLikePage, tk::ContentPage)
public:
    // Loading runs inside the constructor, so the page is complete, with named elements and wired
    // handlers, once make_shared returns.
    ResultsLikePage() { tk::LoadFromMarkup(*this, ResultsDocument); }

    // Maps each handler name used in the document to a member bound to this page; any other name
    // gets an empty handler.
    tk::MarkupHandler FindHandler(std::string_view name) override
    {
        if (name == "OnNewSearch") {
            return tk::MarkupHandler::Bind(*this, &ResultsLikePage::OnNewSearch);
        }
        if (name == "OnSignOut") {
            return tk::MarkupHandler::Bind(*this, &ResultsLikePage::OnSignOut);
        }
        if (name == "OnFilterToggled") {
            return tk::MarkupHandler::Bind(*this, &ResultsLikePage::OnFilterToggled);
        }
        return {};
    }

    // One entry per handler call in firing order: a click, a toggle and a click give "new search",
    // "filter on", "sign out".
    std::vector<std::string> Calls;

private:
    void OnNewSearch(tk::Object&, const tk::EventArgs&) { Calls.emplace_back("new search"); }
    void OnSignOut(tk::Object&, const tk::EventArgs&) { Calls.emplace_back("sign out"); }
    void OnFilterToggled(tk::Object&, const tk::ToggledEventArgs& args)
    {
        // The event carries the switch's new state, so SetIsToggled(true) records "filter on" and
        // a later switch-off would record "filter off".
        Calls.emplace_back(args.Value ? "filter on" : "filter off");
    }
};

/// A list whose rows come from a data template in the document.
class PeoplePage : public tk::ContentPage, public tk::IMarkupHandlers {
    TK_OBJECT(PeoplePage, tk::ContentPage)
public:
    // The rowText colour sits in the page's resources, yet the template's labels reach it through
    // StaticResource, so every realised row gets Navy text.
    PeoplePage()
    {
        tk::LoadFromMarkup(*this, R"(<ContentPage xmlns:x="urn:markup">
  <ContentPage.Resources>
    <Color x:Key="rowText">Navy</Color>
  </ContentPage.Resources>
  <ListView x:Name="list" RowHeight="30" ItemSelected="OnPersonSelected">
    <ListView.ItemTemplate>
      <DataTemplate>
        <ViewCell>
          <Label x:Name="name" Text="{Binding Name}" TextColor="{StaticResource rowText}"/>
        </ViewCell>
      </DataTemplate>
    </ListView.ItemTemplate>
  </ListView>
</ContentPage>)");
    }

    // Only OnPersonSelected is known here; the ListView's ItemSelected attribute is the single
    // handler this document names.
    tk::MarkupHandler FindHandler(std::string_view name) override
    {
        if (name == "OnPersonSelected") {
            return tk::MarkupHandler::Bind(*this, &PeoplePage::OnPersonSelected);
        }
        return {};
    }

    std::vector<std::string> Selected;

private:
    void OnPersonSelected(tk::Object&, const tk::SelectedItemChangedEventArgs& args)
    {
        // The selected item is the Value the test added, holding a shared_ptr<Person>, so As takes
        // that exact type before reading Name.
        Selected.push_back(args.SelectedItem.As<std::shared_ptr<Person>>()->Name);
    }
};

class MarkupViewsTest : public ::testing::Test {
protected:
    // Registers the markup types once for the whole suite, before any page parses its document.
    static void SetUpTestSuite() { tk::RegisterMarkupTypes(); }
    // Each test gets its own headless platform, because gtest builds a new fixture per test;
    // OnIdiom reads its idiom, which gives the Phone value unless a test sets another.
    void SetUp() override { tk::Platform::Set(platform_); }
    // Clears the platform so nothing left from this test is seen by the next one.
    void TearDown() override { tk::Platform::Set(nullptr); }

    template <class T> static T& Named(const tk::Element& root, std::string_view name)
    {
        // Searches the root's named elements for one with this name and type.
        auto* found = root.FindByName<T>(name);
        if (found == nullptr) {
            // Throwing instead of returning null makes a missing or mistyped name fail the test
            // with its name, rather than dereferencing null.
            throw std::runtime_error("nothing named " + std::string(name));
        }
        return *found;
    }

    std::shared_ptr<tk::HeadlessPlatform> platform_ = std::make_shared<tk::HeadlessPlatform>();
};

} // namespace

TEST_F(MarkupViewsTest, ResultsLikePageBuildsLayoutsViewsAndStyles)
{
    auto page = std::make_shared<ResultsLikePage>();
    EXPECT_EQ(page->Title(), "Results");

    // The page's content is the outer grid, and its x:Name "grid" must resolve to the same object.
    auto grid = std::dynamic_pointer_cast<tk::Grid>(page->Content());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(&Named<tk::Grid>(*page, "grid"), grid.get());
    ASSERT_EQ(grid->RowDefinitions()->Count(), 2u);
    EXPECT_EQ(grid->RowDefinitions()->At(0)->Height(), tk::GridLength::Auto());
    EXPECT_EQ(grid->RowDefinitions()->At(1)->Height(), tk::GridLength::Star());
    ASSERT_EQ(grid->ColumnDefinitions()->Count(), 2u);
    // "2*" converts to Star(2) and "100" to an absolute length of 100.
    EXPECT_EQ(grid->ColumnDefinitions()->At(0)->Width(), tk::GridLength::Star(2));
    EXPECT_EQ(grid->ColumnDefinitions()->At(1)->Width(), tk::GridLength(100));
    // The outer grid holds two children: the header grid and the stack layout.
    EXPECT_EQ(grid->Children().Count(), 2u);

    // The header strip: styles whose bindings take the outer grid as their source, an
    // implicit style for the grid layouts inside it, and a based-on style.
    auto& header = Named<tk::Grid>(*page, "header");
    EXPECT_EQ(tk::Grid::GetColumnSpan(header), 2);
    auto& cell = Named<tk::Grid>(*page, "cell");
    auto& headerText = Named<tk::Label>(*page, "headerText");
    // The inner "cell" grid takes the implicit Grid style, whose binding copies the outer grid's
    // Silver; headerText takes Silver the same way through its keyed style.
    EXPECT_EQ(cell.BackgroundColor(), tk::Color::Silver);
    EXPECT_EQ(headerText.TextColor(), tk::Color::Silver);
    EXPECT_EQ(headerText.HorizontalOptions(), tk::LayoutOptions::Center);
    // The header grid owns the dictionary holding the implicit style, and that style leaves the
    // header's own background at its default.
    EXPECT_TRUE(header.BackgroundColor().IsDefault()) << "implicit styles skip their owner";
    // The style bindings stay live: changing the source grid's colour to SlateGray reaches both
    // the cell's background and the label's text.
    grid->SetBackgroundColor(tk::Color::SlateGray);
    EXPECT_EQ(cell.BackgroundColor(), tk::Color::SlateGray);
    EXPECT_EQ(headerText.TextColor(), tk::Color::SlateGray);

    auto& arrow = Named<tk::Image>(*page, "arrow");
    EXPECT_EQ(tk::Grid::GetColumn(arrow), 1);
    // The arrow's "ascending" style sets only Source; Aspect, WidthRequest and Margin come from
    // "icon" through BasedOn.
    EXPECT_EQ(arrow.Aspect(), tk::Aspect::AspectFit);
    EXPECT_EQ(arrow.WidthRequest(), 9.0);
    EXPECT_EQ(arrow.Margin(), tk::Thickness(0, 0, 4, 0));
    // The string "up.png" converts into a file image source.
    auto source = std::dynamic_pointer_cast<tk::FileImageSource>(arrow.Source());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->File(), "up.png");

    // Converters the views bring: named font sizes, font attribute flags, enums.
    auto& greeting = Named<tk::Label>(*page, "GreetingLabel");
    // "Large" goes through the named-size converter, so the expected value comes from the same
    // NamedSizes lookup.
    EXPECT_EQ(greeting.FontSize(), tk::NamedSizes::GetNamedSize(tk::NamedSize::Large));
    // "Bold,Italic" combines both flags; both sides are compared as ints so the combined flag
    // values are compared directly.
    EXPECT_EQ(static_cast<int>(greeting.FontAttributes()),
        static_cast<int>(tk::FontAttributes::Bold) | static_cast<int>(tk::FontAttributes::Italic));
    // The default platform idiom selects Phone=12 from the attribute form of OnIdiom.
    EXPECT_EQ(Named<tk::Label>(*page, "ValueLabel").FontSize(), 12.0) << "phone idiom";
    auto formatted = Named<tk::Label>(*page, "Formatted").FormattedText();
    ASSERT_NE(formatted, nullptr);
    // The text of the two spans, "a" and "b", is joined as "ab", and the second span keeps its own
    // Bold.
    EXPECT_EQ(formatted->ToString(), "ab");
    EXPECT_EQ(formatted->Spans[1]->FontAttributes(), tk::FontAttributes::Bold);
    // The Entry sits inside a Frame, and its name is still found from the page root.
    auto& code = Named<tk::Entry>(*page, "code");
    EXPECT_TRUE(code.IsPassword());
    EXPECT_EQ(code.Keyboard(), tk::Keyboard::Numeric);
    EXPECT_EQ(code.Placeholder(), "code");

    // Handlers of the page wired to two buttons and a switch.
    Named<tk::Button>(*page, "newSearch").SendClicked();
    Named<tk::Switch>(*page, "filter").SetIsToggled(true);
    Named<tk::Button>(*page, "signOut").SendClicked();
    // Calls holds the three actions in the order they were performed.
    EXPECT_EQ(page->Calls, (std::vector<std::string> { "new search", "filter on", "sign out" }));
}

TEST_F(MarkupViewsTest, OnIdiomFollowsThePlatformsIdiom)
{
    // The idiom is set before loading, and the element form of OnIdiom then yields the Tablet
    // value 18.
    platform_->SetIdiom(tk::TargetIdiom::Tablet);
    auto label = tk::MarkupLoader::Load<tk::Label>(R"(
      <Label>
        <Label.FontSize><OnIdiom Phone="12" Tablet="18"/></Label.FontSize>
      </Label>)");
    EXPECT_EQ(label->FontSize(), 18.0);
}

TEST_F(MarkupViewsTest, DataTemplateMakesACellForEachRow)
{
    auto page = std::make_shared<PeoplePage>();
    auto& list = Named<tk::ListView>(*page, "list");
    auto people = std::make_shared<tk::List>();
    for (const char* name : { "Ada", "Grace", "Edsger" }) {
        people->Add(tk::Value(std::make_shared<Person>(Person { name })));
    }
    list.SetItemsSource(tk::Value(people));
    // A viewport 100 high over rows 30 high reaches into a fourth row (100 / 30 ≈ 3.3), but there
    // are only three items, so all three are realised.
    list.SetViewport(0, 100);
    ASSERT_EQ(list.RealisedRows().size(), 3u);

    std::vector<tk::Label*> labels;
    for (std::size_t row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<tk::ViewCell>(list.RealisedCell(row));
        ASSERT_NE(cell, nullptr);
        // Each cell's view is the templated Label itself, one per row.
        labels.push_back(dynamic_cast<tk::Label*>(cell->View().get()));
        ASSERT_NE(labels.back(), nullptr);
        // Looking up "name" inside a row returns that row's own label, so the template's name does
        // not clash across rows.
        EXPECT_EQ(cell->View()->FindByName<tk::Label>("name"), labels.back())
            << "each row's content has its own names";
        EXPECT_EQ(labels.back()->TextColor(), *tk::Color::FromName("Navy"));
    }
    // Rows get separate label instances, each bound to its own item.
    EXPECT_NE(labels[0], labels[1]);
    EXPECT_EQ(labels[1]->Text(), "Grace");

    // A tap on row 2 selects the third item, and the page's handler records "Edsger".
    list.SendTap(2);
    EXPECT_EQ(page->Selected, std::vector<std::string> { "Edsger" });
}
