// The dispatch desk's SQLite store: creates and seeds the database on first use and answers
// the service's lookups. Every statement binds its inputs as parameters.
#pragma once

#include "service/Rows.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

namespace demo::service {

class DispatchStore {
public:
    /// Thrown when a lookup cannot be read from the database (a missing, damaged or locked
    /// file); the store itself goes on, and the next lookup opens the file afresh.
    class Unavailable : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    class Lease;

    /// The rows of one lookup, read from the database as they are asked for. The lookup has
    /// run up to its first row when this is made, so a database that cannot be read shows
    /// before any row is used. Holds one of the store's connections until it is destroyed.
    template <typename Row> class Rows {
    public:
        Rows(Rows&&) noexcept = default;
        Rows& operator=(Rows&&) noexcept = default;
        Rows(const Rows&) = delete;
        Rows& operator=(const Rows&) = delete;
        ~Rows() = default;

        /// The next row, or nothing after the last. Throws Unavailable.
        std::optional<Row> Next();

    private:
        friend DispatchStore;
        struct Cursor;
        explicit Rows(std::shared_ptr<Cursor> cursor);

        // Shared only for its deleter, which lets the cursor be defined with the store's code.
        std::shared_ptr<Cursor> cursor_;
    };

    /// Opens the database at `path`; when it holds no data yet, creates the tables and seeds
    /// them, hashing the access codes of `accessCodesCsv` (lines "code,display name").
    DispatchStore(const std::filesystem::path& path, std::string_view accessCodesCsv);
    ~DispatchStore();
    DispatchStore(const DispatchStore&) = delete;
    DispatchStore& operator=(const DispatchStore&) = delete;

    /// The display name of the dispatcher whose access code this is, or nothing. Throws
    /// Unavailable.
    std::optional<std::string> FindDispatcher(std::string_view accessCode) const;

    /// Every parcel, in tracking-number order.
    Rows<ParcelRow> AllParcels() const;
    /// Parcels of a manifest, optionally of one status only, in tracking-number order.
    Rows<ParcelRow> ParcelsOnManifest(
        std::string_view manifest, std::optional<std::string_view> status) const;
    /// Parcels of one stop, optionally of one status only, latest booking first.
    Rows<ParcelRow> ParcelsAtStop(
        std::string_view manifest, std::int32_t stop, std::optional<std::string_view> status) const;
    /// Every stop's instructions, by manifest and stop.
    Rows<InstructionRow> AllInstructions() const;
    Rows<InstructionRow> InstructionsForStop(std::string_view manifest, std::int32_t stop) const;
    /// The notes of a stop, oldest first and undated ones last.
    Rows<NoteRow> NotesForStop(std::string_view manifest, std::int32_t stop) const;

private:
    /// A statement parameter: NULL, a number or a text.
    using Parameter = std::variant<std::monostate, std::int32_t, std::string>;

    std::unique_ptr<SQLite::Database> Acquire() const;
    void Release(std::unique_ptr<SQLite::Database> connection) const;
    template <typename Row>
    Rows<Row> Query(const std::string& sql, const std::vector<Parameter>& parameters,
        Row (*read)(SQLite::Statement&)) const;

    std::string path_;
    mutable std::mutex mutex_;
    mutable std::vector<std::unique_ptr<SQLite::Database>> idle_;
};

} // namespace demo::service
