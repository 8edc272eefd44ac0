/*
 * Reads typed values out of a result row. A wrong type raises DbError, while a column number past
 * the end raises std::out_of_range from at().
 */
#include "server/db/db_value.hpp"

namespace portal_server {

bool DbRow::IsNull(std::size_t column) const
{
    return std::holds_alternative<std::monostate>(values_.at(column));
}

std::int64_t DbRow::Integer(std::size_t column) const
{
    const DbValue& value = values_.at(column);
    if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    if (const auto* text = std::get_if<std::string>(&value))
    {
        try
        {
            std::size_t used = 0;
            // Lets integers that arrive as text through. "42" gives 42; "42x" leaves a rest, and
            // empty or too large numbers throw inside stoll, so these end in the DbError below.
            const long long parsed = std::stoll(*text, &used);
            if (used == text->size()) return parsed;
        }
        catch (const std::exception&)
        {
        }
    }
    throw DbError("column " + std::to_string(column) + " is not an integer");
}

const std::string& DbRow::Text(std::size_t column) const
{
    const DbValue& value = values_.at(column);
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    throw DbError("column " + std::to_string(column) + " is not a text");
}

} // namespace portal_server
