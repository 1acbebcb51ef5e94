// Drop-down lists, the menu and the message window open where they belong under real
// window managers: each case starts its own X server and window manager, runs the probe
// (the real main window) a few times with the pointer away from the window, and compares
// where the X server put each window with its place beside the main window.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool OnPath(const std::string &program) {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// A program started for the test, ended (and waited for) when the test is done with it.
class Started {
  public:
    // `keepFd` stays open in the program (for Xvfb's -displayfd), `outputFd` becomes its
    // standard output; every other descriptor of the test closes on exec.
    Started(std::vector<std::string> argv, const std::vector<std::string> &env, int keepFd = -1,
            int outputFd = -1) {
        Id = fork();
        if (Id != 0)
            return;
        setpgid(0, 0);
        for (const std::string &e : env)
            putenv(const_cast<char *>(e.c_str()));
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        if (outputFd >= 0)
            dup2(outputFd, STDOUT_FILENO);
        std::vector<char *> args;
        for (std::string &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;
    ~Started() { Stop(); }

    pid_t Pid() const { return Id; }

    // Waits for the program to end by itself, at most `limit`; a program still running
    // then is ended, and counts as failed.
    int Wait(std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        int status = 0;
        while (Id > 0) {
            if (waitpid(Id, &status, WNOHANG) == Id) {
                Id = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (Clock::now() > end) {
                Stop();
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    void Stop() {
        if (Id <= 0)
            return;
        kill(-Id, SIGTERM);
        const auto end = Clock::now() + std::chrono::seconds(3);
        while (waitpid(Id, nullptr, WNOHANG) == 0) {
            if (Clock::now() > end) {
                kill(-Id, SIGKILL);
                waitpid(Id, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Id = -1;
    }

  private:
    pid_t Id = -1;
};

// Reads what is ready on `fd` until it ends or `limit` has passed.
std::string ReadAll(int fd, std::chrono::milliseconds limit) {
    std::string text;
    const auto end = Clock::now() + limit;
    char buffer[512];
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// Starts Xvfb on a display number of its own choosing; empty when it did not come up.
std::string StartServer(std::unique_ptr<Started> &server) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    server = std::make_unique<Started>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, fds[1]);
    close(fds[1]);
    std::string number;
    const auto end = Clock::now() + std::chrono::seconds(10);
    char c;
    while (Clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

// Puts the program on the first processor at the given niceness.
void ShareOneProcessor(pid_t pid, int niceness) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(pid, sizeof one, &one);
    setpriority(PRIO_PROCESS, static_cast<id_t>(pid), niceness);
}

struct Placed {
    std::string What;
    int ExpectedX, ExpectedY, ActualX, ActualY;
};

struct WindowManager {
    const char *Name;
    std::vector<std::string> Command;
};

// Named by the manager in test names and messages.
void PrintTo(const WindowManager &wm, std::ostream *os) {
    *os << wm.Name;
}

class WindowPlacement : public testing::TestWithParam<WindowManager> {};

// Off by more than this is another place, not a style's margin.
constexpr int kTolerance = 8;
constexpr int kStarts = 3;
constexpr int kManagerNice = 19;

TEST_P(WindowPlacement, ListsMenusAndMessagesOpenBesideTheMainWindow) {
    const WindowManager &wm = GetParam();
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    if (!OnPath(wm.Command.front()))
        GTEST_SKIP() << wm.Name << " is not installed";

    std::unique_ptr<Started> server;
    const std::string display = StartServer(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const std::vector<std::string> env = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                                          "HOME=" + testing::TempDir()};
    Started manager(wm.Command, env);
    {
        const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        Started ready({STILLREEL_PLACEMENT_PROBE, "--wait-for-window-manager"}, env, -1, quiet);
        close(quiet);
        if (ready.Wait(std::chrono::seconds(60)) != 0)
            GTEST_SKIP() << wm.Name << " did not come up on " << display;
    }
    // On one processor, with the manager yielding to the program, the program reads its
    // window's place while the manager is still framing it, as it does on a quick machine
    // where the misplacement showed; on a busy one the manager is done long before.
    ShareOneProcessor(manager.Pid(), kManagerNice);

    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        int out[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        Started probe({STILLREEL_PLACEMENT_PROBE}, env, -1, out[1]);
        ShareOneProcessor(probe.Pid(), 0);
        close(out[1]);
        const std::string report = ReadAll(out[0], std::chrono::seconds(90));
        close(out[0]);
        const int status = probe.Wait(std::chrono::seconds(5));
        if (report.find("NO_WINDOW_MANAGER") != std::string::npos)
            GTEST_SKIP() << wm.Name << " did not come up on " << display;
        ASSERT_EQ(status, 0) << report;

        std::vector<Placed> placed;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string tag;
            Placed p;
            words >> tag;
            EXPECT_NE(tag, "MISSING") << line;
            if (tag == "PLACED" &&
                (words >> p.What >> p.ExpectedX >> p.ExpectedY >> p.ActualX >> p.ActualY))
                placed.push_back(p);
        }
        ASSERT_EQ(placed.size(), 3u) << report;
        for (const Placed &p : placed) {
            EXPECT_NEAR(p.ActualX, p.ExpectedX, kTolerance) << wm.Name << ": " << p.What;
            EXPECT_NEAR(p.ActualY, p.ExpectedY, kTolerance) << wm.Name << ": " << p.What;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    UnderRealWindowManagers, WindowPlacement,
    testing::Values(WindowManager{"openbox", {"openbox"}},
                    WindowManager{"metacity", {"metacity", "--sm-disable", "--compositor=none"}}),
    [](const testing::TestParamInfo<WindowManager> &info) { return std::string(info.param.Name); });

} // namespace
