// The sign-in request and the reading of its answer, apart from the page that shows them.
#pragma once

#include <string>
#include <string_view>

namespace demo {

/// What a sign-in answer says.
enum class SignInOutcome {
    Accepted,
    Refused,
    /// The answer was not the service's sign-in answer (or named nobody): nobody is signed in.
    Unreadable,
};

struct SignInAnswer {
    SignInOutcome Outcome = SignInOutcome::Unreadable;
    /// The dispatcher's name, cleaned and trimmed; set when accepted.
    std::string Name;
};

class SignInExchange {
public:
    static constexpr std::string_view Path = "/api/signin";
    static constexpr std::string_view BodyPrefix = "{\"accessCode\":";
    static constexpr std::string_view BodySuffix = "}";
    /// The service answers {"d":"<name>"}; removing the matches leaves the name as written.
    static constexpr std::string_view ResponseCleanupPattern = R"(^\s*\{\s*"d"\s*:\s*"|"\s*\}\s*$)";
    static constexpr std::string_view RejectionMarker = "ACCESS DENIED";

    /// The sign-in endpoint under the service address.
    static std::string Address();
    /// Prefix, the normalised code as a JSON string, suffix: no code can change the body's shape.
    static std::string BuildBody(std::string_view code);
    /// Reads an answer as JSON: a sign-in answer is one object whose only member "d" is text,
    /// and that text trimmed is the name. Refused when the name is the rejection marker (or
    /// when an answer of another shape, cleaned of the pattern's matches and trimmed, is the
    /// marker); unreadable when the answer is not a sign-in answer or names nobody; else
    /// accepted with that name.
    static SignInAnswer CheckAnswer(std::string_view answer);
};

} // namespace demo
