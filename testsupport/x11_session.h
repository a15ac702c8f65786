#pragma once

// What the tests and benchmarks that run the real program in a private X server share: processes,
// temporary directories, an Xvfb of its own, a fresh home, and the X requests a window manager
// would make.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// Xlib defines macros such as None, True, False and Status, so it comes after everything else.
#include <X11/Xlib.h>

extern char **environ;

namespace x11session {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// Files and processes

inline std::runtime_error systemError(const std::string &what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// A fresh directory under $TMPDIR (or /tmp), removed with all it holds.
class TempDir
{
public:
    explicit TempDir(const std::string &prefix)
    {
        const char *base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw systemError("mkdtemp " + pattern);
        m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const fs::path &path() const { return m_path; }

private:
    fs::path m_path;
};

// A setting that CTest gives the test in its environment (the program's path, say).
inline std::string environmentValue(const char *name)
{
    const char *value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) + " is not set; run the test through ctest");
    return value;
}

inline bool isInstalled(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// The first of the programs that is not on the PATH, as a sentence for a failing test; empty
// when all are there.
inline std::string missingTool(std::initializer_list<const char *> programs)
{
    for (const char *program : programs)
        if (!isInstalled(program))
            return std::string(program) + " is not installed; scripts/deps.sh installs it";
    return {};
}

// A process environment as "NAME=value" entries.
class Environment
{
public:
    static Environment inherited()
    {
        Environment env;
        for (char **entry = environ; *entry; ++entry)
            env.m_entries.emplace_back(*entry);
        return env;
    }

    void set(const std::string &name, const std::string &value)
    {
        unset(name);
        m_entries.push_back(name + "=" + value);
    }
    void unset(const std::string &name)
    {
        std::erase_if(m_entries, [&](const std::string &e) { return e.starts_with(name + "="); });
    }
    void unsetAllStartingWith(const std::string &prefix)
    {
        std::erase_if(m_entries, [&](const std::string &e) { return e.starts_with(prefix); });
    }

    const std::vector<std::string> &entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};

inline std::vector<char *> nullTerminated(const std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    for (const std::string &s : strings)
        pointers.push_back(const_cast<char *>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

inline std::string describeWaitStatus(int status)
{
    if (WIFEXITED(status))
        return std::string("exit status ") + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("killed by signal ") + strsignal(WTERMSIG(status));
    return std::string("wait status ") + std::to_string(status);
}

// Where a child's standard output and error go, and where its input comes from; -1 keeps the
// test's own.
struct Redirection
{
    int output = -1;
    int error = -1;
    int input = -1;
};

// A child process that is stopped and reaped when this object goes, whatever made it go, so that a
// failed check never leaves an X server or the program running behind the test.
class ChildProcess
{
public:
    ChildProcess(const std::vector<std::string> &args, const Environment &env,
                 Redirection redirection = {})
        : m_name(args.at(0))
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (redirection.output >= 0)
            posix_spawn_file_actions_adddup2(&actions, redirection.output, STDOUT_FILENO);
        if (redirection.error >= 0)
            posix_spawn_file_actions_adddup2(&actions, redirection.error, STDERR_FILENO);
        if (redirection.input >= 0)
            posix_spawn_file_actions_adddup2(&actions, redirection.input, STDIN_FILENO);
        const std::vector<char *> argv = nullTerminated(args);
        const std::vector<char *> envp = nullTerminated(env.entries());
        const int error =
            posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            errno = error;
            throw systemError("starting " + m_name);
        }
    }
    ~ChildProcess()
    {
        if (m_ended)
            return;
        kill(m_pid, SIGTERM);
        if (!waitForExit(3s)) {
            kill(m_pid, SIGKILL);
            waitForExit(3s);
        }
    }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // True once the process has ended; false if it still runs at timeout.
    bool waitForExit(Clock::duration timeout)
    {
        const Clock::time_point deadline = Clock::now() + timeout;
        while (!m_ended) {
            const pid_t reaped = waitpid(m_pid, &m_status, WNOHANG);
            if (reaped == m_pid)
                m_ended = true;
            else if (reaped < 0 && errno != EINTR)
                throw systemError("waiting for " + m_name);
            else if (Clock::now() >= deadline)
                break;
            else
                std::this_thread::sleep_for(10ms);
        }
        return m_ended;
    }

    // As waitpid() gives it; meaningful only once waitForExit() has returned true.
    int waitStatus() const { return m_status; }
    pid_t pid() const { return m_pid; }

private:
    std::string m_name;
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
};

// Both ends close with the object; either can be closed early by itself.
class Pipe
{
public:
    Pipe()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw systemError("pipe2");
        m_read = fds[0];
        m_write = fds[1];
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;

    int readEnd() const { return m_read; }
    int writeEnd() const { return m_write; }
    void closeRead() { closeFd(m_read); }
    void closeWrite() { closeFd(m_write); }

private:
    static void closeFd(int &fd)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

    int m_read = -1;
    int m_write = -1;
};

// Reads until end of file, or until `deadline`; returns what came and whether the end was reached.
inline std::pair<std::string, bool> readUntilEnd(int fd, Clock::time_point deadline)
{
    std::string text;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms)
            return {text, false};
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0)
            throw systemError("poll");
        if (polled == 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw systemError("read");
        if (n == 0)
            return {text, true};
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Runs a helper program to its end and returns its standard output; throws if it fails or hangs.
inline std::string runTool(const std::vector<std::string> &args, const Environment &env,
                           Clock::duration timeout = 10s)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    Pipe output;
    ChildProcess tool(args, env, {.output = output.writeEnd()});
    output.closeWrite();
    auto [text, ended] = readUntilEnd(output.readEnd(), deadline);
    const auto left = std::max<Clock::duration>(deadline - Clock::now(), 0s);
    std::string command;
    for (const std::string &arg : args)
        command += (command.empty() ? "" : " ") + arg;
    if (!ended || !tool.waitForExit(left))
        throw std::runtime_error("'" + command + "' did not finish in time");
    if (tool.waitStatus() != 0)
        throw std::runtime_error("'" + command +
                                 "' failed: " + describeWaitStatus(tool.waitStatus()));
    return text;
}

// What a clipboard reader (wl-paste, xclip) prints once it prints `expected`, or what it printed
// last after 10 s. Input reaches the program some time after the tool that sent it has returned,
// later still on a loaded machine; until the copy lands the reader finds no selection and fails.
inline std::string clipboardWhenOffered(const std::vector<std::string> &reader,
                                        const Environment &env, const std::string &expected)
{
    const Clock::time_point deadline = Clock::now() + 10s;
    std::string pasted;
    for (;;) {
        try {
            pasted = runTool(reader, env, 5s);
        } catch (const std::runtime_error &noSelectionYet) {
            pasted = noSelectionYet.what();
        }
        if (pasted == expected || Clock::now() >= deadline)
            return pasted;
        std::this_thread::sleep_for(100ms);
    }
}

// ---------------------------------------------------------------------------------------------
// The X server

// An Xvfb server of its own on a display nobody else holds. Xvfb writes the display number to the
// -displayfd pipe only once it accepts connections, which makes that the signal to go on; if it
// dies first, another server took the display in the meantime and the next number is tried. It
// keeps its resources when its last client leaves (-noreset), as a desktop's server does, so that
// settings made with xrdb before the program starts reach it.
class VirtualScreen
{
public:
    // 1600 × 1200 unless a test needs another size.
    explicit VirtualScreen(std::string size = "1600x1200") : m_size(std::move(size))
    {
        for (int number = 90; number < 190; ++number) {
            if (fs::exists(std::string("/tmp/.X11-unix/X") + std::to_string(number)) ||
                fs::exists(std::string("/tmp/.X") + std::to_string(number) + "-lock"))
                continue;
            if (tryStart(number)) {
                m_name = std::string(":") + std::to_string(number);
                return;
            }
        }
        throw std::runtime_error("no free X display number from :90 to :189");
    }

    const std::string &name() const { return m_name; }

    // Ends the server at once, as when it crashes or its session is killed.
    void kill() { m_server.reset(); }

    // Helper programs get the test's environment, only pointed at this server.
    Environment clientEnvironment() const
    {
        Environment env = Environment::inherited();
        env.set("DISPLAY", m_name);
        env.unset("XAUTHORITY");
        return env;
    }

private:
    bool tryStart(int number)
    {
        Pipe ready;
        // The child must keep the write end across exec, unlike every other descriptor here.
        if (fcntl(ready.writeEnd(), F_SETFD, 0) != 0)
            throw systemError("fcntl");
        auto server = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", std::string(":") + std::to_string(number), "-screen",
                                     "0", m_size + "x24", "-nolisten", "tcp", "-noreset",
                                     "-displayfd", std::to_string(ready.writeEnd())},
            Environment::inherited());
        ready.closeWrite();
        const auto [text, ended] = readUntilEnd(ready.readEnd(), Clock::now() + 15s);
        if (text.empty() || std::stoi(text) != number) {
            if (!ended)
                throw std::runtime_error("Xvfb did not start within 15 s");
            return false;
        }
        m_server = std::move(server);
        return true;
    }

    std::string m_size;
    std::unique_ptr<ChildProcess> m_server;
    std::string m_name;
};

// ---------------------------------------------------------------------------------------------
// The program under test

// The directories a desktop program may write to, all under one fresh directory, so that what the
// program leaves behind can be seen and nothing reaches the real home.
class PrivateHome
{
public:
    PrivateHome() : m_root("quor-home-")
    {
        for (const char *dir : {"home", "config", "cache", "data", "state", "runtime"})
            if (mkdir((m_root.path() / dir).c_str(), 0700) != 0)
                throw systemError("mkdir");
    }

    void applyTo(Environment &env) const
    {
        env.set("HOME", (m_root.path() / "home").string());
        env.set("XDG_CONFIG_HOME", (m_root.path() / "config").string());
        env.set("XDG_CACHE_HOME", (m_root.path() / "cache").string());
        env.set("XDG_DATA_HOME", (m_root.path() / "data").string());
        env.set("XDG_STATE_HOME", (m_root.path() / "state").string());
        env.set("XDG_RUNTIME_DIR", (m_root.path() / "runtime").string());
    }

    // Everything below the six directories, one path a line, sorted.
    std::string contents() const
    {
        std::vector<std::string> lines;
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(m_root.path())) {
            const fs::path relative = fs::relative(entry.path(), m_root.path());
            if (relative.parent_path().empty())
                continue;
            std::string line = "  " + relative.string();
            if (entry.is_directory())
                line += "/";
            else if (entry.is_regular_file())
                line += std::string(" (") + std::to_string(entry.file_size()) + " bytes)";
            lines.push_back(line + "\n");
        }
        std::sort(lines.begin(), lines.end());
        std::string listing;
        for (const std::string &line : lines)
            listing += line;
        return listing.empty() ? "  (nothing)\n" : listing;
    }

private:
    TempDir m_root;
};

// The program's environment holds nothing of the desktop the test was started from: no session
// bus, no session manager, no Qt scaling or style settings, which could change what it draws.
inline Environment programEnvironment(const VirtualScreen &screen, const PrivateHome &home)
{
    Environment env = Environment::inherited();
    env.unsetAllStartingWith("QT_");
    env.unsetAllStartingWith("XDG_");
    for (const char *name : {"WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER",
                             "DBUS_SESSION_BUS_ADDRESS", "DESKTOP_SESSION"})
        env.unset(name);
    env.set("DISPLAY", screen.name());
    env.set("QT_QPA_PLATFORM", "xcb");
    home.applyTo(env);
    return env;
}

inline Window findWindow(const Environment &env)
{
    const std::string found = runTool(
        {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Quor 0\\.03$"}, env, 15s);
    std::istringstream ids(found);
    Window window = 0;
    if (!(ids >> window))
        throw std::runtime_error("xdotool found no window: '" + found + "'");
    Window another = 0;
    if (ids >> another)
        throw std::runtime_error("more than one window is called 'Quor 0.03': " + found);
    return window;
}

// What a window manager sends when the user closes the window.
inline void requestClose(const std::string &display, Window window)
{
    const std::unique_ptr<Display, int (*)(Display *)> x(XOpenDisplay(display.c_str()),
                                                         XCloseDisplay);
    if (!x)
        throw std::runtime_error("cannot open X display " + display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    if (XSendEvent(x.get(), window, False, NoEventMask, &event) == 0)
        throw std::runtime_error("XSendEvent failed");
    XSync(x.get(), False);
}

} // namespace x11session
