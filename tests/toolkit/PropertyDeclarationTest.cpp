#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "toolkit/Errors.h"
#include "toolkit/List.h"
#include "toolkit/Property.h"

namespace {

// A class whose every property is declared the typed way, with each kind of callback.
class Dial : public tk::BindableObject {
    TK_OBJECT(Dial, tk::BindableObject)

    std::vector<std::string> log_;
    void OnLevelChanged(const std::int32_t& oldValue, const std::int32_t& newValue)
    {
        log_.push_back("level " + std::to_string(oldValue) + "->" + std::to_string(newValue)
            + " stored " + std::to_string(Level()));
    }
    void OnLabelChanged(const std::optional<std::string>& label)
    {
        log_.push_back("label " + label.value_or("none"));
    }
    void OnAnyChanged() { log_.push_back("any"); }
    std::int32_t ClampLevel(const std::int32_t& level) { return std::min(level, 100); }
    static bool IsNotNegative(const std::int32_t& level) { return level >= 0; }
    std::shared_ptr<tk::List> MakeItems() { return std::make_shared<tk::List>(); }
    static tk::Value LevelFromText(std::string_view text)
    {
        return tk::Value(static_cast<std::int32_t>(text.size()));
    }

public:
    TK_PROPERTY(std::int32_t, Level, 5, tk::OnChanged<&Dial::OnLevelChanged>,
        tk::Coerce<&Dial::ClampLevel>, tk::Validate<&Dial::IsNotNegative>,
        tk::FromText(&Dial::LevelFromText));
    TK_PROPERTY(std::optional<std::string>, Label, tk::OnChanged<&Dial::OnLabelChanged>);
    TK_PROPERTY(tk::Value, Anything, tk::OnChanged<&Dial::OnAnyChanged>, tk::TwoWay);
    TK_PROPERTY(std::shared_ptr<tk::List>, Items, tk::CreateDefault<&Dial::MakeItems>);
    TK_PROPERTY(bool, Plain);

    const std::vector<std::string>& Log() const { return log_; }
};

TEST(PropertyDeclarationTest, RegistersNameTypeDefaultAndModeFindableByName)
{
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
    };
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
    ASSERT_TRUE(type.FindProperty("Level")->FromText);
    EXPECT_EQ(type.FindProperty("Level")->FromText("abc"), tk::Value(3));
}

TEST(PropertyDeclarationTest, AccessorsRunValidateCoerceStoreChangedInOrder)
{
    auto dial = std::make_shared<Dial>();
    EXPECT_EQ(dial->Level(), 5);
    dial->SetLevel(250);
    EXPECT_EQ(dial->Level(), 100);
    EXPECT_THROW(dial->SetLevel(-1), tk::ArgumentError);
    EXPECT_EQ(dial->Level(), 100);
    dial->SetLabel("north");
    dial->SetLabel(std::nullopt);
    EXPECT_EQ(dial->Label(), std::nullopt);
    dial->SetAnything(tk::Value(std::string("x")));
    EXPECT_EQ(dial->Anything(), tk::Value(std::string("x")));
    const std::vector<std::string> expected
        = { "level 5->100 stored 100", "label north", "label none", "any" };
    EXPECT_EQ(dial->Log(), expected);
}

TEST(PropertyDeclarationTest, CreatedDefaultIsMadeOncePerInstance)
{
    auto first = std::make_shared<Dial>();
    auto second = std::make_shared<Dial>();
    ASSERT_NE(first->Items(), nullptr);
    EXPECT_EQ(first->Items(), first->Items());
    EXPECT_NE(first->Items(), second->Items());
}

} // namespace
