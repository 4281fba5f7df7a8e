#include "toolkit/qt/Announcer.h"

namespace tk::qt {

Announcer::Announcer(QWidget* window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A pixel in the corner: showing it is what screen readers hear; it paints nothing.
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcer::Say(const QString& text)
{
    hide();
    setAccessibleName(text);
    show();
}

} // namespace tk::qt
