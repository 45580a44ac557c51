#include "convert/QueueFile.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace convert {
namespace {

// "TVNQ": marks the file as this program's queue.
constexpr int kApplicationId = 0x54564e51;
// 2: import_root_length added. A queue of version 1 gains the column, zero (no root),
// when opened; in one transaction with the version, so a kill in between leaves it as it was.
constexpr int kSchemaVersion = 2;
constexpr const char* kFromVersion1 =
    "BEGIN; ALTER TABLE jobs ADD COLUMN import_root_length INTEGER NOT NULL DEFAULT 0; PRAGMA user_version = 2;"
    " COMMIT;";

constexpr const char* kSchema =
    "CREATE TABLE jobs ("
    " key INTEGER PRIMARY KEY, path BLOB NOT NULL, size INTEGER NOT NULL, state INTEGER NOT NULL,"
    " output BLOB NOT NULL, error BLOB NOT NULL, exit_status INTEGER NOT NULL, started INTEGER NOT NULL,"
    " tab INTEGER NOT NULL, category_id INTEGER NOT NULL, category_title BLOB NOT NULL, profile_name BLOB NOT NULL,"
    " resolution BLOB NOT NULL, sample_rate BLOB NOT NULL, icon_file BLOB NOT NULL, profile_id INTEGER NOT NULL,"
    " output_folder BLOB NOT NULL, import_root_length INTEGER NOT NULL DEFAULT 0);";

constexpr const char* kColumns =
    "key, path, size, state, output, error, exit_status, started, tab, category_id, category_title, profile_name,"
    " resolution, sample_rate, icon_file, profile_id, output_folder, import_root_length";

// A job's import root is the normalised folder its file was found below, so it begins the
// job's normalised path: the store keeps its length, a byte or two a row, not the folder's
// name once more. A root that does not begin the path (none) is kept as 0.
std::string NormalPath(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

int64_t RootLength(const std::string& path, const std::string& root) {
  if (root.empty()) return 0;
  const std::string normal = NormalPath(path);
  const bool begins = normal.size() > root.size() && normal.compare(0, root.size(), root) == 0 &&
                      (root == "/" || normal[root.size()] == '/');
  return begins ? static_cast<int64_t>(root.size()) : 0;
}

std::string RootOf(const std::string& path, int64_t length) {
  if (length <= 0) return {};
  const std::string normal = NormalPath(path);
  return static_cast<size_t>(length) < normal.size() ? normal.substr(0, static_cast<size_t>(length)) : std::string();
}

std::string ErrorOf(sqlite3* database) { return database ? sqlite3_errmsg(database) : "out of memory"; }

// Runs statements; false with SQLite's reason when one fails.
bool Execute(sqlite3* database, const std::string& sql, std::string& reason) {
  char* error = nullptr;
  if (sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
  reason = error ? error : ErrorOf(database);
  sqlite3_free(error);
  return false;
}

// The single value of a query (a pragma), as text; false when it fails.
bool QueryValue(sqlite3* database, const char* sql, std::string& value) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  const int step = sqlite3_step(statement);
  if (step == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement, 0);
    value = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(statement);
  return step == SQLITE_ROW || step == SQLITE_DONE;
}

std::string ColumnBytes(sqlite3_stmt* statement, int column) {
  const void* bytes = sqlite3_column_blob(statement, column);
  const int size = sqlite3_column_bytes(statement, column);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

void BindBytes(sqlite3_stmt* statement, int column, const std::string& bytes) {
  sqlite3_bind_blob(statement, column, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

bool ReadRows(sqlite3* database, std::vector<KeptJob>& rows, std::string& reason) {
  sqlite3_stmt* statement = nullptr;
  const std::string sql = std::string("SELECT ") + kColumns + " FROM jobs ORDER BY key";
  if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    reason = ErrorOf(database);
    return false;
  }
  int step;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    KeptJob job;
    job.key = sqlite3_column_int64(statement, 0);
    job.path = ColumnBytes(statement, 1);
    job.size = static_cast<uint64_t>(sqlite3_column_int64(statement, 2));
    const int state = sqlite3_column_int(statement, 3);
    job.state = state >= kJobWaiting && state <= kJobFailed ? static_cast<JobState>(state) : kJobWaiting;
    job.outputPath = ColumnBytes(statement, 4);
    job.errorText = ColumnBytes(statement, 5);
    job.exitStatus = sqlite3_column_int(statement, 6);
    if (sqlite3_column_int(statement, 7) != 0) {
      JobStart start;
      start.target.tab = sqlite3_column_int(statement, 8);
      start.target.categoryId = sqlite3_column_int(statement, 9);
      start.target.categoryTitle = ColumnBytes(statement, 10);
      start.target.name = ColumnBytes(statement, 11);
      start.target.resolution = ColumnBytes(statement, 12);
      start.target.sampleRate = ColumnBytes(statement, 13);
      start.target.iconFile = ColumnBytes(statement, 14);
      start.target.profileId = sqlite3_column_int(statement, 15);
      start.outputFolder = ColumnBytes(statement, 16);
      job.startedWith = start;
    }
    job.importRoot = RootOf(job.path, sqlite3_column_int64(statement, 17));
    // A row without a path is nothing a user could have listed.
    if (!job.path.empty()) rows.push_back(std::move(job));
  }
  if (step != SQLITE_DONE) reason = ErrorOf(database);
  sqlite3_finalize(statement);
  return step == SQLITE_DONE;
}

// Failures that say nothing about the file's contents: the folder, the machine, or a
// program of the user's holding the file. Such a file is never moved aside.
bool NotTheFilesFault(sqlite3* database) {
  switch (database ? sqlite3_errcode(database) : SQLITE_NOMEM) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
      return true;
    default:
      return false;
  }
}

// Opens the file as our queue and reads its rows. False with the reason when the file is
// there but is not a readable queue of ours; unusable is set when the failure is the
// folder's (nothing to move aside).
bool OpenQueue(const std::string& path, sqlite3*& database, std::vector<KeptJob>& rows, std::string& reason,
               bool& unusable) {
  unusable = false;
  database = nullptr;
  if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    reason = ErrorOf(database);
    unusable = NotTheFilesFault(database);
    return false;
  }
  std::string applicationId, version, tables;
  if (!QueryValue(database, "PRAGMA application_id", applicationId) || !QueryValue(database, "PRAGMA user_version", version) ||
      !QueryValue(database, "SELECT count(*) FROM sqlite_master", tables)) {
    reason = ErrorOf(database);
    unusable = NotTheFilesFault(database);
    return false;
  }
  if (applicationId == "0" && version == "0" && tables == "0") {
    // A new file is ours to claim: the journal is switched first and the tables and marks
    // are written in one transaction. A kill halfway then leaves an empty file, not
    // tables without marks that the next start would take for another program's file;
    // and the interface thread, which opens the store, waits for one commit, not three.
    sqlite3_exec(database, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    const std::string schema = "BEGIN; " + std::string(kSchema) + "PRAGMA application_id = " +
                               std::to_string(kApplicationId) + "; PRAGMA user_version = " +
                               std::to_string(kSchemaVersion) + "; COMMIT;";
    if (!Execute(database, schema, reason)) {
      unusable = true;
      return false;
    }
  } else if (applicationId != std::to_string(kApplicationId) ||
             (version != "1" && version != std::to_string(kSchemaVersion))) {
    reason = "not a queue of this program (application id " + applicationId + ", version " + version + ")";
    return false;
  }
  std::string check;
  if (!QueryValue(database, "PRAGMA quick_check", check) || check != "ok") {
    reason = check.empty() ? ErrorOf(database) : check;
    unusable = check.empty() && NotTheFilesFault(database);
    return false;
  }
  if (version == "1" && !Execute(database, kFromVersion1, reason)) {
    unusable = NotTheFilesFault(database);
    return false;
  }
  if (!ReadRows(database, rows, reason)) {
    unusable = NotTheFilesFault(database);
    return false;
  }
  // Only now that it is known to be ours: switching the journal writes to the file.
  std::string mode;
  if (!QueryValue(database, "PRAGMA journal_mode=WAL", mode) || mode != "wal") {
    reason = mode.empty() ? ErrorOf(database) : "journal mode " + mode;
    unusable = true;
    return false;
  }
  // Each transaction reaches the disk before the next: with NORMAL a power cut could
  // take back every state written since the last checkpoint (hundreds of converted
  // jobs, converted again after the restart). A transaction is a few state changes,
  // or 50 ms of an import, so the syncs are few.
  sqlite3_exec(database, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  return true;
}

void Close(sqlite3*& database) {
  sqlite3_close_v2(database);
  database = nullptr;
}

}  // namespace

std::unique_ptr<QueueFile> QueueFile::Open(const std::string& path, std::vector<KeptJob>& rows, std::string& reason,
                                           bool& notTheFile) {
  sqlite3* database = nullptr;
  if (!OpenQueue(path, database, rows, reason, notTheFile)) {
    Close(database);
    rows.clear();
    return nullptr;
  }
  return std::unique_ptr<QueueFile>(new QueueFile(database));
}

QueueFile::~QueueFile() { sqlite3_close_v2(database_); }

std::string QueueFile::Write(const std::vector<QueueChange>& changes) {
  const std::string insert = std::string("INSERT OR REPLACE INTO jobs (") + kColumns +
                             ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* remove = nullptr;
  bool ok = sqlite3_exec(database_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(database_, insert.c_str(), -1, &put, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(database_, "DELETE FROM jobs WHERE key = ?", -1, &remove, nullptr) == SQLITE_OK;
  for (size_t i = 0; ok && i < changes.size(); ++i) {
    const QueueChange& change = changes[i];
    const KeptJob& job = change.job;
    if (change.kind == QueueChange::Kind::kClear) {
      ok = sqlite3_exec(database_, "DELETE FROM jobs", nullptr, nullptr, nullptr) == SQLITE_OK;
      continue;
    }
    sqlite3_stmt* statement = change.kind == QueueChange::Kind::kPut ? put : remove;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    sqlite3_bind_int64(statement, 1, job.key);
    if (change.kind == QueueChange::Kind::kPut) {
      const JobStart start = job.startedWith.value_or(JobStart{});
      BindBytes(statement, 2, job.path);
      sqlite3_bind_int64(statement, 3, static_cast<sqlite3_int64>(job.size));
      sqlite3_bind_int(statement, 4, job.state);
      BindBytes(statement, 5, job.outputPath);
      BindBytes(statement, 6, job.errorText);
      sqlite3_bind_int(statement, 7, job.exitStatus);
      sqlite3_bind_int(statement, 8, job.startedWith ? 1 : 0);
      sqlite3_bind_int(statement, 9, start.target.tab);
      sqlite3_bind_int(statement, 10, start.target.categoryId);
      BindBytes(statement, 11, start.target.categoryTitle);
      BindBytes(statement, 12, start.target.name);
      BindBytes(statement, 13, start.target.resolution);
      BindBytes(statement, 14, start.target.sampleRate);
      BindBytes(statement, 15, start.target.iconFile);
      sqlite3_bind_int(statement, 16, start.target.profileId);
      BindBytes(statement, 17, start.outputFolder);
      sqlite3_bind_int64(statement, 18, RootLength(job.path, job.importRoot));
    }
    ok = sqlite3_step(statement) == SQLITE_DONE;
  }
  const std::string error = ok ? std::string() : ErrorOf(database_);
  sqlite3_finalize(put);
  sqlite3_finalize(remove);
  ok = ok && sqlite3_exec(database_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) return {};
  const std::string reason = error.empty() ? ErrorOf(database_) : error;
  sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
  return reason;
}

}  // namespace convert
