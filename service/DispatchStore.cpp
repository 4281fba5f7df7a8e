// DispatchStore
//
// Index of this file:
// [SECTION] Schema and the columns the lookups read
// [SECTION] Connections: opening, the pool and its leases
// [SECTION] Rows: a lookup read as it is asked for
// [SECTION] Creating and seeding the database
// [SECTION] Lookups

#include "service/DispatchStore.h"

#include "service/AccessCodeHash.h"
#include "service/SeedGenerator.h"

#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>

namespace demo::service {

// [SECTION] Schema and the columns the lookups read

namespace {

// Run as a single exec by the constructor, and only when the file is not yet seeded. The seed
// table gets its one row only at the end of a seed run. The two indexes serve the per-stop parcel
// and note lookups.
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

// Written into the seed table's row, but IsSeeded only counts rows and never reads this value.
constexpr int SeedVersion = 1;
// Each connection that Open makes waits up to this many milliseconds for a lock held by another
// connection before its statement fails.
constexpr int BusyTimeoutMs = 5000;

// The column positions 0 to 10 must match ReadParcel. The trailing space lets callers append WHERE
// or ORDER BY directly. Because of the inner join, a parcel with no matching stop row is never
// returned, and window_start comes from that stop.
constexpr std::string_view ParcelColumns
    = "SELECT p.tracking, p.manifest, p.stop_no, p.recipient, p.address, "
      "p.status, p.declared_value, p.booked_at, s.window_start, "
      "p.out_at, p.delivered_at FROM parcel p JOIN stop s "
      "ON s.manifest = p.manifest AND s.stop_no = p.stop_no ";

// The positions 0 to 7 must match ReadInstruction. The address here is the stop's address, not one
// kept with the instruction.
constexpr std::string_view InstructionColumns
    = "SELECT i.manifest, i.stop_no, s.address, i.contact, i.phone, "
      "i.safe_place, i.access_note, i.driver FROM stop_instruction i "
      "JOIN stop s ON s.manifest = i.manifest AND s.stop_no = i.stop_no ";

std::string Text(SQLite::Statement& row, int column)
{
    return row.getColumn(column).getString();
}

// A NULL column becomes nullopt, so an unset out_at, delivered_at or noted_at stays distinct from
// an empty text.
std::optional<std::string> OptionalText(SQLite::Statement& row, int column)
{
    const SQLite::Column value = row.getColumn(column);
    return value.isNull() ? std::nullopt : std::optional<std::string>(value.getString());
}

std::int32_t Int(SQLite::Statement& row, int column)
{
    return row.getColumn(column).getInt();
}

// Reads the columns by position in ParcelColumns' order, so reordering that select list means
// reordering this one too.
ParcelRow ReadParcel(SQLite::Statement& row)
{
    return { Text(row, 0), Text(row, 1), Int(row, 2), Text(row, 3), Text(row, 4), Text(row, 5),
        Text(row, 6), Text(row, 7), Text(row, 8), OptionalText(row, 9), OptionalText(row, 10) };
}

// Reads the columns by position in InstructionColumns' order.
InstructionRow ReadInstruction(SQLite::Statement& row)
{
    return { Text(row, 0), Int(row, 1), Text(row, 2), Text(row, 3), Text(row, 4), Text(row, 5),
        Text(row, 6), Text(row, 7) };
}

// Follows the select list in NotesForStop.
NoteRow ReadNote(SQLite::Statement& row)
{
    return { Text(row, 0), Int(row, 1), Text(row, 2), OptionalText(row, 3) };
}

// Strips spaces, tabs and carriage returns from both ends, so CRLF lists and padded fields read
// alike. A blank text gives an empty view.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    // For example, for "  ab \r", first is 2 and the last kept character is at 3, so the length is
    // 2 and the result is "ab".
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

template <typename Value> void BindAt(SQLite::Statement& statement, int index, const Value& value)
{
    statement.bind(index, value);
}

/// An absent text is bound as NULL.
void BindAt(SQLite::Statement& statement, int index, const std::optional<std::string>& text)
{
    if (text) {
        statement.bind(index, *text);
    } else {
        statement.bind(index);
    }
}

/// Binds `values` to the parameters 1, 2, … (none: those bound by hand), runs the insert and
/// readies it for the next row.
template <typename... Values> void Insert(SQLite::Statement& statement, const Values&... values)
{
    // Counting up from 0 puts the first value at parameter 1. With no values the fold is empty and
    // the index goes unused.
    [[maybe_unused]] int index = 0;
    (BindAt(statement, ++index, values), ...);
    // Reset and clearBindings let the same prepared statement be reused for the next row with no
    // values left over from this one.
    statement.exec();
    statement.reset();
    statement.clearBindings();
}

// [SECTION] Connections: opening, the pool and its leases

std::unique_ptr<SQLite::Database> Open(const std::string& path, int flags)
{
    // OPEN_NOMUTEX drops SQLite's per-connection locking. The pool hands each connection to one
    // lease at a time. Open errors are rethrown as Unavailable naming the path.
    try {
        return std::make_unique<SQLite::Database>(
            path, flags | SQLite::OPEN_NOMUTEX, BusyTimeoutMs);
    } catch (const SQLite::Exception& error) {
        throw DispatchStore::Unavailable(
            "Opening the database '" + path + "' failed: " + error.what());
    }
}

} // namespace

/// A pooled connection borrowed for the length of one lookup. One that failed is closed on
/// return instead of pooled, so the next lookup starts on a fresh one.
class DispatchStore::Lease {
public:
    // Acquire may throw Unavailable, in which case no lease exists.
    explicit Lease(const DispatchStore& store)
        : store_(&store)
        , connection_(store.Acquire())
    {
    }
    // A moved-from lease holds no connection and returns nothing. A failed one lets its unique_ptr
    // close the connection.
    ~Lease()
    {
        if (connection_ && !failed_) {
            store_->Release(std::move(connection_));
        }
    }
    // Needed because Cursor takes the lease by value and moves it into Borrowed.
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    SQLite::Database& Connection() const { return *connection_; }
    void Failed() { failed_ = true; }

private:
    const DispatchStore* store_;
    std::unique_ptr<SQLite::Database> connection_;
    bool failed_ = false;
};

// Reuses the most recently released connection. The mutex covers only the idle list, so a new
// connection is opened outside it. There is no upper bound: when all connections are in use,
// another is opened.
std::unique_ptr<SQLite::Database> DispatchStore::Acquire() const
{
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
    }
    // Pooled connections are read-only. Only the constructor's own connection writes.
    return Open(path_, SQLite::OPEN_READONLY);
}

void DispatchStore::Release(std::unique_ptr<SQLite::Database> connection) const
{
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

// [SECTION] Rows: a lookup read as it is asked for

template <typename Row> struct DispatchStore::Rows<Row>::Cursor {
    Cursor(Lease lease, Row (*read)(SQLite::Statement&))
        : Borrowed(std::move(lease))
        , Read(read)
    {
    }

    /// Steps the statement, once more after its last row at most; a failure closes the
    /// connection with the lease.
    bool Step()
    {
        // Once executeStep has reported the end, later calls return false without stepping the
        // finished statement again.
        if (Done) {
            return false;
        }
        try {
            Done = !Statement->executeStep();
            return !Done;
        } catch (const SQLite::Exception& error) {
            // Marks the lease as failed so the broken connection is closed rather than pooled. The
            // error then reaches the caller as Unavailable.
            Borrowed.Failed();
            throw Unavailable(std::string("Reading the database failed: ") + error.what());
        }
    }

    // Declared before the statement, so the statement is finalised before the connection
    // goes back to the pool.
    Lease Borrowed;
    // Optional so that it can be prepared inside Query's try block, after the lease has its
    // connection.
    std::optional<SQLite::Statement> Statement;
    Row (*Read)(SQLite::Statement&);
    /// The statement stands on a row not yet handed out.
    bool Ahead = false;
    bool Done = false;
};

template <typename Row>
DispatchStore::Rows<Row>::Rows(std::shared_ptr<Cursor> cursor)
    : cursor_(std::move(cursor))
{
}

// Query has already stepped once, so the first call hands out that row without stepping. For two
// rows: Query steps (Ahead is true), Next returns row 1, the next call steps to row 2, the third
// steps to the end and returns nothing, and any later call returns nothing without stepping.
template <typename Row> std::optional<Row> DispatchStore::Rows<Row>::Next()
{
    if (!cursor_->Ahead && !cursor_->Step()) {
        return std::nullopt;
    }
    cursor_->Ahead = false;
    return cursor_->Read(*cursor_->Statement);
}

// Rows' members are defined only in this file, so other files can call Next only for the row types
// instantiated here.
template class DispatchStore::Rows<ParcelRow>;
template class DispatchStore::Rows<InstructionRow>;
template class DispatchStore::Rows<NoteRow>;

template <typename Row>
DispatchStore::Rows<Row> DispatchStore::Query(const std::string& sql,
    const std::vector<Parameter>& parameters, Row (*read)(SQLite::Statement&)) const
{
    // The lease is taken first, and a failure to open a connection propagates from here as
    // Unavailable.
    auto cursor = std::make_shared<typename Rows<Row>::Cursor>(Lease(*this), read);
    try {
        // Preparing fails on a missing table or a damaged file, and that connection is then
        // dropped rather than pooled.
        cursor->Statement.emplace(cursor->Borrowed.Connection(), sql);
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            // Parameters bind by position 1 to n. A monostate is left unbound, and SQLite reads an
            // unbound parameter as NULL, which the status filters test with IS NULL.
            if (const auto* number = std::get_if<std::int32_t>(&parameters[i])) {
                cursor->Statement->bind(index, *number);
            } else if (const auto* text = std::get_if<std::string>(&parameters[i])) {
                cursor->Statement->bind(index, *text);
            }
        }
    } catch (const SQLite::Exception& error) {
        cursor->Borrowed.Failed();
        throw Unavailable(std::string("Reading the database failed: ") + error.what());
    }
    // The first step runs here, so a read failure is thrown by the lookup call itself rather than
    // by the first Next.
    cursor->Ahead = cursor->Step();
    return Rows<Row>(std::move(cursor));
}

// [SECTION] Creating and seeding the database

namespace {

/// True when a seed run finished in this database before.
bool IsSeeded(SQLite::Database& connection)
{
    // A fresh file has no seed table, so it counts as unseeded.
    return connection.tableExists("seed")
        && connection.execAndGet("SELECT count(*) FROM seed").getInt() > 0;
}

/// `table` and `column` are the store's own names, never outside input.
bool HasColumn(SQLite::Database& connection, const std::string& table, const std::string& column)
{
    SQLite::Statement columns(
        connection, "SELECT count(*) FROM pragma_table_info(?1) WHERE name = ?2");
    columns.bind(1, table);
    columns.bind(2, column);
    return columns.executeStep() && columns.getColumn(0).getInt() > 0;
}

/// Adds a dispatcher for each "code,display name" line; returns how many were added.
int SeedDispatchers(SQLite::Database& connection, std::string_view accessCodesCsv)
{
    // Prepared once and reused for every line.
    SQLite::Statement dispatcher(connection,
        "INSERT INTO dispatcher (display_name, salt, iterations, code_hash, code_length) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    int dispatchers = 0;
    // Splits on '\n'. A last line without a newline is taken whole through the npos case.
    while (!accessCodesCsv.empty()) {
        const auto end = accessCodesCsv.find('\n');
        const std::string_view line = Trim(accessCodesCsv.substr(0, end));
        accessCodesCsv
            = end == std::string_view::npos ? std::string_view() : accessCodesCsv.substr(end + 1);
        const auto comma = line.find(',');
        // Skips blank lines, '#' comments, lines without a comma and the header line. The
        // comparison is made after trimming.
        if (line.empty() || line.front() == '#' || comma == std::string_view::npos
            || line == "code,display_name") {
            continue;
        }
        // Only the first comma separates the fields, so "A12, Ann, North" gives code "A12" and
        // name "Ann, North".
        const std::string_view code = Trim(line.substr(0, comma));
        // Throwing here leaves the constructor's transaction uncommitted, so nothing from the list
        // is kept.
        if (!AccessCodeHash::IsAcceptable(code)) {
            throw std::runtime_error("The access code list holds a code that cannot be entered: "
                                     "empty, over 64 bytes, or with a control character.");
        }
        // Each dispatcher gets a fresh salt, so two equal codes are stored with different hashes.
        const std::string salt = AccessCodeHash::NewSalt();
        const std::string hash
            = AccessCodeHash::Compute(code, salt, AccessCodeHash::DefaultIterations);
        dispatcher.bind(1, std::string(Trim(line.substr(comma + 1))));
        // The salt and hash are bound as blobs of their byte length.
        dispatcher.bind(2, salt.data(), static_cast<int>(salt.size()));
        dispatcher.bind(3, AccessCodeHash::DefaultIterations);
        dispatcher.bind(4, hash.data(), static_cast<int>(hash.size()));
        // The byte length of the code, which FindDispatcher compares against the entered code.
        dispatcher.bind(5, static_cast<std::int32_t>(code.size()));
        Insert(dispatcher);
        ++dispatchers;
    }
    return dispatchers;
}

/// Adds the generated stops, parcels, instructions and notes.
void SeedDispatchData(SQLite::Database& connection)
{
    // Stops are inserted first, since the parcel, instruction and note rows refer to them.
    const SeedData data = SeedGenerator::Generate();
    SQLite::Statement stop(connection, "INSERT INTO stop VALUES (?1, ?2, ?3, ?4)");
    for (const auto& row : data.Stops) {
        // The INSERT names no columns, so the values must follow the table's column order.
        Insert(stop, row.Manifest, row.StopNumber, row.Address, row.WindowStart);
    }
    SQLite::Statement parcel(
        connection, "INSERT INTO parcel VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    for (const auto& row : data.Parcels) {
        // Absent optional texts are bound as NULL through the optional BindAt overload.
        Insert(parcel, row.Tracking, row.Manifest, row.StopNumber, row.Recipient, row.Address,
            row.Status, row.DeclaredValue, row.BookedAt, row.OutAt, row.DeliveredAt);
    }
    SQLite::Statement instruction(
        connection, "INSERT INTO stop_instruction VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    for (const auto& row : data.Instructions) {
        Insert(instruction, row.Manifest, row.StopNumber, row.Contact, row.Phone, row.SafePlace,
            row.AccessNote, row.Driver);
    }
    // The note's columns are named so that SQLite assigns the id.
    SQLite::Statement note(connection,
        "INSERT INTO stop_note (manifest, stop_no, note, noted_at) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& row : data.Notes) {
        Insert(note, row.Manifest, row.StopNumber, row.Note, row.NotedAt);
    }
}

} // namespace

// IMMEDIATE takes the write lock at the start, so a second process opening the same new file waits
// up to the busy timeout and then sees it seeded. If anything throws before commit, the
// transaction's destructor rolls back.
DispatchStore::DispatchStore(const std::filesystem::path& path, std::string_view accessCodesCsv)
    : path_(path.string())
{
    const auto connection = Open(path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
    if (!IsSeeded(*connection)) {
        connection->exec(std::string(Schema));
        // An empty or all-comment list throws, and the transaction is rolled back.
        if (SeedDispatchers(*connection, accessCodesCsv) == 0) {
            throw std::runtime_error("The access code list holds no dispatcher.");
        }
        SeedDispatchData(*connection);
        SQLite::Statement seed(*connection, "INSERT INTO seed (version) VALUES (?1)");
        // This row marks the seed run as complete, and it commits together with all the data.
        Insert(seed, SeedVersion);
    } else if (!HasColumn(*connection, "dispatcher", "code_length")) {
        // Seeded before code lengths were kept: those rows keep no length, and their codes
        // are checked by hash alone.
        connection->exec("ALTER TABLE dispatcher ADD COLUMN code_length INTEGER");
    }
    transaction.commit();
}

DispatchStore::~DispatchStore() = default;

// [SECTION] Lookups

std::optional<std::string> DispatchStore::FindDispatcher(std::string_view accessCode) const
{
    // Refused before hashing: PBKDF2 would read a code with trailing NULs as the code itself.
    if (!AccessCodeHash::IsAcceptable(accessCode)) {
        // Returns nothing without reading the database.
        return std::nullopt;
    }
    struct Dispatcher {
        std::string Name;
        std::string Salt;
        std::int32_t Iterations = 0;
        std::string Hash;
        std::optional<std::int32_t> CodeLength;
    };
    // No WHERE clause: the entered code must be hashed with each row's own salt, so every
    // dispatcher is read.
    auto rows = Query<Dispatcher>(
        "SELECT display_name, salt, iterations, code_hash, code_length FROM dispatcher", {},
        [](SQLite::Statement& row) {
            // A NULL code_length becomes nullopt, and that row is matched by hash alone.
            const SQLite::Column length = row.getColumn(4);
            return Dispatcher { Text(row, 0), Text(row, 1), Int(row, 2), Text(row, 3),
                length.isNull() ? std::nullopt : std::optional<std::int32_t>(length.getInt()) };
        });
    std::optional<std::string> found;
    // Every row is checked, also after a match, so the answer time does not tell which one matched.
    while (auto row = rows.Next()) {
        // A code "1234" entered against a stored length of 4 matches, as does any code against a
        // NULL length. Against a stored length of 5 it does not match.
        const bool lengthMatches
            = !row->CodeLength || *row->CodeLength == static_cast<std::int64_t>(accessCode.size());
        // Matches runs for every row. Only the first matching row sets the name, and later matches
        // are ignored.
        if (AccessCodeHash::Matches(accessCode, row->Salt, row->Iterations, row->Hash)
            && lengthMatches && !found) {
            found = row->Name;
        }
    }
    return found;
}

DispatchStore::Rows<ParcelRow> DispatchStore::AllParcels() const
{
    return Query(std::string(ParcelColumns) + "ORDER BY p.tracking", {}, &ReadParcel);
}

DispatchStore::Rows<ParcelRow> DispatchStore::ParcelsOnManifest(
    std::string_view manifest, std::optional<std::string_view> status) const
{
    // An absent status binds nothing, so ?2 reads as NULL and the status filter is off. Both uses
    // of ?2 take the same value.
    return Query(std::string(ParcelColumns)
            + "WHERE p.manifest = ?1 AND (?2 IS NULL OR p.status = ?2) ORDER BY p.tracking",
        { std::string(manifest), status ? Parameter(std::string(*status)) : Parameter() },
        &ReadParcel);
}

DispatchStore::Rows<ParcelRow> DispatchStore::ParcelsAtStop(
    std::string_view manifest, std::int32_t stop, std::optional<std::string_view> status) const
{
    // Ties in booked_at fall back to tracking order.
    return Query(std::string(ParcelColumns)
            + "WHERE p.manifest = ?1 AND p.stop_no = ?2 AND (?3 IS NULL OR p.status = ?3) "
              "ORDER BY p.booked_at DESC, p.tracking",
        { std::string(manifest), stop, status ? Parameter(std::string(*status)) : Parameter() },
        &ReadParcel);
}

DispatchStore::Rows<InstructionRow> DispatchStore::AllInstructions() const
{
    return Query(
        std::string(InstructionColumns) + "ORDER BY i.manifest, i.stop_no", {}, &ReadInstruction);
}

DispatchStore::Rows<InstructionRow> DispatchStore::InstructionsForStop(
    std::string_view manifest, std::int32_t stop) const
{
    // (manifest, stop_no) is the table's primary key, so this yields at most one row.
    return Query(std::string(InstructionColumns) + "WHERE i.manifest = ?1 AND i.stop_no = ?2",
        { std::string(manifest), stop }, &ReadInstruction);
}

DispatchStore::Rows<NoteRow> DispatchStore::NotesForStop(
    std::string_view manifest, std::int32_t stop) const
{
    // "noted_at IS NULL" is 0 for dated notes and 1 for undated ones, which puts undated notes
    // last. Within each group, the text order of noted_at and then the insertion id decide.
    return Query("SELECT manifest, stop_no, note, noted_at FROM stop_note "
                 "WHERE manifest = ?1 AND stop_no = ?2 ORDER BY noted_at IS NULL, noted_at, id",
        { std::string(manifest), stop }, &ReadNote);
}

} // namespace demo::service
