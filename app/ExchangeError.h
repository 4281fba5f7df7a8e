// The failure of an exchange with the dispatch service, told in a person's words: which service
// failed (by host and port), how, and what to try; with one line of technical detail apart.
#pragma once

#include "toolkit/Errors.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace demo {

enum class ExchangeFailure {
    /// Nothing listens at the address, or its host name is unknown.
    Unreachable,
    /// No connection within the connect time-out.
    ConnectTimedOut,
    /// Connected, but the whole answer did not come within the total time-out.
    TimedOut,
    /// The service answered with a status outside 200-299.
    ErrorStatus,
    /// The answer is longer than the app's answer-size setting.
    TooLarge,
    /// A successful, non-empty answer that is not a readable JSON list.
    Unreadable,
    /// Anything else the transfer reports.
    Failed,
    /// The app's own web transfer module could not be loaded: no exchange can run.
    TransferUnavailable,
    /// The person cancelled the exchange while it waited.
    Cancelled,
};

class ExchangeError : public tk::Error {
public:
    /// `service` names the service as a person knows it ("127.0.0.1:8080"). `figure` is the
    /// number the message quotes: the time-out in milliseconds, the status, or the size limit
    /// in bytes. `detail` is cleaned with OneLine. what() is Describe("try again").
    ExchangeError(
        ExchangeFailure failure, std::string service, std::int64_t figure, std::string_view detail);

    ExchangeFailure Failure() const { return failure_; }
    /// True for a failure the next exchange with the same service would meet as well (no
    /// connection, no answer in time, an unreadable service, no transfer module, a cancel): the
    /// rest of the person's action is not tried.
    bool EndsTheAction() const;
    const std::string& Service() const { return service_; }
    /// One line of technical detail: valid UTF-8, no markup, at most DetailLength characters.
    const std::string& Detail() const { return detail_; }
    /// What failed and what to try, ending with `retry` ("search again", "sign in again").
    std::string Describe(std::string_view retry) const;

    static constexpr std::size_t DetailLength = 160;
    /// `raw` as one short line for a person: invalid UTF-8 replaced by U+FFFD, markup tags
    /// dropped, control characters and runs of blanks made one space, cut at DetailLength
    /// characters with an ellipsis.
    static std::string OneLine(std::string_view raw);

private:
    ExchangeFailure failure_;
    std::string service_;
    std::int64_t figure_;
    std::string detail_;
};

} // namespace demo
