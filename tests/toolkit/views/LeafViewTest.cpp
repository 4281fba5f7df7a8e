// The leaf views: what they measure, their events and their coercions, and the converters
// markup uses for their properties.
#include <vector>

#include <gtest/gtest.h>

#include "FakeTextPlatform.h"
#include "toolkit/Command.h"
#include "toolkit/TypeRegistry.h"
#include "toolkit/views/ActivityIndicator.h"
#include "toolkit/views/BoxView.h"
#include "toolkit/views/Button.h"
#include "toolkit/views/Entry.h"
#include "toolkit/views/Grid.h"
#include "toolkit/views/Image.h"
#include "toolkit/views/Label.h"
#include "toolkit/views/NamedSizes.h"
#include "toolkit/views/Picker.h"
#include "toolkit/views/StackLayout.h"
#include "toolkit/views/Switch.h"
#include "toolkit/views/ViewTypes.h"

namespace tk {
namespace {

using testing::ViewTest;

class LeafViewTest : public ViewTest { };

// At font 10 the fake platform gives 5 per byte and 12 per line, so "abcd" is 20 x 12. At width
// 15, wrapping gives ceil(20 / 15) = 2 lines, which is 15 x 24.
TEST_F(LeafViewTest, LabelMeasuresItsTextThroughThePlatform)
{
    Label label;
    EXPECT_EQ(label.Measure(Unbounded, Unbounded), (Size {})) << "no text";
    label.SetFontSize(10);
    label.SetText("abcd");
    EXPECT_EQ(label.Measure(Unbounded, Unbounded), (Size { 20, 12 }));
    EXPECT_EQ(label.Measure(15, Unbounded), (Size { 15, 24 })) << "wraps onto two lines";
    // TailTruncation is not a wrap mode, so the platform returns the full width of 20 even past
    // the constraint of 15.
    label.SetLineBreakMode(LineBreakMode::TailTruncation);
    EXPECT_EQ(label.Measure(15, Unbounded), (Size { 20, 12 })) << "truncation stays on one line";
    // Measuring again at the same width sees every change of what the measurement reads.
    label.SetText("ab");
    EXPECT_EQ(label.Measure(15, Unbounded), (Size { 10, 12 }));
    // The label is still in TailTruncation, so "ab" at font 20 is 20 wide and 24 high on one line.
    label.SetFontSize(20);
    EXPECT_EQ(label.Measure(15, Unbounded), (Size { 20, 24 }));

    // Formatted text wins over the plain text, sized for its largest span.
    auto formatted = std::make_shared<FormattedString>();
    // The spans "ab" and "cdef" measure as all six bytes at the largest font, 20: 6 x 10 = 60 wide
    // and 24 high.
    formatted->Spans.push_back(std::make_shared<Span>("ab"));
    auto big = std::make_shared<Span>("cdef");
    big->SetFontSize(20);
    formatted->Spans.push_back(big);
    label.SetFormattedText(formatted);
    EXPECT_EQ(label.Measure(Unbounded, Unbounded), (Size { 60, 24 }));

    // A span's change lays the label out again.
    int invalidations = 0;
    label.MeasureInvalidated.Add([&](Object&, const EventArgs&) { ++invalidations; });
    // Changing a span of the label's formatted text raises MeasureInvalidated on the label once.
    big->SetText("x");
    EXPECT_EQ(invalidations, 1);
    // Clearing the formatted text raises the second invalidation itself; the detached span's later
    // change adds none.
    label.SetFormattedText(nullptr);
    big->SetText("y");
    EXPECT_EQ(invalidations, 2) << "only the label's own change, not the old span's";
}

TEST_F(LeafViewTest, FontSizesConvertFromNumbersAndNames)
{
    // The FontSize property's FromText is the converter applied to the property's text form.
    const auto& convert = Label::StaticType().FindProperty("FontSize")->FromText;
    ASSERT_TRUE(convert);
    struct Case {
        const char* Text;
        double Size;
    };
    // Numbers parse with the surrounding spaces trimmed. Named sizes map to fixed values, with or
    // without the NamedSize. prefix.
    for (const Case& c : std::vector<Case> { { "17", 17 }, { " 12.5 ", 12.5 }, { "Large", 20 },
             { "NamedSize.Micro", 10 }, { "Default", 14 }, { "Title", 24 } }) {
        EXPECT_EQ(convert(c.Text).As<double>(), c.Size) << c.Text;
    }
    // An unknown name and a negative number both throw ArgumentError.
    EXPECT_THROW(convert("Huge"), ArgumentError);
    EXPECT_THROW(convert("-3"), ArgumentError);
    // A new label's font size is the Default named size, 14.
    EXPECT_EQ(NamedSizes::GetNamedSize(NamedSize::Default), Label().FontSize());
    // Entry, Button and Picker font sizes read the same names: Small is 12 for each.
    for (const auto* property :
        { &Entry::FontSizeProperty, &Button::FontSizeProperty, &Picker::FontSizeProperty }) {
        EXPECT_EQ(property->FromText()("Small").As<double>(), 12);
    }
}

// Every value's text form reads back through the converter markup uses.
TEST_F(LeafViewTest, Issue10_FontAttributesTextFormReadsBack)
{
    RegisterViewTypes();
    const auto& attributes = TypeOf<FontAttributes>();
    // Flags 0 to 3 cover all four combinations of the two attributes, and each value's ToString
    // must parse back to an equal value.
    for (int flags = 0; flags <= 3; ++flags) {
        const Value value(static_cast<FontAttributes>(flags));
        SCOPED_TRACE(value.ToString());
        EXPECT_EQ(attributes.FromText(value.ToString()), value);
    }
    // Combined flags print joined by a comma and a space, the form FromText reads back.
    EXPECT_EQ(Value(static_cast<FontAttributes>(3)).ToString(), "Bold, Italic");
}

TEST_F(LeafViewTest, RegisteredTypesAndConvertersServeMarkup)
{
    // Called twice: registering again must leave every entry usable.
    RegisterViewTypes();
    RegisterViewTypes();
    struct Case {
        const char* Name;
        const char* Content;
    };
    // Each case pairs a registered name with its content property; an empty string means the type
    // has none.
    for (const Case& c : std::vector<Case> { { "Grid", "Children" }, { "StackLayout", "Children" },
             { "ContentView", "Content" }, { "Frame", "Content" }, { "Label", "" },
             { "Picker", "" }, { "BoxView", "" }, { "RowDefinition", "" } }) {
        const auto* entry = TypeRegistry::Find(c.Name);
        ASSERT_NE(entry, nullptr) << c.Name;
        EXPECT_EQ(entry->ContentProperty, c.Content) << c.Name;
        // Create must build an object whose runtime type is the registered one.
        EXPECT_EQ(&entry->Create()->GetType(), entry->Type) << c.Name;
    }

    const auto& attributes = TypeOf<FontAttributes>();
    // FontAttributes text is a comma-separated list of flag names. An unknown name and empty text
    // both throw.
    EXPECT_EQ(attributes.FromText("Bold").As<FontAttributes>(), FontAttributes::Bold);
    EXPECT_EQ(static_cast<int>(attributes.FromText("Bold, Italic").As<FontAttributes>()), 3);
    EXPECT_EQ(attributes.FromText("None").As<FontAttributes>(), FontAttributes::None);
    EXPECT_THROW(attributes.FromText("Heavy"), ArgumentError);
    EXPECT_THROW(attributes.FromText(""), ArgumentError);

    // Lengths are separated by commas: Auto, * as Star(1), 2* as Star(2), and a plain number as an
    // absolute length.
    auto rows = RowDefinitionCollection::StaticType()
                    .FromText("Auto, *, 2*, 40")
                    .As<std::shared_ptr<RowDefinitionCollection>>();
    ASSERT_EQ(rows->Count(), 4u);
    EXPECT_EQ(rows->At(0)->Height(), GridLength::Auto());
    EXPECT_EQ(rows->At(2)->Height(), GridLength::Star(2));
    EXPECT_EQ(rows->At(3)->Height(), GridLength(40));
    // A single unparseable length makes the whole column list throw.
    EXPECT_THROW(ColumnDefinitionCollection::StaticType().FromText("Auto, wide"), ArgumentError);

    // Markup fills a layout's children through its "Children" list.
    Grid grid;
    // Get returns the grid's children list wrapped in a Value, and adding to that list adds to the
    // grid.
    auto children
        = Grid::StaticType().FindProperty("Children")->Get(static_cast<const Object*>(&grid));
    children.As<std::shared_ptr<List>>()->Add(Value(std::make_shared<Label>()));
    EXPECT_EQ(grid.Children().Count(), 1u);
}

TEST_F(LeafViewTest, EntryTellsAbsentTextFromEmptyText)
{
    // Text is optional, so absent text and empty text are distinct, and each change event carries
    // the old and new text as optionals.
    Entry entry;
    std::vector<TextChangedEventArgs> changes;
    entry.TextChanged.Add(
        [&](Object&, const TextChangedEventArgs& args) { changes.push_back(args); });
    EXPECT_FALSE(entry.Text().has_value());

    // Setting "" twice raises one change. The three changes are absent to "", "" to "42", and "42"
    // to absent.
    entry.SetText("");
    entry.SetText("");
    entry.SetText("42");
    entry.SetText(std::nullopt);
    ASSERT_EQ(changes.size(), 3u) << "setting the same text again changes nothing";
    EXPECT_FALSE(changes[0].OldTextValue.has_value());
    EXPECT_EQ(changes[0].NewTextValue, "");
    EXPECT_EQ(changes[1].OldTextValue, "");
    EXPECT_EQ(changes[1].NewTextValue, "42");
    EXPECT_FALSE(changes[2].NewTextValue.has_value());

    int completed = 0;
    entry.Completed.Add([&](Object&, const EventArgs&) { ++completed; });
    entry.SendCompleted();
    // A disabled entry ignores SendCompleted.
    entry.SetIsEnabled(false);
    entry.SendCompleted();
    EXPECT_EQ(completed, 1);
}

TEST_F(LeafViewTest, EntryAndPickerMeasureLikeOneLineTextBoxes)
{
    // The empty entry is 16 x 24, so it adds 16 across and 12 down around a 12-high line. The
    // placeholder "Code" adds its 20 to give 36.
    Entry entry;
    entry.SetFontSize(10);
    EXPECT_EQ(entry.Measure(Unbounded, Unbounded), (Size { 16, 24 })) << "insets around a line";
    entry.SetPlaceholder("Code");
    EXPECT_EQ(entry.Measure(Unbounded, Unbounded), (Size { 36, 24 }));
    // A narrower constraint caps the width at 30, and the height stays one line.
    EXPECT_EQ(entry.Measure(30, Unbounded), (Size { 30, 24 }));

    // The picker measures its title until an item is selected: "Pick" gives 20 + 16 = 36, then
    // "three" gives 25 + 16 = 41.
    Picker picker;
    picker.SetFontSize(10);
    picker.SetTitle("Pick");
    picker.SetItems({ "one", "three" });
    EXPECT_EQ(picker.Measure(Unbounded, Unbounded), (Size { 36, 24 }));
    picker.SetSelectedIndex(1);
    EXPECT_EQ(picker.Measure(Unbounded, Unbounded), (Size { 41, 24 }));
}

TEST_F(LeafViewTest, Issue11_TypedTextDoesNotGrowAnEntry)
{
    // The width comes from the placeholder, not the typed text. Sixty W's would measure 300, yet
    // the entry stays 36 x 24 with or without password masking, and neither change raises
    // MeasureInvalidated.
    Entry entry;
    entry.SetFontSize(10);
    entry.SetPlaceholder("Code");
    int invalidations = 0;
    entry.MeasureInvalidated.Add([&](Object&, const EventArgs&) { ++invalidations; });
    for (bool password : { false, true }) {
        entry.SetIsPassword(password);
        entry.SetText(std::string(60, 'W'));
        EXPECT_EQ(entry.Measure(Unbounded, Unbounded), (Size { 36, 24 })) << password;
    }
    EXPECT_EQ(invalidations, 0) << "typing lays nothing out again";
}

TEST_F(LeafViewTest, ButtonRaisesPressedReleasedThenRunsItsCommandThenClicked)
{
    Button button;
    std::vector<std::string> calls;
    button.Pressed.Add([&](Object&, const EventArgs&) { calls.push_back("Pressed"); });
    button.Released.Add([&](Object&, const EventArgs&) { calls.push_back("Released"); });
    button.Clicked.Add([&](Object&, const EventArgs&) { calls.push_back("Clicked"); });
    bool allowed = true;
    Value received;
    // The command records its parameter and can run only while allowed is true.
    button.SetCommand(std::make_shared<Command>(
        [&](const Value& parameter) {
            calls.push_back("Command");
            received = parameter;
        },
        [&](const Value&) { return allowed; }));
    button.SetCommandParameter(Value(7));

    // SendClicked raises Pressed and Released, runs the command with the command parameter, then
    // raises Clicked.
    button.SendClicked();
    EXPECT_EQ(calls, (std::vector<std::string> { "Pressed", "Released", "Command", "Clicked" }));
    EXPECT_EQ(received, Value(7));

    calls.clear();
    allowed = false;
    // When the command cannot run, the events still fire and only the command is skipped.
    button.SendClicked();
    EXPECT_EQ(calls, (std::vector<std::string> { "Pressed", "Released", "Clicked" }));

    calls.clear();
    button.SetIsEnabled(false);
    // A disabled button raises no event and runs no command.
    button.SendClicked();
    EXPECT_TRUE(calls.empty());

    button.SetFontSize(10);
    button.SetText("Go");
    // "Go" at font 10 is 10 x 12, and the button measures 34 x 28, so it adds 24 across and 16
    // down.
    EXPECT_EQ(button.Measure(Unbounded, Unbounded), (Size { 34, 28 }));
}

TEST_F(LeafViewTest, SwitchRaisesToggledWithItsNewState)
{
    Switch toggle;
    std::vector<bool> states;
    toggle.Toggled.Add(
        [&](Object&, const ToggledEventArgs& args) { states.push_back(args.Value); });
    // Toggled fires only on an actual change: setting true twice raises it once.
    toggle.SetIsToggled(true);
    toggle.SetIsToggled(true);
    toggle.SetIsToggled(false);
    EXPECT_EQ(states, (std::vector<bool> { true, false }));
    // The switch measures 51 x 31 with no constraints.
    EXPECT_EQ(toggle.Measure(Unbounded, Unbounded), (Size { 51, 31 }));
}

TEST_F(LeafViewTest, PickerKeepsItsSelectionInRangeAndItsItemInStep)
{
    Picker picker;
    int changes = 0;
    picker.SelectedIndexChanged.Add([&](Object&, const EventArgs&) { ++changes; });
    EXPECT_EQ(picker.SelectedIndex(), -1);
    // With no items, any assigned index stays -1 and raises no event.
    picker.SetSelectedIndex(2);
    EXPECT_EQ(picker.SelectedIndex(), -1) << "no items: nothing to select";
    EXPECT_EQ(changes, 0);

    picker.SetItems({ "a", "b", "c" });
    struct Case {
        std::int32_t Assigned;
        std::int32_t Index;
        const char* Item;
    };
    // An index past the end clamps to the last item (5 becomes 2), and any negative index becomes
    // -1 with no item. All four assignments change the index, which gives four events.
    for (const Case& c :
        std::vector<Case> { { 1, 1, "b" }, { 5, 2, "c" }, { -7, -1, nullptr }, { 0, 0, "a" } }) {
        picker.SetSelectedIndex(c.Assigned);
        EXPECT_EQ(picker.SelectedIndex(), c.Index) << c.Assigned;
        EXPECT_EQ(picker.SelectedItem(), c.Item ? Value(c.Item) : Value()) << c.Assigned;
    }
    EXPECT_EQ(changes, 4);

    // Selecting by item finds its index; an item not in the list clears the selection.
    picker.SetSelectedItem(Value("c"));
    EXPECT_EQ(picker.SelectedIndex(), 2);
    picker.SetSelectedItem(Value("zzz"));
    EXPECT_EQ(picker.SelectedIndex(), -1);
    EXPECT_TRUE(picker.SelectedItem().IsEmpty());

    // Shorter items pull the selection back to the last one; new texts show at the same index.
    picker.SetSelectedIndex(2);
    // Shrinking the list to two items pulls index 2 back to 1. Growing it again keeps index 1,
    // which now shows q.
    picker.SetItems({ "x", "y" });
    EXPECT_EQ(picker.SelectedIndex(), 1);
    EXPECT_EQ(picker.SelectedItem(), Value("y"));
    picker.SetItems({ "p", "q", "r" });
    EXPECT_EQ(picker.SelectedIndex(), 1);
    EXPECT_EQ(picker.SelectedItem(), Value("q"));
}

TEST_F(LeafViewTest, ImageMeasuresItsSourceScaledIntoTheConstraints)
{
    // The fake platform reports every image as 100 x 50, except broken.png, which it cannot
    // decode.
    Image image;
    EXPECT_EQ(image.Measure(Unbounded, Unbounded), (Size {})) << "no source";
    image.SetSource(ImageSource::FromFile("broken.png"));
    EXPECT_EQ(image.Measure(Unbounded, Unbounded), (Size {})) << "cannot be decoded";
    image.SetSource(ImageSource::FromFile("arrow.png")); // 100 x 50
    EXPECT_EQ(image.Measure(Unbounded, Unbounded), (Size { 100, 50 }));
    // The default aspect scales both sides together. Width 40 gives 40 x 20 at the 2:1 ratio, and
    // 200 x 10 is limited by the height, giving 20 x 10.
    EXPECT_EQ(image.Measure(40, Unbounded), (Size { 40, 20 }));
    EXPECT_EQ(image.Measure(200, 10), (Size { 20, 10 }));
    // Fill drops the ratio: the width is capped at 40 while the height stays at its natural 50.
    image.SetAspect(Aspect::Fill);
    EXPECT_EQ(image.Measure(40, Unbounded), (Size { 40, 50 }));
}

TEST_F(LeafViewTest, BoxViewAndActivityIndicatorHaveFixedNaturalSizes)
{
    // In a vertical stack an empty box view is a 40 high spacer; a width request narrows it
    // in a horizontal one.
    StackLayout column;
    // With no requests, the box takes 40 along the vertical stack and fills the 300 across it.
    auto spacer = std::make_shared<BoxView>();
    column.Children().Add(spacer);
    column.Layout({ 0, 0, 300, 500 });
    EXPECT_EQ(spacer->Bounds(), (Rect { 0, 0, 300, 40 }));

    StackLayout row;
    row.SetOrientation(StackOrientation::Horizontal);
    auto gap = std::make_shared<BoxView>();
    // In a horizontal stack, the width request of 10 sets the box's length, and it fills the row's
    // height of 30.
    gap->SetWidthRequest(10);
    row.Children().Add(gap);
    row.Layout({ 0, 0, 300, 30 });
    EXPECT_EQ(gap->Bounds(), (Rect { 0, 0, 10, 30 }));

    ActivityIndicator busy;
    // The activity indicator measures 20 x 20 with no constraints.
    EXPECT_EQ(busy.Measure(Unbounded, Unbounded), (Size { 20, 20 }));
}

} // namespace
} // namespace tk
