// The fixed texts of the demo's screens: captions, messages, picker items, the parcel states
// and their descriptions, the results page's prefixes and formats, and the alert texts.
#pragma once

#include <array>
#include <string_view>

namespace demo {

class AppTexts {
public:
    // [SECTION] Shared

    /// The dismiss caption of every alert.
    static constexpr std::string_view Dismiss = "OK";
    /// Leads the line of technical detail under a failed exchange's message.
    static constexpr std::string_view DetailCaption = "Details: ";

    /// The six parcel states as the service writes them into StatusRecord::StatusCode, in the
    /// order of their descriptions.
    static constexpr std::array<std::string_view, 6> StatusValues { "Booked in", "At depot",
        "Out for delivery", "Delivered", "Failed attempt", "Returned to sender" };
    static constexpr std::array<std::string_view, 6> StatusDescriptions {
        "Booked in: the label is printed, the parcel is not at the depot yet",
        "At the depot: sorted and waiting for a van",
        "Out for delivery: on the van today",
        "Delivered",
        "Failed attempt: a card was left, the parcel goes out again",
        "Returned to sender",
    };

    // [SECTION] Sign-in page

    /// The page's title: the window shows it after the application's name.
    static constexpr std::string_view SignInTitle = "Sign in";
    static constexpr std::string_view SignInHeadline = "Dispatch desk";
    static constexpr std::string_view SignInSubheadline = "Parcel courier";
    static constexpr std::string_view SignInInstruction = "Enter your access code to sign in.";
    static constexpr std::string_view AccessCodePlaceholder = "Access code";
    static constexpr std::string_view SignInCaption = "Go";
    static constexpr std::string_view MissingCodeMessage = "Please type your access code.";
    static constexpr std::string_view RefusedMessage = "That access code was not accepted.";
    static constexpr std::string_view UnreadableAnswerMessage
        = "The sign-in service gave an answer that could not be read. Please try again.";
    /// Leads the message of a failed sign-in exchange; what to try ends it.
    static constexpr std::string_view SignInFailedPrefix = "Cannot sign in. ";
    static constexpr std::string_view RetrySignIn = "try again";
    static constexpr std::string_view SignInCancelledMessage
        = "Sign-in cancelled. Choose Go when you are ready.";

    // [SECTION] Query page

    static constexpr std::string_view QueryTitle = "Search";
    static constexpr std::string_view FilterOnCaption = "Filters on";
    static constexpr std::string_view FilterOffCaption = "Filters off";
    static constexpr std::string_view QueryInstruction
        = "Choose a depot, type a route and, with the filters on, a state and a stop.";
    /// The depots, in the order the service numbers them; the second is chosen at start.
    static constexpr std::array<std::string_view, 5> Depots { "BHM", "MAN", "LDS", "BRS", "GLA" };
    /// The pickers' titles: what assistive tools name them by (their items are their values).
    static constexpr std::string_view DepotTitle = "Depot";
    static constexpr std::string_view StateTitle = "State";
    static constexpr std::string_view RoutePlaceholder = "Route";
    /// The second picker's first item: no state is added to the query.
    static constexpr std::string_view NeutralChoice = "Any state";
    /// The second picker: NeutralChoice, then states; the six states the service knows are items
    /// 6, 4, 9, 5, 3 and 13 (counting from 1), the others find nothing.
    static constexpr std::array<std::string_view, 15> StateChoices { NeutralChoice, "In transit",
        StatusValues[4], StatusValues[1], StatusValues[3], StatusValues[0], "On hold",
        "Awaiting customs", StatusValues[2], "Redirected", "Collected", "Damaged", StatusValues[5],
        "Cancelled", "Lost" };
    static constexpr std::string_view StopPlaceholder = "Stop";
    static constexpr std::string_view SearchCaption = "Search";
    static constexpr std::string_view LegendHeading = "Row colours by stop number:";
    static constexpr std::string_view LegendText1 = "0";
    static constexpr std::string_view LegendText2 = "2+";
    static constexpr std::string_view BadStopTitle = "Stop number";
    static constexpr std::string_view BadStopMessage
        = "The stop number must be a whole number, such as 5.";

    // [SECTION] Results page

    static constexpr std::string_view GreetingPrefix = "Signed in as ";
    static constexpr std::string_view ManifestPrefix = "Manifest ";
    static constexpr std::string_view DeliveredPrefix = "Delivered: ";
    static constexpr std::string_view OutForDeliveryPrefix = "Out for delivery: ";
    static constexpr std::string_view TrackingPrefix = "Tracking: ";
    static constexpr std::string_view AddressPrefix = "Address: ";
    static constexpr std::string_view RecipientPrefix = "Recipient: ";
    static constexpr std::string_view ValuePrefix = "Declared value: ";
    /// Removed from the dates' text form: a date without a time of day shows as the date alone.
    static constexpr std::string_view DateTrimText = " 00:00:00";
    /// The declared value, read as a number of pounds.
    static constexpr std::string_view ValueFormat = "£{:.2f}";
    static constexpr std::string_view NotFoundMessage = "No parcels match this search.";
    static constexpr std::string_view ResultsFailedTitle = "Search failed";
    static constexpr std::string_view RetrySearch = "search again";
    /// Stands in for the rows when the search failed: nothing is known about matches.
    static constexpr std::string_view SearchFailedText
        = "The search failed, so no parcels are shown. Choose New search to try again.";

    // [SECTION] Alerts of a selected record

    static constexpr std::string_view InstructionsTitle = "Delivery instructions";
    static constexpr std::string_view ContactCaption = "Contact: "; // A1
    static constexpr std::string_view ManifestCaption = "Manifest: "; // A2
    static constexpr std::string_view StopDetailsCaption = "Stop details: "; // A3
    static constexpr std::string_view SafePlaceCaption = "Safe place: "; // A4
    static constexpr std::string_view PhoneCaption = "Phone: "; // A5
    static constexpr std::string_view AccessCaption = "Access: "; // A6
    static constexpr std::string_view DriverCaption = "Driver: "; // A7
    static constexpr std::string_view NotesTitle = "Stop notes";
    static constexpr std::string_view NoteManifestCaption = "Manifest: "; // B1
    static constexpr std::string_view StopNumberCaption = "Stop: "; // B2
    static constexpr std::string_view NotedCaption = "Noted: "; // B4
    static constexpr std::string_view NoteDateFormat = "{:%d %b %Y %H:%M}";
    static constexpr std::string_view DetailsFailedMessage
        = "The details of this stop could not be fetched. To try again, select another stop, "
          "then this one.";
    /// Selecting the selected row changes nothing: another row first, then this one again.
    static constexpr std::string_view RetryDetails = "select another stop, then this one";
};

} // namespace demo
