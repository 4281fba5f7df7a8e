// The toolkit's converters from text, as markup calls them: the first byte of the input picks
// a converter, the rest is the text. A converter gives a value of its type or refuses with the
// toolkit's error, and where a type's text form is meant to read back, it does.
#include "fuzz/FuzzTargets.h"

#include "toolkit/BindingMode.h"
#include "toolkit/Color.h"
#include "toolkit/DateTime.h"
#include "toolkit/Errors.h"
#include "toolkit/FontAttributes.h"
#include "toolkit/FormattedString.h"
#include "toolkit/GridLength.h"
#include "toolkit/INotifyCollectionChanged.h"
#include "toolkit/IPlatform.h"
#include "toolkit/ImageSource.h"
#include "toolkit/LayoutOptions.h"
#include "toolkit/LineBreakMode.h"
#include "toolkit/Thickness.h"
#include "toolkit/lists/ListViewCachingStrategy.h"
#include "toolkit/lists/SeparatorVisibility.h"
#include "toolkit/markup/MarkupTypes.h"
#include "toolkit/views/Aspect.h"
#include "toolkit/views/ColumnDefinitionCollection.h"
#include "toolkit/views/Keyboard.h"
#include "toolkit/views/NamedSizes.h"
#include "toolkit/views/RowDefinitionCollection.h"
#include "toolkit/views/StackOrientation.h"
#include "toolkit/views/TextAlignment.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace fuzz {

namespace {

using tk::TypeOf;

struct Converter {
    const tk::TypeInfo* Type;
    std::function<tk::Value(std::string_view)> FromText;
    /// Whether the text form of every value it makes reads back to the same text form.
    bool ReadsBack;
};

Converter OfType(const tk::TypeInfo& type, bool readsBack)
{
    return { &type, [&type](std::string_view text) { return type.FromText(text); }, readsBack };
}

const std::vector<Converter>& Converters()
{
    static const std::vector<Converter> converters = [] {
        // The converters markup uses are the ones registered with its types.
        tk::RegisterMarkupTypes();
        return std::vector<Converter> {
            OfType(TypeOf<std::int32_t>(), true),
            OfType(TypeOf<std::int64_t>(), true),
            OfType(TypeOf<double>(), true),
            OfType(TypeOf<bool>(), true),
            OfType(TypeOf<std::string>(), true),
            OfType(TypeOf<tk::DateTime>(), true),
            OfType(TypeOf<tk::Color>(), true),
            OfType(TypeOf<tk::Thickness>(), true),
            OfType(TypeOf<tk::GridLength>(), true),
            OfType(TypeOf<tk::LayoutOptions>(), true),
            OfType(TypeOf<tk::FontAttributes>(), true),
            OfType(TypeOf<tk::BindingMode>(), true),
            OfType(TypeOf<tk::GridUnitType>(), true),
            OfType(TypeOf<tk::NamedSize>(), true),
            OfType(TypeOf<tk::Aspect>(), true),
            OfType(TypeOf<tk::Keyboard>(), true),
            OfType(TypeOf<tk::TextAlignment>(), true),
            OfType(TypeOf<tk::StackOrientation>(), true),
            OfType(TypeOf<tk::LayoutAlignment>(), true),
            OfType(TypeOf<tk::TargetIdiom>(), true),
            OfType(TypeOf<tk::NotifyCollectionChangedAction>(), true),
            OfType(TypeOf<tk::LineBreakMode>(), true),
            OfType(TypeOf<tk::SeparatorVisibility>(), true),
            OfType(TypeOf<tk::ListViewCachingStrategy>(), true),
            OfType(tk::ImageSource::StaticType(), false),
            OfType(tk::FormattedString::StaticType(), false),
            OfType(tk::RowDefinitionCollection::StaticType(), false),
            OfType(tk::ColumnDefinitionCollection::StaticType(), false),
            Converter { &TypeOf<double>(), &tk::NamedSizes::FontSizeFromText, true },
        };
    }();
    return converters;
}

/// Dates: the text form is shown, formats with every field fmt has a name for, and reads back
/// as the same time to the second.
void ShowDate(const tk::DateTime& date)
{
    const std::string text = date.ToString();
    Check(!date.Format("{:%a %A %b %B %d %e %j %y %Y %H %I %M %S %p %u %w}").empty(),
        "a date formats with every field");
    const auto reread = tk::DateTime::Parse(text);
    Check(reread.has_value(), "a date's text form reads back");
    const std::int64_t milliseconds = date.MillisecondsSinceEpoch();
    Check(reread->MillisecondsSinceEpoch() == milliseconds - (milliseconds % 1000 + 1000) % 1000,
        "a date's text form names its second");
    Check(reread->ToString() == text, "a date's text form reads back to the same text");
}

} // namespace

void RunTextConversions(std::string_view input)
{
    if (input.empty()) {
        return;
    }
    const auto& converters = Converters();
    const Converter& converter
        = converters[static_cast<unsigned char>(input.front()) % converters.size()];
    const std::string_view text = input.substr(1);
    tk::Value value;
    try {
        value = converter.FromText(text);
    } catch (const tk::Error&) {
        return;
    }
    Check(value.IsEmpty() || converter.Type->IsAssignableFrom(*value.Type()),
        "a converter makes a value of its type");
    if (value.Type() == &TypeOf<tk::DateTime>()) {
        ShowDate(value.As<tk::DateTime>());
    }
    if (!converter.ReadsBack || value.IsEmpty()) {
        return;
    }
    const std::string written = value.ToString();
    tk::Value reread;
    try {
        reread = converter.Type->FromText(written);
    } catch (const tk::Error&) {
        Check(false, "a value's text form reads back");
    }
    Check(reread.ToString() == written, "a value's text form reads back to the same text");
}

} // namespace fuzz
