/*
 * Turns a failed exchange with the dispatch service into a message for a person and a cleaned
 * detail line. The constructor renders Message with "try again" as the base error text. It keeps
 * the failure kind, service and figure, so Describe can render the same sentence with another
 * retry phrase. OneLine walks the raw detail one UTF-8 sequence at a time through ValidSequence.
 */
#include "app/ExchangeError.h"

#include <fmt/format.h>

namespace demo {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";
constexpr std::string_view Ellipsis = "\xE2\x80\xA6";

/// The length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one
/// (overlong forms, surrogates and code points past U+10FFFF are not valid).
std::size_t ValidSequence(std::string_view text)
{
    // Bytes are read as unsigned, so 0x80-0xFF compare as such; text must hold at least one byte,
    // because byte(0) is read unchecked.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 the second byte must be at least 0xA0, else the form is overlong; after 0xED
        // it must be at most 0x9F, which keeps out surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 a second byte below 0x90 is overlong; after 0xF4 one above 0x8F would pass
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

/// The time-out as a person reads it: "10 seconds", "0.3 seconds", "1 second".
std::string Seconds(std::int64_t milliseconds)
{
    // {:g} drops trailing zeros, so 10000 gives "10 seconds" and 300 gives "0.3 seconds"; only
    // exactly 1000 is singular.
    return milliseconds == 1000 ? std::string("1 second")
                                : fmt::format("{:g} seconds", double(milliseconds) / 1000.0);
}

std::string Capitalised(std::string_view text)
{
    std::string result(text);
    // Only an ASCII lowercase first byte changes; the Cancelled sentence starts with the retry
    // phrase, so "try again" becomes "Try again".
    if (!result.empty() && result[0] >= 'a' && result[0] <= 'z') {
        result[0] = static_cast<char>(result[0] - 'a' + 'A');
    }
    return result;
}

std::string Message(ExchangeFailure failure, const std::string& service, std::int64_t figure,
    std::string_view retry)
{
    switch (failure) {
    case ExchangeFailure::Unreachable:
        return fmt::format("The dispatch service at {} cannot be reached. Check that it is "
                           "running, then {}.",
            service, retry);
    case ExchangeFailure::ConnectTimedOut:
        return fmt::format("The dispatch service at {} did not take the connection within {}. "
                           "Check that it is running and that the network is up, then {}.",
            service, Seconds(figure), retry);
    case ExchangeFailure::TimedOut:
        return fmt::format("The dispatch service at {} did not answer within {}. It may be busy: "
                           "wait a moment, then {}.",
            service, Seconds(figure), retry);
    case ExchangeFailure::ErrorStatus:
        return fmt::format("The dispatch service at {} could not handle the request (status {}). "
                           "Wait a moment, then {}.",
            service, figure, retry);
    // Integer division rounds down to whole mebibytes: 10485760 bytes reads as 10 MB, and a limit
    // under 1048576 bytes reads as 0 MB.
    case ExchangeFailure::TooLarge:
        return fmt::format("The answer of the dispatch service at {} is larger than the {} MB this "
                           "app takes. Narrow the search, or raise --max-answer-mb, then {}.",
            service, figure / (std::int64_t { 1024 } * 1024), retry);
    case ExchangeFailure::Unreadable:
        return fmt::format("The dispatch service at {} sent an answer that cannot be read. Check "
                           "that the service address is the dispatch service's, then {}.",
            service, retry);
    case ExchangeFailure::TransferUnavailable:
        return fmt::format("This app cannot exchange anything with the dispatch service at {}: "
                           "its web transfer module could not be loaded. Reinstall the app, "
                           "then {}.",
            service, retry);
    case ExchangeFailure::Cancelled:
        return fmt::format("The exchange with the dispatch service at {} was cancelled. {} when "
                           "you are ready.",
            service, Capitalised(retry));
    case ExchangeFailure::Failed:
        break;
    }
    return fmt::format("The exchange with the dispatch service at {} failed. Check the service "
                       "address and the network, then {}.",
        service, retry);
}

} // namespace

// Base classes are initialised before members, so Message sees service before it is moved into
// service_.
ExchangeError::ExchangeError(
    ExchangeFailure failure, std::string service, std::int64_t figure, std::string_view detail)
    : tk::Error(Message(failure, service, figure, "try again"))
    , failure_(failure)
    , service_(std::move(service))
    , figure_(figure)
    , detail_(OneLine(detail))
{
}

bool ExchangeError::EndsTheAction() const
{
    switch (failure_) {
    case ExchangeFailure::Unreachable:
    case ExchangeFailure::ConnectTimedOut:
    case ExchangeFailure::TimedOut:
    case ExchangeFailure::Unreadable:
    case ExchangeFailure::TransferUnavailable:
    case ExchangeFailure::Cancelled:
        return true;
    case ExchangeFailure::ErrorStatus:
    case ExchangeFailure::TooLarge:
    case ExchangeFailure::Failed:
        break;
    }
    return false;
}

std::string ExchangeError::Describe(std::string_view retry) const
{
    return Message(failure_, service_, figure_, retry);
}

std::string ExchangeError::OneLine(std::string_view raw)
{
    std::string line;
    std::size_t characters = 0;
    bool inTag = false;
    bool pendingSpace = false;
    while (!raw.empty()) {
        const std::size_t length = ValidSequence(raw);
        // An invalid byte consumes only itself, so each bad byte becomes its own replacement.
        const std::string_view character = raw.substr(0, length == 0 ? 1 : length);
        raw.remove_prefix(character.size());
        const auto first = static_cast<unsigned char>(character[0]);
        // Only single-byte characters match: '<' opens a tag and '>' closes one only inside a tag,
        // so a lone '>' stays as text and all text after an unclosed '<' is dropped.
        if (length == 1 && (first == '<' || (inTag && first == '>'))) {
            // A tag reads as a break between words.
            inTag = first == '<';
            pendingSpace = true;
            continue;
        }
        if (inTag) {
            continue;
        }
        if (length == 1 && (first <= 0x20 || first == 0x7F)) {
            pendingSpace = true;
            continue;
        }
        // The limit is checked only when another visible character arrives, so text of exactly
        // DetailLength characters gets no ellipsis; otherwise the ellipsis follows the 160 kept
        // characters.
        if (characters == DetailLength) {
            line.append(Ellipsis);
            return line;
        }
        // A pending space is written only before a following character and never first, so leading
        // and trailing blanks vanish.
        if (pendingSpace && !line.empty()) {
            // The space counts as a character: with 159 characters kept, the ellipsis takes the
            // space's place.
            if (++characters == DetailLength) {
                line.append(Ellipsis);
                return line;
            }
            line.push_back(' ');
        }
        pendingSpace = false;
        line.append(length == 0 ? Replacement : character);
        ++characters;
    }
    return line;
}

} // namespace demo
