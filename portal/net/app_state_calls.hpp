/*
 * Builds the request texts and defines the reply shapes of the four save-slot calls. In each
 * class, Request fills one RequestData and hands it with targetURI to envelope::WriteRequest,
 * while the Response that ZELVOR_CALL_ENVELOPE adds parses a reply text into a ServerResponse,
 * whose FirstData yields the ResponseData. Nothing here sends anything or keeps state. The field
 * names double as JSON keys, so renaming a field changes what goes over the wire.
 */
#pragma once

#include "portal/net/data/slot_metadata.hpp"
#include "portal/net/data/state_data.hpp"
#include "portal/net/envelope.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zelvor::Network {

class AppState_GetAppStates
{
  public:
    struct RequestData
    {
        std::string token;
        ZELVOR_RECORD(RequestData, token)
    };
    struct ResponseData
    {
        std::string status;
        std::vector<Data::SlotMetadata> slots;
        ZELVOR_RECORD(ResponseData, status, slots)
    };
    // Has to come after both records, because the aliases in the macro name RequestData and
    // ResponseData where it expands.
    ZELVOR_CALL_ENVELOPE("getAppStates")

    static std::string Request(const std::string& token)
    {
        return envelope::WriteRequest(targetURI, RequestData{token});
    }
};

class AppState_SaveAppState
{
  public:
    /// "metaData" with a capital D, unlike the slot list's "metadata".
    struct RequestData
    {
        std::string token;
        std::int32_t slotNumber = 0;
        std::string metaData;
        // Sits inside the envelope's own `data` list, whose single element is this whole record.
        std::vector<Data::StateData> data;
        ZELVOR_RECORD(RequestData, token, slotNumber, metaData, data)
    };
    struct ResponseData
    {
        std::string status;
        ZELVOR_RECORD(ResponseData, status)
    };
    ZELVOR_CALL_ENVELOPE("saveAppState")

    /// The state texts are sent as they are, one object per StateData in list order.
    static std::string Request(std::int32_t slotNumber, const std::string& metaData,
                               const std::vector<Data::StateData>& stateData, const std::string& token)
    {
        // The braces fill RequestData by position, so the values follow its field order and not
        // the parameter order. token and metaData are both strings, so swapping them would still
        // compile.
        return envelope::WriteRequest(targetURI, RequestData{token, slotNumber, metaData, stateData});
    }
};

class AppState_LoadAppState
{
  public:
    struct RequestData
    {
        std::string token;
        std::int32_t slotNumber = 0;
        std::string resourceName;
        ZELVOR_RECORD(RequestData, token, slotNumber, resourceName)
    };
    struct ResponseData
    {
        std::string status;
        /// Base64 of the state's UTF-8 bytes; missing when the reply has none.
        std::optional<std::string> state;
        ZELVOR_RECORD(ResponseData, status, state)
    };
    ZELVOR_CALL_ENVELOPE("loadAppState")

    static std::string Request(std::int32_t slotNumber, const std::string& resourceName, const std::string& token)
    {
        // Positional again: token and resourceName are both strings, and only their place here
        // keeps them apart.
        return envelope::WriteRequest(targetURI, RequestData{token, slotNumber, resourceName});
    }
};

class AppState_RemoveAppState
{
  public:
    struct RequestData
    {
        std::string token;
        std::int32_t slotNumber = 0;
        ZELVOR_RECORD(RequestData, token, slotNumber)
    };
    struct ResponseData
    {
        std::string status;
        ZELVOR_RECORD(ResponseData, status)
    };
    ZELVOR_CALL_ENVELOPE("removeAppState")

    static std::string Request(std::int32_t slotNumber, const std::string& token)
    {
        return envelope::WriteRequest(targetURI, RequestData{token, slotNumber});
    }
};

} // namespace Zelvor::Network
