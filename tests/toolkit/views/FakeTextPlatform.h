// A tiny platform for the view tests: text and images measure by fixed rules, everything
// else does nothing. Installed by ViewTest, the fixture every view test derives from.
#pragma once

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "toolkit/IPlatform.h"
#include "toolkit/ImageSource.h"

namespace tk::testing {

class FakeTextPlatform : public IPlatform {
public:
    /// Text is 0.5 x font size wide per byte and 1.2 x font size high per line. Wrapping
    /// modes break a line that does not fit the width constraint into as many lines of exactly
    /// that width as it takes (no word boundaries: the numbers stay easy to work out).
    Size MeasureText(std::string_view text, const Font& font, double widthConstraint,
        LineBreakMode mode) override
    {
        double width = 0.5 * font.Size * static_cast<double>(text.size());
        double lineHeight = 1.2 * font.Size;
        bool wraps = mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharacterWrap;
        if (wraps && width > widthConstraint && widthConstraint > 0) {
            return { widthConstraint, lineHeight * std::ceil(width / widthConstraint) };
        }
        return { width, lineHeight };
    }
    /// Every image is 100 x 50, except the file "broken.png", which cannot be decoded.
    std::optional<Size> MeasureImage(const ImageSource& source) override
    {
        if (source.Describe() == "file:broken.png") {
            return std::nullopt;
        }
        return Size { 100, 50 };
    }
    void BeginInvokeOnMainThread(std::function<void()>) override { }
    void StartTimer(std::chrono::milliseconds, std::function<bool()>) override { }
    void DisplayAlert(Page&, const std::string&, const std::string&, const std::string&) override {
    }
    bool RequestFocus(VisualElement&) override { return false; }
    void PresentMainPage(const std::shared_ptr<Page>&) override { }
    void RequestLayout(VisualElement&) override { ++LayoutRequests; }
    TargetIdiom Idiom() const override { return TargetIdiom::Phone; }

    int LayoutRequests = 0;
};

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Set(platform); }
    void TearDown() override { Platform::Set(nullptr); }

    std::shared_ptr<FakeTextPlatform> platform = std::make_shared<FakeTextPlatform>();
};

} // namespace tk::testing
