// ResultsViewModel: the binding context of the results screen. Holds the record lists the grid
// shows, the selected record (selecting one fetches the stop's details and shows them in an
// alert), and the refreshing flag with its command. Its properties are found by name, so
// bindings read them and two-way bindings (the grid's selection) write them.
#pragma once

#include "toolkit/Command.h"
#include "toolkit/List.h"
#include "toolkit/NotifyingObject.h"
#include "toolkit/application/Task.h"

#include <chrono>
#include <memory>

namespace demo {

class ResultsViewModel : public tk::NotifyingObject {
    TK_OBJECT_DESCRIBED(ResultsViewModel, tk::NotifyingObject)
public:
    /// Adds every property below by name, with a getter and a setter.
    static void DescribeType(tk::TypeInfo& type);

    /// How long a refresh shows its indicator.
    static constexpr std::chrono::milliseconds RefreshDuration { 3000 };

    /// Fetches the delivery slots into RecordListA, makes RefreshCommand, then fetches the
    /// consignments into RecordListB (which clears the query). A failed fetch leaves its list
    /// empty and is reported in an alert on the current main page.
    ResultsViewModel();

    // Each notifying setter raises PropertyChanged on every assignment, equal value or not.

    /// Delivery slots of the query (TimedEntryRecord).
    const std::shared_ptr<tk::List>& RecordListA() const { return recordListA_; }
    void SetRecordListA(std::shared_ptr<tk::List> list);
    /// Consignments of the query (EntryRecord).
    const std::shared_ptr<tk::List>& RecordListB() const { return recordListB_; }
    void SetRecordListB(std::shared_ptr<tk::List> list);
    /// Not filled by the constructor.
    const std::shared_ptr<tk::List>& RecordListC() const { return recordListC_; }
    void SetRecordListC(std::shared_ptr<tk::List> list);
    /// The selected stop's delivery instructions (DetailRecord).
    const std::shared_ptr<tk::List>& DetailsA() const { return detailsA_; }
    void SetDetailsA(std::shared_ptr<tk::List> list);
    /// The selected stop's notes (DatedEntryRecord).
    const std::shared_ptr<tk::List>& DetailsB() const { return detailsB_; }
    void SetDetailsB(std::shared_ptr<tk::List> list);
    /// Plain store, no notification.
    const tk::Value& AuxiliaryA() const { return auxiliaryA_; }
    void SetAuxiliaryA(const tk::Value& value) { auxiliaryA_ = value; }
    /// A record with Text1 and Number1. Assigning one makes it the query, fetches its
    /// instructions (alert A) or else its notes (alert B); assigning nothing only stores it.
    const tk::Value& CurrentRecord() const { return currentRecord_; }
    void SetCurrentRecord(const tk::Value& record);
    /// Plain store, no notification.
    const tk::Value& AuxiliaryB() const { return auxiliaryB_; }
    void SetAuxiliaryB(const tk::Value& value) { auxiliaryB_ = value; }
    /// True when a fetch of the constructor failed: the lists are empty for want of an answer.
    bool SearchFailed() const { return searchFailed_; }
    bool IsRefreshing() const { return isRefreshing_; }
    void SetIsRefreshing(bool refreshing);
    /// Runs Refresh; can always execute. Plain store, no notification.
    const std::shared_ptr<tk::Command>& RefreshCommand() const { return refreshCommand_; }
    void SetRefreshCommand(std::shared_ptr<tk::Command> command)
    {
        refreshCommand_ = std::move(command);
    }

    /// Sets IsRefreshing, waits RefreshDuration without blocking the UI thread, and clears it.
    /// Fetches nothing. A view model dropped during the wait is left alone.
    tk::Task Refresh();

private:
    /// Step 5 of a selection: the stop's notes and alert B, guarded on its own.
    void ShowNotes(const tk::Value& record);

    std::shared_ptr<tk::List> recordListA_;
    std::shared_ptr<tk::List> recordListB_;
    std::shared_ptr<tk::List> recordListC_;
    std::shared_ptr<tk::List> detailsA_;
    std::shared_ptr<tk::List> detailsB_;
    tk::Value auxiliaryA_;
    tk::Value currentRecord_;
    tk::Value auxiliaryB_;
    bool isRefreshing_ = false;
    bool searchFailed_ = false;
    std::shared_ptr<tk::Command> refreshCommand_;
};

} // namespace demo
