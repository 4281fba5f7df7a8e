// Page: a screen of the application: title, padding, alerts shown over it, and the appearing /
// disappearing notifications the application model sends when it shows or hides the page.
#pragma once

#include <string>

#include "toolkit/Event.h"
#include "toolkit/Property.h"
#include "toolkit/Thickness.h"
#include "toolkit/VisualElement.h"

namespace tk {

class View;

/// A screen of the application: title, padding, alerts shown over it, and the appearing /
/// disappearing notifications the application model sends when it shows or hides the page.
class Page : public VisualElement {
    TK_OBJECT(Page, VisualElement)
public:
    TK_PROPERTY(std::string, Title);
    TK_PROPERTY(Thickness, Padding);

    /// Shows an alert over this page through the platform; returns at once, the user
    /// dismisses it. Throws InvalidOperationError when no platform is installed.
    void DisplayAlert(
        const std::string& title, const std::string& message, const std::string& cancel);

    /// True between SendAppearing and SendDisappearing.
    bool HasAppeared() const { return hasAppeared_; }
    /// Called by the application model when the page is shown; raises Appearing once until
    /// the page disappears again.
    void SendAppearing();
    /// Called by the application model when the page is hidden or replaced.
    void SendDisappearing();

    Event<EventArgs> Appearing;
    Event<EventArgs> Disappearing;

protected:
    /// Runs after Appearing was raised (navigation pages pass it on to their current page).
    virtual void OnAppearing() { }
    virtual void OnDisappearing() { }

    /// Measures the logical children within the page's padding; the page's size is the largest
    /// child (with its margin) plus the padding.
    Size OnMeasure(double widthConstraint, double heightConstraint) override;
    /// Gives every logical child the area inside the padding.
    void LayoutChildren(double width, double height) override;
    void OnPropertyChanged(const BindableProperty& property) override;

    /// The area inside the padding of a page of the given size.
    Rect ContentArea(double width, double height) const;
    /// Places `child` in `region`: margin first, then its horizontal and vertical options
    /// (Fill takes the whole region; Start, Center and End take the measured size).
    static void LayoutChildIntoRegion(VisualElement& child, const Rect& region);
    /// The child's measure plus its margin.
    static Size MeasureWithMargin(
        VisualElement& child, double widthConstraint, double heightConstraint);

private:
    bool hasAppeared_ = false;
};

} // namespace tk
