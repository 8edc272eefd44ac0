#pragma once

#include <filesystem>
#include <string_view>

namespace test_support {

/// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when this goes.
class TempDir
{
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(std::string_view name) const { return path / name; }

  private:
    std::filesystem::path path;
};

} // namespace test_support
