/*
 * Tests styles, resource dictionaries and name scopes against Swatch, whose two properties are
 * created with BindableProperty::Create and designated initializers. A style holds setters and may
 * point to a based-on style. Applying a style gives values that lose to local values, and UnApply
 * takes back only what the style set. Resource dictionaries hold keyed entries and implicit styles
 * keyed by target type. Name scopes map names to objects and return null once an object is gone.
 */
#include <gtest/gtest.h>

#include "toolkit/BindableObject.h"
#include "toolkit/Binding.h"
#include "toolkit/Color.h"
#include "toolkit/NameScope.h"
#include "toolkit/ResourceDictionary.h"
#include "toolkit/Style.h"

namespace {

class Swatch : public tk::BindableObject {
    TK_OBJECT(Swatch, tk::BindableObject)
public:
    static const tk::BindableProperty& FillProperty;
    static const tk::BindableProperty& SizeProperty;
    tk::Color Fill() const { return GetValue(FillProperty).As<tk::Color>(); }
    double Size() const { return GetValue(SizeProperty).As<double>(); }
};

// Fill's default is Color::Default(), the unset colour that IsDefault reports after UnApply.
const tk::BindableProperty& Swatch::FillProperty = tk::BindableProperty::Create({ .Name = "Fill",
    .ReturnType = &tk::TypeOf<tk::Color>(),
    .DeclaringType = &Swatch::StaticType(),
    .DefaultValue = tk::Value(tk::Color::Default()) });
// Size defaults to 1.0, which shows once neither a local value nor a style value is left.
const tk::BindableProperty& Swatch::SizeProperty = tk::BindableProperty::Create({ .Name = "Size",
    .ReturnType = &tk::TypeOf<double>(),
    .DeclaringType = &Swatch::StaticType(),
    .DefaultValue = tk::Value(1.0) });

// Has no properties; the tests use it as a target of the wrong type for a Swatch style.
class OtherThing : public tk::BindableObject {
    TK_OBJECT(OtherThing, tk::BindableObject)
};

} // namespace

TEST(Style, AppliesBasedOnFirstAndUnApplyRemovesOnlyWhatItSet)
{
    auto base = std::make_shared<tk::Style>(Swatch::StaticType());
    base->Setters.push_back({ &Swatch::FillProperty, tk::Value(tk::Color::Black) });
    base->Setters.push_back({ &Swatch::SizeProperty, tk::Value(2.0) });
    auto style = std::make_shared<tk::Style>(Swatch::StaticType());
    // The derived style's Fill setter overrides the based-on Black, while Size comes from the base
    // style alone.
    style->BasedOn = base;
    style->Setters.push_back({ &Swatch::FillProperty, tk::Value(tk::Color::White) });

    auto swatch = std::make_shared<Swatch>();
    swatch->SetValue(Swatch::SizeProperty, tk::Value(7.0));
    // Fill resolves to White from the derived style, and Size to the local 7.0 over the style's
    // 2.0.
    style->Apply(*swatch);
    EXPECT_EQ(swatch->Fill(), tk::Color::White);
    EXPECT_EQ(swatch->Size(), 7.0) << "a local value beats the style";
    swatch->ClearValue(Swatch::SizeProperty);
    EXPECT_EQ(swatch->Size(), 2.0);
    // UnApply removes the style values, so both properties fall back to their registered defaults:
    // unset Fill and Size 1.0.
    style->UnApply(*swatch);
    EXPECT_TRUE(swatch->Fill().IsDefault());
    EXPECT_EQ(swatch->Size(), 1.0);
    EXPECT_NE(style->FindSetter(Swatch::SizeProperty), nullptr)
        << "found through the based-on chain";
}

TEST(Style, BindingSetterGivesEachTargetItsOwnLiveBinding)
{
    auto source = std::make_shared<Swatch>();
    source->SetValue(Swatch::FillProperty, tk::Value(tk::Color::Gray));
    auto binding = std::make_shared<tk::Binding>("Fill");
    binding->SetSource(*source);
    auto style = std::make_shared<tk::Style>(Swatch::StaticType());
    // The binding is stored as a setter value, and each target receives its own live binding, so
    // UnApply on one target leaves the other bound.
    style->Setters.push_back({ &Swatch::FillProperty, tk::Value(binding) });

    auto a = std::make_shared<Swatch>();
    auto b = std::make_shared<Swatch>();
    style->Apply(*a);
    style->Apply(*b);
    source->SetValue(Swatch::FillProperty, tk::Value(tk::Color::SlateGray));
    EXPECT_EQ(a->Fill(), tk::Color::SlateGray);
    EXPECT_EQ(b->Fill(), tk::Color::SlateGray);
    style->UnApply(*a);
    source->SetValue(Swatch::FillProperty, tk::Value(tk::Color::White));
    // After UnApply, a falls back to the default and stops following the source, while b still
    // picks up White.
    EXPECT_TRUE(a->Fill().IsDefault());
    EXPECT_EQ(b->Fill(), tk::Color::White);
}

TEST(Style, RefusesATargetOfAnotherType)
{
    tk::Style style(Swatch::StaticType());
    OtherThing other;
    EXPECT_THROW(style.Apply(other), tk::InvalidOperationError);
}

TEST(ResourceDictionary, KeyedAndImplicitEntries)
{
    tk::ResourceDictionary resources;
    auto implicitStyle = std::make_shared<tk::Style>(Swatch::StaticType());
    resources.Add("accent", tk::Value(tk::Color::White));
    // A style added without a key is stored under the implicit key built from its target type.
    resources.Add(implicitStyle);
    EXPECT_EQ(resources.Get("accent").As<tk::Color>(), tk::Color::White);
    EXPECT_EQ(resources.TryGetValue(tk::ResourceDictionary::ImplicitStyleKey(Swatch::StaticType()))
                  ->As<std::shared_ptr<tk::Style>>(),
        implicitStyle);
    // Keys are unique: a second Add under an existing key throws rather than replacing the entry.
    EXPECT_THROW(resources.Add("accent", tk::Value(1)), tk::ArgumentError);
    // Get throws on a missing key, while TryGetValue returns an empty optional.
    EXPECT_THROW(resources.Get("missing"), tk::KeyNotFoundError);
    EXPECT_FALSE(resources.TryGetValue("missing"));
    EXPECT_EQ(resources.Entries().front().first, "accent") << "insertion order";
}

TEST(NameScope, RegistersFindsAndForgetsDeadObjects)
{
    auto scope = std::make_shared<tk::NameScope>();
    auto swatch = std::make_shared<Swatch>();
    scope->RegisterName("main", *swatch);
    EXPECT_EQ(scope->FindByName<Swatch>("main"), swatch.get());
    EXPECT_THROW(scope->RegisterName("main", *swatch), tk::ArgumentError);
    EXPECT_EQ(scope->FindByName("other"), nullptr);
    // The scope does not keep the object alive: once its last owner drops it, lookup by name
    // returns null.
    swatch.reset();
    EXPECT_EQ(scope->FindByName("main"), nullptr);

    auto owner = std::make_shared<Swatch>();
    EXPECT_EQ(tk::NameScope::GetNameScope(*owner), nullptr);
    // An object starts with no scope, and SetNameScope attaches one that GetNameScope then
    // returns.
    tk::NameScope::SetNameScope(*owner, scope);
    EXPECT_EQ(tk::NameScope::GetNameScope(*owner), scope);
}
