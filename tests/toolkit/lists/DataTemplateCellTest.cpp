// Data templates (presets, creation by type, selectors) and view cells hosting a view.
#include "ListTestSupport.h"

#include "toolkit/Binding.h"
#include "toolkit/TypeRegistry.h"
#include "toolkit/lists/DataTemplateSelector.h"
#include "toolkit/lists/ListTypes.h"

namespace listtest {
namespace {

// It declares a type descriptor but is never registered with tk::TypeRegistry, so a template built
// from its type cannot create it.
class UnregisteredCell : public tk::Cell {
    TK_OBJECT(UnregisteredCell, tk::Cell)
};

TEST_F(ListViewTest, PresetsApplyInTheOrderTheyWereFirstSet)
{
    auto itemTemplate = tk::DataTemplate::For<RecordingCell>();
    itemTemplate->SetValue(RecordingCell::TagProperty, tk::Value(std::string("a")));
    itemTemplate->SetValue(RecordingCell::KindProperty, tk::Value(std::string("k")));
    // Preset again: keeps its place, takes the new value (a selector re-presets per item).
    itemTemplate->SetValue(RecordingCell::TagProperty, tk::Value(std::string("b")));
    ASSERT_EQ(itemTemplate->Presets().size(), 2u);

    // Every created cell receives the presets in first-set order, Tag before Kind, with Tag's
    // latest value "b".
    for (int i = 0; i < 2; ++i) {
        Log().clear();
        auto cell = std::dynamic_pointer_cast<RecordingCell>(itemTemplate->CreateContent());
        ASSERT_TRUE(cell);
        EXPECT_EQ(Log(), (std::vector<std::string> { "Tag=b", "Kind=k" }));
    }
    // Tag is declared as a string, so SetValue rejects a double preset.
    EXPECT_THROW(
        itemTemplate->SetValue(RecordingCell::TagProperty, tk::Value(3.5)), tk::ArgumentError);
}

TEST_F(ListViewTest, ABindingPresetBindsEveryCreatedCell)
{
    auto itemTemplate = tk::DataTemplate::For<RecordingCell>();
    // The path "." binds Tag to the row's item itself. Even with recycled cells, each row's Tag
    // must therefore match its own index after scrolling.
    itemTemplate->SetBinding(RecordingCell::TagProperty, std::make_shared<tk::Binding>("."));
    auto source = TextItems(30);
    auto list
        = MakeList(tk::ListViewCachingStrategy::RecycleElement, itemTemplate, tk::Value(source));
    list->ScrollTo(400);
    for (const auto& row : list->RealisedRows()) {
        EXPECT_EQ(std::dynamic_pointer_cast<RecordingCell>(row.Cell)->Tag(),
            "item " + std::to_string(row.Index));
    }
}

TEST_F(ListViewTest, ATemplateMakesRegisteredTypesByTheirDescriptor)
{
    // Registration lets a DataTemplate built from the type's descriptor create the cell and apply
    // its presets.
    tk::TypeRegistry::Register<RecordingCell>("View");
    tk::DataTemplate byType(RecordingCell::StaticType());
    byType.SetValue(RecordingCell::KindProperty, tk::Value(std::string("typed")));
    auto cell = std::dynamic_pointer_cast<RecordingCell>(byType.CreateContent());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Kind(), "typed");

    // RegisterListTypes registers ViewCell, with View as its content property, and ListView. Both
    // can then be created, by name through the registry or by descriptor through a template.
    tk::RegisterListTypes();
    ASSERT_NE(tk::TypeRegistry::Find("ViewCell"), nullptr);
    EXPECT_EQ(tk::TypeRegistry::Find("ViewCell")->ContentProperty, "View");
    EXPECT_TRUE(
        std::dynamic_pointer_cast<tk::ListView>(tk::TypeRegistry::Find("ListView")->Create()));
    EXPECT_TRUE(std::dynamic_pointer_cast<tk::ViewCell>(
        tk::DataTemplate(tk::ViewCell::StaticType()).CreateContent()));

    tk::DataTemplate unregistered(UnregisteredCell::StaticType());
    // An unregistered descriptor fails when content is created, while an empty factory is rejected
    // when the template is constructed.
    EXPECT_THROW(unregistered.CreateContent(), tk::InvalidOperationError);
    EXPECT_THROW(tk::DataTemplate(tk::DataTemplate::Factory {}), tk::ArgumentError);
}

TEST_F(ListViewTest, ASelectorIsATemplateThatMakesNoContent)
{
    class Chooser : public tk::DataTemplateSelector {
        TK_OBJECT(Chooser, tk::DataTemplateSelector)
    public:
        std::shared_ptr<tk::DataTemplate> SelectTemplate(
            const tk::Value&, tk::BindableObject&) override
        {
            return nullptr;
        }
    };
    // A selector counts as a DataTemplate by type, but it only picks other templates, so asking it
    // for content throws.
    std::shared_ptr<tk::DataTemplate> selector = std::make_shared<Chooser>();
    EXPECT_TRUE(tk::DataTemplate::StaticType().IsAssignableFrom(selector->GetType()));
    EXPECT_THROW(selector->CreateContent(), tk::InvalidOperationError);
}

TEST_F(ListViewTest, AViewCellHostsOneViewThatSharesItsItem)
{
    auto first = std::make_shared<tk::ViewCell>();
    auto second = std::make_shared<tk::ViewCell>();
    auto view = std::make_shared<tk::View>();
    // The context set before the view arrives is passed on at SetView, and later context changes
    // follow it.
    first->SetBindingContext(tk::Value(std::string("first item")));
    first->SetView(view);
    EXPECT_EQ(view->Parent(), first.get());
    EXPECT_EQ(view->BindingContext(), tk::Value(std::string("first item")));
    first->SetBindingContext(tk::Value(std::string("next item")));
    EXPECT_EQ(view->BindingContext(), tk::Value(std::string("next item")));

    // A view moved to another cell leaves the first one empty.
    second->SetView(view);
    EXPECT_EQ(first->View(), nullptr);
    EXPECT_TRUE(first->LogicalChildren().empty());
    EXPECT_EQ(view->Parent(), second.get());

    auto replacement = std::make_shared<tk::View>();
    // Replacing the hosted view unparents the old one, and the cell still has exactly one logical
    // child.
    second->SetView(replacement);
    EXPECT_EQ(view->Parent(), nullptr);
    EXPECT_EQ(second->LogicalChildren().size(), 1u);

    // Markup sets the hosted view through the type's View property.
    const auto* property = tk::ViewCell::StaticType().FindProperty("View");
    ASSERT_NE(property, nullptr);
    // Setting the property through the type descriptor has the same effect as calling SetView.
    property->Set(static_cast<tk::Object*>(first.get()), tk::Value(view));
    EXPECT_EQ(first->View(), view);
}

} // namespace
} // namespace listtest
