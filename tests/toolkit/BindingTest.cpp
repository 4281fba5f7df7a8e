/*
 * Tests for tk::Binding, which connects a property of a BindableObject (Target) to a member path
 * on a source (Model) that raises PropertyChanged. Model describes its members in DescribeType, so
 * paths such as "Child.Name" or "Items[0].Name" resolve by name through reflection, and its
 * setters raise the notifications that bindings follow. A binding's source is the inherited
 * context, the target's own binding context, or an object given with SetSource. The tests cover
 * each binding mode, converters and StringFormat, re-subscribing when a path's intermediate
 * changes, and detaching when either side is destroyed.
 */
#include <gtest/gtest.h>

#include "toolkit/BindableObject.h"
#include "toolkit/Binding.h"
#include "toolkit/DateTime.h"
#include "toolkit/List.h"
#include "toolkit/NotifyingObject.h"

namespace {

// A bindable target whose getters read what the bindings deliver, so each test checks the result
// through Text() or Number().
class Target : public tk::BindableObject {
    TK_OBJECT(Target, tk::BindableObject)
public:
    static const tk::BindableProperty& TextProperty;
    static const tk::BindableProperty& NumberProperty;
    static const tk::BindableProperty& SelectedProperty;
    std::string Text() const
    {
        return GetValue(TextProperty).As<std::optional<std::string>>().value_or("<none>");
    }
    int Number() const { return GetValue(NumberProperty).As<std::int32_t>(); }
};

const tk::BindableProperty& Target::TextProperty = tk::BindableProperty::Create({ .Name = "Text",
    .ReturnType = &tk::TypeOf<std::string>(),
    .DeclaringType = &Target::StaticType() });
// Defaults to 0, which is the value the clear test writes right after ClearValue, an assignment
// equal to the default.
const tk::BindableProperty& Target::NumberProperty
    = tk::BindableProperty::Create({ .Name = "Number",
        .ReturnType = &tk::TypeOf<std::int32_t>(),
        .DeclaringType = &Target::StaticType(),
        .DefaultValue = tk::Value(0) });
// ReturnType Any lets it hold a Model pointer; its TwoWay default is the mode a binding created
// with BindingMode::Default takes, as DefaultModeComesFromTheProperty checks.
const tk::BindableProperty& Target::SelectedProperty
    = tk::BindableProperty::Create({ .Name = "Selected",
        .ReturnType = &tk::TypeInfo::Any(),
        .DeclaringType = &Target::StaticType(),
        .DefaultBindingMode = tk::BindingMode::TwoWay });

// A view model: plain properties that announce their changes.
class Model : public tk::NotifyingObject {
    TK_OBJECT_DESCRIBED(Model, tk::NotifyingObject)
public:
    // Registers the members a binding path can name: each Get wraps the field in a tk::Value and
    // each Set goes through the matching setter, so a write made by a two-way binding also raises
    // PropertyChanged.
    static void DescribeType(tk::TypeInfo& type)
    {
        type.AddProperty({ .Name = "Name",
            .Type = &tk::TypeOf<std::string>(),
            .Get = [](const void* self) { return tk::Value(Self(self).name_); },
            .Set = [](void* self, const tk::Value& v) { Self(self).SetName(v.AsString()); } });
        type.AddProperty({ .Name = "Count",
            .Type = &tk::TypeOf<std::int32_t>(),
            .Get = [](const void* self) { return tk::Value(Self(self).count_); },
            .Set
            = [](void* self, const tk::Value& v) { Self(self).SetCount(v.As<std::int32_t>()); } });
        // Child's type is the type being described, which is what lets a path continue from a
        // Model into another Model, as in "Child.Name".
        type.AddProperty({ .Name = "Child",
            .Type = &type,
            .Get = [](const void* self) { return tk::Value(Self(self).child_); },
            .Set
            = [](void* self,
                  const tk::Value& v) { Self(self).SetChild(v.As<std::shared_ptr<Model>>()); } });
        // Only a getter is given, so Items can be read and indexed in paths ("Items[0]") but not
        // written through a binding.
        type.AddProperty({ .Name = "Items",
            .Type = &tk::List::StaticType(),
            .Get = [](const void* self) { return tk::Value(Self(self).items_); } });
    }
    // Each setter stores the value and then raises PropertyChanged with the name registered in
    // DescribeType; a binding learns of the change only through that name.
    void SetName(std::string name)
    {
        name_ = std::move(name);
        OnPropertyChanged("Name");
    }
    void SetCount(int count)
    {
        count_ = count;
        OnPropertyChanged("Count");
    }
    void SetChild(std::shared_ptr<Model> child)
    {
        child_ = std::move(child);
        OnPropertyChanged("Child");
    }
    // Fields are public so the tests can read what a binding wrote back without going through a
    // binding.
    std::string name_;
    int count_ = 0;
    std::shared_ptr<Model> child_;
    // Every Model starts with its own empty List, so a path through "Items" always finds a list.
    std::shared_ptr<tk::List> items_ = std::make_shared<tk::List>();

private:
    // The reflection callbacks pass the object as an untyped pointer to its tk::Object base; the
    // cast goes back through tk::Object before narrowing to Model, and const is dropped so getters
    // and setters can share it.
    static Model& Self(const void* self)
    {
        return *const_cast<Model*>(static_cast<const Model*>(static_cast<const tk::Object*>(self)));
    }
};

// Builds a binding from a path and a mode only, with no converter and no explicit source;
// BindingMode::Default defers to the target property's own default mode.
std::shared_ptr<tk::Binding> MakeBinding(
    std::string path, tk::BindingMode mode = tk::BindingMode::Default)
{
    return std::make_shared<tk::Binding>(std::move(path), mode);
}

// Convert doubles the int from the source and ConvertBack halves it on the way back: a count of 21
// shows as 42, and setting 100 writes 50.
class Doubler : public tk::IValueConverter {
    TK_OBJECT(Doubler, tk::IValueConverter)
public:
    tk::Value Convert(
        const tk::Value& value, const tk::TypeInfo&, const tk::Value&, const std::string&) override
    {
        return tk::Value(value.As<std::int32_t>() * 2);
    }
    tk::Value ConvertBack(
        const tk::Value& value, const tk::TypeInfo&, const tk::Value&, const std::string&) override
    {
        return tk::Value(value.As<std::int32_t>() / 2);
    }
};

} // namespace

TEST(Binding, OneWayFollowsTheInheritedContextAndItsChanges)
{
    auto model = std::make_shared<Model>();
    model->SetName("first");
    auto target = std::make_shared<Target>();
    target->SetBinding(Target::TextProperty, MakeBinding("Name"));
    EXPECT_EQ(target->Text(), "<none>");
    target->SetInheritedBindingContext(tk::Value(model));
    EXPECT_EQ(target->Text(), "first");
    model->SetName("second");
    EXPECT_EQ(target->Text(), "second");

    auto other = std::make_shared<Model>();
    other->SetName("other");
    target->SetInheritedBindingContext(tk::Value(other));
    EXPECT_EQ(target->Text(), "other");
    model->SetName("ignored");
    EXPECT_EQ(target->Text(), "other") << "the old context no longer drives the target";
}

TEST(Binding, NestedPathResubscribesWhenAnIntermediateChanges)
{
    auto model = std::make_shared<Model>();
    auto first = std::make_shared<Model>();
    first->SetName("one");
    model->SetChild(first);
    auto target = std::make_shared<Target>();
    // Here the context is set before the binding, so the value is read when the binding attaches.
    target->SetBindingContext(tk::Value(model));
    target->SetBinding(Target::TextProperty, MakeBinding("Child.Name"));
    EXPECT_EQ(target->Text(), "one");
    auto second = std::make_shared<Model>();
    second->SetName("two");
    // Replacing the intermediate Child moves the subscription to the new child, so the old child's
    // later "stale" name is ignored.
    model->SetChild(second);
    EXPECT_EQ(target->Text(), "two");
    first->SetName("stale");
    EXPECT_EQ(target->Text(), "two");
    model->SetChild(nullptr);
    EXPECT_EQ(target->Text(), "<none>") << "a broken path gives the property's default";
}

TEST(Binding, PathWithIndexersAndMissingMembers)
{
    auto model = std::make_shared<Model>();
    auto child = std::make_shared<Model>();
    child->SetName("inside");
    model->items_->Add(tk::Value(child));
    auto target = std::make_shared<Target>();
    target->SetBindingContext(tk::Value(model));
    struct Case {
        std::string Path;
        std::string Expected;
    };
    // Cases: an index in range, an index past the end, an index that is not a number, an unknown
    // member, and the List's own Count, whose int 1 shows as the text "1"; each SetBinding
    // replaces the previous binding on TextProperty.
    for (const auto& c : { Case { "Items[0].Name", "inside" }, Case { "Items[3].Name", "<none>" },
             Case { "Items[x]", "<none>" }, Case { "Missing", "<none>" },
             Case { "Items.Count", "1" } }) {
        target->SetBinding(Target::TextProperty, MakeBinding(c.Path));
        EXPECT_EQ(target->Text(), c.Expected) << c.Path;
    }
    // An unclosed bracket fails when the path is parsed, unlike the lookups above, which only
    // yield the default.
    EXPECT_THROW(tk::Binding::ParsePath("Items[0"), tk::ArgumentError);
}

TEST(Binding, ModesMoveValuesInTheirDirections)
{
    auto model = std::make_shared<Model>();
    model->SetCount(3);
    auto target = std::make_shared<Target>();
    target->SetBindingContext(tk::Value(model));

    target->SetBinding(Target::NumberProperty, MakeBinding("Count", tk::BindingMode::TwoWay));
    EXPECT_EQ(target->Number(), 3);
    target->SetValue(Target::NumberProperty, tk::Value(8));
    EXPECT_EQ(model->count_, 8) << "two-way pushes target changes back";
    model->SetCount(9);
    EXPECT_EQ(target->Number(), 9);

    // OneTime reads once on attach, so the target keeps 9 and the later 10 never arrives.
    target->SetBinding(Target::NumberProperty, MakeBinding("Count", tk::BindingMode::OneTime));
    model->SetCount(10);
    EXPECT_EQ(target->Number(), 9);

    // OneWayToSource pushes the target's current 9 into the model on attach and ignores later
    // changes of the model.
    target->SetBinding(
        Target::NumberProperty, MakeBinding("Count", tk::BindingMode::OneWayToSource));
    EXPECT_EQ(model->count_, 9) << "one-way-to-source writes the target's value on attach";
    target->SetValue(Target::NumberProperty, tk::Value(4));
    EXPECT_EQ(model->count_, 4);
    model->SetCount(5);
    EXPECT_EQ(target->Number(), 4);

    // After SetValue from code replaces this one-way binding, the model's 6 no longer reaches the
    // target.
    target->SetBinding(Target::NumberProperty, MakeBinding("Count", tk::BindingMode::OneWay));
    target->SetValue(Target::NumberProperty, tk::Value(1));
    model->SetCount(6);
    EXPECT_EQ(target->Number(), 1) << "a value set from code replaces a one-way binding";
}

TEST(Binding, DefaultModeComesFromTheProperty)
{
    auto model = std::make_shared<Model>();
    auto child = std::make_shared<Model>();
    auto target = std::make_shared<Target>();
    target->SetBindingContext(tk::Value(model));
    // Created with Default mode, so the TwoWay from SelectedProperty applies and the SetValue
    // below writes child back into the model.
    target->SetBinding(Target::SelectedProperty, MakeBinding("Child"));
    target->SetValue(Target::SelectedProperty, tk::Value(child));
    EXPECT_EQ(model->child_, child);
}

TEST(Binding, ExplicitSourceFormatAndConverter)
{
    auto model = std::make_shared<Model>();
    model->SetCount(21);
    auto target = std::make_shared<Target>();
    // The context is a different, empty Model; each binding below uses its own source, so values
    // must come from model and not from the context.
    target->SetBindingContext(tk::Value(std::make_shared<Model>()));

    auto formatted = MakeBinding("Count");
    formatted->SetSource(tk::Value(model));
    // Count 21 formatted with "{:05d} units" gives "00021 units".
    formatted->StringFormat = "{:05d} units";
    target->SetBinding(Target::TextProperty, formatted);
    EXPECT_EQ(target->Text(), "00021 units");

    auto badFormat = MakeBinding("Name");
    badFormat->SetSource(tk::Value(model));
    // A float format cannot apply to a string, so the expected output is the unformatted name.
    badFormat->StringFormat = "{:.2f}";
    model->SetName("plain");
    target->SetBinding(Target::TextProperty, badFormat);
    EXPECT_EQ(target->Text(), "plain") << "a format that does not fit shows the plain text";

    auto converted = std::make_shared<tk::Binding>(
        "Count", tk::BindingMode::TwoWay, std::make_shared<Doubler>());
    // The source is passed here as the object itself rather than as a Value holding the shared
    // pointer.
    converted->SetSource(*model);
    target->SetBinding(Target::NumberProperty, converted);
    EXPECT_EQ(target->Number(), 42);
    target->SetValue(Target::NumberProperty, tk::Value(100));
    EXPECT_EQ(model->count_, 50);
}

// A date from outside can lie in any year its text form reads: the format still applies.
TEST(Binding, Issue10_DatesFormatInEveryYear)
{
    auto target = std::make_shared<Target>();
    auto binding = MakeBinding(".");
    // The path "." names the source itself, a parsed DateTime, and the format string applies to it
    // directly.
    binding->SetSource(tk::Value(*tk::DateTime::Parse("2620-07-04T18:05:00Z")));
    binding->StringFormat = "{:%d %b %Y %H:%M}";
    target->SetBinding(Target::TextProperty, binding);
    EXPECT_EQ(target->Text(), "04 Jul 2620 18:05");
}

TEST(Binding, DetachesWhenTargetOrSourceGoesAway)
{
    auto model = std::make_shared<Model>();
    {
        auto target = std::make_shared<Target>();
        target->SetBindingContext(tk::Value(model));
        target->SetBinding(Target::TextProperty, MakeBinding("Name"));
        // The binding is the model's only handler; leaving the scope destroys the target, which
        // must take that handler off the model.
        EXPECT_EQ(model->PropertyChanged.HandlerCount(), 1U);
    }
    EXPECT_EQ(model->PropertyChanged.HandlerCount(), 0U);

    auto target = std::make_shared<Target>();
    {
        auto source = std::make_shared<Model>();
        source->SetName("gone soon");
        auto binding = MakeBinding("Name");
        // The source is given as the object, and it is destroyed when the scope ends while the
        // target still holds the binding.
        binding->SetSource(*source);
        target->SetBinding(Target::TextProperty, binding);
        EXPECT_EQ(target->Text(), "gone soon");
    }
    // A new inherited context does not take over a binding with its own source, so the target
    // keeps the last value it read.
    target->SetInheritedBindingContext(tk::Value(model));
    EXPECT_EQ(target->Text(), "gone soon")
        << "a binding keeps no dead source alive and does not crash";
}

TEST(Binding, SourceGoingAwayReleasesHandlersThatOwnItsFollowers)
{
    // A property-changed handler of the source owns an object bound to that source: when the
    // source goes, the follower's binding removes itself from a list that must still be whole.
    auto source = std::make_shared<Target>();
    auto follower = std::make_shared<Target>();
    auto binding = MakeBinding("Number");
    binding->SetSource(*source);
    follower->SetBinding(Target::TextProperty, binding);
    // The handler captures follower by value, so the source keeps the follower alive through its
    // own handler list.
    source->AddPropertyChanged([follower](tk::Object&, const tk::PropertyChangedEventArgs&) {});
    std::weak_ptr<Target> watch = follower;
    // From here the follower lives only inside the source's handler; destroying the source must
    // free both without touching a half-destroyed handler list.
    follower.reset();
    source.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(Binding, BindingOfTheContextItselfReadsTheInheritedContext)
{
    auto model = std::make_shared<Model>();
    auto child = std::make_shared<Model>();
    child->SetName("child");
    model->SetChild(child);
    auto target = std::make_shared<Target>();
    // A binding on the context itself reads from the inherited context (model), and the resulting
    // Child then becomes the context the Name binding reads.
    target->SetBinding(tk::BindableObject::BindingContextProperty, MakeBinding("Child"));
    target->SetBinding(Target::TextProperty, MakeBinding("Name"));
    target->SetInheritedBindingContext(tk::Value(model));
    EXPECT_EQ(target->BindingContext(), tk::Value(child));
    EXPECT_EQ(target->Text(), "child");
}

TEST(Binding, AssignmentsSeeBindingsAndClearsMadeWithoutAChange)
{
    // Each step below leaves the shown value as it was, so no change notification runs; a later
    // assignment of the same type must still go through the binding or show again.
    auto model = std::make_shared<Model>();
    model->SetCount(3);
    auto target = std::make_shared<Target>();
    target->SetBindingContext(tk::Value(model));
    // The local 3 equals the model's 3, so attaching the binding below changes nothing visible,
    // yet a later SetValue must still write back.
    target->SetValue(Target::NumberProperty, tk::Value(3));
    target->SetBinding(Target::NumberProperty, MakeBinding("Count", tk::BindingMode::TwoWay));
    target->SetValue(Target::NumberProperty, tk::Value(7));
    EXPECT_EQ(model->count_, 7) << "a two-way binding attached over an equal local value";

    target->RemoveBinding(Target::NumberProperty);
    target->SetValue(Target::NumberProperty, tk::Value(8));
    EXPECT_EQ(model->count_, 7) << "a removed binding no longer writes back";

    // ClearValue returns to the default 0, so the following SetValue(0) changes nothing, and the 5
    // after it must still show.
    target->ClearValue(Target::NumberProperty);
    target->SetValue(Target::NumberProperty, tk::Value(0));
    target->SetValue(Target::NumberProperty, tk::Value(5));
    EXPECT_EQ(target->Number(), 5) << "a value set again after a clear shows";
    target->ClearValue(Target::NumberProperty);
    target->SetValue(Target::NumberProperty, tk::Value(6));
    EXPECT_EQ(target->Number(), 6);
    EXPECT_TRUE(target->IsSet(Target::NumberProperty));
}
