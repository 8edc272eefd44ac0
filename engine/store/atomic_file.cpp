#include "engine/store/atomic_file.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

// Shared by Write and RemoveLeftovers, so both must keep to this form: "save.dat" gives
// ".save.dat.tmp.", to which Write adds six characters.
std::string TempPrefix(const std::filesystem::path& file)
{
    // Appended rather than "." + name: GCC 12 at -O3 misreads the insert that operator+ makes
    // into a temporary as an overlapping copy (-Wrestrict).
    std::string prefix = ".";
    prefix += file.filename().string();
    prefix += ".tmp.";
    return prefix;
}

// Reads errno, so call it before anything else that could change it.
std::string Describe(std::string_view what, const std::filesystem::path& path)
{
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// write() may take only part of the data: if 4 of 10 bytes go out, the loop goes on with the
// remaining 6. An interrupted call is repeated.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A set-aside copy holds what the store held, so it is as private as the store's own file.
void KeepPrivate(const std::filesystem::path& aside)
{
    ::chmod(aside.c_str(), 0600);
}

} // namespace

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes, mode_t mode, std::string& error)
{
    std::filesystem::path folder = file.parent_path();
    // A bare file name has no parent path; its folder is the current one.
    if (folder.empty())
    {
        folder = ".";
    }
    std::string pattern = (folder / (TempPrefix(file) + "XXXXXX")).string();
    // mkostemp replaces the six X characters in place, so it needs a writable buffer ending in a
    // null character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
    {
        error = Describe("cannot create a temporary file in", folder);
        return false;
    }
    std::filesystem::path temp(name.data());
    auto fail = [&](std::string_view what) {
        // The message comes first, because close and unlink may overwrite errno.
        error = Describe(what, temp);
        if (fd >= 0)
        {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        return false;
    };
    // mkostemp creates the file for its owner alone. Setting the mode on the descriptor is not
    // subject to the umask and comes before any content is written.
    if (::fchmod(fd, mode) != 0)
    {
        return fail("cannot set the mode of");
    }
    if (!WriteAll(fd, bytes))
    {
        return fail("cannot write");
    }
    // Flushed before the rename; otherwise a power loss could leave the final name pointing at
    // data that never reached the disk.
    if (::fsync(fd) != 0)
    {
        return fail("cannot flush");
    }
    int closed = ::close(fd);
    // Cleared even when close failed, so that fail() does not close the same number again.
    fd = -1;
    if (closed != 0)
    {
        return fail("cannot close");
    }
    if (::rename(temp.c_str(), file.c_str()) != 0)
    {
        return fail("cannot rename into place");
    }
    // Without this the rename itself may not survive a power loss.
    if (!SyncFolder(folder))
    {
        // The new content is already in place under its final name here, so false does not mean
        // that the old file is still there. No temporary file is left to remove.
        error = Describe("cannot flush the folder", folder);
        return false;
    }
    return true;
}

AtomicFile::ReadResult AtomicFile::Read(const std::filesystem::path& file, std::string& bytes, std::string& error)
{
    bytes.clear();
    // Without O_NONBLOCK the open of a FIFO waits for a writer for ever; whatever is not a
    // regular file is refused before any read.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        if (errno == ENOENT)
        {
            return ReadResult::Missing;
        }
        error = Describe("cannot open", file);
        return ReadResult::Failed;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        error = file.string() + ": not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    char buffer[65536];
    while (true)
    {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            error = Describe("cannot read", file);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (count == 0)
        {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return ReadResult::Ok;
}

// Must not run while a Write of the same file is in progress, as its temporary file matches too.
void AtomicFile::RemoveLeftovers(const std::filesystem::path& file)
{
    std::string prefix = TempPrefix(file);
    std::error_code ec;
    std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    {
        std::string name = entry.path().filename().string();
        // For "save.dat" the prefix has 14 characters, so only names of exactly 20 match; a longer
        // name with the same start is kept.
        if (name.starts_with(prefix) && name.size() == prefix.size() + 6)
        {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

std::optional<std::filesystem::path> AtomicFile::SetAside(const std::filesystem::path& file, std::string_view reason,
                                                          std::string& error)
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string base = file.string() + "." + std::string(reason) + "-" + stamp;
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        std::filesystem::path aside = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        // link() refuses to replace an existing file, so an older set-aside copy is never lost.
        if (::link(file.c_str(), aside.c_str()) == 0)
        {
            if (::unlink(file.c_str()) != 0)
            {
                error = Describe("cannot remove", file);
                ::unlink(aside.c_str());
                return std::nullopt;
            }
            KeepPrivate(aside);
            SyncFolder(file.parent_path().empty() ? "." : file.parent_path());
            return aside;
        }
        if (errno == EEXIST)
        {
            continue;
        }
        // Some file systems have no hard links; a check-then-rename is the best they allow.
        std::error_code ec;
        if (!std::filesystem::exists(aside, ec) && ::rename(file.c_str(), aside.c_str()) == 0)
        {
            KeepPrivate(aside);
            return aside;
        }
        break;
    }
    error = Describe("cannot set aside", file);
    return std::nullopt;
}

} // namespace engine
