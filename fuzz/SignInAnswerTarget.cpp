// The sign-in answer: whatever the service sends, an accepted answer names somebody, trimmed,
// and a refusal names nobody.
#include "fuzz/FuzzTargets.h"

#include "app/DataService.h"
#include "app/SignInExchange.h"

namespace fuzz {

void RunSignInAnswer(std::string_view input)
{
    using demo::SignInOutcome;
    const demo::SignInAnswer answer = demo::SignInExchange::CheckAnswer(input);
    if (answer.Outcome == SignInOutcome::Accepted) {
        Check(!answer.Name.empty(), "an accepted answer names somebody");
        Check(answer.Name == demo::DataService::NormaliseQueryText(answer.Name),
            "the name is trimmed");
        Check(answer.Name != demo::SignInExchange::RejectionMarker,
            "the rejection marker is no name");
    } else {
        Check(answer.Name.empty(), "only an accepted answer names somebody");
    }
}

} // namespace fuzz
