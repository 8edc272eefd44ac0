#include "tests/server/server_process.hpp"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace portal_test {

namespace {

struct Pipe
{
    int read = -1;
    int write = -1;
    Pipe()
    {
        int ends[2];
        // O_CLOEXEC keeps these ends out of spawned children. A child that inherited a write end
        // would hold the pipe open, and its reader would wait for an end of file that does not
        // come.
        if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        read = ends[0];
        write = ends[1];
    }
};

pid_t Spawn(const std::vector<std::string>& arguments, int in, int out, int err)
{
    std::vector<std::string> all = {ServerExecutable().string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in `all`, so that vector must be complete before this loop
    // and must live until posix_spawn returns.
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry the close-on-exec flag, so the child keeps exactly
    // these streams.
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + all[0]);
    return pid;
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// Gives the exit code, -1 if a signal ended the process, or -2 if the limit passed before it was
// collected. The limit is tested after waitpid, so even a limit of zero checks once.
int WaitExit(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (std::chrono::steady_clock::now() > deadline) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

std::filesystem::path ServerExecutable()
{
    if (const char* other = std::getenv("PORTAL_TEST_SERVER_EXE"); other && *other) return other;
    return PORTAL_SERVER_EXE;
}

std::size_t ResidentBytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return static_cast<std::size_t>(std::stoull(line.substr(6))) * 1024;
    return 0;
}

ToolResult RunTool(const std::vector<std::string>& arguments, const std::string& input)
{
    Pipe in, out, err;
    const pid_t pid = Spawn(arguments, in.read, out.write, err.write);
    ::close(in.read);
    ::close(out.write);
    ::close(err.write);
    // The inputs are small, so writing all first cannot dead-lock against full output pipes.
    if (!input.empty() && ::write(in.write, input.data(), input.size()) < 0)
    {
        // The tool may have exited before reading; its exit code tells.
    }
    ::close(in.write);
    ToolResult result;
    // Both output pipes are drained at the same time; reading one to its end first could block for
    // good if the child filled the other.
    std::thread errReader([&] { result.err = ReadAll(err.read); });
    result.out = ReadAll(out.read);
    errReader.join();
    ::close(out.read);
    ::close(err.read);
    int status = 0;
    // Waits without a limit, so RunTool suits only commands that finish by themselves.
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

namespace {

std::vector<std::string> ServeArguments(const std::string& databaseUrl, const std::vector<std::string>& extra)
{
    // Port 0 lets the system choose a free port, so servers can run side by side; the ready line
    // tells which one it was.
    std::vector<std::string> arguments = {"serve", "--db", databaseUrl, "--listen", "127.0.0.1:0"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

} // namespace

ServerProcess::ServerProcess(const std::string& databaseUrl, const std::vector<std::string>& extraArguments,
                             const std::filesystem::path& logFile)
    : ServerProcess(ServeArguments(databaseUrl, extraArguments), logFile)
{
}

ServerProcess::ServerProcess(const std::vector<std::string>& arguments, const std::filesystem::path& logFile)
    : logFile_(logFile)
{
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Opened for appending, so a second server started with the same log file keeps the first
    // one's text.
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    Pipe out;
    pid_ = Spawn(arguments, devNull, out.write, log);
    ::close(devNull);
    ::close(log);
    ::close(out.write);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string text;
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
    {
        pollfd waiting{out.read, POLLIN, 0};
        // Polling in slices of 100 ms lets the loop check the 30 second deadline even when the
        // server prints nothing.
        if (poll(&waiting, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t got = ::read(out.read, buffer, sizeof buffer);
        // End of file here means the server closed its output without a full line, usually by
        // exiting, so there is no point in waiting longer.
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out.read);
    readyLine_ = text.substr(0, text.find('\n'));
    const std::size_t colon = readyLine_.rfind(':');
    if (readyLine_.rfind("portal-server ready on ", 0) != 0 || colon == std::string::npos)
    {
        // The destructor does not run when this constructor throws, so the child must be stopped
        // here or it would outlive the test.
        Kill();
        throw std::runtime_error("portal-server did not become ready; log:\n" + Log());
    }
    port_ = std::stoi(readyLine_.substr(colon + 1));
}

ServerProcess::~ServerProcess()
{
    if (pid_ > 0) Terminate();
}

int ServerProcess::Terminate()
{
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    // SIGTERM gives the server 20 seconds to shut down in order. If it has to be killed the result
    // is -1, the same as for a death by signal or no process at all.
    int code = WaitExit(pid_, std::chrono::seconds(20));
    if (code == -2)
    {
        ::kill(pid_, SIGKILL);
        WaitExit(pid_, std::chrono::seconds(5));
        code = -1;
    }
    // Once collected, the id may be reused by the system; clearing it stops later calls and the
    // destructor from signalling a stranger.
    pid_ = -1;
    return code;
}

void ServerProcess::Signal(int number)
{
    if (pid_ > 0) ::kill(pid_, number);
}

int ServerProcess::WaitForExit(std::chrono::milliseconds limit)
{
    if (pid_ <= 0) return -1;
    const int code = WaitExit(pid_, limit);
    if (code == -2)
    {
        ::kill(pid_, SIGKILL);
        WaitExit(pid_, std::chrono::seconds(5));
    }
    pid_ = -1;
    return code;
}

void ServerProcess::Kill()
{
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // A killed child still has to be waited for, or it stays as a zombie.
    WaitExit(pid_, std::chrono::seconds(10));
    pid_ = -1;
}

std::string ServerProcess::Log() const
{
    std::ifstream file(logFile_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The arguments must make `serve` exit by itself; if the server started normally, this call would
// keep waiting.
int RunServeExpectingRefusal(const std::vector<std::string>& arguments, std::string& err)
{
    std::vector<std::string> all = {"serve"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const ToolResult result = RunTool(all);
    err = result.err;
    return result.exitCode;
}

SmallSanitizerQuarantine::SmallSanitizerQuarantine()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    had_ = options != nullptr;
    saved_ = options ? options : "";
    setenv("ASAN_OPTIONS", (saved_ + ":quarantine_size_mb=8").c_str(), 1);
}

SmallSanitizerQuarantine::~SmallSanitizerQuarantine()
{
    if (had_)
        setenv("ASAN_OPTIONS", saved_.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
}

TempFolder::TempFolder()
{
    std::random_device seed;
    // The process id and a random number keep test programs that run at the same time in separate
    // folders.
    const std::string name = "portal-test-" + std::to_string(getpid()) + "-" + std::to_string(seed());
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The error_code form does not report failures by throwing, which in a destructor would end
    // the program.
    std::filesystem::remove_all(path_, ignored);
}

} // namespace portal_test
