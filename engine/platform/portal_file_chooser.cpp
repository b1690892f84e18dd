/*
 * Asks the desktop portal over D-Bus for one picture file without blocking the caller. Open starts
 * a worker thread in Run, which connects to the session bus, sends the OpenFile call, waits for
 * the Response signal and reports through Finish. The caller repeats Poll until the state is no
 * longer Waiting, then reads path or why. The mutex guards the state and both strings, which the
 * two threads share; `stop_` tells the worker to give up waiting. The bus connection belongs to
 * the worker alone and lives as long as Run.
 */
#include "engine/platform/portal_file_chooser.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
/// How long the portal has to answer the call (the dialog itself may stay open as long as the
/// player likes).
constexpr int kCallTimeoutMs = 3000;
// Longest single wait for bus traffic, so the loop in Run looks at `stop_` about ten times a
// second.
constexpr int kPollMs = 100;

// libdbus needs an error initialised before use and freed afterwards; the guard does both on every
// return from Run.
struct ErrorGuard {
  DBusError e;
  ErrorGuard() { dbus_error_init(&e); }
  ~ErrorGuard() { dbus_error_free(&e); }
  std::string Text() const { return dbus_error_is_set(&e) ? std::string(e.message ? e.message : e.name) : "unknown error"; }
};

// A private connection has to be closed explicitly before its last reference is dropped.
struct ConnectionCloser {
  void operator()(DBusConnection* c) const {
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;
struct MessageUnref {
  void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

/// The session bus's address: $DBUS_SESSION_BUS_ADDRESS, else the usual socket in
/// $XDG_RUNTIME_DIR; empty when there is neither (the bus is never launched for us).
std::string SessionAddress() {
  // A variable that is set but empty counts as missing.
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    std::error_code ec;
    const std::filesystem::path socket = std::filesystem::path(run) / "bus";
    // The error_code overload returns false on a failed lookup instead of throwing in the worker
    // thread.
    if (std::filesystem::exists(socket, ec)) return "unix:path=" + socket.string();
  }
  return {};
}

// libdbus takes the address of the value, which for a string is the address of the char pointer.
void AppendString(DBusMessageIter* it, const char* s) { dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &s); }

/// One entry of an a{sv} dictionary whose value is a string or a boolean.
void AppendEntry(DBusMessageIter* dict, const char* key, const char* value) {
  DBusMessageIter entry, variant;
  // Dictionary entries and structs take no signature when opened, while variants and arrays must
  // name their content.
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  AppendString(&entry, key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
  AppendString(&variant, value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}
void AppendEntry(DBusMessageIter* dict, const char* key, bool value) {
  DBusMessageIter entry, variant;
  // D-Bus booleans are 32 bits wide, so the address of a C++ bool would not do.
  dbus_bool_t b = value ? TRUE : FALSE;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  AppendString(&entry, key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &variant);
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &b);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

/// The "filters" option: one filter, "Pictures", of the JPEG and PNG types.
void AppendPictureFilter(DBusMessageIter* dict) {
  // The type a(sa(us)) reads as a list of filters, each a name with a list of (kind, pattern)
  // pairs. Every container is closed in the reverse order of opening, inner before outer.
  DBusMessageIter entry, variant, filters, filter, patterns;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  AppendString(&entry, "filters");
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant);
  dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
  dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
  AppendString(&filter, "Pictures");
  dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &patterns);
  for (const char* mime : {"image/jpeg", "image/png"}) {
    DBusMessageIter pattern;
    // Kind 1 marks the pattern as a MIME type; 0 would mark a glob such as *.png.
    const dbus_uint32_t byMime = 1;
    dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern);
    dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &byMime);
    AppendString(&pattern, mime);
    dbus_message_iter_close_container(&patterns, &pattern);
  }
  dbus_message_iter_close_container(&filter, &patterns);
  dbus_message_iter_close_container(&filters, &filter);
  dbus_message_iter_close_container(&variant, &filters);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

/// The first string of the "uris" entry of a Response's results (a{sv}); empty when there is none.
std::string FirstUri(DBusMessageIter* results) {
  if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return {};
  DBusMessageIter dict;
  dbus_message_iter_recurse(results, &dict);
  for (; dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dict)) {
    DBusMessageIter entry, variant, uris;
    dbus_message_iter_recurse(&dict, &entry);
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    // The second test also steps the iterator from the key to its value, so it must run only once
    // the key has matched.
    if (std::string(key) != "uris" || !dbus_message_iter_next(&entry)) continue;
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) return {};
    dbus_message_iter_recurse(&variant, &uris);
    // An empty array has no string at its first position and ends here too.
    if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) return {};
    const char* uri = nullptr;
    dbus_message_iter_get_basic(&uris, &uri);
    return uri ? uri : "";
  }
  return {};
}

// Gives -1 for a character that is no hex digit, which PathOfFileUri treats as a malformed escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

PortalFileChooser::~PortalFileChooser() {
  // Run reads `stop_` only in its waiting loop, so the join may first have to sit out the
  // connection and the portal call. The join is needed because the worker uses this object, and
  // destroying a joinable std::thread ends the process.
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

bool PortalFileChooser::Open(const std::string& title) {
  {
    std::lock_guard lock(mutex_);
    // One dialog at a time: a second Open changes nothing while the first is waiting.
    if (state_ == State::Waiting) return false;
    state_ = State::Waiting;
    path_.clear();
    why_.clear();
  }
  // A finished worker stays joinable, and assigning a new thread over it would end the process.
  // Its state has already left Waiting, so this wait is short.
  if (worker_.joinable()) worker_.join();
  stop_ = false;
  // The title is captured by copy, as the caller's string may be gone before the worker reads it.
  worker_ = std::thread([this, title] { Run(title); });
  return true;
}

PortalFileChooser::State PortalFileChooser::Poll() {
  std::lock_guard lock(mutex_);
  return state_;
}

std::string PortalFileChooser::path() {
  std::lock_guard lock(mutex_);
  return path_;
}

std::string PortalFileChooser::why() {
  std::lock_guard lock(mutex_);
  return why_;
}

// All three values change under one lock, so a caller that sees Chosen from Poll finds the
// matching path already in place.
void PortalFileChooser::Finish(State state, std::string path, std::string why) {
  std::lock_guard lock(mutex_);
  state_ = state;
  path_ = std::move(path);
  why_ = std::move(why);
}

std::string PortalFileChooser::PathOfFileUri(const std::string& uri) {
  const std::string scheme = "file://";
  if (uri.rfind(scheme, 0) != 0) return {};
  std::string rest = uri.substr(scheme.size());
  // "file://localhost/x" and "file:///x" name local files; another host does not.
  if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
  if (rest.empty() || rest[0] != '/') return {};
  std::string out;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      out += rest[i];
      continue;
    }
    // Two characters must follow the percent sign: in "/a%2", i is 2 and the size 4, so it is
    // refused.
    if (i + 2 >= rest.size()) return {};
    const int hi = HexValue(rest[i + 1]), lo = HexValue(rest[i + 2]);
    // %00 is refused as well, since a zero byte would cut the path short wherever it is used as a
    // C string.
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return {};
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Every way out goes through Finish; otherwise the state would stay Waiting and Open would refuse
// from then on.
void PortalFileChooser::Run(std::string title) {
  const std::string address = SessionAddress();
  if (address.empty()) return Finish(State::Unavailable, {}, "there is no session bus");
  ErrorGuard error;
  Connection bus(dbus_connection_open_private(address.c_str(), &error.e));
  if (!bus) return Finish(State::Unavailable, {}, "the session bus does not answer: " + error.Text());
  // Losing the bus then shows up as a failed read in the loop below instead of ending the process.
  dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);
  if (!dbus_bus_register(bus.get(), &error.e)) return Finish(State::Unavailable, {}, "the session bus refused us: " + error.Text());

  // The portal answers on a request object whose path follows from our bus name and a token of
  // ours; listening there before the call means the answer cannot be missed.
  std::string sender = dbus_bus_get_unique_name(bus.get());
  // The name ":1.42" becomes "1_42", because an object path allows neither colons nor dots. The
  // first request then listens at /org/freedesktop/portal/desktop/request/1_42/facet1.
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) c = c == '.' ? '_' : c;
  // The counter is shared by every chooser in the process, so no two requests get the same token.
  static std::atomic<int> tokens{0};
  const std::string token = "facet" + std::to_string(++tokens);
  std::string handle = std::string(kPortalPath) + "/request/" + sender + "/" + token;
  const auto listen = [&](const std::string& path) {
    const std::string rule = "type='signal',interface='" + std::string(kRequest) + "',member='Response',path='" + path + "'";
    // Without an error argument libdbus does not wait for a reply here. The rule still takes
    // effect before the call, since the bus handles one connection's messages in order.
    dbus_bus_add_match(bus.get(), rule.c_str(), nullptr);
  };
  listen(handle);

  Message call(dbus_message_new_method_call(kPortal, kPortalPath, kFileChooser, "OpenFile"));
  DBusMessageIter args, options;
  dbus_message_iter_init_append(call.get(), &args);
  // The order of the arguments is fixed by OpenFile: parent window, title, options.
  AppendString(&args, "");
  AppendString(&args, title.c_str());
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
  AppendEntry(&options, "handle_token", token.c_str());
  AppendEntry(&options, "modal", true);
  AppendEntry(&options, "multiple", false);
  AppendPictureFilter(&options);
  dbus_message_iter_close_container(&args, &options);
  // This reply carries only the request's path; the player's choice comes later as a signal.
  Message reply(dbus_connection_send_with_reply_and_block(bus.get(), call.get(), kCallTimeoutMs, &error.e));
  if (!reply) return Finish(State::Unavailable, {}, "no desktop portal answers: " + error.Text());
  const char* returned = nullptr;
  if (dbus_message_get_args(reply.get(), &error.e, DBUS_TYPE_OBJECT_PATH, &returned, DBUS_TYPE_INVALID) && returned &&
      handle != returned) {
    handle = returned;  // an older portal picks its own path
    listen(handle);
  }

  while (!stop_) {
    // A timeout still returns true; false means the connection is lost.
    if (!dbus_connection_read_write(bus.get(), kPollMs)) return Finish(State::Unavailable, {}, "the session bus went away");
    // One read can bring several messages, so the queue is emptied before waiting again. Signals
    // other than our Response are dropped.
    while (Message m{dbus_connection_pop_message(bus.get())}) {
      if (!dbus_message_is_signal(m.get(), kRequest, "Response") || handle != dbus_message_get_path(m.get())) continue;
      DBusMessageIter it;
      // Starting at 2 makes a Response without a readable code count as a failure, so FirstUri
      // never sees an iterator that was not set up.
      dbus_uint32_t response = 2;
      if (dbus_message_iter_init(m.get(), &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_UINT32) {
        dbus_message_iter_get_basic(&it, &response);
        dbus_message_iter_next(&it);
      }
      if (response != 0) return Finish(State::Cancelled, {}, response == 1 ? "closed without a choice" : "the dialog failed");
      const std::string uri = FirstUri(&it);
      const std::string path = PathOfFileUri(uri);
      // Chosen is reported only with a path that is not empty.
      if (path.empty()) return Finish(State::Cancelled, {}, "the choice is not a local file: " + uri);
      return Finish(State::Chosen, path, {});
    }
  }
  // Asked to stop while the dialog is open: close it.
  Message close(dbus_message_new_method_call(kPortal, handle.c_str(), kRequest, "Close"));
  dbus_connection_send(bus.get(), close.get(), nullptr);
  // The connection closes when Run returns, so the queued Close has to be written out first.
  dbus_connection_flush(bus.get());
  Finish(State::Cancelled, {}, "closed by the game");
}

}  // namespace engine
