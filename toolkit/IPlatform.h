// The platform seam: everything the toolkit needs that only a platform can do. The headless
// platform (tests) and the Qt platform implement it; Platform::Current() is the one in use.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/describe/enum.hpp>

#include "toolkit/Font.h"
#include "toolkit/Geometry.h"
#include "toolkit/LineBreakMode.h"

namespace tk {

class ImageSource;
class Page;
class VisualElement;

enum class TargetIdiom { Unsupported, Phone, Tablet, Desktop };
BOOST_DESCRIBE_ENUM(TargetIdiom, Unsupported, Phone, Tablet, Desktop)

/// The keyboard modifiers held down, as flags.
enum class KeyModifiers : unsigned { None = 0, Shift = 1, Control = 2, Alt = 4 };

constexpr bool HasModifier(KeyModifiers held, KeyModifiers modifier)
{
    return (static_cast<unsigned>(held) & static_cast<unsigned>(modifier)) != 0;
}

/// Everything the toolkit needs that only a platform can do: text and image measures, the UI
/// thread's dispatcher and timers, alerts, focus and showing pages.
class IPlatform {
public:
    virtual ~IPlatform() = default;

    /// The size `text` takes in `font` within `widthConstraint` (Unbounded for none).
    virtual Size MeasureText(
        std::string_view text, const Font& font, double widthConstraint, LineBreakMode mode)
        = 0;
    /// The natural size of a decoded image, or nothing when it cannot be decoded.
    virtual std::optional<Size> MeasureImage(const ImageSource& source) = 0;

    /// Queues `step` to run on the UI thread in a later turn. Safe from any thread.
    virtual void BeginInvokeOnMainThread(std::function<void()> step) = 0;
    /// Calls `tick` on the UI thread every `interval` until it returns false.
    virtual void StartTimer(std::chrono::milliseconds interval, std::function<bool()> tick) = 0;

    /// Shows an alert over `page` (title, message, dismiss caption). Returns at once; the
    /// alert is dismissed by the user.
    virtual void DisplayAlert(
        Page& page, const std::string& title, const std::string& message, const std::string& cancel)
        = 0;
    /// Gives `element` the input focus; false when it cannot take it.
    virtual bool RequestFocus(VisualElement& element) = 0;
    /// Shows `page` as the application's main page (or nothing).
    virtual void PresentMainPage(const std::shared_ptr<Page>& page) = 0;
    /// The measure of some element became invalid; the platform lays the tree out again soon.
    virtual void RequestLayout(VisualElement& element) = 0;
    virtual TargetIdiom Idiom() const = 0;
    /// The modifiers held with the input being handled now (a tap with Shift held, say);
    /// None on platforms without a keyboard.
    virtual KeyModifiers HeldModifiers() const { return KeyModifiers::None; }

    /// Runs `work` to its end on a worker thread while the calling (UI) thread waits in a local
    /// loop: the window keeps painting and animating, a busy sign shows, and user input is not
    /// taken. Returns when `work` has finished, rethrowing what it threw. For blocking work (a
    /// network exchange) whose caller stays synchronous. Steps queued with
    /// BeginInvokeOnMainThread during the wait run after it, so they never cut into the caller.
    /// This default, for platforms without a loop of their own, runs `work` in place.
    virtual void WaitFor(const std::function<void()>& work);

    /// Puts `text` on the clipboard, and reads it back. This default, for platforms without
    /// a clipboard of their own, keeps it in the process.
    virtual void SetClipboardText(const std::string& text);
    virtual std::string ClipboardText() const;
    /// Says `text` to assistive tools (a screen reader) at once, as a notification, for a change
    /// that has no focus of its own (a message under a form). This default, for platforms
    /// without assistive tools, does nothing.
    virtual void Announce(const std::string& text);
};

/// The platform in use: installed once by the host or a test.
class Platform {
public:
    /// The platform in use; throws InvalidOperationError when none was installed. For the UI
    /// thread: a worker thread takes Held() instead.
    static IPlatform& Current();
    static bool HasCurrent();
    /// A hold on the platform in use (null when none is installed), safe from any thread: the
    /// platform stays alive while held even if it is replaced or removed meanwhile.
    static std::shared_ptr<IPlatform> Held();
    /// Installs the platform (the host at start-up, a test fixture); null removes it.
    static void Set(std::shared_ptr<IPlatform> platform);
    /// IPlatform::WaitFor of the installed platform; runs `work` in place when none is installed.
    static void WaitFor(const std::function<void()>& work);
    /// IPlatform::Announce of the installed platform; nothing when none is installed.
    static void Announce(const std::string& text);
};

} // namespace tk
