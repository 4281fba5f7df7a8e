// HostOptions: what the demo's command line chooses: the device idiom the window imitates,
// the address of the dispatch service and, for a tour, the folder of its pictures.
#pragma once

#include <optional>
#include <string>

#include <QStringList>

#include "toolkit/IPlatform.h"

namespace host {

struct HostOptions {
    tk::TargetIdiom Idiom = tk::TargetIdiom::Phone;
    /// The service's base address; nothing keeps the app's own default.
    std::optional<std::string> ServiceAddress;
    /// Where a tour of the demo saves its pictures; nothing runs the demo for a person.
    std::optional<QString> TourFolder;

    /// Reads `--idiom phone|tablet` (or `--tablet`), `--service URL` and `--tour DIR`. Throws
    /// tk::ArgumentError naming what is wrong.
    static HostOptions Parse(const QStringList& arguments);
};

} // namespace host
