/*
 * Turns a map of strings into one block of text and back. Encode writes the byte lengths before
 * each key and value; Decode walks a shrinking view of the text, from which ReadNumber and
 * ReadBytes cut off what they accept. A failed check ends decoding with nullopt, so the caller
 * gets no partial map.
 */
#include "engine/store/key_value_file.hpp"

#include <charconv>

namespace engine {
namespace {

constexpr std::string_view formatVersion = " 1\n";

// Parses digits up to `terminator` and drops both from `text`. No digits, a number too large or
// another character after it fails and leaves `text` as it was.
bool ReadNumber(std::string_view& text, std::size_t& number, char terminator)
{
    auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec != std::errc() || result.ptr == text.data() || result.ptr == text.data() + text.size() ||
        *result.ptr != terminator)
    {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()) + 1);
    return true;
}

// The length decides where the data ends, so a newline inside it is kept; the one after it is
// dropped.
bool ReadBytes(std::string_view& text, std::size_t count, std::string& out)
{
    if (text.size() < count + 1 || text[count] != '\n')
    {
        return false;
    }
    out.assign(text.substr(0, count));
    text.remove_prefix(count + 1);
    return true;
}

} // namespace

std::string KeyValueFile::Encode(std::string_view kind, const KeyValueMap& entries)
{
    std::string text;
    text += kind;
    text += formatVersion;
    for (const auto& [key, value] : entries)
    {
        text += std::to_string(key.size());
        text += ' ';
        text += std::to_string(value.size());
        text += '\n';
        text += key;
        text += '\n';
        text += value;
        text += '\n';
    }
    text += "end ";
    text += std::to_string(entries.size());
    text += '\n';
    return text;
}

std::optional<KeyValueMap> KeyValueFile::Decode(std::string_view kind, std::string_view text)
{
    if (!text.starts_with(kind) || !text.substr(kind.size()).starts_with(formatVersion))
    {
        return std::nullopt;
    }
    text.remove_prefix(kind.size() + formatVersion.size());
    KeyValueMap entries;
    // An entry starts with a digit, so the closing line cannot be taken for one, even when a key
    // is itself "end ".
    while (!text.starts_with("end "))
    {
        std::size_t keySize = 0;
        std::size_t valueSize = 0;
        std::string key;
        std::string value;
        if (!ReadNumber(text, keySize, ' ') || !ReadNumber(text, valueSize, '\n') || !ReadBytes(text, keySize, key) ||
            !ReadBytes(text, valueSize, value))
        {
            return std::nullopt;
        }
        // Encode works from a map and cannot write a key twice, so a repeated key means damage.
        if (!entries.emplace(std::move(key), std::move(value)).second)
        {
            return std::nullopt;
        }
    }
    text.remove_prefix(4);
    std::size_t count = 0;
    if (!ReadNumber(text, count, '\n') || !text.empty() || count != entries.size())
    {
        return std::nullopt;
    }
    return entries;
}

} // namespace engine
