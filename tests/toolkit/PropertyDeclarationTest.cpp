/*
 * Checks properties declared with TK_PROPERTY: what each declaration registers on the type, how
 * the generated getter and setter run validation, coercion, storage and the changed callback, and
 * that a typed setter behaves like SetValue. Dial declares one property for each kind of option,
 * and its callbacks append to a log so the order of steps can be matched against an expected list.
 * Knob logs its changed callbacks, its OnPropertyChanged override and a handler. One Knob is
 * driven through typed setters and a second through SetValue with the same values, and the two
 * logs are compared after every step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/Binding.h"
#include "toolkit/Errors.h"
#include "toolkit/List.h"
#include "toolkit/Property.h"

namespace {

// A class whose every property is declared the typed way, with each kind of callback.
class Dial : public tk::BindableObject {
    TK_OBJECT(Dial, tk::BindableObject)

    std::vector<std::string> log_;
    // Receives the old and the new value. It runs after the store: it reads Level() and sees the
    // coerced value, so setting 250 logs "level 5->100 stored 100".
    void OnLevelChanged(const std::int32_t& oldValue, const std::int32_t& newValue)
    {
        log_.push_back("level " + std::to_string(oldValue) + "->" + std::to_string(newValue)
            + " stored " + std::to_string(Level()));
    }
    // Takes only the new value, and logs an empty optional as "none".
    void OnLabelChanged(const std::optional<std::string>& label)
    {
        log_.push_back("label " + label.value_or("none"));
    }
    void OnAnyChanged() { log_.push_back("any"); }
    // Coercion caps the level at 100 and leaves lower values alone, so 250 is stored as 100.
    std::int32_t ClampLevel(const std::int32_t& level) { return std::min(level, 100); }
    // Validation refuses negatives. The test shows that a refused value throws ArgumentError and
    // leaves both the stored level and the log unchanged.
    static bool IsNotNegative(const std::int32_t& level) { return level >= 0; }
    // Builds the default for Items. Each call returns a fresh list, so keeping one list per
    // instance depends on how often this runs.
    std::shared_ptr<tk::List> MakeItems() { return std::make_shared<tk::List>(); }
    // Text converter for Level: the value is the text's length, so "abc" reads as 3.
    static tk::Value LevelFromText(std::string_view text)
    {
        return tk::Value(static_cast<std::int32_t>(text.size()));
    }

public:
    // Level defaults to 5 and combines a two-value changed callback, coercion, validation and a
    // text converter in one declaration.
    TK_PROPERTY(std::int32_t, Level, 5, tk::OnChanged<&Dial::OnLevelChanged>,
        tk::Coerce<&Dial::ClampLevel>, tk::Validate<&Dial::IsNotNegative>,
        tk::FromText(&Dial::LevelFromText));
    // An optional string registers with the plain string type and an empty default, as the first
    // test checks.
    TK_PROPERTY(std::optional<std::string>, Label, tk::OnChanged<&Dial::OnLabelChanged>);
    // A tk::Value property registers with the Any type, and TwoWay makes two-way its default
    // binding mode.
    TK_PROPERTY(tk::Value, Anything, tk::OnChanged<&Dial::OnAnyChanged>, tk::TwoWay);
    // The registered default stays empty, and the value itself comes from MakeItems.
    TK_PROPERTY(std::shared_ptr<tk::List>, Items, tk::CreateDefault<&Dial::MakeItems>);
    // With no options, a bool registers false as its default and one-way as its mode.
    TK_PROPERTY(bool, Plain);
    // NoDefault leaves the registered default empty, yet the getter still reads an empty string.
    TK_PROPERTY(std::string, Caption, tk::NoDefault);

    const std::vector<std::string>& Log() const { return log_; }
};

TEST(PropertyDeclarationTest, RegistersNameTypeDefaultAndModeFindableByName)
{
    // Each property's DeclaringType must be this very object, because the comparison is by
    // address.
    const auto& type = Dial::StaticType();
    struct Case {
        const tk::BindableProperty& Property;
        const char* Name;
        const tk::TypeInfo& Type;
        tk::Value Default;
        tk::BindingMode Mode;
    };
    const Case cases[] = {
        { Dial::LevelProperty, "Level", tk::TypeOf<std::int32_t>(), tk::Value(5),
            tk::BindingMode::OneWay },
        { Dial::LabelProperty, "Label", tk::TypeOf<std::string>(), tk::Value(),
            tk::BindingMode::OneWay },
        { Dial::AnythingProperty, "Anything", tk::TypeInfo::Any(), tk::Value(),
            tk::BindingMode::TwoWay },
        { Dial::ItemsProperty, "Items", tk::List::StaticType(), tk::Value(),
            tk::BindingMode::OneWay },
        { Dial::PlainProperty, "Plain", tk::TypeOf<bool>(), tk::Value(false),
            tk::BindingMode::OneWay },
        { Dial::CaptionProperty, "Caption", tk::TypeOf<std::string>(), tk::Value(),
            tk::BindingMode::OneWay },
    };
    // Types are compared by address, so each TypeInfo must be a single shared instance.
    // FindProperty must also lead back to the same property object that was declared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Property.PropertyName(), c.Name);
        EXPECT_EQ(&c.Property.ReturnType(), &c.Type);
        EXPECT_EQ(&c.Property.DeclaringType(), &type);
        EXPECT_EQ(c.Property.DefaultValue(), c.Default);
        EXPECT_EQ(c.Property.DefaultBindingMode(), c.Mode);
        const auto* info = type.FindProperty(c.Name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->BindableHandle, &c.Property);
    }
    // The FromText option reaches the reflected property info as a callable that can be tested for
    // presence.
    ASSERT_TRUE(type.FindProperty("Level")->FromText);
    EXPECT_EQ(type.FindProperty("Level")->FromText("abc"), tk::Value(3));
}

TEST(PropertyDeclarationTest, AccessorsRunValidateCoerceStoreChangedInOrder)
{
    auto dial = std::make_shared<Dial>();
    EXPECT_EQ(dial->Level(), 5);
    // 250 passes validation, then coercion stores 100, and the changed callback logs the move from
    // 5.
    dial->SetLevel(250);
    EXPECT_EQ(dial->Level(), 100);
    // Validation runs before coercion and the store, so -1 throws and the level keeps 100.
    EXPECT_THROW(dial->SetLevel(-1), tk::ArgumentError);
    EXPECT_EQ(dial->Level(), 100);
    // Setting a label and then clearing it logs both changes, "label north" and then "label none".
    dial->SetLabel("north");
    dial->SetLabel(std::nullopt);
    EXPECT_EQ(dial->Label(), std::nullopt);
    dial->SetAnything(tk::Value(std::string("x")));
    EXPECT_EQ(dial->Anything(), tk::Value(std::string("x")));
    // Text without a default reads as "" while unset, and again once cleared.
    EXPECT_EQ(dial->Caption(), "");
    dial->SetCaption("north");
    EXPECT_EQ(dial->Caption(), "north");
    dial->ClearValue(Dial::CaptionProperty);
    EXPECT_EQ(dial->Caption(), "");
    // Caption has no callback and the refused -1 logs nothing, so these four lines are the whole
    // log.
    const std::vector<std::string> expected
        = { "level 5->100 stored 100", "label north", "label none", "any" };
    EXPECT_EQ(dial->Log(), expected);
}

// Repeated reads of Items on one dial return the same list, and two dials each get their own.
TEST(PropertyDeclarationTest, CreatedDefaultIsMadeOncePerInstance)
{
    auto first = std::make_shared<Dial>();
    auto second = std::make_shared<Dial>();
    ASSERT_NE(first->Items(), nullptr);
    EXPECT_EQ(first->Items(), first->Items());
    EXPECT_NE(first->Items(), second->Items());
}

// Logs the changed callbacks, the subclass hook and the handlers, so that a typed setter's fast
// path can be held against SetValue step by step.
class Knob : public tk::BindableObject {
    TK_OBJECT(Knob, tk::BindableObject)

    std::vector<std::string> log_;
    void OnCountChanged(const std::int32_t& oldValue, const std::int32_t& newValue)
    {
        log_.push_back("count " + std::to_string(oldValue) + "->" + std::to_string(newValue));
    }
    void OnRatioChanged(const double& ratio) { log_.push_back("ratio " + std::to_string(ratio)); }
    void OnOtherChanged() { log_.emplace_back("other"); }

public:
    TK_PROPERTY(std::int32_t, Count, tk::OnChanged<&Knob::OnCountChanged>);
    TK_PROPERTY(double, Ratio, tk::OnChanged<&Knob::OnRatioChanged>);
    TK_PROPERTY(tk::BindingMode, Mode, tk::OnChanged<&Knob::OnOtherChanged>);
    TK_PROPERTY(std::string, Name, tk::OnChanged<&Knob::OnOtherChanged>);

    // This handler logs after the hook, which gives each change the order callback, hook, handler.
    Knob()
    {
        AddPropertyChanged([this](tk::Object&, const tk::PropertyChangedEventArgs& args) {
            log_.push_back("handler " + std::string(args.PropertyName));
        });
    }
    std::vector<std::string>& Log() { return log_; }

protected:
    // Runs for each change between the changed callback and the handlers, as the expected log
    // shows.
    void OnPropertyChanged(const tk::BindableProperty& property) override
    {
        log_.push_back("hook " + property.PropertyName());
    }
};

// The typed Knob runs each step's lambda and the generic Knob gets SetValue with the matching
// value. After every step both logs and both stored values must agree.
TEST(PropertyDeclarationTest, TypedSetterActsAsSetValue)
{
    struct Step {
        std::function<void(Knob&)> Typed;
        const tk::BindableProperty& Property;
        tk::Value Value;
    };
    // NaN never compares equal to itself, so setting it twice probes whether the typed path and
    // SetValue decide "unchanged" the same way.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each property is set twice or more, so that the later sets replace a local value.
    const Step steps[] = {
        { [](Knob& k) { k.SetCount(1); }, Knob::CountProperty, tk::Value(1) },
        { [](Knob& k) { k.SetCount(1); }, Knob::CountProperty, tk::Value(1) },
        { [](Knob& k) { k.SetCount(-4); }, Knob::CountProperty, tk::Value(-4) },
        { [](Knob& k) { k.SetRatio(0.0); }, Knob::RatioProperty, tk::Value(0.0) },
        { [](Knob& k) { k.SetRatio(-0.0); }, Knob::RatioProperty, tk::Value(-0.0) },
        { [nan](Knob& k) { k.SetRatio(nan); }, Knob::RatioProperty, tk::Value(nan) },
        { [nan](Knob& k) { k.SetRatio(nan); }, Knob::RatioProperty, tk::Value(nan) },
        { [](Knob& k) { k.SetMode(tk::BindingMode::TwoWay); }, Knob::ModeProperty,
            tk::Value(tk::BindingMode::TwoWay) },
        { [](Knob& k) { k.SetMode(tk::BindingMode::TwoWay); }, Knob::ModeProperty,
            tk::Value(tk::BindingMode::TwoWay) },
        { [](Knob& k) { k.SetMode(tk::BindingMode::OneTime); }, Knob::ModeProperty,
            tk::Value(tk::BindingMode::OneTime) },
        { [](Knob& k) { k.SetName("a"); }, Knob::NameProperty, tk::Value("a") },
        { [](Knob& k) { k.SetName("a"); }, Knob::NameProperty, tk::Value("a") },
        // An empty local value, then a typed one in its place.
        { [](Knob& k) { k.SetValue(Knob::NameProperty, tk::Value()); }, Knob::NameProperty,
            tk::Value() },
        { [](Knob& k) { k.SetName("b"); }, Knob::NameProperty, tk::Value("b") },
    };
    auto typed = std::make_shared<Knob>();
    auto generic = std::make_shared<Knob>();
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        steps[i].Typed(*typed);
        // Generic path, with the same property and value as the typed step.
        generic->SetValue(steps[i].Property, steps[i].Value);
        EXPECT_EQ(typed->Log(), generic->Log());
        // By type and text, as NaN equals no value, not even itself.
        const tk::Value typedValue = typed->GetValue(steps[i].Property);
        const tk::Value genericValue = generic->GetValue(steps[i].Property);
        EXPECT_EQ(typedValue.Type(), genericValue.Type());
        EXPECT_EQ(typedValue.ToString(), genericValue.ToString());
    }
    EXPECT_EQ(typed->Count(), -4);
    EXPECT_TRUE(std::isnan(typed->Ratio()));
    EXPECT_EQ(typed->Mode(), tk::BindingMode::OneTime);
    EXPECT_EQ(typed->Name(), "b");
    // Callback, hook, handler: in that order, once per change.
    const std::vector<std::string> first(typed->Log().begin(), typed->Log().begin() + 6);
    const std::vector<std::string> expected = { "count 0->1", "hook Count", "handler Count",
        "count 1->-4", "hook Count", "handler Count" };
    EXPECT_EQ(first, expected);
}

TEST(PropertyDeclarationTest, TypedSetterHonoursBindingsStylesAndHandlerChanges)
{
    auto source = std::make_shared<Knob>();
    auto target = std::make_shared<Knob>();
    // Each call makes a fresh binding on Count and installs it on the target, in place of any
    // earlier one.
    auto bind = [&](tk::BindingMode mode) {
        auto binding = std::make_shared<tk::Binding>("Count", mode);
        binding->SetSource(*source);
        target->SetBinding(Knob::CountProperty, binding);
    };
    target->SetCount(1);
    bind(tk::BindingMode::TwoWay);
    // Under a two-way binding the typed setter pushes 7 to the source and keeps the binding.
    target->SetCount(7);
    EXPECT_EQ(source->Count(), 7) << "a two-way binding takes the typed value back";
    bind(tk::BindingMode::OneWay);
    // Under a one-way binding the typed value replaces the binding, so the later change of the
    // source to 20 no longer reaches the target.
    target->SetCount(3);
    source->SetCount(20);
    EXPECT_EQ(target->Count(), 3) << "a typed value replaces a one-way binding";
    target->SetCount(4);
    EXPECT_EQ(target->GetBinding(Knob::CountProperty), nullptr);

    // A style value sits below local values. The two local sets override 2.0, and clearing the
    // local value brings the style value back.
    target->SetStyleValue(Knob::RatioProperty, tk::Value(2.0));
    target->SetRatio(3.0);
    target->SetRatio(5.0);
    EXPECT_EQ(target->Ratio(), 5.0);
    target->ClearValue(Knob::RatioProperty);
    EXPECT_EQ(target->Ratio(), 2.0) << "the style value shows again";

    // A handler that removes itself and adds another while a typed set notifies: the new
    // one hears only later changes.
    int once = 0;
    int later = 0;
    tk::EventToken token = 0;
    // The lambda reads token by reference when it runs, and by then the assignment has stored the
    // real token.
    token = target->AddPropertyChanged([&](tk::Object&, const tk::PropertyChangedEventArgs&) {
        ++once;
        target->RemovePropertyChanged(token);
        target->AddPropertyChanged(
            [&](tk::Object&, const tk::PropertyChangedEventArgs&) { ++later; });
    });
    // The first set runs the self-removing handler, which adds the second one. The new handler
    // misses this change and hears the next, which leaves both counts at 1.
    target->SetCount(5);
    target->SetCount(6);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(later, 1);
}

} // namespace
