// The renderers of the leaf views and containers on a real page: widgets where the layout
// puts them, showing the views' properties, and input that reaches the views as a person's
// would (clicks, typing, choosing from a drop-down, toggling, focus).
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "tests/toolkit/qt/UiFixture.h"
#include <QBuffer>

#include "toolkit/Command.h"
#include "toolkit/EmbeddedResources.h"
#include "toolkit/FormattedString.h"
#include "toolkit/ImageSource.h"
#include "toolkit/Span.h"
#include "toolkit/application/Application.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/SpinnerWidget.h"
#include "toolkit/views/ActivityIndicator.h"
#include "toolkit/views/BoxView.h"
#include "toolkit/views/Button.h"
#include "toolkit/views/Entry.h"
#include "toolkit/views/Frame.h"
#include "toolkit/views/Image.h"
#include "toolkit/views/Label.h"
#include "toolkit/views/Picker.h"
#include "toolkit/views/StackLayout.h"
#include "toolkit/views/Switch.h"

namespace tk::qt::test {
namespace {

/// A form page as an app builds one: a title, a code entry, a password, a picker, a switch,
/// a button, a busy sign and a framed note.
class FormPageTest : public UiTest {
protected:
    // UiTest::SetUp runs first because it installs the Qt platform and shows the window that
    // PresentMainPage later fills; if it fails its assertion, the rest of this set-up still runs.
    void SetUp() override
    {
        UiTest::SetUp();
        title->SetText("Sign in");
        title->SetFontSize(24);
        code->SetPlaceholder("Code");
        password->SetIsPassword(true);
        picker->SetTitle("Region");
        picker->SetItems({ "North", "South", "East" });
        button->SetText("Continue");
        note->SetText("Codes are case-sensitive.");
        // The note is not added to the stack itself: it reaches the page only as the frame's
        // content.
        frame->SetContent(note);
        frame->SetBorderColor(Color(0.5, 0.5, 0.5));
        // Colour components here run from 0 to 1, so Color(1, 0, 0) is the QColor(255, 0, 0) the
        // first test reads back from the screen, and the height request of 10 gives that box a
        // centre pixel to sample.
        box->SetColor(Color(1, 0, 0));
        box->SetHeightRequest(10);
        // The order of this list is the order the stack shows the views from top to bottom, which
        // the tests rely on, for example title above code; each view goes in as a Value wrapping a
        // shared_ptr<View>.
        for (const std::shared_ptr<View>& view : std::initializer_list<std::shared_ptr<View>> {
                 title, code, password, picker, toggle, button, busy, frame, box }) {
            stack->Children().Add(Value(view));
        }
        page->SetContent(stack);
        page->SetPadding({ 16 });
        Qt().PresentMainPage(page);
    }

    // qobject_cast yields nullptr when the view's widget is not a W, so a test asserts the result
    // where the widget's kind is itself under test.
    template <class W> W* WidgetOf(const VisualElement& view)
    {
        return qobject_cast<W*>(Window().WidgetFor(view));
    }
    /// Where a view's widget sits in window coordinates.
    QRect WindowRect(const VisualElement& view)
    {
        // widget->geometry() is relative to the parent widget, so positions of widgets nested at
        // different depths are compared only after mapping their top-left corner into the window.
        QWidget* widget = Window().WidgetFor(view);
        return QRect(widget->mapTo(&Window(), QPoint(0, 0)), widget->size());
    }

    // gtest builds a new fixture for every test, so each test starts from freshly made views that
    // no earlier test has changed.
    std::shared_ptr<ContentPage> page = std::make_shared<ContentPage>();
    std::shared_ptr<StackLayout> stack = std::make_shared<StackLayout>();
    std::shared_ptr<Label> title = std::make_shared<Label>();
    std::shared_ptr<Entry> code = std::make_shared<Entry>();
    std::shared_ptr<Entry> password = std::make_shared<Entry>();
    std::shared_ptr<Picker> picker = std::make_shared<Picker>();
    std::shared_ptr<Switch> toggle = std::make_shared<Switch>();
    std::shared_ptr<Button> button = std::make_shared<Button>();
    std::shared_ptr<ActivityIndicator> busy = std::make_shared<ActivityIndicator>();
    std::shared_ptr<Frame> frame = std::make_shared<Frame>();
    std::shared_ptr<Label> note = std::make_shared<Label>();
    std::shared_ptr<BoxView> box = std::make_shared<BoxView>();
};

TEST_F(FormPageTest, EveryViewHasAWidgetAtItsLayoutPlace)
{
    // geometry() is relative to the parent widget, so this expects every view's Bounds in its
    // parent's coordinates, the page and the stack included.
    for (const VisualElement* view : std::initializer_list<const VisualElement*> { page.get(),
             stack.get(), title.get(), code.get(), password.get(), picker.get(), toggle.get(),
             button.get(), busy.get(), frame.get(), note.get(), box.get() }) {
        QWidget* widget = Window().WidgetFor(*view);
        ASSERT_NE(widget, nullptr) << view->GetType().Name();
        EXPECT_EQ(widget->geometry(), ToQRect(view->Bounds())) << view->GetType().Name();
    }
    // The page's padding of 16 on every side puts its first child 16 pixels right of and below the
    // window's corner.
    EXPECT_EQ(WindowRect(*title).topLeft(), QPoint(16, 16)) << "the page's padding";
    EXPECT_LT(WindowRect(*title).bottom(), WindowRect(*code).top()) << "stacked in order";
    // The frame's content is rendered as a child widget of the frame's widget, not of the stack's.
    EXPECT_EQ(Window().WidgetFor(*note)->parentWidget(), Window().WidgetFor(*frame));
    EXPECT_EQ(Window().WidgetFor(*title)->accessibleName(), "Sign in");
    ASSERT_NE(WidgetOf<QPushButton>(*button), nullptr);
    EXPECT_EQ(WidgetOf<QPushButton>(*button)->text(), "Continue");
    EXPECT_EQ(WidgetOf<QLineEdit>(*password)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(WidgetOf<QLineEdit>(*code)->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(WidgetOf<QLineEdit>(*code)->placeholderText(), "Code");
    QRect red = WindowRect(*box);
    // grab() renders the whole window, so this reads the colour actually drawn at the box's
    // centre.
    EXPECT_EQ(Window().grab().toImage().pixelColor(red.center()), QColor(255, 0, 0));
}

TEST_F(FormPageTest, PropertyChangesReachTheWidgetsAndTheLayout)
{
    int codeBottom = WindowRect(*code).bottom();
    title->SetText("A much longer title that wraps over more than one line of the phone");
    // Only after the new text is laid out does the code entry move, hence the wait rather than an
    // immediate check of its bottom edge.
    ASSERT_TRUE(WaitFor([&] { return WindowRect(*code).bottom() > codeBottom; }))
        << "the wrapped title pushes the rest down";
    EXPECT_EQ(Window().WidgetFor(*title)->accessibleName(),
        "A much longer title that wraps over more than one line of the phone");
    // These three changes are checked without waiting, so they are expected to reach the widgets
    // at once; only visibility below is awaited.
    button->SetText("Go");
    button->SetIsEnabled(false);
    code->SetText("from code");
    EXPECT_EQ(WidgetOf<QPushButton>(*button)->text(), "Go");
    EXPECT_FALSE(WidgetOf<QPushButton>(*button)->isEnabled());
    EXPECT_EQ(WidgetOf<QLineEdit>(*code)->text(), "from code");
    title->SetIsVisible(false);
    ASSERT_TRUE(WaitFor([&] { return Window().WidgetFor(*title)->isHidden(); }));
}

TEST_F(FormPageTest, ALabelInATooLowFrameShowsItsWholeLineInsideTheFrame)
{
    // Worked example: a frame 20 tall with padding 5 on top and 5 at the bottom leaves 20 − 5 − 5
    // = 10 for the note, which the first wait checks.
    frame->SetPadding({ 5 });
    frame->SetHeightRequest(20);
    ASSERT_TRUE(WaitFor([&] { return note->Bounds().Height == 10; }));
    QWidget* widget = Window().WidgetFor(*note);
    // The note's widget is then taller than its 10-pixel box: it grows to one line of its font
    // while keeping the box's vertical middle and staying inside the frame.
    ASSERT_TRUE(WaitFor([&] { return widget->height() == widget->fontMetrics().height(); }))
        << "grown from 10 to a line of its font";
    const QRect box = ToQRect(note->Bounds());
    EXPECT_EQ(widget->geometry().center().y(), box.center().y()) << "about the same middle";
    EXPECT_TRUE(Window().WidgetFor(*frame)->rect().contains(widget->geometry()));
}

TEST_F(FormPageTest, TypingEditsEntriesAndReturnCompletes)
{
    std::vector<std::string> changes;
    int completed = 0;
    code->TextChanged.Add([&](Object&, const TextChangedEventArgs& args) {
        changes.push_back(args.NewTextValue.value_or("<none>"));
    });
    code->Completed.Add([&](Object&, const EventArgs&) { ++completed; });
    // The click gives the line edit the focus, so the key clicks that follow edit it.
    QTest::mouseClick(WidgetOf<QLineEdit>(*code), Qt::LeftButton);
    QTest::keyClicks(WidgetOf<QLineEdit>(*code), "a7");
    EXPECT_EQ(code->Text(), "a7");
    // TextChanged fires once per keystroke, giving the text after each: "a", then "a7".
    EXPECT_EQ(changes, (std::vector<std::string> { "a", "a7" }));
    QTest::keyClick(WidgetOf<QLineEdit>(*code), Qt::Key_Backspace);
    EXPECT_EQ(code->Text(), "a");
    QTest::keyClick(WidgetOf<QLineEdit>(*code), Qt::Key_Return);
    // Return on the entry raises Completed once; Backspace before it raised only a text change.
    EXPECT_EQ(completed, 1);

    QTest::keyClicks(WidgetOf<QLineEdit>(*password), "secret");
    EXPECT_EQ(password->Text(), "secret");
    // The view keeps the real text while the line edit displays one mask character per typed
    // letter, six for "secret".
    EXPECT_EQ(WidgetOf<QLineEdit>(*password)->displayText(), QString(6, QChar(0x25CF)))
        << "what the screen shows is masked";
}

TEST_F(FormPageTest, ClickingTheButtonClicksAndRunsItsCommand)
{
    int clicked = 0;
    int executed = 0;
    button->Clicked.Add([&](Object&, const EventArgs&) { ++clicked; });
    // A single click both raises Clicked and executes the command, so the two counters rise
    // together.
    button->SetCommand(std::make_shared<Command>([&](const Value&) { ++executed; }));
    QTest::mouseClick(WidgetOf<QPushButton>(*button), Qt::LeftButton);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(executed, 1);
    button->SetIsEnabled(false);
    QTest::mouseClick(WidgetOf<QPushButton>(*button), Qt::LeftButton);
    EXPECT_EQ(clicked, 1) << "a disabled button is not clickable";
}

TEST_F(FormPageTest, ClickingTheSwitchToggles)
{
    std::vector<bool> toggles;
    toggle->Toggled.Add(
        [&](Object&, const ToggledEventArgs& args) { toggles.push_back(args.Value); });
    QWidget* widget = Window().WidgetFor(*toggle);
    // The picture of the widget in its off state is kept so that a change in what is drawn can be
    // detected after the click.
    QImage off = widget->grab().toImage();
    QTest::mouseClick(widget, Qt::LeftButton);
    EXPECT_TRUE(toggle->IsToggled());
    EXPECT_NE(widget->grab().toImage(), off) << "the knob moved";
    QTest::mouseClick(widget, Qt::LeftButton);
    // The second click toggles back, so the handler has seen true and then false.
    EXPECT_EQ(toggles, (std::vector<bool> { true, false }));
}

TEST_F(FormPageTest, ThePickerOpensADropDownAndTheChoiceSelects)
{
    auto* combo = WidgetOf<QComboBox>(*picker);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    // An index of −1 means nothing is selected yet, and the combo box shows the picker's title as
    // its placeholder.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->placeholderText(), "Region");
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); })) << "the drop-down opens";
    // The drop-down ignores a release that comes too soon after it opened, as a person's
    // second click does not.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // visualRect gives row 1 ("South") in the coordinates of the drop-down's viewport, which is
    // why the click goes to the viewport at that rectangle's centre.
    QRect south = combo->view()->visualRect(combo->model()->index(1, 0));
    QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, south.center());
    EXPECT_EQ(picker->SelectedIndex(), 1);
    EXPECT_EQ(picker->SelectedItem().As<std::string>(), "South");

    // Selecting from code updates the combo box; replacing the items must leave the combo's index
    // equal to the picker's, whatever that becomes.
    picker->SetSelectedIndex(2);
    EXPECT_EQ(combo->currentText(), "East");
    picker->SetItems({ "Inland" });
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->currentIndex(), picker->SelectedIndex());
}

TEST_F(FormPageTest, TheActivityIndicatorTurnsOnlyWhileRunning)
{
    auto* spinner = qobject_cast<SpinnerWidget*>(Window().WidgetFor(*busy));
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->IsSpinning());
    busy->SetIsRunning(true);
    // The phase is sampled after the spinner starts; any later change shows it animates without
    // further calls.
    int phase = spinner->Phase();
    ASSERT_TRUE(WaitFor([&] { return spinner->Phase() != phase; })) << "it animates by itself";
    busy->SetIsRunning(false);
    phase = spinner->Phase();
    // After stopping, 250 ms with no change of phase shows that the animation really halted.
    QTest::qWait(250);
    EXPECT_EQ(spinner->Phase(), phase);
}

TEST_F(FormPageTest, FocusGoesToInputsAndIsReported)
{
    // Keyboard focus is only given inside an active window, so the window is activated before any
    // Focus call.
    QApplication::setActiveWindow(&Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    // Focus returns true for an entry that accepts it; giving it to the password entry takes it
    // from the code entry.
    EXPECT_TRUE(code->Focus());
    ASSERT_TRUE(WaitFor([&] { return code->IsFocused(); }));
    EXPECT_TRUE(password->Focus());
    ASSERT_TRUE(WaitFor([&] { return password->IsFocused(); }));
    EXPECT_FALSE(code->IsFocused());
    EXPECT_FALSE(title->Focus()) << "a label takes no focus";
}

TEST_F(FormPageTest, AClickThatReplacesThePageShowsTheNextPage)
{
    // The application is local to this test; its main page is set to the presented page first so
    // that the click below can replace it, and it is set to null at the end before the application
    // goes away.
    Application application;
    application.SetMainPage(page);
    auto next = std::make_shared<ContentPage>();
    auto greeting = std::make_shared<Label>();
    greeting->SetText("Welcome");
    next->SetContent(greeting);
    // The handler swaps the page and shows an alert from inside the click, while the old button's
    // widget is still handling the event.
    button->Clicked.Add([&](Object&, const EventArgs&) {
        application.SetMainPage(next);
        next->DisplayAlert("Signed in", "Welcome back", "OK");
    });
    // QPointer turns null when its widget is deleted, so the old button can be watched for removal
    // after its page is gone without dangling.
    QPointer<QWidget> oldButton = Window().WidgetFor(*button);
    QTest::mouseClick(oldButton, Qt::LeftButton);

    ASSERT_NE(Window().WidgetFor(*greeting), nullptr);
    EXPECT_TRUE(Window().WidgetFor(*greeting)->isVisible());
    EXPECT_EQ(Window().WidgetFor(*button), nullptr);
    EXPECT_TRUE(WaitFor([&] { return oldButton.isNull(); })) << "the old page's widgets go";
    ASSERT_EQ(Alerts().size(), 1u);
    // The alert's text is the message, the second argument; "Signed in" is its title.
    EXPECT_EQ(Alerts()[0]->text(), "Welcome back");
    application.SetMainPage(nullptr);
}

/// True when some pixel of `area` in `image` is close to `colour`.
bool Shows(const QImage& image, const QRect& area, const QColor& colour)
{
    // QRect's bottom() and right() are inclusive, so every pixel of the area is visited; an empty
    // area visits none and yields false.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            QColor pixel = image.pixelColor(x, y);
            // Each channel may differ by under 40: a pixel (20, 10, 230) matches (0, 0, 255)
            // because 20, 10 and 25 are all below 40, which allows for blending at glyph edges.
            if (std::abs(pixel.red() - colour.red()) < 40
                && std::abs(pixel.green() - colour.green()) < 40
                && std::abs(pixel.blue() - colour.blue()) < 40) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(FormPageTest, FormattedTextAndImagesAreDrawn)
{
    auto formatted = std::make_shared<FormattedString>();
    auto plain = std::make_shared<Span>("Status: ");
    auto status = std::make_shared<Span>("LATE");
    status->SetTextColor(Color(0, 0, 1));
    formatted->Spans = { plain, status };
    note->SetFormattedText(formatted);

    // An 8 × 8 green PNG is encoded in memory so the image source can load it as a resource.
    QImage green(8, 8, QImage::Format_ARGB32);
    green.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    green.save(&buffer, "PNG");
    // Both are static: the module keeps a span over the bytes, so the bytes must outlive it, and
    // each is built only on the first run of this test.
    static const std::vector<unsigned char> png(bytes.begin(), bytes.end());
    static const ResourceModule module("formtest", { { "green.png", std::span(png) } });
    auto image = std::make_shared<Image>();
    image->SetSource(ImageSource::FromResource("green.png", module));
    image->SetHeightRequest(30);
    // The image joins a page that is already shown, so its widget appears only after the layout
    // reacts; static_pointer_cast makes the Value hold a View.
    stack->Children().Add(Value(std::static_pointer_cast<View>(image)));
    ASSERT_TRUE(WaitFor([&] { return Window().WidgetFor(*image) != nullptr; }));

    QImage shot = Window().grab().toImage();
    // The accessible name joins the text of all the spans in order.
    EXPECT_EQ(Window().WidgetFor(*note)->accessibleName(), "Status: LATE");
    EXPECT_TRUE(Shows(shot, WindowRect(*note), QColor(0, 0, 255))) << "the coloured span";
    QRect picture = WindowRect(*image);
    EXPECT_EQ(shot.pixelColor(picture.center()), QColor(0, 255, 0));
    // The square picture is fitted into a 30-tall box as wide as the stack, so a pixel two in from
    // the left edge lies outside the picture and shows the white background.
    EXPECT_EQ(shot.pixelColor(picture.left() + 2, picture.center().y()), QColor(Qt::white))
        << "a square picture in a wide box is fitted, not stretched";

    // Changing a span's text updates the label without setting FormattedText again.
    status->SetText("ON TIME");
    EXPECT_EQ(Window().WidgetFor(*note)->accessibleName(), "Status: ON TIME");
}

} // namespace
} // namespace tk::qt::test
