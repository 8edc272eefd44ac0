#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace portal_test {

struct ToolResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs portal-server with the arguments, feeding `input` to its standard input, and waits for it.
ToolResult RunTool(const std::vector<std::string>& arguments, const std::string& input = "");

/// A running `portal-server serve`: started on 127.0.0.1 port 0, ready once its ready line arrived.
/// Its log (standard error) goes to a file that the test can read.
class ServerProcess
{
  public:
    ServerProcess(const std::string& databaseUrl, const std::vector<std::string>& extraArguments,
                  const std::filesystem::path& logFile);
    /// Runs portal-server with exactly these arguments (which must start a server).
    ServerProcess(const std::vector<std::string>& arguments, const std::filesystem::path& logFile);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }
    const std::string& ReadyLine() const { return readyLine_; }
    /// Sends SIGTERM and returns the exit status (-1 when it did not exit normally within 20 s).
    int Terminate();
    /// Ends it with SIGKILL, as a crash would.
    void Kill();
    /// Sends a signal and returns at once.
    void Signal(int number);
    /// Waits for the exit after a signal: the exit code, -1 for an abnormal end, -2 when it still
    /// runs after `limit` (it is then killed).
    int WaitForExit(std::chrono::milliseconds limit);
    pid_t Pid() const { return pid_; }
    std::string Log() const;

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string readyLine_;
    std::filesystem::path logFile_;
};

/// Starts `portal-server serve` and expects it to exit without serving; returns its exit code.
int RunServeExpectingRefusal(const std::vector<std::string>& arguments, std::string& err);

/// The built portal-server, or the one PORTAL_TEST_SERVER_EXE names (to run the tests against
/// another build).
std::filesystem::path ServerExecutable();

/// The resident memory of a process in bytes (VmRSS), 0 when it cannot be read.
std::size_t ResidentBytes(pid_t pid);

/// While it lives, servers started under AddressSanitizer keep freed memory in a small quarantine
/// only (by default it holds up to 256 MiB), so that their resident memory shows the server's own
/// use. Other builds ignore the setting.
class SmallSanitizerQuarantine
{
  public:
    SmallSanitizerQuarantine();
    ~SmallSanitizerQuarantine();
    SmallSanitizerQuarantine(const SmallSanitizerQuarantine&) = delete;
    SmallSanitizerQuarantine& operator=(const SmallSanitizerQuarantine&) = delete;

  private:
    bool had_ = false;
    std::string saved_;
};

/// A fresh folder removed at destruction.
class TempFolder
{
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace portal_test
