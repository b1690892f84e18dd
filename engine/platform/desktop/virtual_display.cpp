/*
 * Gives a process without a screen something SDL can open: it starts Xvfb as a child and, failing
 * that, switches SDL to its offscreen driver. The choices reach SDL and OpenAL through environment
 * variables, so EnsureVirtualDisplay has to run before either is first used. Its result is kept
 * for later calls.
 */
#include "engine/platform/desktop/virtual_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <SDL.h>

namespace engine {
namespace {

pid_t g_xvfb = 0;

void StopXvfb() {
  // 0 means no server. The test matters because kill with pid 0 would signal the whole process
  // group; clearing the pid lets both the exit handler and the fallback call this.
  if (g_xvfb > 0) {
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
    g_xvfb = 0;
  }
}

bool Exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

bool StartXvfb(std::string* how) {
  if (!Exists("/usr/bin/Xvfb")) {
    *how = "Xvfb is not installed";
    return false;
  }
  // The process id spreads the starting number so that parallel runs are less likely to collide:
  // pid 1234 tries 124, then 131, 138 and so on.
  for (int n = 90 + static_cast<int>(getpid() % 200); n < 1000; n += 7) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (Exists(socket) || Exists(lock)) continue;
    const std::string display = ":" + std::to_string(n);
    const pid_t pid = fork();
    if (pid < 0) break;
    if (pid == 0) {
      const int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-screen", "0", "720x1280x24", "-nolisten", "tcp", "-noreset",
            static_cast<char*>(nullptr));
      // _exit skips the exit handlers and stdio buffers inherited from the parent.
      _exit(127);
    }
    // Wait for the server's socket (or its early exit: the number was taken after all).
    for (int i = 0; i < 100; ++i) {
      if (Exists(socket)) {
        g_xvfb = pid;
        std::atexit(StopXvfb);
        setenv("DISPLAY", display.c_str(), 1);
        *how = "Xvfb " + display;
        return true;
      }
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!Exists(socket)) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  *how = "Xvfb did not start";
  return false;
}

bool SdlVideoWorks() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

}  // namespace

bool EnsureVirtualDisplay(std::string* how) {
  static int state = 0;  // 0 not tried, 1 ready, -1 none
  static std::string description;
  if (state == 0) {
    // The last 0 keeps a value that is already set in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string why;
    if (StartXvfb(&why) && SdlVideoWorks()) {
      description = why;
      state = 1;
    } else {
      // Xvfb may be running even though SDL could not use it.
      StopXvfb();
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      if (SdlVideoWorks()) {
        description = why + "; using SDL_VIDEODRIVER=offscreen";
        state = 1;
      } else {
        description = why + "; SDL offscreen video failed too: " + SDL_GetError();
        state = -1;
      }
    }
    std::fprintf(stderr, "[display] %s\n", description.c_str());
  }
  if (how) *how = description;
  return state == 1;
}

}  // namespace engine
