// The narrow interface between the data service and the module that runs its web transfers. The
// module (libcurl and its TLS stack) is loaded on the first exchange, so start-up does not pay for
// it.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

/// How a transfer ended, in the terms the data service reports to the user.
enum class TransferOutcome {
    Completed, ///< An answer came; `Status` says which.
    TimedOut, ///< A time limit ran out; `Connected` says whether it was the connection's.
    Unreachable, ///< The host could not be resolved or connected to.
    TooLarge, ///< The answer was longer than `MaxAnswerBytes`.
    Failed, ///< Anything else; `Detail` says what.
    Unavailable, ///< The transfer module could not be loaded; `Detail` says why.
    Cancelled, ///< `Cancel` was set before the answer was whole.
};

/// One exchange: a body means POST with the media type, none GET.
struct TransferRequest {
    std::string Address;
    std::string Method;
    std::string MediaType;
    std::optional<std::string_view> Body;
    long ConnectTimeoutMs = 0;
    long TotalTimeoutMs = 0;
    std::size_t MaxAnswerBytes = 0;
    /// Spare room kept after the answer, so a parser that reads past its end needs no copy.
    std::size_t Padding = 0;
    /// When set and true, the transfer ends early as Cancelled (it is polled at least once a
    /// second while the exchange waits).
    const std::atomic<bool>* Cancel = nullptr;
};

struct TransferResult {
    TransferOutcome Outcome = TransferOutcome::Failed;
    long Status = 0;
    bool Connected = false;
    std::string Body;
    std::string Detail;
};

/// The module's one entry point; runs the exchange on the calling thread.
using PerformTransferEntry = void (*)(const TransferRequest& request, TransferResult& result);

/// The entry point's name in the module, and the module's file name.
inline constexpr const char* PerformTransferSymbol = "rgk_perform_transfer";
inline constexpr const char* TransferModuleFile = "libdispatch_transfer.so";

} // namespace demo
