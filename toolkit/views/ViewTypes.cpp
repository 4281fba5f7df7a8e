/*
 * Registers the layout and view types with TypeRegistry once per process and replaces the text
 * converter of FontAttributes with one that combines flag names.
 */
#include "toolkit/views/ViewTypes.h"

#include <mutex>
#include <string>

#include "toolkit/FontAttributes.h"
#include "toolkit/Text.h"
#include "toolkit/TypeRegistry.h"
#include "toolkit/views/ActivityIndicator.h"
#include "toolkit/views/BoxView.h"
#include "toolkit/views/Button.h"
#include "toolkit/views/ColumnDefinition.h"
#include "toolkit/views/Entry.h"
#include "toolkit/views/Frame.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/Image.h"
#include "toolkit/views/Label.h"
#include "toolkit/views/Picker.h"
#include "toolkit/views/RowDefinition.h"
#include "toolkit/views/StackLayout.h"
#include "toolkit/views/Switch.h"

namespace tk {

namespace {

/// Font attributes combine: "Bold", "Italic", "Bold,Italic", "Bold | Italic", "None".
Value FontAttributesFromText(std::string_view text)
{
    int flags = 0;
    // Parts split on commas or bars and match case-insensitively: "Bold,Italic" gives both flags,
    // "None" adds nothing, and any other word throws.
    auto parts = Text::SplitList(text, ",|");
    for (auto part : parts) {
        if (Text::EqualsIgnoreCase(part, "Bold")) {
            flags |= static_cast<int>(FontAttributes::Bold);
        } else if (Text::EqualsIgnoreCase(part, "Italic")) {
            flags |= static_cast<int>(FontAttributes::Italic);
        } else if (!Text::EqualsIgnoreCase(part, "None")) {
            throw ArgumentError("Cannot convert '" + std::string(text) + "' into font attributes.");
        }
    }
    // Text that yields no parts is rejected rather than read as no attributes.
    if (parts.empty()) {
        throw ArgumentError("Cannot convert '" + std::string(text) + "' into font attributes.");
    }
    return Value(static_cast<FontAttributes>(flags));
}

void RegisterOnce()
{
    TypeRegistry::Register<Grid>("Children");
    TypeRegistry::Register<StackLayout>("Children");
    TypeRegistry::Register<ContentView>("Content");
    TypeRegistry::Register<Frame>("Content");
    TypeRegistry::Register<RowDefinition>();
    TypeRegistry::Register<ColumnDefinition>();
    TypeRegistry::Register<Label>();
    TypeRegistry::Register<Image>();
    TypeRegistry::Register<Entry>();
    TypeRegistry::Register<Button>();
    TypeRegistry::Register<Switch>();
    TypeRegistry::Register<Picker>();
    TypeRegistry::Register<ActivityIndicator>();
    TypeRegistry::Register<BoxView>();
    // The enum's own converter knows single member names only; attributes are flags.
    const_cast<TypeInfo&>(TypeOf<FontAttributes>()).FromText = &FontAttributesFromText;
}

} // namespace

void RegisterViewTypes()
{
    // call_once makes concurrent callers wait for the first; if RegisterOnce throws, a later call
    // runs it again.
    static std::once_flag once;
    std::call_once(once, &RegisterOnce);
}

} // namespace tk
