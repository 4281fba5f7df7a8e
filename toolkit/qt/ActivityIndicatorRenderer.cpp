/*
 * Shows an ActivityIndicator as a SpinnerWidget. CreateWidget makes the spinner, and each Update,
 * after the base update, pushes the running state and colour to it. The accessibility methods
 * report busy and animated from IsRunning().
 */
#include "toolkit/qt/ActivityIndicatorRenderer.h"

#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/SpinnerWidget.h"

namespace tk::qt {

ActivityIndicatorRenderer::ActivityIndicatorRenderer(
    ActivityIndicator& indicator, MainWindow& window)
    : ViewRenderer(indicator, window)
{
}

QWidget* ActivityIndicatorRenderer::CreateWidget(QWidget* parent)
{
    auto* spinner = new SpinnerWidget(parent);
    spinner->setObjectName(QStringLiteral("tkActivityIndicator"));
    return spinner;
}

QString ActivityIndicatorRenderer::AccessibleName() const
{
    auto* indicator = static_cast<ActivityIndicator*>(Element());
    // A null element reads as Idle.
    return indicator && indicator->IsRunning() ? QStringLiteral("Busy") : QStringLiteral("Idle");
}

QAccessible::State ActivityIndicatorRenderer::AccessibleState() const
{
    QAccessible::State state;
    auto* indicator = static_cast<ActivityIndicator*>(Element());
    state.busy = indicator && indicator->IsRunning();
    // The spinner is reported as animated exactly when it is busy.
    state.animated = state.busy;
    return state;
}

void ActivityIndicatorRenderer::Update(std::string_view property)
{
    // The base update runs first. Then every call, whichever property changed, resends both the
    // running state and the colour.
    ViewRenderer::Update(property);
    auto* indicator = static_cast<ActivityIndicator*>(Element());
    auto* spinner = static_cast<SpinnerWidget*>(Widget());
    if (indicator) {
        spinner->SetSpinning(indicator->IsRunning());
        // The grey (142, 142, 147) is passed to ToQColor as its fallback colour.
        spinner->SetColour(ToQColor(indicator->Color(), QColor(142, 142, 147)));
    }
}

} // namespace tk::qt
