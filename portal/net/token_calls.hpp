/*
 * Describes the data of the four token calls. Each class pairs the fields sent with the fields
 * read back, and its Request wraps them in an envelope under the call's target name. Token posts
 * that text and later reads the first data element of the reply through the same class, so both
 * directions of a call are changed here together.
 */
#pragma once

#include "portal/net/data/credentials.hpp"
#include "portal/net/envelope.hpp"

#include <optional>
#include <string>

namespace Zelvor::Network {

class Token_CreateToken
{
  public:
    struct RequestData
    {
        // Must stay the first member: Request sets it by position and leaves the flags at their
        // defaults.
        std::string appUuid;
        bool posterEnabled = false;
        bool closeButtonEnabled = false;
        bool controllerEnabled = false;
        ZELVOR_RECORD(RequestData, appUuid, posterEnabled, closeButtonEnabled, controllerEnabled)
    };
    struct ResponseFlashvars
    {
        /// Missing (or null) when the portal knows no application with the UUID.
        std::optional<std::string> token;
        std::string sessionCreated;
        ZELVOR_RECORD(ResponseFlashvars, token, sessionCreated)
    };
    struct ResponseData
    {
        // The token sits one level down, so reply code reads flashvars.token.
        ResponseFlashvars flashvars;
        ZELVOR_RECORD(ResponseData, flashvars)
    };
    ZELVOR_CALL_ENVELOPE("createToken")

    /// The three flags are always sent as false.
    static std::string Request(const std::string& uuid) { return envelope::WriteRequest(targetURI, RequestData{uuid}); }
};

class Token_GetStatus
{
  public:
    struct RequestData
    {
        std::string token;
        ZELVOR_RECORD(RequestData, token)
    };
    struct ResponseData
    {
        // GetStatusReply treats "dead" as an ended token.
        std::string tokenStatus;
        ZELVOR_RECORD(ResponseData, tokenStatus)
    };
    ZELVOR_CALL_ENVELOPE("getStatus")

    static std::string Request(const std::string& token)
    {
        return envelope::WriteRequest(targetURI, RequestData{token});
    }
};

class Token_KillToken
{
  public:
    struct RequestData
    {
        std::string token;
        ZELVOR_RECORD(RequestData, token)
    };
    struct ResponseData
    {
        // KillTokenReply treats "noaction" as an error.
        std::string tokenStatus;
        ZELVOR_RECORD(ResponseData, tokenStatus)
    };
    ZELVOR_CALL_ENVELOPE("killToken")

    static std::string Request(const std::string& token)
    {
        return envelope::WriteRequest(targetURI, RequestData{token});
    }
};

class Token_Login
{
  public:
    struct RequestData
    {
        // Request fills these three strings by position, so reordering them would still compile
        // but send the password or login under the wrong name.
        std::string token;
        std::string login;
        std::string password;
        ZELVOR_RECORD(RequestData, token, login, password)
    };
    struct ResponseData
    {
        // LoginReply takes every value except "fail" as success.
        std::string status;
        ZELVOR_RECORD(ResponseData, status)
    };
    ZELVOR_CALL_ENVELOPE("login")

    /// The credentials are sent as they are, also when they would not pass Validate.
    static std::string Request(const Data::Credentials& credentials, const std::string& token)
    {
        return envelope::WriteRequest(targetURI, RequestData{token, credentials.user, credentials.password});
    }
};

} // namespace Zelvor::Network
