/*
 * Turns the demo's command-line arguments into HostOptions and checks them. Parse and ParseTour
 * share one parser; they differ only in whether exactly one positional folder is required. Every
 * problem is thrown as tk::ArgumentError with a one-line message, from Qt's own parse errors to
 * bad values.
 */
#include "host/HostOptions.h"

#include <QCommandLineParser>

#include "app/DataService.h"
#include "app/ServiceAddress.h"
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
    QCommandLineOption maxAnswer(QStringLiteral("max-answer-mb"),
        QStringLiteral("The largest answer taken from the service, in MiB (default %1).")
            .arg(demo::ExchangeLimits::DefaultMaxAnswerMegabytes),
        QStringLiteral("mb"));
    parser.addOptions({ idiom, tablet, service, maxAnswer });
    if (!parser.parse(arguments)) {
        throw tk::ArgumentError(parser.errorText().toStdString());
    }
    HostOptions options;
    QString chosen = parser.value(idiom).toLower();
    // --tablet wins over any --idiom value, so "--tablet --idiom foo" gives Tablet with no error.
    // The value is lowercased first, so "Tablet" is accepted too.
    if (parser.isSet(tablet) || chosen == QStringLiteral("tablet")) {
        options.Idiom = tk::TargetIdiom::Tablet;
    } else if (chosen != QStringLiteral("phone")) {
        throw tk::ArgumentError(
            "Unknown idiom '" + chosen.toStdString() + "': use phone or tablet.");
    }
    if (parser.isSet(service)) {
        options.ServiceAddress = parser.value(service).toStdString();
        CheckServiceAddress(*options.ServiceAddress, "--service");
    }
    if (parser.isSet(maxAnswer)) {
        bool number = false;
        // A value that is not a whole number, such as "1.5" or "ten", leaves number false. "0" and
        // "4097" parse but fail the range test.
        const qulonglong megabytes = parser.value(maxAnswer).toULongLong(&number);
        if (!number || megabytes < 1 || megabytes > MaxAnswerMegabytesLimit) {
            throw tk::ArgumentError("--max-answer-mb takes a whole number of MiB from 1 to "
                + std::to_string(MaxAnswerMegabytesLimit) + ", not '"
                + parser.value(maxAnswer).toStdString() + "'.");
        }
        // The range test above keeps the value at most 4096, so the cast loses nothing.
        options.MaxAnswerMegabytes = static_cast<std::size_t>(megabytes);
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

void HostOptions::CheckServiceAddress(const std::string& address, const std::string& origin)
{
    // Problem gives a reason only when the address cannot be used; the message names where the
    // address came from.
    if (auto problem = demo::ServiceAddress::Problem(address)) {
        throw tk::ArgumentError(
            "The " + origin + " address '" + address + "' cannot be used: " + *problem + ".");
    }
}

} // namespace host
