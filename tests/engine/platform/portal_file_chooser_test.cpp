// The desktop's file chooser through the portal: on a private session bus with a stand-in portal
// that answers as a desktop does, the chosen file's path comes back decoded; a closed dialog, a
// choice that is no local file, no portal on the bus and no bus at all each end without a path.
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/platform/portal_file_chooser.h"

namespace {

using engine::PortalFileChooser;
using State = PortalFileChooser::State;

/// A dbus-daemon of our own, its address in DBUS_SESSION_BUS_ADDRESS while it runs.
class PrivateBus {
 public:
  // With --fork the command returns once the daemon is running in the background, having printed
  // its address and then its pid, so the two reads must keep that order. When dbus-daemon is not
  // installed nothing is printed, pid_ stays 0 and ok() is false.
  PrivateBus() {
    FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!out) return;
    char line[512] = {};
    if (std::fgets(line, sizeof line, out)) address_ = line;
    if (std::fgets(line, sizeof line, out)) pid_ = std::atoi(line);
    pclose(out);
    while (!address_.empty() && (address_.back() == '\n')) address_.pop_back();
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_ = old, hadSaved_ = true;
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }
  // The daemon detached itself from the popen pipe, so pclose did not end it; it has to be killed
  // by the pid it printed.
  ~PrivateBus() {
    if (pid_ > 0) kill(pid_, SIGTERM);
    if (hadSaved_)
      setenv("DBUS_SESSION_BUS_ADDRESS", saved_.c_str(), 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  bool ok() const { return !address_.empty() && pid_ > 0; }
  const std::string& address() const { return address_; }

 private:
  std::string address_, saved_;
  bool hadSaved_ = false;
  int pid_ = 0;
};

/// Answers OpenFile as a desktop portal does: the request object's path from the caller's name
/// and token, then a Response signal from it with `response` and, when given, one URI.
class StandInPortal {
 public:
  // The connection must be registered with the bus before it may ask for a name. The thread starts
  // only after the name is owned, so once ready() is true a chooser can be opened straight away.
  StandInPortal(const std::string& address, uint32_t response, std::string uri)
      : response_(response), uri_(std::move(uri)) {
    DBusError e;
    dbus_error_init(&e);
    // Private, because libdbus forbids closing a shared connection, and the destructor closes this
    // one.
    bus_ = dbus_connection_open_private(address.c_str(), &e);
    if (bus_ && dbus_bus_register(bus_, &e)) {
      ready_ = dbus_bus_request_name(bus_, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &e) ==
               DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
    }
    dbus_error_free(&e);
    if (ready_) thread_ = std::thread([this] { Serve(); });
  }
  // Serve uses bus_ until it returns, so the thread is joined before the connection is closed. The
  // wait is short: Serve looks at stop_ again after at most about 50 ms without traffic.
  ~StandInPortal() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (bus_) {
      dbus_connection_close(bus_);
      dbus_connection_unref(bus_);
    }
  }
  bool ready() const { return ready_; }
  std::string title() const { return title_; }

 private:
  // Each pass waits up to 50 ms for traffic, then empties the queue, since one read can bring in
  // several messages. Messages other than OpenFile are dropped unanswered. A lost connection makes
  // the read return false and ends the loop.
  void Serve() {
    while (!stop_ && dbus_connection_read_write(bus_, 50)) {
      while (DBusMessage* m = dbus_connection_pop_message(bus_)) {
        if (dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile")) Answer(m);
        dbus_message_unref(m);
      }
    }
  }
  // Reads the arguments in the order parent window, title, options, then sends the reply and right
  // after it the Response signal. Both leave on one connection, so the caller receives them in
  // that order.
  void Answer(DBusMessage* call) {
    DBusMessageIter it, options;
    dbus_message_iter_init(call, &it);
    const char* s = nullptr;
    dbus_message_iter_next(&it);  // the parent window
    dbus_message_iter_get_basic(&it, &s);
    title_ = s;
    dbus_message_iter_next(&it);
    std::string token;
    dbus_message_iter_recurse(&it, &options);
    for (; dbus_message_iter_get_arg_type(&options) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&options)) {
      DBusMessageIter entry, value;
      dbus_message_iter_recurse(&options, &entry);
      dbus_message_iter_get_basic(&entry, &s);
      // Copied because s is used again for the value below.
      const std::string key = s;
      dbus_message_iter_next(&entry);
      dbus_message_iter_recurse(&entry, &value);
      // Only this value is read as a string; other options may hold other types, which must not be
      // read into a char pointer.
      if (key == "handle_token") {
        dbus_message_iter_get_basic(&value, &s);
        token = s;
      }
    }
    // A unique name such as ":1.42" loses its colon and becomes "1_42", since an object path
    // allows neither colons nor dots. With the token "t" the handle ends in "/request/1_42/t".
    std::string sender = dbus_message_get_sender(call) + 1;
    for (char& c : sender) c = c == '.' ? '_' : c;
    const std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    DBusMessage* reply = dbus_message_new_method_return(call);
    const char* path = handle.c_str();
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
    dbus_connection_send(bus_, reply, nullptr);
    dbus_message_unref(reply);

    // The signal names no destination, so the bus passes it only to connections with a matching
    // subscription. It follows the reply at once, which leaves little time for a chooser that
    // subscribes only after reading the handle.
    DBusMessage* signal = dbus_message_new_signal(handle.c_str(), "org.freedesktop.portal.Request", "Response");
    DBusMessageIter args, results, entry, variant, uris;
    dbus_message_iter_init_append(signal, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &response_);
    // Opened even when there is no URI: the signal then carries an empty dictionary and keeps its
    // two arguments.
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &results);
    if (!uri_.empty()) {
      const char* key = "uris";
      const char* uri = uri_.c_str();
      // The nesting is entry, variant, array of strings; each container is closed before its
      // parent, innermost first.
      dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
      dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
      dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
      dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
      dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri);
      dbus_message_iter_close_container(&variant, &uris);
      dbus_message_iter_close_container(&entry, &variant);
      dbus_message_iter_close_container(&results, &entry);
    }
    dbus_message_iter_close_container(&args, &results);
    dbus_connection_send(bus_, signal, nullptr);
    // Sending only queues a message; the flush writes it out now, even if stop_ is already set and
    // Serve will not run another pass.
    dbus_connection_flush(bus_);
    dbus_message_unref(signal);
  }

  DBusConnection* bus_ = nullptr;
  uint32_t response_;
  std::string uri_;
  std::string title_;
  bool ready_ = false;
  // Set by the destroying thread and read by the serving one, hence atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Gives up after 200 polls 25 ms apart, about 5 seconds, and then returns Waiting, so a missing
// answer fails the comparison instead of hanging the test.
State WaitForOutcome(PortalFileChooser& chooser) {
  for (int i = 0; i < 200 && chooser.Poll() == State::Waiting; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  return chooser.Poll();
}

TEST(PortalFileChooser, TheDesktopsAnswerComesBack) {
  PrivateBus bus;
  if (!bus.ok()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
  struct Case {
    const char* name;
    uint32_t response;
    const char* uri;
    State state;
    const char* path;
  };
  const Case cases[] = {
      {"a photo", 0, "file:///home/me/Pictures/Beach%20day/sea%2B%C3%A9.jpg", State::Chosen, "/home/me/Pictures/Beach day/sea+\xC3\xA9.jpg"},
      {"closed without a choice", 1, "", State::Cancelled, ""},
      {"a file on another machine", 0, "sftp://host/photo.jpg", State::Cancelled, ""},
      {"the dialog failed", 2, "", State::Cancelled, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new portal for each case: the previous one closed its connection at the end of its pass,
    // which gave the bus name back for this one to own.
    StandInPortal portal(bus.address(), c.response, c.uri);
    ASSERT_TRUE(portal.ready());
    PortalFileChooser chooser;
    ASSERT_TRUE(chooser.Open("Choose a photo"));
    EXPECT_FALSE(chooser.Open("again")) << "one dialog at a time";
    EXPECT_EQ(WaitForOutcome(chooser), c.state) << chooser.why();
    EXPECT_EQ(chooser.path(), c.path);
    // Also shows that the refused second Open did not reach the portal, which would have stored
    // "again" as the title.
    EXPECT_EQ(portal.title(), "Choose a photo");
  }
}

TEST(PortalFileChooser, WithoutAPortalOrABusItIsUnavailable) {
  {
    PrivateBus bus;
    if (!bus.ok()) GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
    PortalFileChooser chooser;
    // The result is not checked: the failure may show at once or later, and only the final state
    // counts.
    chooser.Open("Choose a photo");
    EXPECT_EQ(WaitForOutcome(chooser), State::Unavailable);
    EXPECT_NE(chooser.why().find("no desktop portal"), std::string::npos) << chooser.why();
  }
  const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // Copied, because the setenv below may invalidate the pointer from getenv.
  const std::string saved = before ? before : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/facet-bus", 1);
  PortalFileChooser chooser;
  chooser.Open("Choose a photo");
  EXPECT_EQ(WaitForOutcome(chooser), State::Unavailable);
  EXPECT_TRUE(chooser.path().empty());
  if (before)
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(PortalFileChooser, FileUrisBecomeLocalPaths) {
  // An empty path means that the URI is refused.
  const std::pair<const char*, const char*> cases[] = {
      {"file:///a/b.png", "/a/b.png"},
      {"file://localhost/a/b.png", "/a/b.png"},
      {"file:///a%20b/%E2%9C%93.jpg", "/a b/\xE2\x9C\x93.jpg"},
      {"file:///a%2", ""},           // a cut escape
      {"file:///a%zzb", ""},         // not hexadecimal
      {"file:///a%00b", ""},         // a NUL inside a path
      {"file://server/a.png", ""},   // another host
      {"https://x/a.png", ""},
      {"", ""},
  };
  for (const auto& [uri, path] : cases) EXPECT_EQ(PortalFileChooser::PathOfFileUri(uri), path) << uri;
}

}  // namespace
