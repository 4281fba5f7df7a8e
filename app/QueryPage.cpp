/*
 * Builds the query screen in code and turns its inputs into the shared query. Pressing search, or
 * Enter in either entry, starts the busy indicator and queues RunSearch for a later turn of the UI
 * thread. RunSearch reads the pickers and entries, writes QueryState, builds a ResultsPage (whose
 * constructor fetches) and its view model, then makes the results page the main page. The filter
 * switch keeps QueryState::FilterSwitchOn, the state picker and the stop entry in step with
 * itself. The helpers in the unnamed namespace build the repeated rows, entries and legend frames.
 */
#include "app/QueryPage.h"

#include "app/AppTexts.h"
#include "app/Colours.h"
#include "app/DataService.h"
#include "app/ExchangeError.h"
#include "app/PageSettings.h"
#include "app/QueryState.h"
#include "app/ResultsPage.h"
#include "app/ResultsViewModel.h"
#include "app/StatusColorConverter.h"
#include "toolkit/Text.h"
#include "toolkit/application/Application.h"
#include "toolkit/application/Device.h"
#include "toolkit/views/BoxView.h"
#include "toolkit/views/Button.h"
#include "toolkit/views/Frame.h"
#include "toolkit/views/StackLayout.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace demo {

namespace {

// Turns a fixed array of texts into the owned strings that SetItems takes; N is deduced, so any of
// the AppTexts arrays fits.
template <std::size_t N>
std::vector<std::string> Items(const std::array<std::string_view, N>& texts)
{
    return { texts.begin(), texts.end() };
}

/// The two input rows: side by side, indented by 10.
std::shared_ptr<tk::StackLayout> Row()
{
    auto row = std::make_shared<tk::StackLayout>();
    row->SetOrientation(tk::StackOrientation::Horizontal);
    row->SetSpacing(0);
    row->SetPadding(tk::Thickness(10, 0, 0, 0));
    return row;
}

// A fixed 10-wide spacer; the input row has spacing 0, so these gaps alone separate its four
// inputs.
std::shared_ptr<tk::BoxView> Gap()
{
    auto gap = std::make_shared<tk::BoxView>();
    gap->SetWidthRequest(10);
    return gap;
}

// Both entries share this setup and differ only in the placeholder: plain text keyboard, filling
// spare width, medium font size.
std::shared_ptr<tk::Entry> InputEntry(std::string_view placeholder)
{
    auto entry = std::make_shared<tk::Entry>();
    entry->SetIsPassword(false);
    entry->SetPlaceholder(std::string(placeholder));
    entry->SetKeyboard(PageSettings::K);
    entry->SetHorizontalOptions(PageSettings::P1);
    entry->SetFontSize(PageSettings::FontSize(PageSettings::S2));
    entry->SetTextColor(Colours::Colour3);
    return entry;
}

// One legend line: a centred 40-wide label inside a 300 by 20 frame whose border colour is the
// colour the text explains; the frame sits at the start of its row.
std::shared_ptr<tk::Frame> LegendRow(tk::Color border, std::string_view text)
{
    auto label = std::make_shared<tk::Label>();
    label->SetWidthRequest(40);
    label->SetText(std::string(text));
    label->SetHorizontalTextAlignment(PageSettings::C2());
    label->SetTextColor(Colours::Colour4);
    auto frame = std::make_shared<tk::Frame>();
    frame->SetBorderColor(border);
    frame->SetPadding(tk::Thickness(5));
    frame->SetHorizontalOptions(PageSettings::P3);
    frame->SetWidthRequest(300);
    frame->SetHeightRequest(20);
    frame->SetContent(label);
    return frame;
}

// The picker's text, or empty when nothing is selected, so RunSearch joins an empty part into the
// query text.
std::string SelectedText(const tk::Picker& picker)
{
    const tk::Value item = picker.SelectedItem();
    return item.IsEmpty() ? std::string() : item.ToString();
}

/// A signed 32-bit decimal number, with blanks around it allowed; nothing for any other text.
std::optional<std::int32_t> ParseStopNumber(std::string_view text)
{
    // std::from_chars accepts no leading plus, so one is dropped, but not when a minus follows, so
    // "+-5" stays invalid. Example: " +42 " trims to "+42", becomes "42" and parses to 42; a lone
    // "+" is kept and fails to parse.
    text = tk::Text::Trim(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Rejects empty text, values outside the 32-bit range (result_out_of_range) and trailing
    // characters; "12a", for example, stops at 'a'.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

} // namespace

// Children are added top to bottom: busy frame, spacer, switch row, instruction, input row,
// spacer, search button, spacer, legend heading and three legend rows.
QueryPage::QueryPage()
{
    auto layout = std::make_shared<tk::StackLayout>();
    auto add = [&layout](const std::shared_ptr<tk::View>& view) {
        layout->Children().Add(tk::Value(view));
    };

    // Stopped at first; the search handler starts it, and RunSearch stops it on the paths that
    // keep this page shown.
    busyIndicator_ = std::make_shared<tk::ActivityIndicator>();
    busyIndicator_->SetColor(Colours::Colour2);
    busyIndicator_->SetIsRunning(false);
    auto busyFrame = std::make_shared<tk::Frame>();
    busyFrame->SetContent(busyIndicator_);
    add(busyFrame);

    add(std::make_shared<tk::BoxView>());

    auto switchRow = Row();
    switchCaption_ = std::make_shared<tk::Label>();
    switchCaption_->SetText(std::string(AppTexts::FilterOnCaption));
    switchRow->Children().Add(tk::Value(switchCaption_));
    filterSwitch_ = std::make_shared<tk::Switch>();
    filterSwitch_->SetIsToggled(true);
    filterSwitch_->SetVerticalOptions(PageSettings::P1);
    filterSwitch_->SetOnColor(Colours::Colour1);
    filterSwitch_->Toggled.Add([this](tk::Object& sender, const tk::ToggledEventArgs& args) {
        OnFilterSwitchToggled(sender, args);
    });
    switchRow->Children().Add(tk::Value(filterSwitch_));
    add(switchRow);

    auto instruction = std::make_shared<tk::Label>();
    instruction->SetText(std::string(AppTexts::QueryInstruction));
    instruction->SetFontSize(PageSettings::FontSize(PageSettings::S2));
    instruction->SetMargin(tk::Thickness(10));
    instruction->SetFontAttributes(PageSettings::C1());
    instruction->SetVerticalOptions(PageSettings::P1);
    add(instruction);

    auto inputRow = Row();
    firstPicker_ = std::make_shared<tk::Picker>();
    firstPicker_->SetHorizontalOptions(PageSettings::P1);
    firstPicker_->SetTextColor(Colours::Colour3);
    firstPicker_->SetTitle(std::string(AppTexts::DepotTitle));
    firstPicker_->SetItems(Items(AppTexts::Depots));
    // Index 1 preselects the second depot; the state picker below starts at index 0.
    firstPicker_->SetSelectedIndex(1);
    textEntry_ = InputEntry(AppTexts::RoutePlaceholder);
    secondPicker_ = std::make_shared<tk::Picker>();
    secondPicker_->SetFontSize(PageSettings::FontSize(PageSettings::S2));
    secondPicker_->SetTextColor(Colours::Colour3);
    secondPicker_->SetTitle(std::string(AppTexts::StateTitle));
    secondPicker_->SetItems(Items(AppTexts::StateChoices));
    secondPicker_->SetSelectedIndex(0);
    numberEntry_ = InputEntry(AppTexts::StopPlaceholder);
    // Depot, route, state and stop appear in the order RunSearch joins them into the query, with a
    // Gap spacer between each pair.
    for (const std::shared_ptr<tk::View>& view : std::vector<std::shared_ptr<tk::View>> {
             firstPicker_, Gap(), textEntry_, Gap(), secondPicker_, Gap(), numberEntry_ }) {
        inputRow->Children().Add(tk::Value(view));
    }
    add(inputRow);

    add(std::make_shared<tk::BoxView>());

    auto searchButton = std::make_shared<tk::Button>();
    searchButton->SetText(std::string(AppTexts::SearchCaption));
    searchButton->SetHorizontalOptions(PageSettings::P3);
    searchButton->SetWidthRequest(200);
    // One handler object, shared by the button and by both entries' Completed events.
    auto search = [this](tk::Object& sender, const tk::EventArgs& args) {
        OnSearchButtonClicked(sender, args);
    };
    searchButton->Clicked.Add(search);
    // Enter in either entry searches as the button does.
    textEntry_->Completed.Add(search);
    numberEntry_->Completed.Add(search);
    add(searchButton);

    add(std::make_shared<tk::BoxView>());

    auto legendHeading = std::make_shared<tk::Label>();
    legendHeading->SetText(std::string(AppTexts::LegendHeading));
    legendHeading->SetMargin(tk::Thickness(10));
    add(legendHeading);
    add(LegendRow(Colours::Colour1, AppTexts::LegendText1));
    add(LegendRow(Colours::Colour5, AppTexts::LegendText2));
    add(LegendRow(Colours::Colour6, StatusColorConverter::KeyText2));

    SetTitle(std::string(AppTexts::QueryTitle));
    SetContent(layout);
    // Written after the view tree, so the shared state agrees with the switch, which starts on;
    // later changes come only through the Toggled handler.
    QueryState::FilterSwitchOn = true;
}

// args.Value is the switch's new state; every dependent view, the shared flag, the colour and the
// caption follow it in one call.
void QueryPage::OnFilterSwitchToggled(tk::Object&, const tk::ToggledEventArgs& args)
{
    secondPicker_->SetIsEnabled(args.Value);
    numberEntry_->SetIsEnabled(args.Value);
    QueryState::FilterSwitchOn = args.Value;
    filterSwitch_->SetOnColor(args.Value ? Colours::Colour1 : Colours::Colour2);
    switchCaption_->SetText(
        std::string(args.Value ? AppTexts::FilterOnCaption : AppTexts::FilterOffCaption));
}

void QueryPage::OnSearchButtonClicked(tk::Object&, const tk::EventArgs&)
{
    busyIndicator_->SetIsEnabled(true);
    busyIndicator_->SetIsRunning(true);
    // A later turn, so the indicator is drawn before the search blocks the UI thread.
    tk::Device::BeginInvokeOnMainThread([page = weak_from_this()] {
        // weak_from_this keeps a page that was replaced before the step runs from being held
        // alive; the lock then fails and the search is skipped. The cast restores QueryPage from
        // the base type that weak_from_this yields.
        if (auto alive = std::static_pointer_cast<QueryPage>(page.lock())) {
            alive->RunSearch();
        }
    });
}

void QueryPage::RunSearch()
{
    // The stop is checked first, so a stop that is no number leaves the query as it was.
    const std::string stopText = numberEntry_->Text().value_or("");
    // An empty stop entry means no stop: stop stays empty and QueryNumber is not written.
    std::optional<std::int32_t> stop;
    if (!stopText.empty()) {
        stop = ParseStopNumber(stopText);
        if (!stop) {
            busyIndicator_->SetIsRunning(false);
            DisplayAlert(std::string(AppTexts::BadStopTitle), std::string(AppTexts::BadStopMessage),
                std::string(AppTexts::Dismiss));
            return;
        }
    }

    // The query is depot, then route, then state. Example: depot "MAN" and route "104" give
    // "MAN104", and a state "Delivered" makes it "MAN104Delivered"; removing NeutralChoice from
    // the state means the neutral choice adds nothing.
    const std::string base = SelectedText(*firstPicker_) + textEntry_->Text().value_or("");
    const std::string state = SelectedText(*secondPicker_);
    const std::string stateWithoutNeutral
        = tk::Text::ReplaceAll(state, AppTexts::NeutralChoice, "");
    QueryState::QueryText = base;
    if (state != AppTexts::NeutralChoice) {
        QueryState::QueryText = base + stateWithoutNeutral;
    }
    if (stop) {
        QueryState::QueryText = base + stateWithoutNeutral;
        QueryState::QueryNumber = *stop;
    }
    // Cleared for each new query before the results page and its view model are built.
    QueryState::HighlightLatched = false;

    // The constructor fetches the parcels, so the cancel check below reads the action's failure
    // only after that fetch.
    auto results = std::make_shared<ResultsPage>();
    // A cancelled search leaves this page as it was, to change the query or search again.
    if (auto failure = DataService::ActionFailure();
        failure && failure->Failure() == ExchangeFailure::Cancelled) {
        busyIndicator_->SetIsRunning(false);
        return;
    }
    // Built after the page; if its own work failed, the grid shows the failure text, unless the
    // page's fetch has already set it.
    auto viewModel = std::make_shared<ResultsViewModel>();
    if (viewModel->SearchFailed() && !results->SearchFailed()) {
        results->ShowSearchFailed();
    }
    results->SetBindingContext(tk::Value(viewModel));
    // This page goes when the main page is replaced; keep it until the step returns.
    auto self = shared_from_this();
    tk::Application::Current()->SetMainPage(results);
}

} // namespace demo
