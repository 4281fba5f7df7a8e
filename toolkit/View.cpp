/*
 * Holds a view's gesture recognisers as shared pointers and sets each one's parent to the view
 * while it is in the list. It delivers taps only to tap recognisers and keys only to key
 * recognisers, in the order the recognisers were added. Changes to the margin or the layout
 * options ask for a new measure.
 */
#include "toolkit/View.h"

#include <algorithm>

#include "toolkit/KeyGestureRecognizer.h"

namespace tk {

void View::AddGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    if (!recognizer) {
        throw ArgumentError("A gesture recognizer must not be null.");
    }
    gestureRecognizers_.push_back(recognizer);
    recognizer->SetParent(this);
}

void View::RemoveGestureRecognizer(const GestureRecognizer& recognizer)
{
    // Matches by address, so a recogniser this view doesn't hold is ignored without error.
    auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
        [&](const auto& r) { return r.get() == &recognizer; });
    if (it != gestureRecognizers_.end()) {
        (*it)->SetParent(nullptr);
        gestureRecognizers_.erase(it);
    }
}

void View::ClearGestureRecognizers()
{
    for (const auto& recognizer : gestureRecognizers_) {
        recognizer->SetParent(nullptr);
    }
    gestureRecognizers_.clear();
}

void View::SendTap()
{
    if (!IsEnabled()) {
        return;
    }
    // A handler may change the recognisers; deliver to those present now.
    auto recognizers = gestureRecognizers_;
    for (const auto& recognizer : recognizers) {
        // Recognisers of other kinds in the list are skipped.
        if (auto* tap = dynamic_cast<TapGestureRecognizer*>(recognizer.get())) {
            tap->SendTapped(*this);
        }
    }
}

bool View::SendKey(const KeyEventArgs& key)
{
    if (!IsEnabled()) {
        return false;
    }
    // Copied for the same reason as in SendTap: a key handler may add or remove recognisers.
    auto recognizers = gestureRecognizers_;
    for (const auto& recognizer : recognizers) {
        if (auto* keys = dynamic_cast<KeyGestureRecognizer*>(recognizer.get())) {
            keys->SendKey(*this, key);
            // Delivery stops at the first recogniser that marks the key handled. With key
            // recognisers A then B, if A handles the key, B never sees it and the result is true.
            if (key.Handled) {
                return true;
            }
        }
    }
    return false;
}

void View::OnPropertyChanged(const BindableProperty& property)
{
    VisualElement::OnPropertyChanged(property);
    if (&property == &MarginProperty || &property == &HorizontalOptionsProperty
        || &property == &VerticalOptionsProperty) {
        InvalidateMeasure();
    }
}

} // namespace tk
