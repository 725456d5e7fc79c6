// A virtual X display for the whole test program: the one named by DISPLAY when there is one,
// else an Xvfb of our own on a free display (its number read back through -displayfd), stopped
// when the program ends. The toolkit then runs on SDL's X11 driver with the software renderer.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

const int XVFB_START_TIMEOUT_MS = 10000;

class XvfbDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Without these SDL backs the window with GL (whose driver leaks at exit) and connects to a
    // session bus it keeps to the end: neither is part of what is tested.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    const char* display = getenv("DISPLAY");
    if (display != NULL && display[0] != '\0') return;
    start();
  }

  void TearDown() override {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, NULL, 0);
    pid_ = -1;
    unsetenv("DISPLAY");
  }

 private:
  void start() {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24",
                          "-nolisten", "tcp", NULL};
    pid_ = fork();
    if (pid_ == 0) {
      // The display dies with the test program, even when that one is killed or aborts.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      // Its chatter about fonts and extensions is no business of the tests, and it must not
      // hold the program's output open.
      int null_fd = open("/dev/null", O_WRONLY);
      dup2(null_fd, 1);
      dup2(null_fd, 2);
      execvp("Xvfb", (char* const*)argv);
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      FAIL() << "Xvfb could not be started";
    }
    std::string number = read_line(fds[0]);
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb named no display";
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }

  static std::string read_line(int fd) {
    std::string line;
    fd_set set;
    for (int waited = 0; waited < XVFB_START_TIMEOUT_MS; waited += 100) {
      FD_ZERO(&set);
      FD_SET(fd, &set);
      timeval tv = {0, 100 * 1000};
      if (select(fd + 1, &set, NULL, NULL, &tv) <= 0) continue;
      char c;
      ssize_t n = read(fd, &c, 1);
      if (n <= 0 || c == '\n') break;
      line += c;
    }
    return line;
  }

  pid_t pid_ = -1;
};

::testing::Environment* const s_display = ::testing::AddGlobalTestEnvironment(new XvfbDisplay);

}  // namespace

