/*
 * Builds the sign-in screen as one stack of views and handles the sign-in press. The button and
 * the entry's Completed event share one handler. It posts the code through SignInExchange and
 * turns the answer into a message on the page or into success. On success it records the name in
 * SignInState and replaces the main page with a new query page. Failures and refusals are shown
 * under the form and announced to screen readers.
 */
#include "app/SignInPage.h"

#include "app/AppTexts.h"
#include "app/Colours.h"
#include "app/DataService.h"
#include "app/ExchangeError.h"
#include "app/PageSettings.h"
#include "app/QueryPage.h"
#include "app/SignInExchange.h"
#include "app/SignInState.h"
#include "toolkit/IPlatform.h"
#include "toolkit/application/Application.h"
#include "toolkit/application/OnIdiom.h"
#include "toolkit/views/BoxView.h"
#include "toolkit/views/Button.h"
#include "toolkit/views/StackLayout.h"

#include <string>

namespace demo {

namespace {

// One size per idiom; ButtonCornerRadius must stay half of each (30 of 60, 40 of 80) to keep the
// button round.
constexpr tk::OnIdiom<double> ButtonSize { 60, 80 };
/// Half the button's size: the button is a circle.
constexpr tk::OnIdiom<double> ButtonCornerRadius { 30, 40 };

// Both headlines share size and placement and differ only in text and font attributes.
std::shared_ptr<tk::Label> Headline(std::string_view text, tk::FontAttributes attributes)
{
    auto label = std::make_shared<tk::Label>();
    label->SetText(std::string(text));
    label->SetFontSize(PageSettings::FontSize(PageSettings::S1));
    label->SetFontAttributes(attributes);
    label->SetVerticalOptions(PageSettings::P1);
    label->SetHorizontalOptions(PageSettings::P2);
    return label;
}

} // namespace

SignInPage::SignInPage()
{
    auto layout = std::make_shared<tk::StackLayout>();
    layout->SetMargin(tk::Thickness(20));
    // Appends to the stack in call order, so the order of the add calls below is the layout order.
    auto add = [&layout](const std::shared_ptr<tk::View>& view) {
        layout->Children().Add(tk::Value(view));
    };

    // An unconfigured BoxView separates the groups of the form.
    add(std::make_shared<tk::BoxView>());
    add(Headline(AppTexts::SignInHeadline, PageSettings::C1()));
    add(Headline(AppTexts::SignInSubheadline, PageSettings::C3()));

    // Kept as a member because the handler clears and rewrites it on every press.
    messageLabel_ = std::make_shared<tk::Label>();
    messageLabel_->SetFontSize(PageSettings::FontSize(PageSettings::S2));
    messageLabel_->SetTextColor(Colours::Colour6);
    messageLabel_->SetVerticalOptions(PageSettings::P1);
    add(messageLabel_);

    auto instruction = std::make_shared<tk::Label>();
    instruction->SetText(std::string(AppTexts::SignInInstruction));
    instruction->SetFontSize(PageSettings::FontSize(PageSettings::S2));
    instruction->SetVerticalOptions(PageSettings::P1);
    instruction->SetHorizontalOptions(PageSettings::P3);
    add(instruction);

    add(std::make_shared<tk::BoxView>());

    // Kept as a member so the handler can read, clear and focus it.
    codeEntry_ = std::make_shared<tk::Entry>();
    codeEntry_->SetIsPassword(true);
    codeEntry_->SetPlaceholder(std::string(AppTexts::AccessCodePlaceholder));
    codeEntry_->SetKeyboard(PageSettings::K);
    codeEntry_->SetHorizontalOptions(PageSettings::P3);
    codeEntry_->SetFontSize(PageSettings::FontSize(PageSettings::S2));
    add(codeEntry_);

    add(std::make_shared<tk::BoxView>());

    auto button = std::make_shared<tk::Button>();
    button->SetText(std::string(AppTexts::SignInCaption));
    button->SetHorizontalOptions(PageSettings::P4);
    button->SetVerticalOptions(PageSettings::P4);
    button->SetWidthRequest(ButtonSize);
    button->SetHeightRequest(ButtonSize);
    button->SetCornerRadius(ButtonCornerRadius);
    // The handler calls into the page only while ref still reports it, so an event raised after
    // that does nothing.
    auto signIn
        = [ref = tk::ObjectRef(*this), this](tk::Object& sender, const tk::EventArgs& args) {
              if (ref) {
                  OnSignInButtonClicked(sender, args);
              }
          };
    button->Clicked.Add(signIn);
    // Enter in the code box signs in as the button does.
    codeEntry_->Completed.Add(signIn);
    add(button);

    SetTitle(std::string(AppTexts::SignInTitle));
    SetContent(layout);
}

void SignInPage::ShowMessage(const std::string& message)
{
    messageLabel_->SetText(message);
    // The message appears under the form without taking the focus: say it to screen readers.
    tk::Platform::Announce(message);
}

void SignInPage::OnSignInButtonClicked(tk::Object&, const tk::EventArgs&)
{
    // Cleared first so a message from an earlier press never stays beside a new outcome.
    messageLabel_->SetText(std::string());
    const std::optional<std::string> code = codeEntry_->Text();
    // Only an absent text counts as missing; an empty text is still sent.
    if (!code) {
        ShowMessage(std::string(AppTexts::MissingCodeMessage));
        return;
    }
    SignInAnswer answer;
    try {
        answer = SignInExchange::CheckAnswer(
            DataService::PostText(SignInExchange::Address(), SignInExchange::BuildBody(*code)));
    } catch (const ExchangeError& error) {
        // A cancelled exchange gets its own message; any other failure gets the prefix followed by
        // the error's description with the retry hint.
        ShowMessage(error.Failure() == ExchangeFailure::Cancelled
                ? std::string(AppTexts::SignInCancelledMessage)
                : std::string(AppTexts::SignInFailedPrefix)
                      .append(error.Describe(AppTexts::RetrySignIn)));
        return;
    }
    switch (answer.Outcome) {
    case SignInOutcome::Refused:
        ShowMessage(std::string(AppTexts::RefusedMessage));
        // A refusal clears the code and returns focus to the entry; an unreadable answer leaves
        // the typed code in place.
        codeEntry_->SetText(std::string());
        codeEntry_->Focus();
        return;
    case SignInOutcome::Unreadable:
        ShowMessage(std::string(AppTexts::UnreadableAnswerMessage));
        return;
    case SignInOutcome::Accepted:
        break;
    }
    SignInState::SignedInName = std::move(answer.Name);
    // This page goes when the main page is replaced; keep it until the handler returns.
    auto self = shared_from_this();
    tk::Application::Current()->SetMainPage(std::make_shared<QueryPage>());
}

} // namespace demo
