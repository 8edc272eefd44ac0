#pragma once

#include "tests/server/server_process.hpp"

#include <memory>
#include <ostream>
#include <string>

namespace portal_test {

enum class Backend
{
    Sqlite,
    Postgres,
};

std::string BackendName(Backend backend);
/// For test listings and failure messages.
inline void PrintTo(Backend backend, std::ostream* out)
{
    *out << BackendName(backend);
}

/// A database of its own for one test: a SQLite file in a temporary folder, or a new database on
/// the PostgreSQL server of PORTAL_TEST_POSTGRES_URL, dropped afterwards.
class TestDatabase
{
  public:
    /// Null when PostgreSQL is wanted but not configured; `why` then says so.
    static std::unique_ptr<TestDatabase> Create(Backend backend, const std::filesystem::path& folder, std::string& why);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& Url() const { return url_; }

  private:
    TestDatabase() = default;

    std::string url_;
    std::string adminUrl_;
    std::string postgresName_;
};

/// True when the tests run in CI, where a missing service is a failure rather than a skip.
bool InCi();

} // namespace portal_test

/// In a test body or fixture: skip outside CI, fail in CI, when the database cannot be had.
#define PORTAL_REQUIRE_DATABASE(pointer, why)                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(pointer))                                                                                                \
        {                                                                                                              \
            if (::portal_test::InCi()) FAIL() << (why);                                                                \
            GTEST_SKIP() << (why);                                                                                     \
        }                                                                                                              \
    } while (false)
