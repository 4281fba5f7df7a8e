#include "app/SignInExchange.h"

#include "app/DataService.h"
#include "app/ServiceAddress.h"

#include <optional>

#include <boost/json.hpp>
#include <re2/re2.h>

namespace demo {

namespace {

// Byte-wise matching: the patterns are ASCII and an answer need not be valid UTF-8.
RE2::Options Latin1()
{
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    return options;
}

const RE2& CleanupPattern()
{
    static const RE2 pattern(std::string(SignInExchange::ResponseCleanupPattern), Latin1());
    return pattern;
}

/// The name of a well-formed sign-in answer: one JSON object whose only member "d" is text.
std::optional<std::string> AnswerName(std::string_view answer)
{
    boost::json::parse_options options;
    // A name is passed on as the service wrote it, whatever its bytes.
    options.allow_invalid_utf8 = true;
    boost::system::error_code error;
    const boost::json::value document = boost::json::parse(answer, error, {}, options);
    const auto* object = error ? nullptr : document.if_object();
    if (object == nullptr || object->size() != 1) {
        return std::nullopt;
    }
    const auto* member = object->if_contains("d");
    const auto* name = member != nullptr ? member->if_string() : nullptr;
    if (name == nullptr) {
        return std::nullopt;
    }
    return std::string(name->subview());
}

} // namespace

std::string SignInExchange::Address()
{
    return ServiceAddress::Endpoint(Path);
}

std::string SignInExchange::BuildBody(std::string_view code)
{
    return std::string(BodyPrefix)
        .append(boost::json::serialize(boost::json::string(DataService::NormaliseQueryText(code))))
        .append(BodySuffix);
}

SignInAnswer SignInExchange::CheckAnswer(std::string_view answer)
{
    // Compared after trimming, so a refusal with stray spaces never reads as a name.
    if (auto read = AnswerName(answer)) {
        std::string name = DataService::NormaliseQueryText(*read);
        if (name == RejectionMarker) {
            return { SignInOutcome::Refused, {} };
        }
        if (name.empty()) {
            return { SignInOutcome::Unreadable, {} };
        }
        return { SignInOutcome::Accepted, std::move(name) };
    }
    // Not a sign-in answer: it names nobody, but a refusal written outside the answer's
    // shape is still a refusal.
    std::string cleaned(answer);
    RE2::GlobalReplace(&cleaned, CleanupPattern(), "");
    if (DataService::NormaliseQueryText(cleaned) == RejectionMarker) {
        return { SignInOutcome::Refused, {} };
    }
    return { SignInOutcome::Unreadable, {} };
}

} // namespace demo
