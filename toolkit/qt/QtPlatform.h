// QtPlatform: the toolkit's platform on Qt 6 Widgets. The Qt event loop is the UI thread; text
// is measured with the real fonts, images are decoded by Qt, alerts are drawn inside the main
// window, the presented page is mirrored by widgets in the main window, and blocking work runs
// on a worker thread while a local event loop keeps the window alive.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QObject>
#include <QSize>

#include "toolkit/IPlatform.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/qt/FontCache.h"
#include "toolkit/qt/MainWindow.h"

namespace tk::qt {

class Announcer;
class BusyOverlay;

/// \class MainWindow
/// The top-level window of the Qt platform: it hosts the presented page and keeps one widget
/// per realised view (declared in MainWindow.h, described here for the API reference).

/// The toolkit's platform on Qt 6 Widgets.
class QtPlatform : public IPlatform {
public:
    /// Needs a running QApplication (tk::qt::Application). Creates the main window (not shown)
    /// at the size of the idiom, or smaller to fit the screen's available area, and shows errors
    /// that escape into the event loop as alerts (it installs the tk::UnhandledException handler
    /// until it is destroyed).
    explicit QtPlatform(TargetIdiom idiom = TargetIdiom::Phone);
    ~QtPlatform() override;

    /// The window size of an idiom: a phone-sized window, a larger one for a tablet.
    static QSize WindowSize(TargetIdiom idiom);

    MainWindow& Window() const { return *window_; }
    /// The busy sign and input guard of waits.
    BusyOverlay& Busy() const { return *busy_; }
    /// The decoded image (null when it cannot be decoded); decoded once per source.
    QImage DecodeImage(const ImageSource& source);
    /// Opens an alert centred over the main window (an AlertBox) and returns at once.
    void ShowAlert(const QString& title, const QString& message, const QString& cancel);

    Size MeasureText(std::string_view text, const Font& font, double widthConstraint,
        LineBreakMode mode) override;
    std::optional<Size> MeasureImage(const ImageSource& source) override;
    void BeginInvokeOnMainThread(std::function<void()> step) override;
    void StartTimer(std::chrono::milliseconds interval, std::function<bool()> tick) override;
    void DisplayAlert(Page& page, const std::string& title, const std::string& message,
        const std::string& cancel) override;
    bool RequestFocus(VisualElement& element) override;
    void PresentMainPage(const std::shared_ptr<Page>& page) override;
    void RequestLayout(VisualElement& element) override;
    TargetIdiom Idiom() const override { return idiom_; }
    /// The modifiers of the input event Qt is delivering.
    KeyModifiers HeldModifiers() const override;
    /// On the UI thread: runs `work` on a worker thread inside a local QEventLoop that paints,
    /// animates the busy sign and drops user input; dispatcher steps queued meanwhile run after
    /// the outermost wait. Off the UI thread: runs `work` in place.
    void WaitFor(const std::function<void()>& work) override;
    /// The system clipboard (QClipboard).
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() const override;
    /// A notification in the main window that shows with `text` (see Announcer).
    void Announce(const std::string& text) override;

private:
    /// Runs a dispatcher step now, or keeps it for after the waits when one is under way.
    void RunStep(std::function<void()> step);
    TargetIdiom idiom_;
    /// Shared fonts while a platform exists (see ToQFont).
    std::shared_ptr<FontCache> fonts_ = FontCache::Acquire();
    std::unique_ptr<MainWindow> window_;
    BusyOverlay* busy_;
    /// Made on the first announcement; a child of the window.
    Announcer* announcer_ = nullptr;
    int waitDepth_ = 0;
    std::vector<std::function<void()>> deferredSteps_;
    UnhandledException::Handler previousHandler_;
    std::unordered_map<const ImageSource*, std::pair<ObjectRef, QImage>> images_;
};

} // namespace tk::qt
