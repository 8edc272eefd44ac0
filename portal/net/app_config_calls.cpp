/*
 * Reads configuration text into typed data, and a loosely written boolean into a real one. Both
 * functions report unusable input as nullopt, so callers test the result instead of catching shape
 * errors.
 */
#include "portal/net/app_config_calls.hpp"

#include <algorithm>
#include <cctype>

namespace Zelvor::Network {

std::optional<AppConfig_GetAppConfig::ResponseData> AppConfig_GetAppConfig::ResponseConfig(std::string_view config)
{
    std::optional<engine::Json> json = engine::ParseJson(config);
    if (!json) return std::nullopt;
    // Text can be valid JSON and still have the wrong shape. Either exception type from the
    // conversion then ends in the nullopt below.
    try
    {
        ResponseData data;
        from_json(*json, data);
        return data;
    }
    catch (const engine::JsonShapeError&)
    {
    }
    catch (const nlohmann::json::exception&)
    {
    }
    return std::nullopt;
}

std::optional<bool> AppConfig_GetAppConfig::ReadLogged(const std::optional<std::string>& logged)
{
    if (!logged) return false;
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    std::string_view word = *logged;
    while (!word.empty() && isSpace(static_cast<unsigned char>(word.front())))
        word.remove_prefix(1);
    while (!word.empty() && isSpace(static_cast<unsigned char>(word.back())))
        word.remove_suffix(1);
    auto equalsIgnoringCase = [&](std::string_view expected) {
        // The sizes must match first, because std::equal would otherwise read past the end of
        // expected. Only the input is lowercased, so expected must be lowercase already.
        return word.size() == expected.size() &&
               std::equal(word.begin(), word.end(), expected.begin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    if (equalsIgnoringCase("true")) return true;
    if (equalsIgnoringCase("false")) return false;
    // " True " has been accepted by now; "1" or a text of blanks ends here, unlike a missing
    // value, which reads as false.
    return std::nullopt;
}

} // namespace Zelvor::Network
