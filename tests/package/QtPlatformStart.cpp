// The installed Qt platform in a program of another project: starts the toolkit on Qt's
// offscreen display and measures a text through it. Exits 0 when the text has a size. It leaves
// the platform installed: the Qt application object removes it before Qt goes.
#include <cstdio>
#include <memory>

#include "toolkit/application/Toolkit.h"
#include "toolkit/qt/QtApplication.h"
#include "toolkit/qt/QtPlatform.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tk::qt::QtApplication qt(argc, argv);
    auto platform = std::make_shared<tk::qt::QtPlatform>();
    tk::Toolkit::Init(platform);
    auto size = platform->MeasureText("Parcels", tk::Font {}, tk::Unbounded, tk::LineBreakMode::NoWrap);
    if (size.Width <= 0 || size.Height <= 0) {
        std::fprintf(stderr, "The Qt platform measured no size for a text.\n");
        return 1;
    }
    std::puts("The Qt platform started and measured a text.");
    return 0;
}
