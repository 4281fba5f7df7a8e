/*
 * Measures a label's plain or formatted text through the current platform, and caches the last
 * plain-text result for each platform and width. While a formatted text is set, it watches that
 * text's spans so their changes measure the label again and their binding context follows the
 * label's.
 */
#include "toolkit/views/Label.h"

#include <algorithm>

#include "toolkit/IPlatform.h"

namespace tk {

Label::~Label()
{
    UnwatchSpans();
}

void Label::OnFormattedTextChanged(const std::shared_ptr<FormattedString>& text)
{
    // Handlers on the spans of the previous text are removed first, so reassigning never leaves
    // old spans invalidating this label. A null text leaves nothing watched.
    UnwatchSpans();
    if (!text) {
        return;
    }
    for (const auto& span : text->Spans) {
        if (!span) {
            continue;
        }
        span->SetInheritedBindingContext(BindingContext());
        EventToken token = span->AddPropertyChanged(
            [this](Object&, const PropertyChangedEventArgs&) { InvalidateMeasure(); });
        spanWatches_.push_back({ span, token });
    }
}

void Label::UnwatchSpans()
{
    for (const auto& watch : spanWatches_) {
        watch.Watched->RemovePropertyChanged(watch.Token);
    }
    spanWatches_.clear();
}

void Label::OnBindingContextChanged()
{
    View::OnBindingContextChanged();
    Value context = BindingContext();
    // Only spans watched at assignment receive the new context; spans added later do not.
    for (const auto& watch : spanWatches_) {
        watch.Watched->SetInheritedBindingContext(context);
    }
}

bool Label::ShowsOptionsByFilling() const
{
    // Fill matches any text alignment. Otherwise the layout alignment and text alignment must name
    // the same edge, e.g. Center with Center.
    auto matches = [](LayoutAlignment placed, TextAlignment aligned) {
        switch (placed) {
        case LayoutAlignment::Fill:
            return true;
        case LayoutAlignment::Start:
            return aligned == TextAlignment::Start;
        case LayoutAlignment::Center:
            return aligned == TextAlignment::Center;
        case LayoutAlignment::End:
            return aligned == TextAlignment::End;
        }
        return false;
    };
    return matches(HorizontalOptions().Alignment, HorizontalTextAlignment())
        && matches(VerticalOptions().Alignment, VerticalTextAlignment())
        && BackgroundColor() == Color::Default();
}

// The height constraint is not read. Plain text is measured once per platform and width: a second
// call at width 300 returns the cached size.
Size Label::OnMeasure(double widthConstraint, double)
{
    Font font = GetFont();
    std::string text;
    if (auto formatted = FormattedText()) {
        text = formatted->ToString();
        // A span may ask for a larger font than the label's; size the text for the largest.
        for (const auto& span : formatted->Spans) {
            if (span) {
                font.Size = std::max(font.Size, span->FontSize());
            }
        }
    } else if (auto plain = Text()) {
        text = std::move(*plain);
    }
    if (text.empty()) {
        return {};
    }
    IPlatform& platform = Platform::Current();
    if (FormattedText()) {
        // Spans may change in ways that are not announced here: measure each time.
        return platform.MeasureText(text, font, widthConstraint, LineBreakMode());
    }
    // The platform is compared by address, so a different current platform misses the cache.
    if (measured_ && measured_->Platform == &platform
        && measured_->WidthConstraint == widthConstraint) {
        return measured_->Measured;
    }
    Size size = platform.MeasureText(text, font, widthConstraint, LineBreakMode());
    measured_ = MeasuredText { &platform, widthConstraint, size };
    return size;
}

void Label::OnPropertyChanged(const BindableProperty& property)
{
    View::OnPropertyChanged(property);
    if (&property == &TextProperty || &property == &FormattedTextProperty
        || &property == &FontSizeProperty || &property == &FontFamilyProperty
        || &property == &FontAttributesProperty || &property == &LineBreakModeProperty) {
        // The cache is dropped before InvalidateMeasure so the next measure reads the new values.
        measured_.reset();
        InvalidateMeasure();
    }
}

} // namespace tk
