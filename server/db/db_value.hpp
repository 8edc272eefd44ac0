#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace portal_server {

/// A parameter or column value: NULL, a 64-bit integer or a text. Booleans are stored as 0 and 1
/// so that both databases keep the same column types.
using DbValue = std::variant<std::monostate, std::int64_t, std::string>;
using DbParams = std::vector<DbValue>;

class DbRow
{
  public:
    explicit DbRow(std::vector<DbValue> values) : values_(std::move(values)) {}

    bool IsNull(std::size_t column) const;
    std::int64_t Integer(std::size_t column) const;
    const std::string& Text(std::size_t column) const;
    std::size_t Size() const { return values_.size(); }

  private:
    std::vector<DbValue> values_;
};

using DbRows = std::vector<DbRow>;

/// A database failure; its message never holds parameter values.
class DbError : public std::runtime_error
{
  public:
    explicit DbError(const std::string& message, bool transient = false)
        : std::runtime_error(message), transient_(transient)
    {
    }

    /// True for conflicts that a retry of the whole transaction can resolve.
    bool Transient() const { return transient_; }

  private:
    bool transient_;
};

} // namespace portal_server
