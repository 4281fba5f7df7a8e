// HostOptions: what the demo's command line chooses: the device idiom the window imitates,
// the address of the dispatch service and, for the tour program, the folder of its pictures.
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
    /// Where the tour saves its pictures; set only by ParseTour.
    std::optional<QString> TourFolder;

    /// The demo's command line: `--idiom phone|tablet` (or `--tablet`) and `--service URL`.
    /// Throws tk::ArgumentError naming what is wrong.
    static HostOptions Parse(const QStringList& arguments);
    /// The tour program's command line: the demo's options and the folder for the pictures,
    /// `[options] DIR`. Throws tk::ArgumentError naming what is wrong.
    static HostOptions ParseTour(const QStringList& arguments);

private:
    static HostOptions Parse(const QStringList& arguments, bool withTourFolder);
};

} // namespace host
