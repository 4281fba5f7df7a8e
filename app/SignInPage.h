// SignInPage: the first screen. The user types an access code and presses the round button;
// an accepted code signs the dispatcher in and shows the query screen, a refused one is
// reported on the page.
#pragma once

#include "toolkit/application/ContentPage.h"
#include "toolkit/views/Entry.h"
#include "toolkit/views/Label.h"

#include <memory>

namespace demo {

class SignInPage : public tk::ContentPage {
    TK_OBJECT(SignInPage, tk::ContentPage)
public:
    /// Builds the page's view tree; nothing is sent until the button is pressed.
    SignInPage();

    /// Shows the missing-code, refusal and failure messages; empty at start.
    const std::shared_ptr<tk::Label>& MessageLabel() const { return messageLabel_; }
    /// The access code, masked.
    const std::shared_ptr<tk::Entry>& CodeEntry() const { return codeEntry_; }

private:
    /// The round button's press: sends the code and reads the answer.
    void OnSignInButtonClicked(tk::Object& sender, const tk::EventArgs& args);
    /// Shows a message under the form and says it to screen readers.
    void ShowMessage(const std::string& message);

    std::shared_ptr<tk::Label> messageLabel_;
    std::shared_ptr<tk::Entry> codeEntry_;
};

} // namespace demo
