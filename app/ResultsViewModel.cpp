/*
 * Backs the results screen: the constructor fills two record lists from DataService, the type
 * description exposes every property by name for bindings, and assigning a selection drives a
 * chain of fetches and alerts. A selected record is written into QueryState and its instructions
 * are fetched. Only when none come back is the query written again and the notes fetched. Each
 * stage reports its own failures through MainPageAlert and then stops. Refresh only toggles
 * IsRefreshing around a delay.
 */
#include "app/ResultsViewModel.h"

#include "app/AppTexts.h"
#include "app/DataService.h"
#include "app/ExchangeError.h"
#include "app/MainPageAlert.h"
#include "app/QueryState.h"
#include "app/Records.h"
#include "toolkit/Errors.h"
#include "toolkit/application/Delay.h"

#include <exception>
#include <optional>
#include <string>

namespace demo {

namespace {

using ListPointer = std::shared_ptr<tk::List>;

/// The fetched records as a toolkit list; each record stays the same object.
template <class Record> ListPointer ToList(const RecordList<Record>& records)
{
    auto list = std::make_shared<tk::List>();
    list->Reserve(records.size());
    for (const auto& record : records) {
        // Each record is wrapped as a toolkit value, so ReadProperty can later find its properties
        // by name through its type description.
        list->Add(tk::Value(record));
    }
    return list;
}

/// Runs one fetch for the constructor: a failure leaves an empty list, is reported, and sets
/// `failed`.
template <class Fetch> ListPointer FetchList(Fetch fetch, bool& failed)
{
    // Only ExchangeError is caught here: any other exception leaves FetchList and then the
    // constructor.
    try {
        return ToList(fetch());
    } catch (const ExchangeError& error) {
        failed = true;
        MainPageAlert::ShowFailure(AppTexts::ResultsFailedTitle, error, AppTexts::RetrySearch);
        // A fresh empty list rather than no list, so the grid still binds to something after a
        // failure.
        return std::make_shared<tk::List>();
    }
}

/// A property of a record found by name; throws tk::ArgumentError when it has none.
tk::Value ReadProperty(const tk::Value& record, std::string_view name)
{
    // A value with no type information has no properties, so it fails the same way as a missing
    // property.
    const tk::PropertyInfo* property
        = record.Type() != nullptr ? record.Type()->FindProperty(name) : nullptr;
    // A property that has no getter counts as missing too.
    if (property == nullptr || !property->Get) {
        throw tk::ArgumentError("The selected record has no " + std::string(name) + ".");
    }
    return property->Get(record.Instance());
}

/// The selected record's manifest and stop become the query.
void MakeQueryOf(const tk::Value& record)
{
    // Text1 becomes the query text and Number1 the query number; when only Number1 is missing, the
    // query text is already written by the time the throw comes.
    QueryState::QueryText = ReadProperty(record, "Text1").As<std::optional<std::string>>();
    QueryState::QueryNumber = ReadProperty(record, "Number1").As<std::int32_t>();
}

std::string Caption(std::string_view caption, const std::optional<std::string>& value)
{
    // An absent value leaves the caption alone: caption "A: " with value "x" gives "A: x", and
    // with no value gives "A: ".
    return std::string(caption).append(value.value_or(""));
}

// [SECTION] Property descriptions

const ResultsViewModel& Model(const void* self)
{
    // The untyped pointer is first made a tk::Object pointer and then cast down, so the cast still
    // works when the base does not sit at offset zero.
    return *static_cast<const ResultsViewModel*>(static_cast<const tk::Object*>(self));
}

ResultsViewModel& Model(void* self)
{
    return *static_cast<ResultsViewModel*>(static_cast<tk::Object*>(self));
}

template <class Get, class Set>
void Describe(tk::TypeInfo& type, const char* name, const tk::TypeInfo& valueType, Get get, Set set)
{
    tk::PropertyInfo property;
    property.Name = name;
    property.Type = &valueType;
    // The type description hands getters and setters untyped instance pointers; Model turns them
    // back into the view model before the typed lambda runs.
    property.Get = [get](const void* self) { return tk::Value(get(Model(self))); };
    property.Set = [set](void* self, const tk::Value& value) { set(Model(self), value); };
    type.AddProperty(std::move(property));
}

void DescribeList(tk::TypeInfo& type, const char* name,
    const ListPointer& (ResultsViewModel::*get)() const, void (ResultsViewModel::*set)(ListPointer))
{
    // Every list property has the same shape: the getter returns the shared pointer and the setter
    // converts the value with As<ListPointer>().
    Describe(
        type, name, tk::List::StaticType(),
        [get](const ResultsViewModel& model) { return (model.*get)(); },
        [set](ResultsViewModel& model, const tk::Value& value) {
            (model.*set)(value.As<ListPointer>());
        });
}

} // namespace

void ResultsViewModel::DescribeType(tk::TypeInfo& type)
{
    using Self = ResultsViewModel;
    const tk::TypeInfo& any = tk::TypeInfo::Any();
    DescribeList(type, "RecordListA", &Self::RecordListA, &Self::SetRecordListA);
    DescribeList(type, "RecordListB", &Self::RecordListB, &Self::SetRecordListB);
    DescribeList(type, "RecordListC", &Self::RecordListC, &Self::SetRecordListC);
    DescribeList(type, "DetailsA", &Self::DetailsA, &Self::SetDetailsA);
    DescribeList(type, "DetailsB", &Self::DetailsB, &Self::SetDetailsB);
    Describe(
        type, "AuxiliaryA", any, [](const Self& model) { return model.AuxiliaryA(); },
        [](Self& model, const tk::Value& value) { model.SetAuxiliaryA(value); });
    // A binding that writes CurrentRecord runs the whole selection chain in SetCurrentRecord, not
    // a plain store.
    Describe(
        type, "CurrentRecord", any, [](const Self& model) { return model.CurrentRecord(); },
        [](Self& model, const tk::Value& value) { model.SetCurrentRecord(value); });
    Describe(
        type, "AuxiliaryB", any, [](const Self& model) { return model.AuxiliaryB(); },
        [](Self& model, const tk::Value& value) { model.SetAuxiliaryB(value); });
    // The write goes through the notifying setter, so a binding that sets IsRefreshing also raises
    // PropertyChanged.
    Describe(
        type, "IsRefreshing", tk::TypeOf<bool>(),
        [](const Self& model) { return model.IsRefreshing(); },
        [](Self& model, const tk::Value& value) { model.SetIsRefreshing(value.As<bool>()); });
    Describe(
        type, "RefreshCommand", tk::Command::StaticType(),
        [](const Self& model) { return model.RefreshCommand(); },
        [](Self& model, const tk::Value& value) {
            model.SetRefreshCommand(value.As<std::shared_ptr<tk::Command>>());
        });
}

// [SECTION] Construction and notifying setters

ResultsViewModel::ResultsViewModel()
{
    // The slots are read first: fetching the consignments clears the query.
    SetRecordListA(FetchList(&DataService::FetchDeliverySlots, searchFailed_));
    // The command captures the view model as this; Refresh takes its own weak reference before it
    // waits.
    refreshCommand_ = std::make_shared<tk::Command>([this](const tk::Value&) { Refresh(); });
    SetRecordListB(FetchList(&DataService::FetchConsignments, searchFailed_));
    // The slots are a download that reads a failure as empty: the failure that ended the
    // action still marks the search as failed.
    searchFailed_ = searchFailed_ || DataService::ActionFailure() != nullptr;
}

void ResultsViewModel::SetRecordListA(ListPointer list)
{
    recordListA_ = std::move(list);
    OnPropertyChanged("RecordListA");
}

void ResultsViewModel::SetRecordListB(ListPointer list)
{
    recordListB_ = std::move(list);
    OnPropertyChanged("RecordListB");
}

void ResultsViewModel::SetRecordListC(ListPointer list)
{
    recordListC_ = std::move(list);
    OnPropertyChanged("RecordListC");
}

void ResultsViewModel::SetDetailsA(ListPointer list)
{
    detailsA_ = std::move(list);
    OnPropertyChanged("DetailsA");
}

void ResultsViewModel::SetDetailsB(ListPointer list)
{
    detailsB_ = std::move(list);
    OnPropertyChanged("DetailsB");
}

void ResultsViewModel::SetIsRefreshing(bool refreshing)
{
    isRefreshing_ = refreshing;
    OnPropertyChanged("IsRefreshing");
}

// [SECTION] Selection

void ResultsViewModel::SetCurrentRecord(const tk::Value& record)
{
    // Stored before anything else, so CurrentRecord holds the new selection even when the lookup
    // is skipped or fails.
    currentRecord_ = record;
    // The grid clears its selection when its records change: nothing to look up then.
    if (record.IsEmpty()) {
        return;
    }
    // Building the query and fetching the instructions share one guard: exchange failures get the
    // retry alert, and any other std::exception gets the generic details message.
    try {
        MakeQueryOf(record);
        SetDetailsA(ToList(DataService::FetchStopInstructions()));
    } catch (const ExchangeError& error) {
        MainPageAlert::ShowFailure(AppTexts::InstructionsTitle, error, AppTexts::RetryDetails);
        return;
    } catch (const std::exception&) {
        MainPageAlert::Show(AppTexts::InstructionsTitle, AppTexts::DetailsFailedMessage);
        return;
    }
    // Only the first instruction is shown, and when there is one, the notes are never fetched.
    if (detailsA_->Count() > 0) {
        const auto detail = (*detailsA_)[0].As<std::shared_ptr<const DetailRecord>>();
        // Seven captioned lines joined by newlines: contact, manifest, stop details, safe place,
        // phone, access, driver; an absent field leaves its caption with nothing after it.
        const std::string message = Caption(AppTexts::ContactCaption, detail->Text3) + "\n"
            + Caption(AppTexts::ManifestCaption, detail->Text1) + "\n"
            + Caption(AppTexts::StopDetailsCaption, detail->Text2) + "\n"
            + Caption(AppTexts::SafePlaceCaption, detail->Text5) + "\n"
            + Caption(AppTexts::PhoneCaption, detail->Text4) + "\n"
            + Caption(AppTexts::AccessCaption, detail->Text6) + "\n"
            + Caption(AppTexts::DriverCaption, detail->Text7);
        MainPageAlert::Show(AppTexts::InstructionsTitle, message);
        return;
    }
    // Reached only when the instructions came back empty.
    ShowNotes(record);
}

void ResultsViewModel::ShowNotes(const tk::Value& record)
{
    // The message is built inside the guard, so a failure while formatting gets the notes failure
    // alert instead of a partial message.
    std::string message;
    try {
        // Fetching the instructions cleared the query.
        MakeQueryOf(record);
        SetDetailsB(ToList(DataService::FetchStopNotes()));
        // No notes means no alert: the selection ends silently.
        if (detailsB_->Count() == 0) {
            return;
        }
        const auto note = (*detailsB_)[0].As<std::shared_ptr<const DatedEntryRecord>>();
        // The stop number is printed with std::to_string, so 7 gives "7"; a missing date leaves
        // the noted caption bare.
        message = Caption(AppTexts::NoteManifestCaption, note->Text1) + "\n"
            + std::string(AppTexts::StopNumberCaption) + std::to_string(note->Number1) + "\n"
            + Caption(AppTexts::StopDetailsCaption, note->Text2) + "\n"
            + std::string(AppTexts::NotedCaption)
            + (note->OptionalDate1 ? note->OptionalDate1->Format(AppTexts::NoteDateFormat) : "");
    } catch (const ExchangeError& error) {
        MainPageAlert::ShowFailure(AppTexts::NotesTitle, error, AppTexts::RetryDetails);
        return;
    } catch (const std::exception&) {
        MainPageAlert::Show(AppTexts::NotesTitle, AppTexts::DetailsFailedMessage);
        return;
    }
    MainPageAlert::Show(AppTexts::NotesTitle, message);
}

// [SECTION] Refresh

tk::Task ResultsViewModel::Refresh()
{
    // The weak reference is taken before the first suspension; after the delay the flag is cleared
    // only if something still owns the view model, because the coroutine can outlive it.
    std::weak_ptr<tk::Object> self = weak_from_this();
    SetIsRefreshing(true);
    co_await tk::Delay(RefreshDuration);
    if (auto alive = self.lock()) {
        SetIsRefreshing(false);
    }
}

} // namespace demo
