// SPDX-License-Identifier: MIT
// Usage: mapwait SETTLE_MS COMMAND [ARGUMENT...]
// Starts the command on $DISPLAY and listens on the root window, so the moment its
// first top-level window is mapped is seen as the server reports it, with no
// polling. Then waits SETTLE_MS for the first paint to finish, prints
//   map_ms=<from start to map> hwm_kb=<peak resident memory> rss_kb=<resident memory>
// and ends the command. Exits non-zero when no window shows within 30 seconds.
#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

long StatusField(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mapwait SETTLE_MS COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const int settleMs = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "mapwait: cannot open the display\n");
        return 2;
    }
    const int connection = ConnectionNumber(display);
    fcntl(connection, F_SETFD, FD_CLOEXEC);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("mapwait: exec");
        _exit(127);
    }

    const Clock::time_point deadline = start + std::chrono::seconds(30);
    bool mapped = false;
    Clock::time_point mappedAt;
    while (!mapped && Clock::now() < deadline) {
        while (!mapped && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                mapped = true;
                mappedAt = Clock::now();
            }
        }
        if (mapped || waitpid(child, nullptr, WNOHANG) == child)
            break;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(connection, &readable);
        timeval wait{0, 100000};
        select(connection + 1, &readable, nullptr, nullptr, &wait);
    }
    if (!mapped) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::fprintf(stderr, "mapwait: no window was mapped\n");
        return 1;
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long hwm = StatusField(child, "VmHWM");
    const long rss = StatusField(child, "VmRSS");
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    const double ms = std::chrono::duration<double, std::milli>(mappedAt - start).count();
    std::printf("map_ms=%.1f hwm_kb=%ld rss_kb=%ld\n", ms, hwm, rss);
    XCloseDisplay(display);
    return 0;
}
