#include "host/HostOptions.h"

#include <QCommandLineParser>

#include "toolkit/Errors.h"

namespace host {

HostOptions HostOptions::Parse(const QStringList& arguments)
{
    return Parse(arguments, false);
}

HostOptions HostOptions::ParseTour(const QStringList& arguments)
{
    return Parse(arguments, true);
}

HostOptions HostOptions::Parse(const QStringList& arguments, bool withTourFolder)
{
    QCommandLineParser parser;
    QCommandLineOption idiom(QStringLiteral("idiom"),
        QStringLiteral("The device the window imitates: phone or tablet."), QStringLiteral("idiom"),
        QStringLiteral("phone"));
    QCommandLineOption tablet(QStringLiteral("tablet"), QStringLiteral("Same as --idiom tablet."));
    QCommandLineOption service(QStringLiteral("service"),
        QStringLiteral("Base address of the dispatch service."), QStringLiteral("url"));
    parser.addOptions({ idiom, tablet, service });
    if (!parser.parse(arguments)) {
        throw tk::ArgumentError(parser.errorText().toStdString());
    }
    HostOptions options;
    QString chosen = parser.value(idiom).toLower();
    if (parser.isSet(tablet) || chosen == QStringLiteral("tablet")) {
        options.Idiom = tk::TargetIdiom::Tablet;
    } else if (chosen != QStringLiteral("phone")) {
        throw tk::ArgumentError(
            "Unknown idiom '" + chosen.toStdString() + "': use phone or tablet.");
    }
    if (parser.isSet(service)) {
        options.ServiceAddress = parser.value(service).toStdString();
    }
    auto positional = parser.positionalArguments();
    if (withTourFolder) {
        if (positional.size() != 1) {
            throw tk::ArgumentError("Name one folder for the tour's pictures.");
        }
        options.TourFolder = positional.front();
    } else if (!positional.isEmpty()) {
        throw tk::ArgumentError("Unexpected argument '" + positional.front().toStdString() + "'.");
    }
    return options;
}

} // namespace host
