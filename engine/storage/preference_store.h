#pragma once
// Key-value preference store: integer and text values under text keys, on SQLite in the data
// folder. Values written are kept in memory and reach the file with Flush(), one transaction per
// flush, so a killed process leaves the last flushed state.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// Why a store did not open.
enum class StoreProblem {
  None,
  Unusable,     ///< the file is not a store of ours: not a database, damaged, or another schema
  Newer,        ///< a store written by a newer version (left alone: a newer build can read it)
  Environment,  ///< the folder, the disk or a lock is in the way (full, read-only, busy, missing)
};

class PreferenceStore {
 public:
  /// Opens (creating when missing) the store at `path`. ":memory:" opens a store that keeps
  /// nothing on disk. On failure returns null and sets `error` to a message naming the file (or
  /// logs that message as an error when `error` is null). A store that cannot be written (a
  /// read-only file or folder) does not open either.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& path, std::string* error = nullptr,
                                               StoreProblem* problem = nullptr);
  /// Open, except that a file that is not a usable store (StoreProblem::Unusable) is renamed to
  /// "<path>.unreadable-<date>-<time>" (with its -wal and -shm files), the reason and the new
  /// name are logged as errors, and a fresh store is opened in its place. `setAside` receives the
  /// new name when that happened. A newer store or a folder problem fails as with Open.
  static std::unique_ptr<PreferenceStore> OpenOrSetAside(const std::filesystem::path& path, std::string* error,
                                                         std::string* setAside = nullptr);
  /// Opens the store at `path` for reading only: nothing is created or written (a flush with
  /// changes fails), so it may be read beside a running game or from a folder that cannot be
  /// written. A missing file reads as an empty store. Null and `error` when it cannot be read.
  static std::unique_ptr<PreferenceStore> OpenReadOnly(const std::filesystem::path& path, std::string* error);
  /// A store that lives in memory only (tests).
  static std::unique_ptr<PreferenceStore> OpenInMemory();

  /// Flushes any pending changes (a clean close keeps them; a killed process keeps the last flush).
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  /// The integer under `key`, or `fallback` when the key is missing or holds text.
  int GetInt(std::string_view key, int fallback = 0) const;
  void SetInt(std::string_view key, int value);
  /// The text under `key`, or `fallback` when the key is missing or holds an integer.
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  /// The same without a copy: the view stays valid until `key` is next written or deleted
  /// (DeleteAll included) or the store is closed.
  std::string_view GetStringView(std::string_view key, std::string_view fallback = "") const;
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  /// Writes every change since the last flush in one transaction. Returns false (and logs a
  /// warning) when the write fails; the changes stay pending for the next flush.
  bool Flush();
  /// Whether the last flush that had changes to write failed: the store then holds changes that
  /// are not on disk, until a flush succeeds again.
  bool FlushFailing() const { return flushFailing_; }
  /// The reason of the last failed flush (empty once a flush succeeds).
  const std::string& FlushError() const { return flushError_; }

  const std::filesystem::path& Path() const { return path_; }

 private:
  struct Impl;
  explicit PreferenceStore(std::unique_ptr<Impl> impl, std::filesystem::path path);
  static std::unique_ptr<PreferenceStore> OpenWith(const std::filesystem::path& path, bool readOnly, std::string* error,
                                                   StoreProblem* problem);
  std::unique_ptr<Impl> impl_;
  std::filesystem::path path_;
  bool readOnly_ = false;
  bool flushFailing_ = false;
  std::string flushError_;
};

/// The store the running game uses. The runtime installs one on start; tests may install their
/// own. Reading it before one is installed installs an in-memory store.
PreferenceStore& Prefs();
void InstallPrefs(std::unique_ptr<PreferenceStore> store);

}  // namespace engine
