// QueryPage: the screen on which the dispatcher composes a query: a filter switch, a depot
// picker, a route entry, a state picker, a stop entry, the search button and a colour legend.
// Searching writes the query into QueryState and shows a new results screen.
#pragma once

#include "toolkit/application/ContentPage.h"
#include "toolkit/views/ActivityIndicator.h"
#include "toolkit/views/Entry.h"
#include "toolkit/views/Label.h"
#include "toolkit/views/Picker.h"
#include "toolkit/views/Switch.h"
#include "toolkit/views/ToggledEventArgs.h"

#include <memory>

namespace demo {

class QueryPage : public tk::ContentPage {
    TK_OBJECT(QueryPage, tk::ContentPage)
public:
    /// Builds the view tree (switch on, second depot, NeutralChoice) and turns
    /// QueryState::FilterSwitchOn on.
    QueryPage();

    const std::shared_ptr<tk::ActivityIndicator>& BusyIndicator() const { return busyIndicator_; }
    const std::shared_ptr<tk::Label>& SwitchCaption() const { return switchCaption_; }
    const std::shared_ptr<tk::Switch>& FilterSwitch() const { return filterSwitch_; }
    /// The depot: the first part of the query text.
    const std::shared_ptr<tk::Picker>& FirstPicker() const { return firstPicker_; }
    /// The route: the second part of the query text.
    const std::shared_ptr<tk::Entry>& TextEntry() const { return textEntry_; }
    /// The state, unless NeutralChoice: the third part of the query text.
    const std::shared_ptr<tk::Picker>& SecondPicker() const { return secondPicker_; }
    /// The stop: QueryState::QueryNumber when not empty.
    const std::shared_ptr<tk::Entry>& NumberEntry() const { return numberEntry_; }

    /// The search step: writes the query and shows the results screen. The search button queues
    /// it for a later turn of the UI thread. A stop entry that is not a 32-bit whole number
    /// stops the search with an alert on this page and changes nothing. A search the person
    /// cancels while it waits leaves this page shown, as it was.
    void RunSearch();

private:
    /// Makes the state picker and the stop entry available or not (IsEnabled), and follows the
    /// switch in FilterSwitchOn, its colour and its caption.
    void OnFilterSwitchToggled(tk::Object& sender, const tk::ToggledEventArgs& args);
    /// Starts the busy indicator and queues RunSearch.
    void OnSearchButtonClicked(tk::Object& sender, const tk::EventArgs& args);

    std::shared_ptr<tk::ActivityIndicator> busyIndicator_;
    std::shared_ptr<tk::Label> switchCaption_;
    std::shared_ptr<tk::Switch> filterSwitch_;
    std::shared_ptr<tk::Picker> firstPicker_;
    std::shared_ptr<tk::Entry> textEntry_;
    std::shared_ptr<tk::Picker> secondPicker_;
    std::shared_ptr<tk::Entry> numberEntry_;
};

} // namespace demo
