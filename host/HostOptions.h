// HostOptions: what the demo's command line chooses: the device idiom the window imitates,
// the address of the dispatch service, the largest answer it may send and, for the tour program,
// the folder of its pictures.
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
    /// Where the tour saves its pictures; set only by ParseTour.
    std::optional<QString> TourFolder;

    /// The range --max-answer-mb takes.
    static constexpr std::size_t MaxAnswerMegabytesLimit = 4096;

    /// The demo's command line: `--idiom phone|tablet` (or `--tablet`), `--service URL` and
    /// `--max-answer-mb MB`. Throws tk::ArgumentError with a one-line message naming what is
    /// wrong: an unknown option or argument, a service address without http/https, host or
    /// port, a size that is no whole number from 1 to MaxAnswerMegabytesLimit.
    static HostOptions Parse(const QStringList& arguments);
    /// The tour program's command line: the demo's options and the folder for the pictures,
    /// `[options] DIR`. Throws tk::ArgumentError as Parse does.
    static HostOptions ParseTour(const QStringList& arguments);
    /// Throws tk::ArgumentError, as Parse does, when `address` cannot serve as the service
    /// address; `origin` names where it came from ("--service", "DEMO_SERVICE_URL").
    static void CheckServiceAddress(const std::string& address, const std::string& origin);

private:
    static HostOptions Parse(const QStringList& arguments, bool withTourFolder);
};

} // namespace host
