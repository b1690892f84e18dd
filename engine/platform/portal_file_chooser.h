#pragma once
// PortalFileChooser: the desktop's own dialog for choosing a picture file, through the XDG desktop
// portal (org.freedesktop.portal.FileChooser.OpenFile) on the session D-Bus. The whole exchange
// runs on a worker thread; the game polls. Where there is no session bus, or no portal answers
// within a few seconds, the request ends as Unavailable, so the caller can fall back quietly.
//
// Thread rule: Open, Poll and the destructor are called from one thread (the main thread); the
// worker owns its D-Bus connection and hands its outcome over under a lock. Destroying a waiting
// chooser closes the dialog and joins the worker within about a tenth of a second.
//
//   PortalFileChooser chooser;
//   chooser.Open("Choose a photo");
//   ... every frame: if (chooser.Poll() == PortalFileChooser::State::Chosen) Use(chooser.path());
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class PortalFileChooser {
 public:
  enum class State {
    Idle,         ///< nothing asked yet
    Waiting,      ///< the dialog is open (or being opened)
    Chosen,       ///< path() holds the chosen local file
    Cancelled,    ///< the player closed the dialog, or chose something that is not a local file
    Unavailable,  ///< no session bus or no portal; why() says which
  };

  PortalFileChooser() = default;
  ~PortalFileChooser();
  PortalFileChooser(const PortalFileChooser&) = delete;
  PortalFileChooser& operator=(const PortalFileChooser&) = delete;

  /// Opens the dialog, titled `title`, offering JPEG and PNG pictures. False (and nothing starts)
  /// while a dialog is waiting.
  bool Open(const std::string& title);
  State Poll();
  /// The chosen file (State::Chosen).
  std::string path();
  /// Why the chooser is Unavailable or Cancelled.
  std::string why();

  /// The local path of a "file://" URI, percent-decoded; empty for any other URI or a bad escape.
  static std::string PathOfFileUri(const std::string& uri);

 private:
  void Run(std::string title);
  void Finish(State state, std::string path, std::string why);

  std::mutex mutex_;
  State state_ = State::Idle;
  std::string path_;
  std::string why_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace engine
