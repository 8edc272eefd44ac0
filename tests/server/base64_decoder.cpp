/*
 * Strict Base64 decoding for the tests: each group of four characters yields one to three bytes,
 * and a wrong length, a foreign character or a digit after padding throws std::runtime_error.
 */
#include "tests/server/portal_fixture.hpp"

#include <stdexcept>

namespace portal_test {

// Written independently of the server's encoder so that a test does not check it against itself.
std::string DecodeBase64(const std::string& text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0) throw std::runtime_error("Base64 length is not a multiple of 4");
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); at += 4)
    {
        unsigned value = 0;
        int padding = 0;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const char c = text[at + k];
            // Padding shifts too, so the digits keep their places: "Zg==" gives 25 and 32, value
            // 0x660000, whose top byte is 0x66, 'f'.
            value <<= 6;
            if (c == '=')
            {
                ++padding;
                continue;
            }
            const std::size_t digit = alphabet.find(c);
            if (digit == std::string::npos || padding > 0) throw std::runtime_error("not Base64");
            value |= static_cast<unsigned>(digit);
        }
        bytes += static_cast<char>((value >> 16) & 0xff);
        // One '=' drops the last byte, two drop the last two.
        if (padding < 2) bytes += static_cast<char>((value >> 8) & 0xff);
        if (padding < 1) bytes += static_cast<char>(value & 0xff);
    }
    return bytes;
}

} // namespace portal_test
