// AppDelegate: the demo's launch delegate. Its launch handler initialises the toolkit on the
// Qt platform, creates the demo application (which shows the sign-in page), loads it, and
// hands over to the toolkit delegate's own launch handler.
#pragma once

#include "toolkit/IPlatform.h"
#include "toolkit/qt/FormsApplicationDelegate.h"

namespace host {

class AppDelegate : public tk::qt::FormsApplicationDelegate {
public:
    explicit AppDelegate(tk::TargetIdiom idiom = tk::TargetIdiom::Phone);

    /// Errors are not caught here: a failure of any step ends the launch with that error.
    bool FinishedLaunching(
        tk::qt::QtApplication& qtApplication, const QStringList& options) override;

private:
    tk::TargetIdiom idiom_;
};

} // namespace host
