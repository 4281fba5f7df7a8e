// HostOptions: what the demo's command line chooses: the device idiom the window imitates
// and the address of the dispatch service.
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

    /// Reads `--idiom phone|tablet` (or `--tablet`) and `--service URL`. Throws
    /// tk::ArgumentError naming what is wrong.
    static HostOptions Parse(const QStringList& arguments);
};

} // namespace host
