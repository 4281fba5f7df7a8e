// The view settings the sign-in and query pages share: two named font sizes, the label
// settings given as words that the toolkit converts, the entries' keyboard and four layout
// options.
#pragma once

#include "toolkit/FontAttributes.h"
#include "toolkit/LayoutOptions.h"
#include "toolkit/views/Keyboard.h"
#include "toolkit/views/NamedSizes.h"
#include "toolkit/views/TextAlignment.h"

namespace demo {

class PageSettings {
public:
    /// Headlines.
    static constexpr tk::NamedSize S1 = tk::NamedSize::Large;
    /// Messages, instructions and inputs.
    static constexpr tk::NamedSize S2 = tk::NamedSize::Medium;
    /// The first headline and the query instruction: "Bold".
    static tk::FontAttributes C1();
    /// The legend labels: "Center".
    static tk::TextAlignment C2();
    /// The second headline: "Italic".
    static tk::FontAttributes C3();
    static constexpr tk::Keyboard K = tk::Keyboard::Text;
    static constexpr tk::LayoutOptions P1 = tk::LayoutOptions::CenterAndExpand;
    static constexpr tk::LayoutOptions P2 = tk::LayoutOptions::Center;
    static constexpr tk::LayoutOptions P3 = tk::LayoutOptions::Start;
    static constexpr tk::LayoutOptions P4 = tk::LayoutOptions::End;

    /// A named font size as a number.
    static double FontSize(tk::NamedSize size) { return tk::NamedSizes::GetNamedSize(size); }
};

} // namespace demo
