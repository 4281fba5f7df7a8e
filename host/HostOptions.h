// HostOptions: what the demo's command line chooses: the device idiom the window imitates,
// the address of the dispatch service, the largest answer it may send and, for a tour, the
// folder of its pictures.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <QStringList>

#include "toolkit/IPlatform.h"

namespace host {

struct HostOptions {
    tk::TargetIdiom Idiom = tk::TargetIdiom::Phone;
    /// The service's base address; nothing keeps the app's own default.
    std::optional<std::string> ServiceAddress;
    /// The answer-size setting in MiB (--max-answer-mb); nothing keeps the app's default.
    std::optional<std::size_t> MaxAnswerMegabytes;
    /// Where a tour of the demo saves its pictures; nothing runs the demo for a person.
    std::optional<QString> TourFolder;

    /// The range --max-answer-mb takes.
    static constexpr std::size_t MaxAnswerMegabytesLimit = 4096;

    /// Reads `--idiom phone|tablet` (or `--tablet`), `--service URL`, `--max-answer-mb MB` and
    /// `--tour DIR`. Throws tk::ArgumentError with a one-line message naming what is wrong: an
    /// unknown option, a service address without http/https, host or port, a size that is no
    /// whole number from 1 to MaxAnswerMegabytesLimit.
    static HostOptions Parse(const QStringList& arguments);
    /// Throws tk::ArgumentError, as Parse does, when `address` cannot serve as the service
    /// address; `origin` names where it came from ("--service", "DEMO_SERVICE_URL").
    static void CheckServiceAddress(const std::string& address, const std::string& origin);
};

} // namespace host
