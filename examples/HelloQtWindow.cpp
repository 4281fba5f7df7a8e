// A window showing one page, a label, on the toolkit's Qt platform, until it is closed. With
// `--check` (what the test runs on the offscreen display) it ends once the label is on screen,
// exiting 1 if its text is not painted within 5 s.
#include <QImage>
#include <QWidget>

// snippet begin: window
#include <QTimer>

#include "toolkit/application/Application.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/application/Toolkit.h"
#include "toolkit/qt/FormsApplicationDelegate.h"
#include "toolkit/qt/QtApplication.h"
#include "toolkit/qt/QtPlatform.h"
#include "toolkit/views/Label.h"

class HelloDelegate : public tk::qt::FormsApplicationDelegate {
public:
    bool FinishedLaunching(tk::qt::QtApplication& qt, const QStringList& options) override
    {
        tk::Toolkit::Init(std::make_shared<tk::qt::QtPlatform>());
        Greeting = std::make_shared<tk::Label>();
        Greeting->SetText("Hello from the toolkit");
        auto page = std::make_shared<tk::ContentPage>();
        page->SetContent(Greeting);
        auto application = std::make_shared<tk::Application>();
        application->SetMainPage(page);
        LoadApplication(application);
        return FormsApplicationDelegate::FinishedLaunching(qt, options);
    }

    std::shared_ptr<tk::Label> Greeting;
};

bool IsPainted(const tk::Label& label); // for --check: the label's widget shows its text

int main(int argc, char** argv)
{
    tk::qt::QtApplication qt(argc, argv); // the Qt event loop is the toolkit's UI thread
    HelloDelegate delegate;
    if (!delegate.FinishedLaunching(qt, QApplication::arguments())) {
        return 1;
    }
    QTimer check; // with --check: end once the label is painted, or fail after 5 s
    int checks = 0;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (IsPainted(*delegate.Greeting) || ++checks == 250) {
            QApplication::exit(IsPainted(*delegate.Greeting) ? 0 : 1);
        }
    });
    if (QApplication::arguments().contains(QStringLiteral("--check"))) {
        check.start(20);
    }
    return QApplication::exec(); // the window and its widgets go with `qt`
}
// snippet end: window

bool IsPainted(const tk::Label& label)
{
    auto& platform = dynamic_cast<tk::qt::QtPlatform&>(tk::Platform::Current());
    QWidget* widget = platform.Window().WidgetFor(label);
    if (widget == nullptr || !widget->isVisible() || widget->size().isEmpty()) {
        return false;
    }
    // Text is painted when the widget's picture is not all one colour.
    QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != image.pixel(0, 0)) {
                return true;
            }
        }
    }
    return false;
}
