// The dispatch desk's SQLite store: creates and seeds the database on first use and answers
// the service's lookups. Every statement binds its inputs as parameters.
#pragma once

#include "service/Rows.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace demo::service {

class DispatchStore {
public:
    /// Opens the database at `path`; when it holds no data yet, creates the tables and seeds
    /// them, hashing the access codes of `accessCodesCsv` (lines "code,display name").
    DispatchStore(const std::filesystem::path& path, std::string_view accessCodesCsv);
    ~DispatchStore();
    DispatchStore(const DispatchStore&) = delete;
    DispatchStore& operator=(const DispatchStore&) = delete;

    /// The display name of the dispatcher whose access code this is, or nothing.
    std::optional<std::string> FindDispatcher(std::string_view accessCode) const;

    /// Each row of a lookup is handed to the visitor as it is read, on the caller's thread;
    /// no lookup gathers its rows first.
    template <typename Row> using Visitor = std::function<void(const Row&)>;

    /// Every parcel, in tracking-number order.
    void AllParcels(const Visitor<ParcelRow>& visit) const;
    /// Parcels of a manifest, optionally of one status only, in tracking-number order.
    void ParcelsOnManifest(std::string_view manifest, std::optional<std::string_view> status,
        const Visitor<ParcelRow>& visit) const;
    /// Parcels of one stop, optionally of one status only, latest booking first.
    void ParcelsAtStop(std::string_view manifest, std::int32_t stop,
        std::optional<std::string_view> status, const Visitor<ParcelRow>& visit) const;
    /// Every stop's instructions, by manifest and stop.
    void AllInstructions(const Visitor<InstructionRow>& visit) const;
    void InstructionsForStop(
        std::string_view manifest, std::int32_t stop, const Visitor<InstructionRow>& visit) const;
    /// The notes of a stop, oldest first and undated ones last.
    void NotesForStop(
        std::string_view manifest, std::int32_t stop, const Visitor<NoteRow>& visit) const;

private:
    class Lease;

    sqlite3* Acquire() const;
    void Release(sqlite3* connection) const;
    void CreateAndSeed(sqlite3* connection, std::string_view accessCodesCsv);

    std::string path_;
    mutable std::mutex mutex_;
    mutable std::vector<sqlite3*> idle_;
};

} // namespace demo::service
