// Stack layouts, content views and frames: where their children go and what they measure.
#include <gtest/gtest.h>

#include "FakeTextPlatform.h"
#include "toolkit/views/BoxView.h"
#include "toolkit/views/ContentView.h"
#include "toolkit/views/Frame.h"
#include "toolkit/views/Label.h"
#include "toolkit/views/StackLayout.h"
#include "toolkit/views/Switch.h"

namespace tk {
namespace {

using testing::ViewTest;

// With the fake text platform these tests use, a label at font size 10 measures 5 per character
// across and 12 down, as the sizes noted below show ("abcd" 20 x 12, 14 characters 70).
std::shared_ptr<Label> MakeLabel(const std::string& text)
{
    auto label = std::make_shared<Label>();
    label->SetFontSize(10);
    label->SetText(text);
    return label;
}

// A size of -1 leaves that dimension unrequested; a box with neither request measures 40 x 40, so
// MakeBox(10) is 10 wide and 40 tall.
std::shared_ptr<BoxView> MakeBox(double width = -1, double height = -1)
{
    auto box = std::make_shared<BoxView>();
    box->SetWidthRequest(width);
    box->SetHeightRequest(height);
    return box;
}

class StackContentLayoutTest : public ViewTest { };

TEST_F(StackContentLayoutTest, VerticalStackPlacesVisibleChildrenTopToBottom)
{
    auto stack = std::make_shared<StackLayout>();
    stack->SetPadding({ 10, 5 });
    auto label = MakeLabel("abcd"); // 20 x 12
    auto spacer = MakeBox(); // a box view with no requests is 40 x 40
    auto hidden = MakeBox(50, 50);
    hidden->SetIsVisible(false);
    auto centred = MakeBox(30, 8);
    centred->SetHorizontalOptions(LayoutOptions::Center);
    for (const auto& child : { std::shared_ptr<View>(label), std::shared_ptr<View>(spacer),
             std::shared_ptr<View>(hidden), std::shared_ptr<View>(centred) }) {
        stack->Children().Add(child);
    }

    EXPECT_EQ(stack->Spacing(), 6);
    // The hidden box is skipped along with its spacing: height 5 + 12 + 6 + 40 + 6 + 8 + 5 = 82
    // for three visible children and two gaps; width is the widest child, 40, plus 10 on each
    // side, 60.
    EXPECT_EQ(stack->Measure(200, Unbounded), (Size { 60, 82 }));
    stack->Layout({ 0, 0, 200, 300 });
    // Filling children take the 180 between the side paddings; the centred box sits at 10 + (180 -
    // 30) / 2 = 85 across and 23 + 40 + 6 = 69 down.
    EXPECT_EQ(label->Bounds(), (Rect { 10, 5, 180, 12 }));
    EXPECT_EQ(spacer->Bounds(), (Rect { 10, 23, 180, 40 }));
    EXPECT_EQ(centred->Bounds(), (Rect { 85, 69, 30, 8 }));
}

TEST_F(StackContentLayoutTest, ExpandingChildrenShareTheSpaceLeft)
{
    auto stack = std::make_shared<StackLayout>();
    stack->SetSpacing(0);
    auto fixed = MakeBox();
    auto filling = MakeBox();
    filling->SetVerticalOptions(LayoutOptions::FillAndExpand);
    auto atEnd = MakeBox(-1, 10);
    atEnd->SetVerticalOptions(LayoutOptions::EndAndExpand);
    stack->Children().Add(fixed);
    stack->Children().Add(filling);
    stack->Children().Add(atEnd);

    // Natural heights sum to 40 + 40 + 10 = 90, leaving 110 that the two expanding children split,
    // 55 each: the filling box grows to 95, and the end box sits at the bottom of its 65-high
    // region starting at 135, at 200 - 10 = 190.
    stack->Layout({ 0, 0, 100, 200 });
    EXPECT_EQ(fixed->Bounds(), (Rect { 0, 0, 100, 40 }));
    EXPECT_EQ(filling->Bounds(), (Rect { 0, 40, 100, 95 }));
    EXPECT_EQ(atEnd->Bounds(), (Rect { 0, 190, 100, 10 }));
}

TEST_F(StackContentLayoutTest, HorizontalStackPlacesChildrenLeftToRight)
{
    auto stack = std::make_shared<StackLayout>();
    stack->SetOrientation(StackOrientation::Horizontal);
    stack->SetSpacing(0);
    stack->SetPadding({ 10, 0, 0, 0 });
    auto caption = MakeLabel("On"); // 10 x 12
    auto toggle = std::make_shared<Switch>();
    toggle->SetVerticalOptions(LayoutOptions::Center);
    auto gap = MakeBox(10);
    stack->Children().Add(caption);
    stack->Children().Add(toggle);
    stack->Children().Add(gap);

    // Width is 10 padding + 10 caption + 51 switch + 10 gap = 81; height is the 40 of the box's
    // unrequested dimension.
    EXPECT_EQ(stack->Measure(Unbounded, Unbounded), (Size { 81, 40 }));
    stack->Layout({ 0, 0, 300, 40 });
    EXPECT_EQ(caption->Bounds(), (Rect { 10, 0, 10, 40 }));
    // Centred in the 40 row at (40 - 31) / 2 = 4.5, while the caption and the gap fill the row's
    // height.
    EXPECT_EQ(toggle->Bounds(), (Rect { 20, 4.5, 51, 31 }));
    EXPECT_EQ(gap->Bounds(), (Rect { 71, 0, 10, 40 }));
}

TEST_F(StackContentLayoutTest, Issue11_AnOverfullRowCutsItsLargestChildrenToFit)
{
    auto stack = std::make_shared<StackLayout>();
    stack->SetOrientation(StackOrientation::Horizontal);
    stack->SetSpacing(0);
    auto small = MakeLabel("aaaa"); // 20 wide
    auto gap = MakeBox(10);
    auto wide = MakeLabel(std::string(14, 'b')); // 70 wide
    auto wider = MakeLabel(std::string(16, 'c')); // 80 wide
    small->SetHorizontalOptions(LayoutOptions::CenterAndExpand);
    for (const auto& child : { std::shared_ptr<View>(small), std::shared_ptr<View>(gap),
             std::shared_ptr<View>(wide), std::shared_ptr<View>(wider) }) {
        stack->Children().Add(child);
    }

    // 180 wanted, 140 given: the two wide labels come down to 55 each; the small label and
    // the requested gap keep theirs.
    stack->Layout({ 0, 0, 140, 20 });
    // The 40 excess comes off the largest children first, levelling them: the 80-wide label gives
    // up 25 and the 70-wide one 15, while the expanding small label gets no extra room.
    EXPECT_EQ(small->Bounds(), (Rect { 0, 0, 20, 20 }));
    EXPECT_EQ(gap->Bounds(), (Rect { 20, 0, 10, 20 }));
    EXPECT_EQ(wide->Bounds(), (Rect { 30, 0, 55, 20 }));
    EXPECT_EQ(wider->Bounds(), (Rect { 85, 0, 55, 20 }));
    // Only 5 too many: the widest alone gives them up.
    stack->Layout({ 0, 0, 175, 20 });
    EXPECT_EQ(wide->Bounds(), (Rect { 30, 0, 70, 20 }));
    EXPECT_EQ(wider->Bounds(), (Rect { 100, 0, 75, 20 }));
    stack->Layout({ 0, 0, 200, 20 });
    // With 20 to spare, the expanding small label takes it, so each later child moves right by 20
    // and the widest starts at 40 + 10 + 70 = 120.
    EXPECT_EQ(wider->Bounds(), (Rect { 120, 0, 80, 20 })) << "room to spare: nothing is cut";
}

TEST_F(StackContentLayoutTest, ContentViewAndFrameWrapTheirContentInPadding)
{
    auto view = std::make_shared<ContentView>();
    EXPECT_EQ(view->Padding(), Thickness());
    view->SetPadding(5);
    // With no content, only the padding is measured: 5 on each side.
    EXPECT_EQ(view->Measure(Unbounded, Unbounded), (Size { 10, 10 }));
    auto label = MakeLabel("abcd");
    label->SetMargin(2);
    view->SetContent(label);
    // 20 + 2 x 2 margin + 2 x 5 padding = 34 across and 12 + 4 + 10 = 26 down.
    EXPECT_EQ(view->Measure(Unbounded, Unbounded), (Size { 34, 26 }));
    view->Layout({ 0, 0, 100, 50 });
    // Padding and margin both come off each edge: 5 + 2 = 7, leaving 100 - 14 = 86 by 50 - 14 =
    // 36.
    EXPECT_EQ(label->Bounds(), (Rect { 7, 7, 86, 36 }));

    auto frame = std::make_shared<Frame>();
    EXPECT_EQ(frame->Padding(), Thickness(20));
    frame->SetContent(MakeBox());
    // Frame's default padding of 20 around the 40 box gives 40 + 2 x 20 = 80; with 5 it gives 50.
    EXPECT_EQ(frame->Measure(Unbounded, Unbounded), (Size { 80, 80 }));
    frame->SetPadding(5);
    EXPECT_EQ(frame->Measure(Unbounded, Unbounded), (Size { 50, 50 }));
    // A new ContentView still has no padding, so Frame's default of 20 does not carry over to
    // ContentView.
    EXPECT_EQ(ContentView().Padding(), Thickness());
}

TEST_F(StackContentLayoutTest, Issue20_ALabelAligningItsTextAsItsOptionsFillsItsRegion)
{
    // "abcd" at size 10 measures 20 x 12; the region is 100 x 50.
    const struct {
        LayoutOptions Across, Down;
        TextAlignment TextAcross, TextDown;
        Color Background;
        Rect Expected;
    } cases[] = {
        { LayoutOptions::End, LayoutOptions::Center, TextAlignment::End, TextAlignment::Center,
            Color::Default(), { 0, 0, 100, 50 } },
        { LayoutOptions::Start, LayoutOptions::Fill, TextAlignment::Start, TextAlignment::End,
            Color::Default(), { 0, 0, 100, 50 } },
        { LayoutOptions::End, LayoutOptions::Fill, TextAlignment::Start, TextAlignment::Start,
            Color::Default(), { 80, 0, 20, 50 } },
        { LayoutOptions::Center, LayoutOptions::Center, TextAlignment::Center,
            TextAlignment::Center, Color::Black, { 40, 19, 20, 12 } },
    };
    for (const auto& c : cases) {
        auto view = std::make_shared<ContentView>();
        auto label = MakeLabel("abcd");
        label->SetHorizontalOptions(c.Across);
        label->SetVerticalOptions(c.Down);
        label->SetHorizontalTextAlignment(c.TextAcross);
        label->SetVerticalTextAlignment(c.TextDown);
        label->SetBackgroundColor(c.Background);
        view->SetContent(label);
        view->Layout({ 0, 0, 100, 50 });
        // The expected rectangles show the rule: along an axis whose option is Fill or matches the
        // text alignment, a label with no background takes the whole region; otherwise it keeps
        // its 20 x 12 and is placed by its option (80 = 100 - 20 in the third case). The
        // black-backed fourth case stays at (100 - 20) / 2 = 40 and (50 - 12) / 2 = 19.
        EXPECT_EQ(label->Bounds(), c.Expected);
    }
}

} // namespace
} // namespace tk
