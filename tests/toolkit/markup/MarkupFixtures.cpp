/*
 * Defines the bindable properties, change callback, converter, handler lookup and one-time
 * registration behind the markup loader's test types. Each property is a static reference created
 * during static initialisation, with its value type, declaring type and default. RegisterTestTypes
 * then registers the types and their content properties with the type registry. It also gives the
 * loader the Children hook, two events, three text converters (by type, by property, and by type
 * plus name) and the Template maker. Tests call it before loading so that names in markup resolve.
 */
#include "MarkupFixtures.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "toolkit/TypeRegistry.h"
#include "toolkit/markup/MarkupTypes.h"

// Rating is described as a value type named "Rating" stored inline, and its equality comes from
// EqualsInline instantiated for Rating.
tk::TypeInfo& tk::TypeDescriptor<markup_test::Rating>::Make()
{
    auto& type = tk::detail::MakeValueType("Rating", tk::StorageKind::Inline);
    type.Equals = &tk::detail::EqualsInline<markup_test::Rating>;
    return type;
}

namespace markup_test {

using tk::BindableProperty;
using tk::TypeOf;
using tk::Value;

// A RowDef with no Height in markup still reads GridLength::Star().
const BindableProperty& RowDef::HeightProperty = BindableProperty::Create({ .Name = "Height",
    .ReturnType = &TypeOf<tk::GridLength>(),
    .DeclaringType = &RowDef::StaticType(),
    .DefaultValue = Value(tk::GridLength::Star()) });

// CreateAttached lets Row be set on views of other types, as Panel.Row is on Caption. Views that
// never set it read 0.
const BindableProperty& Panel::RowProperty = BindableProperty::CreateAttached({ .Name = "Row",
    .ReturnType = &TypeOf<std::int32_t>(),
    .DeclaringType = &Panel::StaticType(),
    .DefaultValue = Value(std::int32_t { 0 }) });
// A creator rather than a single DefaultValue gives each Panel its own List. One shared default
// would hand every panel the same list, and loading appends rows to whatever list the panel holds.
const BindableProperty& Panel::RowsProperty = BindableProperty::Create({ .Name = "Rows",
    .ReturnType = &tk::List::StaticType(),
    .DeclaringType = &Panel::StaticType(),
    .DefaultValueCreator
    = [](tk::BindableObject&) { return Value(std::make_shared<tk::List>()); } });
const BindableProperty& Panel::PaddingProperty = BindableProperty::Create({ .Name = "Padding",
    .ReturnType = &TypeOf<tk::Thickness>(),
    .DeclaringType = &Panel::StaticType(),
    .DefaultValue = Value(tk::Thickness()) });

// Content has no default; the change callback keeps the logical tree in step with the property.
const BindableProperty& Holder::ContentProperty = BindableProperty::Create({ .Name = "Content",
    .ReturnType = &tk::View::StaticType(),
    .DeclaringType = &Holder::StaticType(),
    .PropertyChanged = &Holder::OnContentChanged });

void Holder::OnContentChanged(
    tk::BindableObject& bindable, const Value& oldValue, const Value& newValue)
{
    // The cast holds because this callback is registered only on Holder's Content property.
    auto& holder = static_cast<Holder&>(bindable);
    // The old view is detached before the new one is attached. A value that holds no view yields a
    // null pointer and is skipped, so clearing Content only removes a child.
    if (auto old = oldValue.As<std::shared_ptr<tk::View>>()) {
        holder.RemoveLogicalChild(*old);
    }
    if (auto content = newValue.As<std::shared_ptr<tk::View>>()) {
        holder.AddLogicalChild(content);
    }
}

void Caption::DescribeType(tk::TypeInfo& type)
{
    // Tag is a plain field exposed through a PropertyInfo, so markup can set it even though it has
    // no bindable property. The untyped pointer is treated as a tk::Object and then cast down to
    // Caption.
    tk::PropertyInfo tag;
    tag.Name = "Tag";
    tag.Type = &TypeOf<std::string>();
    tag.Get = [](const void* self) {
        return Value(static_cast<const Caption*>(static_cast<const tk::Object*>(self))->Tag);
    };
    tag.Set = [](void* self, const Value& value) {
        // The value is taken as text, so a string resource such as "greeting" lands in Tag.
        static_cast<Caption*>(static_cast<tk::Object*>(self))->Tag = value.AsString();
    };
    type.AddProperty(std::move(tag));
}

const BindableProperty& Caption::TextProperty = BindableProperty::Create({ .Name = "Text",
    .ReturnType = &TypeOf<std::string>(),
    .DeclaringType = &Caption::StaticType() });
const BindableProperty& Caption::TextColorProperty = BindableProperty::Create({ .Name = "TextColor",
    .ReturnType = &TypeOf<tk::Color>(),
    .DeclaringType = &Caption::StaticType(),
    .DefaultValue = Value(tk::Color::Default()) });
// Zero passes and negatives fail. The default 14.0 is what a bound FontSize shows while there is
// no binding context.
const BindableProperty& Caption::FontSizeProperty = BindableProperty::Create({ .Name = "FontSize",
    .ReturnType = &TypeOf<double>(),
    .DeclaringType = &Caption::StaticType(),
    .DefaultValue = Value(14.0),
    .ValidateValue
    = [](tk::BindableObject&, const Value& value) { return value.As<double>() >= 0; } });
const BindableProperty& Caption::ToneProperty = BindableProperty::Create({ .Name = "Tone",
    .ReturnType = &TypeOf<markup_test::Tone>(),
    .DeclaringType = &Caption::StaticType(),
    .DefaultValue = Value(Tone::Plain) });
const BindableProperty& Caption::IconProperty = BindableProperty::Create({ .Name = "Icon",
    .ReturnType = &tk::ImageSource::StaticType(),
    .DeclaringType = &Caption::StaticType() });
const BindableProperty& Caption::FormattedProperty = BindableProperty::Create({ .Name = "Formatted",
    .ReturnType = &tk::FormattedString::StaticType(),
    .DeclaringType = &Caption::StaticType() });
// Score and Best share the Rating type but convert text differently; Best has its own converter,
// registered below.
const BindableProperty& Caption::ScoreProperty = BindableProperty::Create({ .Name = "Score",
    .ReturnType = &TypeOf<Rating>(),
    .DeclaringType = &Caption::StaticType(),
    .DefaultValue = Value(Rating {}) });
const BindableProperty& Caption::BestProperty = BindableProperty::Create({ .Name = "Best",
    .ReturnType = &TypeOf<Rating>(),
    .DeclaringType = &Caption::StaticType(),
    .DefaultValue = Value(Rating {}) });
const BindableProperty& Caption::LevelProperty = BindableProperty::Create({ .Name = "Level",
    .ReturnType = &TypeOf<std::int32_t>(),
    .DeclaringType = &Caption::StaticType(),
    .DefaultValue = Value(std::int32_t { 0 }) });

const BindableProperty& Model::NameProperty = BindableProperty::Create({ .Name = "Name",
    .ReturnType = &TypeOf<std::string>(),
    .DeclaringType = &Model::StaticType() });
const BindableProperty& Model::AmountProperty = BindableProperty::Create({ .Name = "Amount",
    .ReturnType = &TypeOf<double>(),
    .DeclaringType = &Model::StaticType(),
    .DefaultValue = Value(0.0) });

// Upper-cases the value's text and appends the parameter's text: "ada" with "!" gives "ADA!". The
// target type and the last argument are ignored.
Value UpperConverter::Convert(
    const Value& value, const tk::TypeInfo&, const Value& parameter, const std::string&)
{
    std::string text = value.ToString();
    // Passing the character as unsigned char keeps std::toupper defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return Value(text + parameter.ToString());
}

// Maps handler names in markup to page members. An unknown name returns an empty handler.
tk::MarkupHandler TestPage::FindHandler(std::string_view name)
{
    if (name == "OnPress") {
        return tk::MarkupHandler::Bind(*this, &TestPage::OnPress);
    }
    if (name == "OnToggle") {
        return tk::MarkupHandler::Bind(*this, &TestPage::OnToggle);
    }
    // OnTap is untyped: a std::function that takes only the sender and counts the taps.
    if (name == "OnTap") {
        return tk::MarkupHandler(std::function<void(tk::Object&)>([this](tk::Object&) { ++Taps; }));
    }
    return {};
}

void TestPage::OnPress(tk::Object& sender, const tk::EventArgs&)
{
    ++Presses;
    // Tests use LastSender to check which object raised the event.
    LastSender = &sender;
}

void TestPage::OnToggle(tk::Object& sender, const ToggleArgs& args)
{
    Toggles.push_back(args.Value);
    LastSender = &sender;
}

void RegisterTestTypes()
{
    // call_once lets every suite call this freely while the registration runs once per process.
    static std::once_flag once;
    std::call_once(once, [] {
        tk::RegisterMarkupTypes();
        tk::TypeRegistry::Register<RowDef>();
        // The string names the property that receives child elements, as the loader tests expect
        // for Panel's children and Holder's single child.
        tk::TypeRegistry::Register<Panel>("Children");
        tk::TypeRegistry::Register<Holder>("Content");
        tk::TypeRegistry::Register<Caption>();
        tk::TypeRegistry::Register<UpperConverter>();
        tk::TypeRegistry::Register<Model>();
        // Children is not bindable, so this hook turns each child Value into a View pointer and
        // calls AddChild, which also sets the logical parent.
        tk::MarkupLoader::RegisterCollectionProperty<Panel>(
            "Children", [](Panel& panel, const Value& child) {
                panel.AddChild(child.As<std::shared_ptr<tk::View>>());
            });
        tk::MarkupLoader::RegisterEvent("Pressed", &Caption::Pressed);
        tk::MarkupLoader::RegisterEvent("Toggled", &Caption::Toggled);
        // Converts text to a Rating by counting stars: "***" gives Rating{3}. Empty text, or text
        // with any other character, throws ArgumentError.
        tk::MarkupLoader::RegisterConverter(TypeOf<Rating>(), [](std::string_view text) {
            if (text.empty() || text.find_first_not_of('*') != std::string_view::npos) {
                throw tk::ArgumentError("A rating is written as stars.");
            }
            return Value(Rating { static_cast<std::int32_t>(text.size()) });
        });
        // Converts text for Best only, parsing digits through the int32 type: "5" gives Rating{5}.
        // The tests expect this to win over the Rating type's converter.
        tk::MarkupLoader::RegisterConverter(Caption::BestProperty, [](std::string_view text) {
            return Value(Rating { TypeOf<std::int32_t>().FromText(text).As<std::int32_t>() });
        });
        // Converts text for Level by declaring type plus property name: "low" gives 1, "high"
        // gives 3, and anything else throws.
        tk::MarkupLoader::RegisterConverter(
            Caption::StaticType(), "Level", [](std::string_view text) {
                if (text == "low" || text == "high") {
                    return Value(std::int32_t { text == "low" ? 1 : 3 });
                }
                throw tk::ArgumentError("A level is low or high.");
            });
        tk::MarkupLoader::RegisterTemplate(
            Template::StaticType(), [](tk::MarkupLoader::TemplateContent content) {
                // The maker keeps the loader's TemplateContent, so each call to Content builds a
                // fresh tree.
                auto made = std::make_shared<Template>();
                made->Content = std::move(content);
                return made;
            });
    });
}

} // namespace markup_test
