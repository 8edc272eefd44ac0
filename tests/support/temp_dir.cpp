/*
 * Creates a uniquely named folder on construction and deletes it with its contents on destruction.
 */
#include "tests/support/temp_dir.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, so the path does not depend on the working directory.
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/chalice-test-XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
    {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    path = name.data();
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

} // namespace test_support
