#include "host/HostOptions.h"

#include <QCommandLineParser>

#include "toolkit/Errors.h"

namespace host {

HostOptions HostOptions::Parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    QCommandLineOption idiom(QStringLiteral("idiom"),
        QStringLiteral("The device the window imitates: phone or tablet."), QStringLiteral("idiom"),
        QStringLiteral("phone"));
    QCommandLineOption tablet(QStringLiteral("tablet"), QStringLiteral("Same as --idiom tablet."));
    QCommandLineOption service(QStringLiteral("service"),
        QStringLiteral("Base address of the dispatch service."), QStringLiteral("url"));
    QCommandLineOption tour(QStringLiteral("tour"),
        QStringLiteral("Walk the demo's road by itself, save a picture of each step into the "
                       "folder, and exit."),
        QStringLiteral("dir"));
    parser.addOptions({ idiom, tablet, service, tour });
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
    if (parser.isSet(tour)) {
        options.TourFolder = parser.value(tour);
    }
    return options;
}

} // namespace host
