/*
 * Builds the results screen from an embedded markup document and fills its summary labels from the
 * first parcel DataService returns for the current QueryState. The constructor loads the layout,
 * binds nine named labels, then fetches. A failure or an empty answer is told by alert and leaves
 * the labels as the document has them. FitSummary follows the page's size to hide secondary lines
 * on short windows, and the two markup handlers replace the main page, each keeping this page
 * alive until it returns.
 */
#include "app/ResultsPage.h"

#include "app/AppTexts.h"
#include "app/AppTypes.h"
#include "app/DataService.h"
#include "app/ExchangeError.h"
#include "app/MainPageAlert.h"
#include "app/QueryPage.h"
#include "app/QueryState.h"
#include "app/SignInPage.h"
#include "app/SignInState.h"
#include "grid/RecordGrid.h"
#include "toolkit/EmbeddedResources.h"
#include "toolkit/Errors.h"
#include "toolkit/Text.h"
#include "toolkit/application/Application.h"
#include "toolkit/markup/MarkupLoader.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

RGK_DECLARE_RESOURCE_MODULE(app);

namespace demo {

namespace {

// Looks up a label the document must define; a missing name throws instead of leaving a null
// member. FindByName yields a raw pointer, so shared_from_this gives the owning pointer kept in
// the field.
std::shared_ptr<tk::Label> NamedLabel(const tk::Element& root, std::string_view name)
{
    auto* label = root.FindByName<tk::Label>(name);
    if (label == nullptr) {
        throw tk::InvalidOperationError(
            "The results layout has no label named " + std::string(name) + ".");
    }
    return std::static_pointer_cast<tk::Label>(label->shared_from_this());
}

std::string WithPrefix(std::string_view prefix, const std::optional<std::string>& text)
{
    return std::string(prefix).append(text.value_or(""));
}

/// A date's text form without the date-trim text; empty for an absent date.
std::string DateText(const std::optional<tk::DateTime>& date)
{
    return date ? tk::Text::ReplaceAll(date->ToString(), AppTexts::DateTrimText, "") : "";
}

} // namespace

ResultsPage::ResultsPage()
{
    // Runs before the document is read, which may name the app's registered types.
    RegisterAppTypes();
    tk::LoadFromMarkup(
        *this, tk::EmbeddedResources::GetText(RGK_RESOURCE_MODULE(app), LayoutDocumentName));
    greetingLabel_ = NamedLabel(*this, "GreetingLabel");
    titleLabel_ = NamedLabel(*this, "TitleLabel");
    statusLabel_ = NamedLabel(*this, "StatusLabel");
    secondDateLabel_ = NamedLabel(*this, "SecondDateLabel");
    firstDateLabel_ = NamedLabel(*this, "FirstDateLabel");
    shortTextLabel_ = NamedLabel(*this, "ShortTextLabel");
    text4Label_ = NamedLabel(*this, "Text4Label");
    text2Label_ = NamedLabel(*this, "Text2Label");
    valueLabel_ = NamedLabel(*this, "ValueLabel");

    // An absent signed-in name gives the bare prefix.
    greetingLabel_->SetText(WithPrefix(AppTexts::GreetingPrefix, SignInState::SignedInName));
    // Registered before the fetch, so the early returns below still leave the page fitting its
    // height.
    SizeChanged.Add([this](tk::Object&, const tk::EventArgs&) { FitSummary(); });

    RecordList<StatusRecord> parcels;
    try {
        parcels = DataService::FetchStatusRecords();
    } catch (const ExchangeError& error) {
        MainPageAlert::ShowFailure(AppTexts::ResultsFailedTitle, error, AppTexts::RetrySearch);
        // Returns with the labels unfilled; the grid shows the failure text where its rows would
        // be.
        ShowSearchFailed();
        return;
    }
    if (parcels.empty()) {
        // The alert is titled with the query text, such as "MAN104", or with an empty title when
        // QueryState holds none.
        MainPageAlert::Show(QueryState::QueryText.value_or(""), AppTexts::NotFoundMessage);
        return;
    }

    const StatusRecord& first = *parcels.front();
    titleLabel_->SetText(WithPrefix(AppTexts::ManifestPrefix, first.Text1));
    secondDateLabel_->SetText(
        std::string(AppTexts::DeliveredPrefix).append(DateText(first.OptionalDate2)));
    firstDateLabel_->SetText(
        std::string(AppTexts::OutForDeliveryPrefix).append(DateText(first.OptionalDate1)));
    valueLabel_->SetText(
        std::string(AppTexts::ValuePrefix).append(ValueText(first.ValueText.value_or(""))));
    text2Label_->SetText(WithPrefix(AppTexts::RecipientPrefix, first.Text2));
    text4Label_->SetText(WithPrefix(AppTexts::AddressPrefix, first.Text4));
    shortTextLabel_->SetText(
        std::string(AppTexts::TrackingPrefix).append(ShortText(first.Text3.value_or(""))));
    // StatusValues and StatusDescriptions are read as parallel arrays; an absent code, or one with
    // no match, leaves the label as the document set it.
    for (std::size_t i = 0; i < AppTexts::StatusValues.size(); ++i) {
        if (first.StatusCode == AppTexts::StatusValues[i]) {
            statusLabel_->SetText(std::string(AppTexts::StatusDescriptions[i]));
            break;
        }
    }
}

void ResultsPage::FitSummary()
{
    // A height of 0 or less, as before layout, counts as not compact. Example: a height of 500
    // hides the five secondary labels, and 800 shows them.
    const bool compact = Bounds().Height > 0 && Bounds().Height < CompactHeight;
    for (const auto& label :
        { secondDateLabel_, firstDateLabel_, text4Label_, text2Label_, valueLabel_ }) {
        // Only labels in the wrong state are changed.
        if (label->IsVisible() == compact) {
            label->SetIsVisible(!compact);
        }
    }
}

void ResultsPage::ShowSearchFailed()
{
    searchFailed_ = true;
    auto* grid = FindByName<grid::RecordGrid>("ConsignmentGrid");
    if (grid == nullptr) {
        throw tk::InvalidOperationError("The results layout has no grid named ConsignmentGrid.");
    }
    // Only an empty view that is a Label gets the text; any other kind is left as it is.
    if (auto empty = grid->EmptyView().As<std::shared_ptr<tk::View>>()) {
        if (auto* label = dynamic_cast<tk::Label*>(empty.get())) {
            label->SetText(std::string(AppTexts::SearchFailedText));
        }
    }
}

std::string ResultsPage::ShortText(std::string_view text)
{
    // characters counts the lead bytes seen so far. When the lead byte of character
    // ShortTextLength+1 is reached, the text is cut before it. Example: "ABCDEFGHIJKL" is cut at
    // index 10 to "ABCDEFGHIJ". Exactly 10 characters come back whole, and a multi-byte character
    // is never split.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not continue a UTF-8 sequence.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80
            && characters++ == ShortTextLength) {
            return std::string(text.substr(0, i));
        }
    }
    return std::string(text);
}

std::string ResultsPage::ValueText(std::string_view text)
{
    const std::string_view trimmed = tk::Text::Trim(text);
    double value = 0;
    // The fixed format refuses exponents such as "1e3"; from_chars still reads "inf" and "nan",
    // which isfinite turns away. Example: " 12.5 " parses as 12.5, while "n/a" is returned
    // untrimmed, as given.
    const auto [end, error] = std::from_chars(
        trimmed.data(), trimmed.data() + trimmed.size(), value, std::chars_format::fixed);
    if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()
        || !std::isfinite(value)) {
        return std::string(text);
    }
    return fmt::format(fmt::runtime(AppTexts::ValueFormat), value);
}

tk::MarkupHandler ResultsPage::FindHandler(std::string_view name)
{
    if (name == "OnNewSearchClicked") {
        return tk::MarkupHandler::Bind(*this, &ResultsPage::OnNewSearchClicked);
    }
    if (name == "OnSignOutClicked") {
        return tk::MarkupHandler::Bind(*this, &ResultsPage::OnSignOutClicked);
    }
    // Unknown names get an empty handler.
    return {};
}

void ResultsPage::OnNewSearchClicked(tk::Object&, const tk::EventArgs&)
{
    // This page goes when the main page is replaced; keep it until the handler returns.
    auto self = shared_from_this();
    tk::Application::Current()->SetMainPage(std::make_shared<QueryPage>());
}

void ResultsPage::OnSignOutClicked(tk::Object&, const tk::EventArgs&)
{
    // Forgotten before the switch; self keeps this page alive past SetMainPage, as in
    // OnNewSearchClicked.
    SignInState::SignedInName.reset();
    auto self = shared_from_this();
    tk::Application::Current()->SetMainPage(std::make_shared<SignInPage>());
}

} // namespace demo
