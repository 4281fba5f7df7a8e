// The element tree as layouts build it: binding context flowing down, moving views between
// containers, implicit styles from a container's resources, removal and explicit styles.
#include <gtest/gtest.h>

#include "FakeTextPlatform.h"
#include "toolkit/Binding.h"
#include "toolkit/ResourceDictionary.h"
#include "toolkit/Style.h"
#include "toolkit/views/BoxView.h"
#include "toolkit/views/ContentView.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/Label.h"
#include "toolkit/views/StackLayout.h"

namespace tk {
namespace {

// BOOST_DESCRIBE_STRUCT describes Name with Boost.Describe so the member can be found by its name
// at run time, which is the name the bindings below use.
struct Person {
    std::string Name;
};
BOOST_DESCRIBE_STRUCT(Person, (), (Name))

using testing::ViewTest;

// Builds a style for the given target type with one setter on Label's text colour; callers may
// push further setters onto the returned style.
std::shared_ptr<Style> TextColorStyle(const TypeInfo& target, Color color)
{
    auto style = std::make_shared<Style>(target);
    style->Setters.push_back({ &Label::TextColorProperty, Value(color) });
    return style;
}

class ElementTreeTest : public ViewTest { };

TEST_F(ElementTreeTest, BindingContextFlowsToChildrenAndGrandchildren)
{
    auto stack = std::make_shared<StackLayout>();
    auto grid = std::make_shared<Grid>();
    auto label = std::make_shared<Label>();
    // The binding is set before any context exists; the text follows once a context arrives from
    // an ancestor.
    label->SetBinding(Label::TextProperty, std::make_shared<Binding>("Name"));
    grid->Children().Add(label);
    stack->Children().Add(grid);

    auto ada = std::make_shared<Person>(Person { "Ada" });
    stack->SetBindingContext(Value(ada));
    // SameObject checks that the grid got the very object given to the stack, not an equal copy.
    EXPECT_TRUE(grid->BindingContext().SameObject(Value(ada)));
    EXPECT_EQ(label->Text(), "Ada");

    // A child added later gets the context; a local context wins over the inherited one.
    auto late = std::make_shared<Label>();
    late->SetBinding(Label::TextProperty, std::make_shared<Binding>("Name"));
    auto content = std::make_shared<ContentView>();
    content->SetContent(late);
    grid->Children().Add(content);
    EXPECT_EQ(late->Text(), "Ada");
    auto grace = std::make_shared<Person>(Person { "Grace" });
    // A context set on the grid itself is local, so it now wins over the one the stack passes
    // down, for the grid's existing and later children alike.
    grid->SetBindingContext(Value(grace));
    EXPECT_EQ(label->Text(), "Grace");
    EXPECT_EQ(late->Text(), "Grace");
    stack->SetBindingContext(Value(std::make_shared<Person>(Person { "Linus" })));
    // The stack's new context stops at the grid, whose local context still applies to the label.
    EXPECT_EQ(label->Text(), "Grace");
}

TEST_F(ElementTreeTest, AViewAddedElsewhereLeavesItsOldContainer)
{
    auto first = std::make_shared<StackLayout>();
    auto second = std::make_shared<Grid>();
    auto label = std::make_shared<Label>();
    auto other = std::make_shared<Label>();
    first->Children().Add(label);
    first->Children().Add(other);

    // Adding to a second container removes the label from the first: its children go from 2 to 1,
    // leaving only other.
    second->Children().Add(label);
    EXPECT_EQ(label->Parent(), second.get());
    ASSERT_EQ(first->Children().Count(), 1u);
    EXPECT_EQ(first->Children().Views()[0], other);
    ASSERT_EQ(first->LogicalChildren().size(), 1u);
    EXPECT_EQ(second->Children().IndexOf(*label), 0);

    // A content view loses its content the same way, and takes a view from a layout.
    auto content = std::make_shared<ContentView>();
    content->SetContent(label);
    // Becoming a content view's content likewise takes the label out of the grid, leaving it
    // empty.
    EXPECT_EQ(second->Children().Count(), 0u);
    first->Children().Insert(0, label);
    EXPECT_EQ(content->Content(), nullptr);
    EXPECT_EQ(label->Parent(), first.get());
    EXPECT_EQ(first->Children().IndexOf(*label), 0);
    EXPECT_EQ(first->LogicalChildren()[0], label);

    // Adding a view already in this container throws ArgumentError, and a Value that is not a view
    // throws InvalidCastError; neither changes the count of 2 (label and other).
    EXPECT_THROW(first->Children().Add(label), ArgumentError);
    EXPECT_THROW(first->Children().Add(Value(std::string("not a view"))), InvalidCastError);
    EXPECT_EQ(first->Children().Count(), 2u);
}

TEST_F(ElementTreeTest, RemovingChildrenClearsTheirParent)
{
    auto stack = std::make_shared<StackLayout>();
    std::vector<std::shared_ptr<BoxView>> boxes;
    for (int i = 0; i < 4; ++i) {
        boxes.push_back(std::make_shared<BoxView>());
        stack->Children().Add(boxes.back());
    }
    // Remove takes boxes[0], then RemoveAt(0) takes what is first now, boxes[1]: [0, 1, 2, 3]
    // becomes [1, 2, 3] and then [2, 3].
    stack->Children().Remove(boxes[0]);
    stack->Children().RemoveAt(0);
    EXPECT_EQ(boxes[0]->Parent(), nullptr);
    EXPECT_EQ(boxes[1]->Parent(), nullptr);
    EXPECT_EQ(boxes[2]->Parent(), stack.get());
    stack->Children().Clear();
    EXPECT_EQ(boxes[2]->Parent(), nullptr);
    EXPECT_EQ(boxes[3]->Parent(), nullptr);
    EXPECT_TRUE(stack->LogicalChildren().empty());

    auto content = std::make_shared<ContentView>();
    content->SetContent(boxes[0]);
    // Replacing the content clears the parent of the view that was there before.
    content->SetContent(boxes[1]);
    EXPECT_EQ(boxes[0]->Parent(), nullptr);
    EXPECT_EQ(boxes[1]->Parent(), content.get());
    content->SetContent(nullptr);
    EXPECT_EQ(boxes[1]->Parent(), nullptr);
}

TEST_F(ElementTreeTest, ImplicitStyleInAContainerStylesItsChildrenButNotItself)
{
    auto outer = std::make_shared<StackLayout>();
    auto inner = std::make_shared<StackLayout>();
    auto label = std::make_shared<Label>();
    inner->Children().Add(label);
    outer->Children().Add(inner);

    auto stackStyle = std::make_shared<Style>(StackLayout::StaticType());
    stackStyle->Setters.push_back({ &VisualElement::BackgroundColorProperty, Value(Color::Gray) });
    // An implicit style held in outer's resources applies to matching views below outer, so inner
    // gets the background while outer, also a StackLayout, keeps its default.
    outer->Resources()->Add(stackStyle);
    outer->Resources()->Add(TextColorStyle(Label::StaticType(), Color::SlateGray));
    // Resources set after the children are there reach them too.
    outer->SetResources(outer->Resources());

    EXPECT_TRUE(outer->BackgroundColor().IsDefault());
    EXPECT_EQ(inner->BackgroundColor(), Color::Gray);
    EXPECT_EQ(label->TextColor(), Color::SlateGray);

    // A view that joins gets the style; one that leaves loses it.
    auto joining = std::make_shared<Label>();
    // A label joining a descendant of outer is styled on arrival; one removed loses the style and
    // returns to its default colour.
    inner->Children().Add(joining);
    EXPECT_EQ(joining->TextColor(), Color::SlateGray);
    inner->Children().Remove(label);
    EXPECT_TRUE(label->TextColor().IsDefault());
}

TEST_F(ElementTreeTest, ExplicitStyleAppliesUnderLocalValuesAndClearsAgain)
{
    auto stack = std::make_shared<StackLayout>();
    // The implicit SlateGray style in the stack's resources is what the label falls back to once
    // its explicit style is removed.
    stack->Resources()->Add(TextColorStyle(Label::StaticType(), Color::SlateGray));
    auto label = std::make_shared<Label>();
    stack->Children().Add(label);

    auto style = TextColorStyle(Label::StaticType(), Color::White);
    style->Setters.push_back({ &Label::FontSizeProperty, Value(30.0) });
    style->Setters.push_back({ &View::MarginProperty, Value(Thickness(3)) });
    // The local font size is set before the style, and the style's 30 still does not replace it.
    label->SetFontSize(12);
    label->SetStyle(style);
    EXPECT_EQ(label->TextColor(), Color::White) << "the explicit style replaces the implicit one";
    EXPECT_EQ(label->FontSize(), 12) << "a local value beats the style";
    EXPECT_EQ(label->Margin(), Thickness(3));

    // Clearing the explicit style brings back the implicit text colour and returns the margin to
    // an empty Thickness.
    label->SetStyle(nullptr);
    EXPECT_EQ(label->TextColor(), Color::SlateGray) << "the implicit style applies again";
    EXPECT_EQ(label->Margin(), Thickness());
    label->ClearValue(Label::FontSizeProperty);
    // With neither a local value nor a style setting it, the font size is the Label default of 14.
    EXPECT_EQ(label->FontSize(), 14);
}

} // namespace
} // namespace tk
