#include "engine/storage/preference_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/storage/safe_write.h"
#include "engine/storage/wal_checkpoint_worker.h"

namespace engine {
namespace {

// Schema version kept in PRAGMA user_version. Version 1: the table below.
constexpr int kSchemaVersion = 1;

// One row per key. Exactly one of int_value / text_value is set; STRICT makes SQLite refuse
// values of any other type, so what a reopen reads is what was written.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))"
    ") STRICT, WITHOUT ROWID";

constexpr int kBusyTimeoutMs = 2000;
// What the write-ahead log keeps on disk between flushes.
constexpr int kWalBytesKept = 64 * 1024;
// Less free room than this on the store's disk counts as a full disk when an open fails.
constexpr unsigned long long kFullDiskBytes = 64 * 1024;

// A write-ahead log of at most this many pages is copied back by the worker; a longer one while
// the worker is still copying (a burst of flushes) is copied by the flush itself.
constexpr int kWalPagesCopiedLater = 24;

using Value = std::variant<int, std::string>;

// Closes the connection when it leaves scope unless released.
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

Stmt Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
  return Stmt(s);
}

bool Exec(sqlite3* db, const char* sql, std::string* error) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  if (error) *error = msg ? msg : sqlite3_errmsg(db);
  sqlite3_free(msg);
  return false;
}

// Runs a pragma that answers one text row (journal_mode, quick_check) and returns that row.
bool QueryText(sqlite3* db, const char* sql, std::string* out, std::string* error) {
  Stmt s = Prepare(db, sql);
  if (!s) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  int rc = sqlite3_step(s.get());
  if (rc != SQLITE_ROW) {
    *error = rc == SQLITE_DONE ? "no answer" : sqlite3_errmsg(db);
    return false;
  }
  const unsigned char* text = sqlite3_column_text(s.get(), 0);
  *out = text ? reinterpret_cast<const char*>(text) : "";
  return true;
}

bool QueryInt(sqlite3* db, const char* sql, int* out, std::string* error) {
  Stmt s = Prepare(db, sql);
  if (!s) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  if (sqlite3_step(s.get()) != SQLITE_ROW) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  *out = sqlite3_column_int(s.get(), 0);
  return true;
}

}  // namespace

struct PreferenceStore::Impl {
  DbHandle db;
  std::map<std::string, Value, std::less<>> values;
  // Keys changed since the last flush. The flush writes what `values` holds for each, or
  // deletes the row when the key is gone there; a large text is therefore never held twice.
  // When clearAll is set the flush first empties the table (DeleteAll), then applies `pending`.
  std::set<std::string, std::less<>> pending;
  bool clearAll = false;
  /// Pages in the write-ahead log after the last commit (SQLite's commit hook tells).
  int walPages = 0;
  /// Copies the log back into the file off the caller's thread; null for a store kept in memory
  /// or read only, or when it could not start (the flush then copies it itself). Declared after
  /// `db`, so it has finished and closed before the store's own connection closes.
  std::unique_ptr<WalCheckpointWorker> checkpoints;

  bool HasChanges() const { return clearAll || !pending.empty(); }
  void MarkChanged(std::string_view key) {
    if (pending.find(key) == pending.end()) pending.emplace(key);
  }
};

namespace {

// What kind of trouble an SQLite result code points to: a file that is not a store (or is
// damaged) rather than a folder, a lock or a device that is in the way.
StoreProblem ProblemOf(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return StoreProblem::Unusable;
    default:
      return StoreProblem::Environment;
  }
}

// The columns of the prefs table as "name:type:pk", comma-separated.
constexpr const char* kExpectedColumns = "key:TEXT:1,int_value:INTEGER:0,text_value:TEXT:0";
constexpr const char* kColumnsQuery =
    "SELECT coalesce(group_concat(name || ':' || type || ':' || pk, ','), '') FROM "
    "(SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid)";

struct SetUpFailure {
  std::string why;
  StoreProblem problem = StoreProblem::Environment;
};

// Sets up a fresh connection: pragmas, schema, and reads every row into `values`.
bool SetUpConnection(sqlite3* db, bool inMemory, bool readOnly, std::map<std::string, Value, std::less<>>* values,
                     SetUpFailure* failure) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  std::string* why = &failure->why;
  auto sqliteFailed = [&] {
    failure->problem = ProblemOf(sqlite3_extended_errcode(db));
    return false;
  };
  auto notOurs = [&](std::string reason) {
    failure->why = std::move(reason);
    failure->problem = StoreProblem::Unusable;
    return false;
  };

  // Reading anything from the file makes SQLite check its header: a file that is not a
  // database fails here with "file is not a database".
  std::string check;
  if (!QueryText(db, "PRAGMA quick_check", &check, why)) return sqliteFailed();
  if (check != "ok") {
    // The report can run to many lines; its first finding is enough to name the damage.
    std::string first;
    size_t start = 0;
    while (start < check.size()) {
      size_t end = check.find('\n', start);
      std::string line = check.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!line.empty() && line.rfind("***", 0) != 0) {
        first = line;
        break;
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return notOurs("the database is damaged (" + (first.empty() ? check : first) + ")");
  }
  if (!inMemory && !readOnly && sqlite3_db_readonly(db, "main") == 1) {
    *why = "the file is read-only";
    failure->problem = StoreProblem::Environment;
    return false;
  }

  int version = 0;
  if (!QueryInt(db, "PRAGMA user_version", &version, why)) return sqliteFailed();
  if (version > kSchemaVersion) {
    *why = "written by a newer version (schema " + std::to_string(version) + ", this build reads " +
           std::to_string(kSchemaVersion) + "); it is left as it is, for the version that wrote it";
    failure->problem = StoreProblem::Newer;
    return false;
  }
  if (version < 0) return notOurs("unknown schema version " + std::to_string(version));
  if (version == 0) {
    // A store is created with its table and version in one transaction, so an unversioned file
    // that holds any table is some other program's database: it is never written to.
    int tables = 0;
    if (!QueryInt(db, "SELECT count(*) FROM sqlite_schema", &tables, why)) return sqliteFailed();
    if (tables > 0) return notOurs("not a preference store (a database of another kind)");
  } else {
    std::string columns;
    if (!QueryText(db, kColumnsQuery, &columns, why)) return sqliteFailed();
    if (columns != kExpectedColumns) {
      return notOurs(columns.empty() ? "the prefs table is missing" : "the prefs table has other columns (" + columns + ")");
    }
  }

  if (readOnly) {
    // Read as it stands: no table is made, no journal mode is set. A fresh file reads empty.
    if (version == 0) return true;
  } else if (!inMemory) {
    std::string mode;
    if (!QueryText(db, "PRAGMA journal_mode=WAL", &mode, why)) return sqliteFailed();
    if (mode != "wal") {
      *why = "cannot switch to write-ahead logging (journal mode " + mode + ")";
      failure->problem = StoreProblem::Environment;
      return false;
    }
    // Each flush is copied into the file at once (Flush), and the log is cut back to this size
    // when the next one starts it over: on a small disk the room goes to saves, not to the log.
    const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(kWalBytesKept);
    if (!Exec(db, limit.c_str(), why)) return sqliteFailed();
  }
  // FULL: each committed flush is synced to the log before Flush() returns, so a power loss
  // right after a flush still keeps it (NORMAL would only protect against a killed process).
  // A writable file store lowers this to NORMAL once its checkpoint worker runs (Open).
  if (!Exec(db, "PRAGMA synchronous=FULL", why)) return sqliteFailed();
  if (!Exec(db, "PRAGMA trusted_schema=OFF", why)) return sqliteFailed();

  if (version < kSchemaVersion && !readOnly) {
    // Creating the table and stamping the version commit together, so a store killed during
    // creation is simply created again on the next open.
    std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateTable + ";PRAGMA user_version=" +
                      std::to_string(kSchemaVersion) + ";COMMIT;";
    if (!Exec(db, sql.c_str(), why)) {
      sqliteFailed();
      Exec(db, "ROLLBACK", nullptr);
      return false;
    }
  }

  Stmt read = Prepare(db, "SELECT key, int_value, text_value FROM prefs");
  if (!read) {
    *why = sqlite3_errmsg(db);
    return sqliteFailed();
  }
  int rc;
  while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0));
    std::string k(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(read.get(), 0)));
    if (sqlite3_column_type(read.get(), 1) == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(read.get(), 1);
      if (v < INT_MIN || v > INT_MAX) {
        log::Warningf("Preference \"{}\" holds {}, outside the integer range; ignored", k, v);
        continue;
      }
      (*values)[std::move(k)] = static_cast<int>(v);
    } else {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 2));
      (*values)[std::move(k)] =
          std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(read.get(), 2)));
    }
  }
  if (rc != SQLITE_DONE) {
    *why = sqlite3_errmsg(db);
    return sqliteFailed();
  }
  return true;
}

// `path` as the path of a file: URI: every byte outside the unreserved set percent-encoded.
std::string UriPath(const std::filesystem::path& path) {
  const std::string plain = std::filesystem::absolute(path).string();
  std::string out;
  for (const unsigned char c : plain) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      static const char* kHex = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Names the folder and the cause when the trouble lies with the data folder rather than the file:
// a full disk or a folder that cannot be written.
std::string DescribeEnvironment(const std::filesystem::path& path, int code, const std::string& why) {
  const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) return why + " (the folder \"" + folder.string() + "\" does not exist)";
  // A full disk shows as SQLITE_FULL, or as a plain "disk I/O error" when the log or its index
  // could not be made: the free room tells.
  struct statvfs disk {};
  const bool noRoom = statvfs(folder.c_str(), &disk) == 0 &&
                      static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kFullDiskBytes;
  if ((code & 0xff) == SQLITE_FULL || noRoom) return why + " (the folder \"" + folder.string() + "\" is full)";
  if (access(folder.c_str(), W_OK) != 0) {
    const int err = errno;
    return why + " (the folder \"" + folder.string() + "\" cannot be written: " + std::strerror(err) + ")";
  }
  return why;
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& path, std::string* error,
                                                       StoreProblem* problem) {
  return OpenWith(path, false, error, problem);
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenReadOnly(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    // Nothing saved yet: an empty store that keeps nothing.
    auto store = OpenInMemory();
    store->readOnly_ = true;
    return store;
  }
  return OpenWith(path, true, error, nullptr);
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenWith(const std::filesystem::path& path, bool readOnly,
                                                           std::string* error, StoreProblem* problem) {
  const bool inMemory = path == ":memory:";
  if (problem) *problem = StoreProblem::None;
  auto fail = [&](const std::string& why, StoreProblem kind) -> std::unique_ptr<PreferenceStore> {
    std::string message = "Cannot open the preference store \"" + path.string() + "\": " + why;
    if (problem) *problem = kind;
    if (error) {
      *error = message;
    } else {
      log::Error(message);
    }
    return nullptr;
  };

  std::error_code ec;
  if (!inMemory) {
    if (path.empty()) return fail("no file name given", StoreProblem::Environment);
    if (std::filesystem::is_directory(path, ec)) return fail("it is a directory", StoreProblem::Environment);
    auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      return fail("not a regular file", StoreProblem::Environment);
    }
  }

  sqlite3* raw = nullptr;
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
  if (inMemory) flags |= SQLITE_OPEN_MEMORY;
  if (!inMemory && !readOnly && !std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    // The store holds the player's progress: a new one is readable by its owner only, and SQLite
    // gives its log and index files the same mode. (An empty file is a new database to SQLite.)
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
  }
  int rc = sqlite3_open_v2(inMemory ? ":memory:" : path.c_str(), &raw, flags, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) {
    std::string why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return fail(inMemory ? why : DescribeEnvironment(path, rc, why), StoreProblem::Environment);
  }

  auto impl = std::make_unique<Impl>();
  SetUpFailure failure;
  bool ready = SetUpConnection(db.get(), inMemory, readOnly, &impl->values, &failure);
  if (!ready && readOnly && (sqlite3_extended_errcode(db.get()) & 0xff) == SQLITE_CANTOPEN) {
    // A folder that cannot be written has no room for the shared-memory index a reader of a
    // write-ahead store makes; with no log left to read (the last game closed cleanly), the file
    // is read as it stands.
    const std::filesystem::path wal = path.string() + "-wal";
    if (!std::filesystem::exists(wal, ec)) {
      sqlite3* immutable = nullptr;
      const std::string uri = "file:" + UriPath(path) + "?immutable=1";
      db.reset();
      rc = sqlite3_open_v2(uri.c_str(), &immutable, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
      db.reset(immutable);
      impl->values.clear();
      failure = {};
      ready = rc == SQLITE_OK && SetUpConnection(db.get(), false, true, &impl->values, &failure);
    }
  }
  if (!ready) {
    if (failure.problem == StoreProblem::Environment && !inMemory) {
      failure.why = DescribeEnvironment(path, sqlite3_extended_errcode(db.get()), failure.why);
    }
    return fail(failure.why, failure.problem);
  }
  impl->db = std::move(db);
  if (!inMemory && !readOnly) impl->checkpoints = WalCheckpointWorker::Start(path);
  if (impl->checkpoints) {
    // A commit now only writes the log (kept by the system even if the game is killed); the
    // worker's copy syncs it to the disk moments later, off the game's frame.
    Exec(impl->db.get(), "PRAGMA synchronous=NORMAL", nullptr);
    sqlite3_wal_hook(
        impl->db.get(),
        [](void* pages, sqlite3*, const char*, int count) {
          *static_cast<int*>(pages) = count;
          return SQLITE_OK;
        },
        &impl->walPages);
  }
  auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl), path));
  store->readOnly_ = readOnly;
  return store;
}

namespace {

// "<name>.unreadable-YYYYMMDD-HHMMSS" beside the store, with a counter when that name is taken.
std::filesystem::path SetAsideName(const std::filesystem::path& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path.string() + ".unreadable-" + stamp;
  std::filesystem::path candidate = base;
  std::error_code ec;
  const auto taken = [&](const std::filesystem::path& p) {
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));  // a dangling link too
  };
  for (int n = 2; taken(candidate) || taken(candidate.string() + "-wal");
       ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::OpenOrSetAside(const std::filesystem::path& path,
                                                                std::string* error, std::string* setAside) {
  std::string why;
  StoreProblem problem = StoreProblem::None;
  auto store = Open(path, &why, &problem);
  if (store || problem != StoreProblem::Unusable) {
    if (!store && error) *error = why;
    if (!store && !error) log::Error(why);
    return store;
  }

  // Moved, never deleted: the file may still hold progress that can be recovered by hand. Its
  // write-ahead log and index go with it under the same name, so the moved file opens as it was.
  // Never over something already there (a file, or a link planted under the name).
  const std::filesystem::path aside = SetAsideName(path);
  std::error_code ec;
  std::string renameError;
  if (!RenameWithoutReplacing(path, aside, &renameError)) {
    const std::string message = why + "; it could not be moved aside (" + renameError + ")";
    if (error) *error = message;
    else log::Error(message);
    return nullptr;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path companion = path.string() + suffix;
    if (std::filesystem::exists(companion, ec)) RenameWithoutReplacing(companion, aside.string() + suffix, nullptr);
  }
  log::Error(why);
  log::Errorf("Moved the unusable preference store to \"{}\" and started a fresh one", aside.string());
  if (setAside) *setAside = aside.string();
  return Open(path, error);
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
  std::string error;
  auto store = Open(":memory:", &error);
  if (!store) {
    // Only an out-of-memory SQLite gets here; a store with no connection still answers from
    // memory, and every flush fails with a warning.
    log::Error(error);
    store.reset(new PreferenceStore(std::make_unique<Impl>(), ":memory:"));
  }
  return store;
}

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl, std::filesystem::path path)
    : impl_(std::move(impl)), path_(std::move(path)) {}

PreferenceStore::~PreferenceStore() {
  if (impl_->HasChanges()) Flush();
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return fallback;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) impl_->values.emplace(std::string(key), value);
  else it->second = value;
  impl_->MarkChanged(key);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  return std::string(GetStringView(key, fallback));
}

std::string_view PreferenceStore::GetStringView(std::string_view key, std::string_view fallback) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return fallback;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) {
    impl_->values.emplace(std::string(key), std::string(value));
  } else if (std::string* text = std::get_if<std::string>(&it->second)) {
    // Rewritten in place: a text saved again and again (the saved progress) reuses its buffer.
    text->assign(value);
  } else {
    it->second = std::string(value);
  }
  impl_->MarkChanged(key);
}

bool PreferenceStore::HasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = impl_->values.find(key);
  if (it != impl_->values.end()) impl_->values.erase(it);
  if (impl_->clearAll) {
    // The table is emptied first anyway; only a pending write needs dropping.
    auto p = impl_->pending.find(key);
    if (p != impl_->pending.end()) impl_->pending.erase(p);
  } else {
    impl_->MarkChanged(key);
  }
}

void PreferenceStore::DeleteAll() {
  impl_->values.clear();
  impl_->pending.clear();
  impl_->clearAll = true;
}

bool PreferenceStore::Flush() {
  if (!impl_->HasChanges()) return true;
  sqlite3* db = readOnly_ ? nullptr : impl_->db.get();
  const size_t count = impl_->pending.size() + (impl_->clearAll ? 1 : 0);
  auto failed = [&](const std::string& why) {
    if (db && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK", nullptr);
    flushFailing_ = true;
    flushError_ = why;
    log::Warningf("Preference store \"{}\": flush failed ({}); {} change(s) kept for the next flush",
                  path_.string(), why, count);
    return false;
  };
  if (!db) return failed(readOnly_ ? "the store is open for reading only" : "no database connection");

  std::string why;
  if (!Exec(db, "BEGIN IMMEDIATE", &why)) return failed(why);
  if (impl_->clearAll && !Exec(db, "DELETE FROM prefs", &why)) return failed(why);

  // A changed key's row is replaced whole. (Updating it in place would make SQLite read the old
  // row out first, which for a large text, the saved progress, costs as much as writing it.)
  Stmt write = Prepare(db, "INSERT OR REPLACE INTO prefs (key, int_value, text_value) VALUES (?1, ?2, ?3)");
  Stmt remove = Prepare(db, "DELETE FROM prefs WHERE key = ?1");
  if (!write || !remove) return failed(sqlite3_errmsg(db));

  for (const std::string& key : impl_->pending) {
    auto it = impl_->values.find(key);
    const Value* value = it == impl_->values.end() ? nullptr : &it->second;
    sqlite3_stmt* s = value ? write.get() : remove.get();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
      if (const int* i = std::get_if<int>(value)) {
        sqlite3_bind_int(s, 2, *i);
        sqlite3_bind_null(s, 3);
      } else {
        const std::string& text = std::get<std::string>(*value);
        sqlite3_bind_null(s, 2);
        sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      }
    }
    if (sqlite3_step(s) != SQLITE_DONE) return failed(sqlite3_errmsg(db));
  }
  write.reset();
  remove.reset();
  if (!Exec(db, "COMMIT", &why)) return failed(why);
  // The flush is in the log; copying it into the file soon lets a later flush start the log over
  // instead of growing it. A reader in the way only delays that (never an error). The worker
  // copies it off this thread; a log past kWalPagesCopiedLater while the worker is still behind
  // (flushes faster than the disk syncs) is copied here, so it never grows far.
  if (impl_->checkpoints && (impl_->walPages <= kWalPagesCopiedLater || !impl_->checkpoints->Busy())) {
    impl_->checkpoints->Request();
  } else {
    // A copy still running would make this one give way; this one copies what it left.
    if (impl_->checkpoints) impl_->checkpoints->WaitUntilDone();
    sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  impl_->pending.clear();
  impl_->clearAll = false;
  flushFailing_ = false;
  flushError_.clear();
  return true;
}

namespace {
std::unique_ptr<PreferenceStore>& GlobalPrefs() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}
}  // namespace

PreferenceStore& Prefs() {
  auto& store = GlobalPrefs();
  if (!store) store = PreferenceStore::OpenInMemory();
  return *store;
}

void InstallPrefs(std::unique_ptr<PreferenceStore> store) { GlobalPrefs() = std::move(store); }

}  // namespace engine
