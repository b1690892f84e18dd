#pragma once
// Runs the facet binary as a child process that a test can signal or kill: headless, silent,
// its output in a file.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/e2e_run.h"

namespace facet::e2e {

struct GameProcessOptions {
  std::vector<std::string> args;     ///< after the binary's name
  std::filesystem::path output;      ///< stdout and stderr go here
  /// Largest file the game may write, in bytes (0: no limit), as a full disk would refuse more.
  long long fileSizeLimit = 0;
  bool consoleLog = false;           ///< the log's console lines on stderr
  std::vector<std::pair<std::string, std::string>> environment;  ///< more variables to set
};

class GameProcess {
 public:
  explicit GameProcess(const GameProcessOptions& options) {
    // The output passes through a pipe that this process copies to the file, so that a file size
    // limit of the game does not cut its own messages.
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    pid_ = fork();
    if (pid_ != 0) {
      close(pipeFds[1]);
      copier_ = std::thread([read = pipeFds[0], path = options.output] {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        char buffer[65536];
        for (ssize_t n; (n = ::read(read, buffer, sizeof buffer)) != 0;) {
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) break;
          out.write(buffer, n);
          out.flush();
        }
        close(read);
      });
      return;
    }
    close(pipeFds[0]);
    dup2(pipeFds[1], 1);
    dup2(pipeFds[1], 2);
    close(pipeFds[1]);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("FACET_LOG_CONSOLE", options.consoleLog ? "1" : "0", 1);
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    if (options.fileSizeLimit > 0) {
      signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec: a refused write fails as on a full disk
      struct rlimit limit {};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.fileSizeLimit);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<std::string> all{FACET_BINARY};
    all.insert(all.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(FACET_BINARY, argv.data());
    _exit(127);
  }
  ~GameProcess() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int signal) const { kill(pid_, signal); }
  /// Waits for the end; returns the wait status.
  int Wait() {
    if (!waited_) {
      while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
      }
      waited_ = true;
    }
    if (copier_.joinable()) copier_.join();
    return status_;
  }
  /// Polls `file` until it holds `text` or the process ends or `timeout` passes.
  bool WaitForText(const std::filesystem::path& file, const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (ReadText(file).find(text) != std::string::npos) return true;
      int status = 0;
      if (!waited_ && waitpid(pid_, &status, WNOHANG) == pid_) {
        waited_ = true;
        status_ = status;
        if (copier_.joinable()) copier_.join();
        return ReadText(file).find(text) != std::string::npos;
      }
      if (waited_) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool waited_ = false;
  std::thread copier_;
};

}  // namespace facet::e2e
