/*
 * Loads markup documents into the fixture types and checks the resulting trees: names and scopes,
 * text converters, styles, bindings, resources, events and templates. It also checks that a failed
 * load leaves an existing root untouched and that resource lookup walks up the tree before asking
 * the application. The suite registers the test types once before any test runs. PageDocument
 * exercises nearly every construct in one page, and the later tests each isolate one rule with a
 * small document. Named fails loudly on a missing name instead of returning null.
 */
#include <gtest/gtest.h>

#include "MarkupFixtures.h"
#include "toolkit/NameScope.h"
#include "toolkit/ResourceDictionary.h"
#include "toolkit/Span.h"
#include "toolkit/Style.h"

using namespace markup_test;

namespace {

class MarkupLoaderTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test; RegisterTestTypes is itself once-only as well.
    static void SetUpTestSuite() { RegisterTestTypes(); }
};

// Every construct of the language in one page document.
constexpr std::string_view PageDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<Holder xmlns="urn:toolkit" xmlns:x="urn:markup" x:Class="Tests.TestPage" x:Name="page">
  <Holder.Resources>
    <ResourceDictionary>
      <Color x:Key="accent">#FF336699</Color>
      <x:Double x:Key="big">24</x:Double>
      <x:String x:Key="greeting">hello</x:String>
      <UpperConverter x:Key="upper"/>
      <Model x:Key="bob" Name="Bob"/>
      <Style x:Key="base" TargetType="Caption">
        <Setter Property="FontSize" Value="{StaticResource big}"/>
        <Setter Property="TextColor" Value="Red"/>
      </Style>
      <Style x:Key="titled" TargetType="{x:Type Caption}" BasedOn="{StaticResource base}">
        <Setter Property="Text" Value="{Binding Text, Source={x:Reference status}}"/>
        <Setter Property="Panel.Row" Value="2"/>
        <Setter Property="Margin">
          <Setter.Value>
            <Thickness>5</Thickness>
          </Setter.Value>
        </Setter>
      </Style>
      <Style TargetType="Caption">
        <Setter Property="Tone" Value="Quiet"/>
      </Style>
    </ResourceDictionary>
  </Holder.Resources>
  <Panel x:Name="panel" Padding="4,8" BackgroundColor="{StaticResource accent}">
    <Panel.Rows>
      <RowDef Height="Auto"/>
      <RowDef Height="2*"/>
      <RowDef Height="40"/>
    </Panel.Rows>
    <Caption x:Name="status" Text="Ready" Tag="plain" Tone="Loud" Margin="1,2,3,4"
             HorizontalOptions="CenterAndExpand" Icon="arrow.png" Score="***" Best="5"
             Level="high" Pressed="OnPress" Toggled="OnToggle"/>
    <Caption x:Name="title" Style="{StaticResource titled}" Panel.Row="1"/>
    <Caption x:Name="name"
             Text="{Binding Name, Mode=OneWay, Converter={StaticResource upper}, ConverterParameter='!'}"/>
    <Caption x:Name="amount" Text="{Binding Path=Amount, StringFormat='Total: {0:.2f}'}"
             FontSize="{Binding Amount, Mode=TwoWay}"/>
    <Caption x:Name="short" Text="{Binding Amount, StringFormat={}{:.1f}}"/>
    <Caption x:Name="literal" Text="{}{not an extension}" Tag="{StaticResource greeting}">
      <Caption.Formatted>
        <FormattedString>
          <Span Text="Bold " FontSize="18"/>
          <Span>tail</Span>
        </FormattedString>
      </Caption.Formatted>
      <Caption.GestureRecognizers>
        <TapGestureRecognizer Tapped="OnTap"/>
      </Caption.GestureRecognizers>
      <Panel.Row>3</Panel.Row>
    </Caption>
    <Caption x:Name="nothing" Text="{x:Null}" TextColor="{x:Static Color.Blue}"/>
    <Caption x:Name="fromResource" Text="{Binding Name, Source={StaticResource bob}}"/>
  </Panel>
</Holder>
)";

// Looks up a name in the root's scope and throws runtime_error if nothing of type T has it, so a
// bad name fails the test without dereferencing null.
template <class T> T& Named(const tk::Element& root, std::string_view name)
{
    auto* found = root.FindByName<T>(name);
    if (found == nullptr) {
        throw std::runtime_error("nothing named " + std::string(name));
    }
    return *found;
}

} // namespace

TEST_F(MarkupLoaderTest, PageDocumentBuildsTheExpectedTree)
{
    // The TestPage constructor loads the document into itself, so the document's root Holder
    // element fills this page and its handlers serve the events.
    auto page = std::make_shared<TestPage>(PageDocument);

    // Names, in the page's own name scope (the root's x:Name included).
    EXPECT_EQ(page->FindByName<TestPage>("page"), page.get());
    auto panel = std::dynamic_pointer_cast<Panel>(page->Content());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(&Named<Panel>(*page, "panel"), panel.get());
    EXPECT_EQ(panel->Parent(), page.get());
    // Eight children: the eight Captions. The Panel.Rows property element adds nothing to
    // Children.
    ASSERT_EQ(panel->Children.size(), 8u);
    EXPECT_EQ(panel->Children[0].get(), &Named<Caption>(*page, "status"));

    // Converters of each kind: thickness, colour resource, grid lengths in a collection.
    EXPECT_EQ(panel->Padding(), tk::Thickness(4, 8));
    // The colour comes from the "accent" resource through StaticResource.
    EXPECT_EQ(panel->BackgroundColor(), tk::Color::FromRgba(0x33, 0x66, 0x99));
    ASSERT_EQ(panel->Rows()->Count(), 3u);
    auto rowHeight = [&](std::size_t i) {
        return panel->Rows()->ItemAt(i).As<std::shared_ptr<RowDef>>()->Height();
    };
    // The texts "Auto", "2*" and "40" give Auto, a star of weight 2, and an absolute 40.
    EXPECT_EQ(rowHeight(0), tk::GridLength::Auto());
    EXPECT_EQ(rowHeight(1), tk::GridLength::Star(2));
    EXPECT_EQ(rowHeight(2), tk::GridLength(40));

    auto& status = Named<Caption>(*page, "status");
    EXPECT_EQ(status.Text(), "Ready");
    EXPECT_EQ(status.Tag, "plain") << "a plain (not bindable) property";
    EXPECT_EQ(status.Tone(), Tone::Loud) << "a local value beats the implicit style";
    EXPECT_EQ(status.Margin(), tk::Thickness(1, 2, 3, 4));
    EXPECT_EQ(status.HorizontalOptions(), tk::LayoutOptions::CenterAndExpand);
    auto icon = std::dynamic_pointer_cast<tk::FileImageSource>(status.Icon());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->File(), "arrow.png");
    // "***" goes through the Rating type's converter, "5" through Best's own converter, and "high"
    // through Level's converter, which gives 3.
    EXPECT_EQ(status.Score(), Rating { 3 }) << "the converter registered for the type";
    EXPECT_EQ(status.Best(), Rating { 5 }) << "the property's converter beats the type's";
    EXPECT_EQ(status.Level(), 3);

    // Styles: keyed, based on another by key, binding setter with a source by name, attached
    // setter, value element setter; the implicit style skips views with an explicit style.
    auto& title = Named<Caption>(*page, "title");
    // Style "titled" is based on "base", so FontSize comes from the "big" resource (24) and
    // TextColor from base's Red.
    EXPECT_EQ(title.FontSize(), 24.0);
    EXPECT_EQ(title.TextColor(), tk::Color::FromRgba(255, 0, 0));
    EXPECT_EQ(title.Margin(), tk::Thickness(5));
    // The local Panel.Row="1" beats the 2 that the style sets.
    EXPECT_EQ(Panel::RowOf(title), 1) << "the local attached value beats the style's 2";
    // The style's binding setter reads status's Text. SetText then shows the binding stays live,
    // changing title's Text from "Ready" to "Busy".
    EXPECT_EQ(title.Text(), "Ready");
    status.SetText("Busy");
    EXPECT_EQ(title.Text(), "Busy");
    // An explicit Style keeps the implicit style away, so Tone stays at its default Plain, while
    // "name" gets Quiet.
    EXPECT_EQ(title.Tone(), Tone::Plain);
    EXPECT_EQ(Named<Caption>(*page, "name").Tone(), Tone::Quiet) << "implicit style";

    // Bindings to the page's binding context: converter with parameter, formats, two-way.
    EXPECT_EQ(Named<Caption>(*page, "amount").FontSize(), 14.0) << "no context yet: the default";
    auto model = std::make_shared<Model>();
    model->SetValue(Model::NameProperty, tk::Value(std::string("ada")));
    model->SetValue(Model::AmountProperty, tk::Value(2.5));
    // A context set on the page reaches every descendant binding.
    page->SetBindingContext(tk::Value(model));
    // "ada" goes through UpperConverter with the parameter "!" to give "ADA!".
    EXPECT_EQ(Named<Caption>(*page, "name").Text(), "ADA!");
    auto& amount = Named<Caption>(*page, "amount");
    // Amount 2.5 formatted with "{0:.2f}" gives "Total: 2.50". Under "{}{:.1f}" it gives "2.5".
    EXPECT_EQ(amount.Text(), "Total: 2.50");
    EXPECT_EQ(Named<Caption>(*page, "short").Text(), "2.5");
    EXPECT_EQ(amount.FontSize(), 2.5);
    // The TwoWay binding writes 7.0 back to Amount, and the one-way Text binding follows with
    // "Total: 7.00".
    amount.SetValue(Caption::FontSizeProperty, tk::Value(7.0));
    EXPECT_EQ(model->Amount(), 7.0);
    EXPECT_EQ(amount.Text(), "Total: 7.00");
    // An explicit Source from resources ignores the page's context, so the text comes from the
    // "bob" model.
    EXPECT_EQ(Named<Caption>(*page, "fromResource").Text(), "Bob") << "a source from resources";

    // Escaped braces, property elements, content properties, attached property element.
    auto& literal = Named<Caption>(*page, "literal");
    // The leading "{}" escape is dropped and the rest stays literal.
    EXPECT_EQ(literal.Text(), "{not an extension}");
    EXPECT_EQ(literal.Tag, "hello");
    ASSERT_NE(literal.Formatted(), nullptr);
    ASSERT_EQ(literal.Formatted()->Spans.size(), 2u);
    EXPECT_EQ(literal.Formatted()->Spans[0]->FontSize(), 18.0);
    // One Span gets its text from an attribute and the other from element content. ToString joins
    // them into "Bold tail".
    EXPECT_EQ(literal.Formatted()->ToString(), "Bold tail");
    // Panel.Row written as a property element with text content works like the attribute form.
    EXPECT_EQ(Panel::RowOf(literal), 3);

    auto& nothing = Named<Caption>(*page, "nothing");
    // x:Null stores an empty value that still counts as set, unlike a property left at its
    // default.
    EXPECT_TRUE(nothing.IsSet(Caption::TextProperty));
    EXPECT_TRUE(nothing.GetValue(Caption::TextProperty).IsEmpty());
    EXPECT_EQ(nothing.TextColor(), *tk::Color::FromName("Blue"));

    // Events wired to the page's handlers: typed, typed with arguments, untyped.
    status.Pressed.Raise(status, tk::EventArgs::Empty);
    EXPECT_EQ(page->Presses, 1);
    EXPECT_EQ(page->LastSender, &status);
    status.Toggled.Raise(status, ToggleArgs { true });
    EXPECT_EQ(page->Toggles, std::vector<bool> { true });
    literal.SendTap();
    EXPECT_EQ(page->Taps, 1);

    // Resources ended up on the page, under their keys and the implicit style's type name.
    ASSERT_TRUE(page->HasResources());
    // Eight entries: seven keyed resources plus the keyless style, which is stored under Caption's
    // implicit-style key.
    EXPECT_EQ(page->Resources()->Count(), 8u);
    EXPECT_TRUE(page->Resources()->ContainsKey(
        tk::ResourceDictionary::ImplicitStyleKey(Caption::StaticType())));
}

TEST_F(MarkupLoaderTest, LoadMakesTheRootAndItsNameScope)
{
    // Load creates the root itself and gives it a name scope.
    auto panel = tk::MarkupLoader::Load<Panel>(R"(
      <Panel xmlns:x="urn:markup" x:Name="me">
        <Panel.Resources>
          <x:Int32 x:Key="row">2</x:Int32>
        </Panel.Resources>
        <Caption x:Name="first" Panel.Row="{StaticResource row}" Text="{Binding Text, Source={x:Reference second}}"/>
        <Caption x:Name="second" Text="declared later"/>
      </Panel>)");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(tk::NameScope::GetNameScope(*panel), nullptr);
    EXPECT_EQ(panel->FindByName<Panel>("me"), panel.get());
    auto& first = Named<Caption>(*panel, "first");
    EXPECT_EQ(Panel::RowOf(first), 2);
    // The binding source is found through x:Reference even though "second" comes later in the
    // document.
    EXPECT_EQ(first.Text(), "declared later") << "x:Reference finds names declared later";

    // A document whose root is not the requested type throws MarkupError.
    EXPECT_THROW(tk::MarkupLoader::Load<Caption>("<Panel/>"), tk::MarkupError);
}

TEST_F(MarkupLoaderTest, ValueStartingWithBraceColonIsAFormat)
{
    auto panel = tk::MarkupLoader::Load<Panel>(R"(
      <Panel xmlns:x="urn:markup">
        <Caption x:Name="format" Text="{:.2f}"/>
        <Caption x:Name="bound" Text="{Binding Amount, StringFormat={:.1f} kg}"/>
      </Panel>)");
    // A value starting with "{:" stays as plain text. An unquoted StringFormat keeps " kg", so
    // 2.345 becomes "2.3 kg".
    EXPECT_EQ(Named<Caption>(*panel, "format").Text(), "{:.2f}");
    auto model = std::make_shared<Model>();
    model->SetValue(Model::AmountProperty, tk::Value(2.345));
    panel->SetBindingContext(tk::Value(model));
    EXPECT_EQ(Named<Caption>(*panel, "bound").Text(), "2.3 kg");
}

TEST_F(MarkupLoaderTest, FailedLoadIntoAnExistingRootLeavesItUntouched)
{
    TestPage page;
    // A local value on the page that the document never touches.
    page.SetValue(Caption::TextProperty, tk::Value(std::string("unrelated")));
    constexpr std::string_view document = R"(<Holder xmlns:x="urn:markup" x:Name="page"
        IsVisible="False" SizeChanged="OnPress">
  <Holder.Resources>
    <x:Double x:Key="size">12</x:Double>
  </Holder.Resources>
  <Panel x:Name="panel">
    <Caption FontSize="{StaticResource size}"/>
    <Caption FontSize="huge"/>
  </Panel>
</Holder>)";
    try {
        tk::LoadFromMarkup(page, document);
        FAIL() << "the load should fail";
    } catch (const tk::MarkupError& error) {
        EXPECT_EQ(error.Line(), 8);
    }
    // None of the root's attribute, content, resources or name scope from the failed document is
    // left on the page.
    EXPECT_TRUE(page.IsVisible());
    EXPECT_EQ(page.Content(), nullptr);
    EXPECT_FALSE(page.HasResources());
    EXPECT_EQ(tk::NameScope::GetNameScope(page), nullptr);
}

TEST_F(MarkupLoaderTest, LoadIntoAnExistingRootFillsTheCollectionsItHolds)
{
    auto panel = std::make_shared<Panel>();
    // A row already in the panel's list before the load.
    panel->Rows()->Add(tk::Value(std::make_shared<RowDef>()));
    tk::MarkupLoader::LoadInto(*panel, R"(
      <Panel Padding="3">
        <Panel.Rows><RowDef Height="Auto"/></Panel.Rows>
        <Caption Text="a"/>
        <Caption Text="b"/>
      </Panel>)");
    EXPECT_EQ(panel->Padding(), tk::Thickness(3));
    // The existing row plus the one from markup makes 2.
    EXPECT_EQ(panel->Rows()->Count(), 2u) << "added to the root's collection, not replaced";
    ASSERT_EQ(panel->Children.size(), 2u);
    EXPECT_EQ(panel->Children[1]->Parent(), panel.get());
}

TEST_F(MarkupLoaderTest, TemplateMakesFreshContentWithItsOwnNames)
{
    // The template sits in resources; its content is built only when Content is called.
    auto page = std::make_shared<TestPage>(R"(<Holder xmlns:x="urn:markup">
  <Holder.Resources>
    <Color x:Key="accent">Green</Color>
    <Template x:Key="row">
      <Caption x:Name="cell" Text="{Binding Name}" TextColor="{StaticResource accent}"
               Pressed="OnPress"/>
    </Template>
  </Holder.Resources>
</Holder>)");
    auto made = page->Resources()->Get("row").As<std::shared_ptr<Template>>();
    ASSERT_NE(made, nullptr);
    // Each Content call builds a separate tree.
    auto first = std::dynamic_pointer_cast<Caption>(made->Content());
    auto second = std::dynamic_pointer_cast<Caption>(made->Content());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // StaticResource inside the template resolves to the page's "accent" Green.
    EXPECT_EQ(first->TextColor(), tk::Color::FromRgba(0, 128, 0));
    EXPECT_EQ(first->FindByName<Caption>("cell"), first.get()) << "each copy has its own scope";
    EXPECT_EQ(second->FindByName<Caption>("cell"), second.get());

    auto model = std::make_shared<Model>();
    model->SetValue(Model::NameProperty, tk::Value(std::string("row 1")));
    // The binding inside the template reads its own copy's context.
    first->SetBindingContext(tk::Value(model));
    EXPECT_EQ(first->Text(), "row 1");
    // The handler resolves to the page even though this copy was built after loading, and the
    // sender is the copy that raised the event.
    second->Pressed.Raise(*second, tk::EventArgs::Empty);
    EXPECT_EQ(page->Presses, 1);
    EXPECT_EQ(page->LastSender, second.get());
}

TEST_F(MarkupLoaderTest, StaticResourceLooksUpTheTreeThenTheApplication)
{
    // Answers only "fromApp" and returns nullopt for every other key.
    tk::Element::SetApplicationResourceLookup([](std::string_view key) -> std::optional<tk::Value> {
        if (key == "fromApp") {
            return tk::Value(std::string("application"));
        }
        return std::nullopt;
    });
    // Reset clears the lookup when the test leaves, even after a failed assertion, so other tests
    // see no application resources.
    struct Reset {
        ~Reset() { tk::Element::SetApplicationResourceLookup(nullptr); }
    } reset;
    auto panel = tk::MarkupLoader::Load<Panel>(R"(<Panel xmlns:x="urn:markup">
  <Panel.Resources>
    <x:String x:Key="word">outer</x:String>
  </Panel.Resources>
  <Caption x:Name="outer" Text="{StaticResource word}" Tag="{StaticResource fromApp}"/>
  <Panel>
    <Panel.Resources>
      <x:String x:Key="word">inner</x:String>
    </Panel.Resources>
    <Caption x:Name="inner" Text="{StaticResource word}"/>
  </Panel>
</Panel>)");
    // Lookup starts at the view and walks up, so "inner" finds the nearest "word". "fromApp",
    // absent from the tree, falls back to the application lookup.
    EXPECT_EQ(Named<Caption>(*panel, "outer").Text(), "outer");
    EXPECT_EQ(Named<Caption>(*panel, "outer").Tag, "application");
    EXPECT_EQ(Named<Caption>(*panel, "inner").Text(), "inner") << "the nearest resource wins";
}
