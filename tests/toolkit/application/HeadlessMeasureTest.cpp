/*
 * Checks the headless platform's measuring rules. Text is sized by a fixed width per character and
 * height per line under each line-break mode. Images are sized from their PNG header, or from a
 * size set explicitly by source key. A layout pass places a page's content inside the page's
 * padding, the content's margin and its layout options, and a pass needs a presented main page.
 */
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessFixture.h"
#include "toolkit/ImageSource.h"
#include "toolkit/application/ContentPage.h"

namespace {

using HeadlessMeasureTest = HeadlessFixture;

TEST_F(HeadlessMeasureTest, TextFollowsTheFixedRule)
{
    // Font size 10: a character is 6 wide, a line 12.5 high.
    struct Case {
        const char* Name;
        std::string Text;
        double Constraint;
        tk::LineBreakMode Mode;
        tk::Size Expected;
    };
    using enum tk::LineBreakMode;
    const std::vector<Case> cases {
        { "one line", "Hello", tk::Unbounded, NoWrap, { 30, 12.5 } },
        { "empty", "", 100, WordWrap, { 0, 0 } },
        { "code points, not bytes", "h\xC3\xA9llo", tk::Unbounded, NoWrap, { 30, 12.5 } },
        { "explicit line break", "one\ntwo three", tk::Unbounded, NoWrap, { 54, 25 } },
        { "wraps at the space", "Hello world", 36, WordWrap, { 30, 25 } },
        { "exact fit stays on one line", "Hello world", 66, WordWrap, { 66, 12.5 } },
        { "greedy word wrap", "a bb ccc dddd", 42, WordWrap, { 24, 37.5 } },
        { "long word broken", "abcdefghij", 24, WordWrap, { 24, 37.5 } },
        { "character wrap", "abcdefghij", 24, CharacterWrap, { 24, 37.5 } },
        { "no wrap is clipped", "Hello world", 36, NoWrap, { 36, 12.5 } },
        { "truncation keeps one line", "Hello world", 36, TailTruncation, { 36, 12.5 } },
    };
    tk::Font font;
    font.Size = 10;
    for (const auto& c : cases) {
        EXPECT_EQ(platform->MeasureText(c.Text, font, c.Constraint, c.Mode), c.Expected) << c.Name;
    }
}

TEST_F(HeadlessMeasureTest, ImagesMeasureByTheirPngHeader)
{
    // Signature, IHDR length and type, width 0x123 = 291, height 0x10 = 16.
    const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\0\0\0\x0DIHDR", 8)
        + std::string("\0\0\x01\x23\0\0\0\x10", 8);
    auto path = testing::TempDir() + "headless_measure_test.png";
    std::ofstream(path, std::ios::binary) << png;
    auto notPng = testing::TempDir() + "headless_measure_test.txt";
    std::ofstream(notPng) << "plain text, long enough to pass the length check";

    EXPECT_EQ(platform->MeasureImage(*tk::ImageSource::FromFile(path)), (tk::Size { 291, 16 }));
    // The text file has no PNG signature and the missing file cannot be read, so neither yields a
    // size.
    EXPECT_EQ(platform->MeasureImage(*tk::ImageSource::FromFile(notPng)), std::nullopt);
    EXPECT_EQ(platform->MeasureImage(*tk::ImageSource::FromFile(path + ".missing")), std::nullopt);
    // A size set for the key "file:" plus the path takes precedence over the header.
    platform->SetImageSize("file:" + path, { 20, 20 });
    EXPECT_EQ(platform->MeasureImage(*tk::ImageSource::FromFile(path)), (tk::Size { 20, 20 }));
    std::remove(path.c_str());
    std::remove(notPng.c_str());
}

TEST_F(HeadlessMeasureTest, LayoutPassPlacesContentWithinPaddingMarginAndOptions)
{
    auto application = std::make_shared<tk::Application>();
    auto page = std::make_shared<tk::ContentPage>();
    page->SetPadding(10);
    auto content = std::make_shared<tk::View>();
    content->SetMargin(5);
    page->SetContent(content);
    application->SetMainPage(page);

    platform->LayoutPass();
    // The page fills the 390 × 844 default viewport. Padding 10 plus margin 5 puts the content at
    // 15, 15, sized 390 − 30 = 360 by 844 − 30 = 814.
    EXPECT_EQ(page->Bounds(), (tk::Rect { 0, 0, 390, 844 }));
    EXPECT_EQ(content->Bounds(), (tk::Rect { 15, 15, 360, 814 })) << "Fill takes the whole area";

    content->SetWidthRequest(100);
    content->SetHeightRequest(40);
    content->SetHorizontalOptions(tk::LayoutOptions::Center);
    content->SetVerticalOptions(tk::LayoutOptions::End);
    EXPECT_TRUE(platform->HasPendingLayout());
    platform->LayoutPass();
    EXPECT_FALSE(platform->HasPendingLayout());
    // Center gives x = 15 + (360 − 100) / 2 = 145, and End gives y = 15 + 814 − 40 = 789.
    EXPECT_EQ(content->Bounds(), (tk::Rect { 145, 789, 100, 40 }));

    content->SetWidthRequest(1000);
    platform->LayoutPass({ 200, 100 });
    // A 200 × 100 viewport leaves 170 × 70, so the 1000 request is clamped to 170 and End gives 15
    // + 70 − 40 = 45.
    EXPECT_EQ(content->Bounds(), (tk::Rect { 15, 45, 170, 40 })) << "never wider than offered";
}

TEST_F(HeadlessMeasureTest, LayoutPassNeedsAPresentedPage)
{
    EXPECT_THROW(platform->LayoutPass(), tk::InvalidOperationError);
}

} // namespace
