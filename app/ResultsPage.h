// ResultsPage: the screen that shows the outcome of a search. Its layout comes from the
// document ResultsPage.xml, embedded in the app; the first matching parcel fills nine labels,
// and the grid of the document shows the view model's records. Two handlers leave the screen:
// a new search and signing out. On a short window the summary keeps only its main lines, so
// the grid keeps room for its rows.
#pragma once

#include "toolkit/application/ContentPage.h"
#include "toolkit/markup/IMarkupHandlers.h"
#include "toolkit/views/Label.h"

#include <memory>
#include <string_view>

namespace demo {

class ResultsPage : public tk::ContentPage, public tk::IMarkupHandlers {
    TK_OBJECT(ResultsPage, tk::ContentPage)
public:
    /// The name of the embedded layout document.
    static constexpr std::string_view LayoutDocumentName = "ResultsPage.xml";
    /// How many characters of the tracking number (Text3) the short-text label shows.
    static constexpr std::size_t ShortTextLength = 10;
    /// Below this height the summary shows only its greeting, title, state and tracking
    /// number, so the grid keeps room for its rows on a short window.
    static constexpr double CompactHeight = 640;

    /// Loads the layout document, greets the signed-in dispatcher and fills the labels from
    /// the first parcel of the query. Nothing found, or the service failing, is told in an
    /// alert on the current main page; the page is still complete and can be shown.
    ResultsPage();

    /// Says, where the rows would be, that the search failed and how to try again.
    void ShowSearchFailed();
    bool SearchFailed() const { return searchFailed_; }

    /// The document's handlers: "OnNewSearchClicked" and "OnSignOutClicked".
    tk::MarkupHandler FindHandler(std::string_view name) override;

    const tk::Label& GreetingLabel() const { return *greetingLabel_; }
    const tk::Label& TitleLabel() const { return *titleLabel_; }
    const tk::Label& StatusLabel() const { return *statusLabel_; }
    const tk::Label& SecondDateLabel() const { return *secondDateLabel_; }
    const tk::Label& FirstDateLabel() const { return *firstDateLabel_; }
    const tk::Label& ShortTextLabel() const { return *shortTextLabel_; }
    const tk::Label& Text4Label() const { return *text4Label_; }
    const tk::Label& Text2Label() const { return *text2Label_; }
    const tk::Label& ValueLabel() const { return *valueLabel_; }

    /// Text3 cut to its first ShortTextLength characters (code points), or whole when shorter.
    static std::string ShortText(std::string_view text);
    /// The declared value read as a decimal number and written with the value format, or the
    /// text as it came when it is no number.
    static std::string ValueText(std::string_view text);

private:
    /// Hides or shows the summary's secondary lines for the page's height.
    void FitSummary();
    /// Shows a new query screen.
    void OnNewSearchClicked(tk::Object& sender, const tk::EventArgs& args);
    /// Forgets the signed-in name and shows a new sign-in screen (no navigation page).
    void OnSignOutClicked(tk::Object& sender, const tk::EventArgs& args);

    std::shared_ptr<tk::Label> greetingLabel_;
    std::shared_ptr<tk::Label> titleLabel_;
    std::shared_ptr<tk::Label> statusLabel_;
    std::shared_ptr<tk::Label> secondDateLabel_;
    std::shared_ptr<tk::Label> firstDateLabel_;
    std::shared_ptr<tk::Label> shortTextLabel_;
    std::shared_ptr<tk::Label> text4Label_;
    std::shared_ptr<tk::Label> text2Label_;
    std::shared_ptr<tk::Label> valueLabel_;
    bool searchFailed_ = false;
};

} // namespace demo
