#pragma once

#include "portal/net/envelope.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zelvor::Network {

class AppConfig_GetAppConfig
{
  public:
    struct RequestData
    {
        std::string token;
        ZELVOR_RECORD(RequestData, token)
    };
    struct ResponseIntegrativeContainer
    {
        std::string urnServiceUrl;
        ZELVOR_RECORD(ResponseIntegrativeContainer, urnServiceUrl)
    };
    struct ResponseFlashvars
    {
        std::string token;
        std::int32_t sessionTicket = 0;
        ZELVOR_RECORD(ResponseFlashvars, token, sessionTicket)
    };
    struct ResponseVantor
    {
        std::string appUrnPath;
        ZELVOR_RECORD(ResponseVantor, appUrnPath)
    };
    struct ResponseApplication
    {
        std::string name;
        std::string version;
        bool saveStateEnabled = false;
        bool saveScoreEnabled = false;
        std::int32_t saveStateMaxSlots = 0;
        ZELVOR_RECORD(ResponseApplication, name, version, saveStateEnabled, saveScoreEnabled, saveStateMaxSlots)
    };
    struct ResponsePlayer
    {
        std::optional<std::string> nick;
        std::optional<std::string> gender;
        /// A boolean word: "true" or "false" in any letter case, with white space around.
        std::optional<std::string> logged;
        std::int32_t id = 0;
        ZELVOR_RECORD(ResponsePlayer, nick, gender, logged, id)
    };
    struct ResponseData
    {
        std::string status;
        ResponseIntegrativeContainer integrativeContainer;
        ResponseFlashvars flashvars;
        ResponseVantor vantor;
        ResponseApplication application;
        ResponsePlayer player;
        ZELVOR_RECORD(ResponseData, status, integrativeContainer, flashvars, vantor, application, player)
    };
    ZELVOR_CALL_ENVELOPE("getAppConfig")

    static std::string Request(const std::string& token)
    {
        return envelope::WriteRequest(targetURI, RequestData{token});
    }

    /// Reads a configuration handed over without the envelope (a single object with the keys of
    /// ResponseData); nullopt when it is not such an object. Makes no request.
    static std::optional<ResponseData> ResponseConfig(std::string_view config);

    /// The boolean a `player.logged` text spells: false when missing, nullopt when it is not a
    /// boolean word.
    static std::optional<bool> ReadLogged(const std::optional<std::string>& logged);
};

} // namespace Zelvor::Network
