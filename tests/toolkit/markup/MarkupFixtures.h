// View-like test types for the markup loader's tests: a panel with children, rows and an
// attached row, a content holder, a caption with many kinds of property and two events, a
// page that offers handlers, a value converter and a template type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe/enum.hpp>

#include "toolkit/BindableObject.h"
#include "toolkit/Color.h"
#include "toolkit/FormattedString.h"
#include "toolkit/GridLength.h"
#include "toolkit/IValueConverter.h"
#include "toolkit/ImageSource.h"
#include "toolkit/List.h"
#include "toolkit/Thickness.h"
#include "toolkit/View.h"
#include "toolkit/markup/IMarkupHandlers.h"
#include "toolkit/markup/MarkupLoader.h"

namespace markup_test {

enum class Tone { Plain, Loud, Quiet };
BOOST_DESCRIBE_ENUM(Tone, Plain, Loud, Quiet)

/// A value type of a "library" that brings its own text converter ("***" is three stars).
struct Rating {
    std::int32_t Stars = 0;
    bool operator==(const Rating&) const = default;
};

struct ToggleArgs {
    bool Value = false;
};

class RowDef : public tk::BindableObject {
    TK_OBJECT(RowDef, tk::BindableObject)
public:
    static const tk::BindableProperty& HeightProperty;
    tk::GridLength Height() const { return GetValue(HeightProperty).As<tk::GridLength>(); }
};

/// Children through a registered collection hook; rows in a list-valued property; an
/// attached Row.
class Panel : public tk::View {
    TK_OBJECT(Panel, tk::View)
public:
    static const tk::BindableProperty& RowProperty;
    static const tk::BindableProperty& RowsProperty;
    static const tk::BindableProperty& PaddingProperty;

    static std::int32_t RowOf(const tk::BindableObject& view)
    {
        return view.GetValue(RowProperty).As<std::int32_t>();
    }
    std::shared_ptr<tk::List> Rows() const
    {
        return GetValue(RowsProperty).As<std::shared_ptr<tk::List>>();
    }
    tk::Thickness Padding() const { return GetValue(PaddingProperty).As<tk::Thickness>(); }

    void AddChild(const std::shared_ptr<tk::View>& child)
    {
        Children.push_back(child);
        AddLogicalChild(child);
    }
    std::vector<std::shared_ptr<tk::View>> Children;
};

/// One child view in a bindable Content property.
class Holder : public tk::View {
    TK_OBJECT(Holder, tk::View)
public:
    static const tk::BindableProperty& ContentProperty;
    std::shared_ptr<tk::View> Content() const
    {
        return GetValue(ContentProperty).As<std::shared_ptr<tk::View>>();
    }

private:
    static void OnContentChanged(
        tk::BindableObject& bindable, const tk::Value& oldValue, const tk::Value& newValue);
};

class Caption : public tk::View {
    TK_OBJECT_DESCRIBED(Caption, tk::View)
public:
    /// Adds the plain (not bindable) property Tag.
    static void DescribeType(tk::TypeInfo& type);

    static const tk::BindableProperty& TextProperty;
    static const tk::BindableProperty& TextColorProperty;
    /// Refuses negative sizes.
    static const tk::BindableProperty& FontSizeProperty;
    static const tk::BindableProperty& ToneProperty;
    static const tk::BindableProperty& IconProperty;
    static const tk::BindableProperty& FormattedProperty;
    static const tk::BindableProperty& ScoreProperty;
    /// A Rating with a converter of its own (digits), which beats the Rating type's converter.
    static const tk::BindableProperty& BestProperty;
    /// An integer with a converter of its own ("low", "high").
    static const tk::BindableProperty& LevelProperty;

    std::string Text() const
    {
        return GetValue(TextProperty).As<std::optional<std::string>>().value_or("");
    }
    void SetText(const std::string& text) { SetValue(TextProperty, tk::Value(text)); }
    tk::Color TextColor() const { return GetValue(TextColorProperty).As<tk::Color>(); }
    double FontSize() const { return GetValue(FontSizeProperty).As<double>(); }
    markup_test::Tone Tone() const { return GetValue(ToneProperty).As<markup_test::Tone>(); }
    std::shared_ptr<tk::ImageSource> Icon() const
    {
        return GetValue(IconProperty).As<std::shared_ptr<tk::ImageSource>>();
    }
    std::shared_ptr<tk::FormattedString> Formatted() const
    {
        return GetValue(FormattedProperty).As<std::shared_ptr<tk::FormattedString>>();
    }
    Rating Score() const { return GetValue(ScoreProperty).As<Rating>(); }
    Rating Best() const { return GetValue(BestProperty).As<Rating>(); }
    std::int32_t Level() const { return GetValue(LevelProperty).As<std::int32_t>(); }

    std::string Tag;
    tk::Event<tk::EventArgs> Pressed;
    tk::Event<ToggleArgs> Toggled;
};

class Model : public tk::BindableObject {
    TK_OBJECT(Model, tk::BindableObject)
public:
    static const tk::BindableProperty& NameProperty;
    static const tk::BindableProperty& AmountProperty;
    double Amount() const { return GetValue(AmountProperty).As<double>(); }
};

/// Upper-cases text and appends the converter parameter.
class UpperConverter : public tk::IValueConverter {
    TK_OBJECT(UpperConverter, tk::IValueConverter)
public:
    tk::Value Convert(const tk::Value& value, const tk::TypeInfo&, const tk::Value& parameter,
        const std::string&) override;
    tk::Value ConvertBack(
        const tk::Value& value, const tk::TypeInfo&, const tk::Value&, const std::string&) override
    {
        return value;
    }
};

/// A template kind: keeps the loader's content maker.
class Template : public tk::Object {
    TK_OBJECT(Template, tk::Object)
public:
    tk::MarkupLoader::TemplateContent Content;
};

/// A page built from markup in its constructor, offering handlers by name.
class TestPage : public Holder, public tk::IMarkupHandlers {
    TK_OBJECT(TestPage, Holder)
public:
    TestPage() = default;
    explicit TestPage(std::string_view document) { tk::LoadFromMarkup(*this, document); }

    tk::MarkupHandler FindHandler(std::string_view name) override;

    int Presses = 0;
    int Taps = 0;
    std::vector<bool> Toggles;
    tk::Object* LastSender = nullptr;

private:
    void OnPress(tk::Object& sender, const tk::EventArgs&);
    void OnToggle(tk::Object& sender, const ToggleArgs& args);
};

/// Registers the loader's own types and the test types above (once).
void RegisterTestTypes();

} // namespace markup_test

template <> struct tk::TypeDescriptor<markup_test::Rating> {
    static tk::TypeInfo& Make();
};
