#include "service/DispatchStore.h"

#include "service/AccessCodeHash.h"
#include "service/SeedGenerator.h"

#include <stdexcept>

#include <sqlite3.h>

namespace demo::service {

namespace {

constexpr std::string_view Schema = R"sql(
CREATE TABLE dispatcher (
    id INTEGER PRIMARY KEY,
    display_name TEXT NOT NULL,
    salt BLOB NOT NULL,
    iterations INTEGER NOT NULL,
    code_hash BLOB NOT NULL,
    code_length INTEGER);
CREATE TABLE stop (
    manifest TEXT NOT NULL,
    stop_no INTEGER NOT NULL,
    address TEXT NOT NULL,
    window_start TEXT NOT NULL,
    PRIMARY KEY (manifest, stop_no));
CREATE TABLE parcel (
    tracking TEXT PRIMARY KEY,
    manifest TEXT NOT NULL,
    stop_no INTEGER NOT NULL,
    recipient TEXT NOT NULL,
    address TEXT NOT NULL,
    status TEXT NOT NULL,
    declared_value TEXT NOT NULL,
    booked_at TEXT NOT NULL,
    out_at TEXT,
    delivered_at TEXT,
    FOREIGN KEY (manifest, stop_no) REFERENCES stop (manifest, stop_no));
CREATE INDEX parcel_by_stop ON parcel (manifest, stop_no);
CREATE TABLE stop_instruction (
    manifest TEXT NOT NULL,
    stop_no INTEGER NOT NULL,
    contact TEXT NOT NULL,
    phone TEXT NOT NULL,
    safe_place TEXT NOT NULL,
    access_note TEXT NOT NULL,
    driver TEXT NOT NULL,
    PRIMARY KEY (manifest, stop_no),
    FOREIGN KEY (manifest, stop_no) REFERENCES stop (manifest, stop_no));
CREATE TABLE stop_note (
    id INTEGER PRIMARY KEY,
    manifest TEXT NOT NULL,
    stop_no INTEGER NOT NULL,
    note TEXT NOT NULL,
    noted_at TEXT,
    FOREIGN KEY (manifest, stop_no) REFERENCES stop (manifest, stop_no));
CREATE INDEX stop_note_by_stop ON stop_note (manifest, stop_no);
CREATE TABLE seed (version INTEGER NOT NULL);
)sql";

constexpr int SeedVersion = 1;

constexpr std::string_view ParcelColumns
    = "p.tracking, p.manifest, p.stop_no, p.recipient, p.address, "
      "p.status, p.declared_value, p.booked_at, s.window_start, "
      "p.out_at, p.delivered_at FROM parcel p JOIN stop s "
      "ON s.manifest = p.manifest AND s.stop_no = p.stop_no ";

constexpr std::string_view InstructionColumns
    = "i.manifest, i.stop_no, s.address, i.contact, i.phone, "
      "i.safe_place, i.access_note, i.driver FROM stop_instruction i "
      "JOIN stop s ON s.manifest = i.manifest AND s.stop_no = i.stop_no ";

[[noreturn]] void Fail(sqlite3* connection, std::string_view what)
{
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(connection));
}

/// One prepared statement; parameters are bound by position, starting at 1.
class Statement {
public:
    Statement(sqlite3* connection, std::string_view sql)
        : connection_(connection)
    {
        if (sqlite3_prepare_v2(
                connection, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr)
            != SQLITE_OK) {
            Fail(connection, "Preparing a statement failed");
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text)
    {
        Check(sqlite3_bind_text(
            statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& BindOptional(int index, const std::optional<std::string>& text)
    {
        return text ? Bind(index, std::string_view(*text)) : BindNull(index);
    }
    Statement& BindBlob(int index, std::string_view bytes)
    {
        Check(sqlite3_bind_blob(
            statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, std::int32_t number)
    {
        Check(sqlite3_bind_int(statement_, index, number));
        return *this;
    }
    Statement& BindNull(int index)
    {
        Check(sqlite3_bind_null(statement_, index));
        return *this;
    }

    /// Advances to the next row; false when there is none.
    bool Step()
    {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) {
            return true;
        }
        if (result != SQLITE_DONE) {
            Fail(connection_, "Running a statement failed");
        }
        return false;
    }
    void Run()
    {
        Step();
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

    std::string Text(int column) const
    {
        const auto* text = sqlite3_column_text(statement_, column);
        return text ? std::string(reinterpret_cast<const char*>(text),
                   static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }
    std::optional<std::string> OptionalText(int column) const
    {
        if (sqlite3_column_type(statement_, column) == SQLITE_NULL) {
            return std::nullopt;
        }
        return Text(column);
    }
    std::string Blob(int column) const
    {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return bytes
            ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
            : std::string();
    }
    std::int32_t Int(int column) const { return sqlite3_column_int(statement_, column); }

private:
    void Check(int result)
    {
        if (result != SQLITE_OK) {
            Fail(connection_, "Binding a parameter failed");
        }
    }

    sqlite3* connection_;
    sqlite3_stmt* statement_ = nullptr;
};

void Execute(sqlite3* connection, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(connection, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("Running SQL failed: " + message);
    }
}

sqlite3* Open(const std::string& path, int flags)
{
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(path.c_str(), &connection, flags | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        std::string message = connection ? sqlite3_errmsg(connection) : "out of memory";
        sqlite3_close(connection);
        throw std::runtime_error("Opening the database '" + path + "' failed: " + message);
    }
    sqlite3_busy_timeout(connection, 5000);
    return connection;
}

bool IsSeeded(sqlite3* connection)
{
    Statement exists(
        connection, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'seed'");
    exists.Step();
    if (exists.Int(0) == 0) {
        return false;
    }
    Statement version(connection, "SELECT count(*) FROM seed");
    version.Step();
    return version.Int(0) > 0;
}

/// `table` and `column` are the store's own names, never outside input.
bool HasColumn(sqlite3* connection, std::string_view table, std::string_view column)
{
    Statement columns(connection, "SELECT count(*) FROM pragma_table_info(?1) WHERE name = ?2");
    columns.Bind(1, table).Bind(2, column);
    columns.Step();
    return columns.Int(0) > 0;
}

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

ParcelRow ReadParcel(const Statement& row)
{
    return { row.Text(0), row.Text(1), row.Int(2), row.Text(3), row.Text(4), row.Text(5),
        row.Text(6), row.Text(7), row.Text(8), row.OptionalText(9), row.OptionalText(10) };
}

InstructionRow ReadInstruction(const Statement& row)
{
    return { row.Text(0), row.Int(1), row.Text(2), row.Text(3), row.Text(4), row.Text(5),
        row.Text(6), row.Text(7) };
}

} // namespace

/// A pooled connection borrowed for the length of one lookup.
class DispatchStore::Lease {
public:
    explicit Lease(const DispatchStore& store)
        : store_(store)
        , connection_(store.Acquire())
    {
    }
    ~Lease() { store_.Release(connection_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    sqlite3* Connection() const { return connection_; }

private:
    const DispatchStore& store_;
    sqlite3* connection_;
};

DispatchStore::DispatchStore(const std::filesystem::path& path, std::string_view accessCodesCsv)
    : path_(path.string())
{
    sqlite3* connection = Open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    try {
        Execute(connection, "BEGIN IMMEDIATE");
        if (!IsSeeded(connection)) {
            CreateAndSeed(connection, accessCodesCsv);
        } else if (!HasColumn(connection, "dispatcher", "code_length")) {
            // Seeded before code lengths were kept: those rows keep no length, and their codes
            // are checked by hash alone.
            Execute(connection, "ALTER TABLE dispatcher ADD COLUMN code_length INTEGER");
        }
        Execute(connection, "COMMIT");
    } catch (...) {
        sqlite3_close(connection);
        throw;
    }
    sqlite3_close(connection);
}

DispatchStore::~DispatchStore()
{
    for (sqlite3* connection : idle_) {
        sqlite3_close(connection);
    }
}

sqlite3* DispatchStore::Acquire() const
{
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            sqlite3* connection = idle_.back();
            idle_.pop_back();
            return connection;
        }
    }
    return Open(path_, SQLITE_OPEN_READONLY);
}

void DispatchStore::Release(sqlite3* connection) const
{
    std::lock_guard lock(mutex_);
    idle_.push_back(connection);
}

void DispatchStore::CreateAndSeed(sqlite3* connection, std::string_view accessCodesCsv)
{
    Execute(connection, std::string(Schema).c_str());

    Statement dispatcher(connection,
        "INSERT INTO dispatcher (display_name, salt, iterations, code_hash, code_length) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    int dispatchers = 0;
    while (!accessCodesCsv.empty()) {
        const auto end = accessCodesCsv.find('\n');
        const std::string_view line = Trim(accessCodesCsv.substr(0, end));
        accessCodesCsv
            = end == std::string_view::npos ? std::string_view() : accessCodesCsv.substr(end + 1);
        const auto comma = line.find(',');
        if (line.empty() || line.front() == '#' || comma == std::string_view::npos
            || line == "code,display_name") {
            continue;
        }
        const std::string_view code = Trim(line.substr(0, comma));
        if (!AccessCodeHash::IsAcceptable(code)) {
            throw std::runtime_error("The access code list holds a code that cannot be entered: "
                                     "empty, over 64 bytes, or with a control character.");
        }
        const std::string salt = AccessCodeHash::NewSalt();
        dispatcher.Bind(1, Trim(line.substr(comma + 1)))
            .BindBlob(2, salt)
            .Bind(3, AccessCodeHash::DefaultIterations)
            .BindBlob(4, AccessCodeHash::Compute(code, salt, AccessCodeHash::DefaultIterations))
            .Bind(5, static_cast<std::int32_t>(code.size()))
            .Run();
        ++dispatchers;
    }
    if (dispatchers == 0) {
        throw std::runtime_error("The access code list holds no dispatcher.");
    }

    const SeedData data = SeedGenerator::Generate();
    Statement stop(connection, "INSERT INTO stop VALUES (?1, ?2, ?3, ?4)");
    for (const auto& row : data.Stops) {
        stop.Bind(1, row.Manifest)
            .Bind(2, row.StopNumber)
            .Bind(3, row.Address)
            .Bind(4, row.WindowStart)
            .Run();
    }
    Statement parcel(
        connection, "INSERT INTO parcel VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    for (const auto& row : data.Parcels) {
        parcel.Bind(1, row.Tracking)
            .Bind(2, row.Manifest)
            .Bind(3, row.StopNumber)
            .Bind(4, row.Recipient)
            .Bind(5, row.Address)
            .Bind(6, row.Status)
            .Bind(7, row.DeclaredValue)
            .Bind(8, row.BookedAt)
            .BindOptional(9, row.OutAt)
            .BindOptional(10, row.DeliveredAt)
            .Run();
    }
    Statement instruction(
        connection, "INSERT INTO stop_instruction VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (const auto& row : data.Instructions) {
        instruction.Bind(1, row.Manifest)
            .Bind(2, row.StopNumber)
            .Bind(3, row.Contact)
            .Bind(4, row.Phone)
            .Bind(5, row.SafePlace)
            .Bind(6, row.AccessNote)
            .Bind(7, row.Driver)
            .Run();
    }
    Statement note(connection,
        "INSERT INTO stop_note (manifest, stop_no, note, noted_at) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& row : data.Notes) {
        note.Bind(1, row.Manifest)
            .Bind(2, row.StopNumber)
            .Bind(3, row.Note)
            .BindOptional(4, row.NotedAt)
            .Run();
    }
    Statement seed(connection, "INSERT INTO seed (version) VALUES (?1)");
    seed.Bind(1, SeedVersion).Run();
}

std::optional<std::string> DispatchStore::FindDispatcher(std::string_view accessCode) const
{
    // Refused before hashing: PBKDF2 would read a code with trailing NULs as the code itself.
    if (!AccessCodeHash::IsAcceptable(accessCode)) {
        return std::nullopt;
    }
    Lease lease(*this);
    Statement rows(lease.Connection(),
        "SELECT display_name, salt, iterations, code_hash, code_length FROM dispatcher");
    std::optional<std::string> found;
    // Every row is checked, also after a match, so the answer time does not tell which one matched.
    while (rows.Step()) {
        const bool lengthMatches
            = !rows.OptionalText(4) || rows.Int(4) == static_cast<std::int64_t>(accessCode.size());
        if (AccessCodeHash::Matches(accessCode, rows.Blob(1), rows.Int(2), rows.Blob(3))
            && lengthMatches && !found) {
            found = rows.Text(0);
        }
    }
    return found;
}

void DispatchStore::AllParcels(const Visitor<ParcelRow>& visit) const
{
    Lease lease(*this);
    Statement rows(lease.Connection(),
        std::string("SELECT ").append(ParcelColumns).append("ORDER BY p.tracking"));
    while (rows.Step()) {
        visit(ReadParcel(rows));
    }
}

void DispatchStore::ParcelsOnManifest(std::string_view manifest,
    std::optional<std::string_view> status, const Visitor<ParcelRow>& visit) const
{
    Lease lease(*this);
    Statement rows(lease.Connection(),
        std::string("SELECT ")
            .append(ParcelColumns)
            .append("WHERE p.manifest = ?1 AND (?2 IS NULL OR p.status = ?2) "
                    "ORDER BY p.tracking"));
    rows.Bind(1, manifest);
    if (status) {
        rows.Bind(2, *status);
    }
    while (rows.Step()) {
        visit(ReadParcel(rows));
    }
}

void DispatchStore::ParcelsAtStop(std::string_view manifest, std::int32_t stop,
    std::optional<std::string_view> status, const Visitor<ParcelRow>& visit) const
{
    Lease lease(*this);
    Statement rows(lease.Connection(),
        std::string("SELECT ")
            .append(ParcelColumns)
            .append("WHERE p.manifest = ?1 AND p.stop_no = ?2 AND (?3 IS NULL OR p.status = ?3) "
                    "ORDER BY p.booked_at DESC, p.tracking"));
    rows.Bind(1, manifest).Bind(2, stop);
    if (status) {
        rows.Bind(3, *status);
    }
    while (rows.Step()) {
        visit(ReadParcel(rows));
    }
}

void DispatchStore::AllInstructions(const Visitor<InstructionRow>& visit) const
{
    Lease lease(*this);
    Statement rows(lease.Connection(),
        std::string("SELECT ").append(InstructionColumns).append("ORDER BY i.manifest, i.stop_no"));
    while (rows.Step()) {
        visit(ReadInstruction(rows));
    }
}

void DispatchStore::InstructionsForStop(
    std::string_view manifest, std::int32_t stop, const Visitor<InstructionRow>& visit) const
{
    Lease lease(*this);
    Statement rows(lease.Connection(),
        std::string("SELECT ")
            .append(InstructionColumns)
            .append("WHERE i.manifest = ?1 AND i.stop_no = ?2"));
    rows.Bind(1, manifest).Bind(2, stop);
    while (rows.Step()) {
        visit(ReadInstruction(rows));
    }
}

void DispatchStore::NotesForStop(
    std::string_view manifest, std::int32_t stop, const Visitor<NoteRow>& visit) const
{
    Lease lease(*this);
    Statement rows(lease.Connection(),
        "SELECT manifest, stop_no, note, noted_at FROM stop_note WHERE manifest = ?1 AND stop_no = "
        "?2 "
        "ORDER BY noted_at IS NULL, noted_at, id");
    rows.Bind(1, manifest).Bind(2, stop);
    while (rows.Step()) {
        visit({ rows.Text(0), rows.Int(1), rows.Text(2), rows.OptionalText(3) });
    }
}

} // namespace demo::service
