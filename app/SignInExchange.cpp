#include "app/SignInExchange.h"

#include "app/DataService.h"
#include "app/ServiceAddress.h"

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

/// The whole shape of a sign-in answer; anything else names nobody.
const RE2& AnswerShape()
{
    static const RE2 pattern(R"(\s*\{\s*"d"\s*:\s*"[^"]*"\s*\}\s*)", Latin1());
    return pattern;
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
    std::string cleaned(answer);
    RE2::GlobalReplace(&cleaned, CleanupPattern(), "");
    // Compared after trimming, so a refusal with stray spaces never reads as a name.
    std::string name = DataService::NormaliseQueryText(cleaned);
    if (name == RejectionMarker) {
        return { SignInOutcome::Refused, {} };
    }
    if (!RE2::FullMatch(answer, AnswerShape()) || name.empty()) {
        return { SignInOutcome::Unreadable, {} };
    }
    return { SignInOutcome::Accepted, std::move(name) };
}

} // namespace demo
