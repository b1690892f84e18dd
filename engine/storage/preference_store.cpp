#include "engine/storage/preference_store.h"

#include <sqlite3.h>

#include <climits>
#include <set>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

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

  bool HasChanges() const { return clearAll || !pending.empty(); }
  void MarkChanged(std::string_view key) {
    if (pending.find(key) == pending.end()) pending.emplace(key);
  }
};

namespace {

// Sets up a fresh connection: pragmas, schema, and reads every row into `values`.
bool SetUpConnection(sqlite3* db, bool inMemory, std::map<std::string, Value, std::less<>>* values,
                     std::string* why) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Reading anything from the file makes SQLite check its header: a file that is not a
  // database fails here with "file is not a database".
  std::string check;
  if (!QueryText(db, "PRAGMA quick_check", &check, why)) return false;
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
    *why = "the database is damaged (" + (first.empty() ? check : first) + ")";
    return false;
  }
  if (!inMemory && sqlite3_db_readonly(db, "main") == 1) {
    *why = "the file is read-only";
    return false;
  }

  int version = 0;
  if (!QueryInt(db, "PRAGMA user_version", &version, why)) return false;
  if (version > kSchemaVersion) {
    *why = "written by a newer version (schema " + std::to_string(version) + ", this build reads " +
           std::to_string(kSchemaVersion) + ")";
    return false;
  }

  if (!inMemory) {
    std::string mode;
    if (!QueryText(db, "PRAGMA journal_mode=WAL", &mode, why)) return false;
    if (mode != "wal") {
      *why = "cannot switch to write-ahead logging (journal mode " + mode + ")";
      return false;
    }
  }
  // FULL: each committed flush is synced to the log before Flush() returns, so a power loss
  // right after a flush still keeps it (NORMAL would only protect against a killed process).
  if (!Exec(db, "PRAGMA synchronous=FULL", why)) return false;
  if (!Exec(db, "PRAGMA trusted_schema=OFF", why)) return false;

  if (version < kSchemaVersion) {
    // Creating the table and stamping the version commit together, so a store killed during
    // creation is simply created again on the next open.
    std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateTable + ";PRAGMA user_version=" +
                      std::to_string(kSchemaVersion) + ";COMMIT;";
    if (!Exec(db, sql.c_str(), why)) {
      Exec(db, "ROLLBACK", nullptr);
      return false;
    }
  }

  Stmt read = Prepare(db, "SELECT key, int_value, text_value FROM prefs");
  if (!read) {
    *why = sqlite3_errmsg(db);
    return false;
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
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& path, std::string* error) {
  const bool inMemory = path == ":memory:";
  auto fail = [&](const std::string& why) -> std::unique_ptr<PreferenceStore> {
    std::string message = "Cannot open the preference store \"" + path.string() + "\": " + why;
    if (error) {
      *error = message;
    } else {
      log::Error(message);
    }
    return nullptr;
  };

  if (!inMemory) {
    if (path.empty()) return fail("no file name given");
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail("it is a directory");
    auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      return fail("not a regular file");
    }
  }

  sqlite3* raw = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (inMemory) flags |= SQLITE_OPEN_MEMORY;
  int rc = sqlite3_open_v2(inMemory ? ":memory:" : path.c_str(), &raw, flags, nullptr);
  DbHandle db(raw);
  if (rc != SQLITE_OK) {
    std::string why = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    if ((rc & 0xff) == SQLITE_CANTOPEN && !inMemory) {
      std::error_code ec;
      why += std::filesystem::exists(path.parent_path().empty() ? "." : path.parent_path(), ec)
                 ? " (the folder may be read-only)"
                 : " (the folder does not exist)";
    }
    return fail(why);
  }

  auto impl = std::make_unique<Impl>();
  std::string why;
  if (!SetUpConnection(db.get(), inMemory, &impl->values, &why)) return fail(why);
  impl->db = std::move(db);
  return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl), path));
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
  sqlite3* db = impl_->db.get();
  const size_t count = impl_->pending.size() + (impl_->clearAll ? 1 : 0);
  auto failed = [&](const std::string& why) {
    if (db && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK", nullptr);
    log::Warningf("Preference store \"{}\": flush failed ({}); {} change(s) kept for the next flush",
                  path_.string(), why, count);
    return false;
  };
  if (!db) return failed("no database connection");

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

  impl_->pending.clear();
  impl_->clearAll = false;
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
