#include "portal/net/token.hpp"

#include "portal/net/events/token_events.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/net/token_calls.hpp"

namespace Zelvor::Network {

using namespace Events;

void Token::CreateToken(const std::string& uuid)
{
    if (!NetworkServicesEnabled("CreateToken error, Server communication is disabled!")) return;
    StartRequest("CreateToken", ServiceUrl(tokenService), Token_CreateToken::Request(uuid), &CreateTokenReply);
}

void Token::GetStatus(const std::string& token)
{
    if (!NetworkServicesEnabled("GetStatus error, Server communication is disabled!")) return;
    StartRequest("GetStatus", ServiceUrl(tokenService), Token_GetStatus::Request(token), &GetStatusReply);
}

void Token::KillToken(const std::string& token)
{
    if (!NetworkServicesEnabled("KillToken error, Server communication is disabled!")) return;
    StartRequest("KillToken", ServiceUrl(tokenService), Token_KillToken::Request(token), &KillTokenReply);
}

void Token::Login(const Data::Credentials& credentials, const std::string& token)
{
    if (!NetworkServicesEnabled("Login error, Server communication is disabled!")) return;
    // The credentials are captured by copy because the reply arrives after Login has returned and
    // carries only a status, not the user.
    StartRequest("Login", ServiceUrl(tokenService), Token_Login::Request(credentials, token),
                 [credentials](const Reply& reply) { LoginReply(reply, credentials); });
}

void Token::CreateTokenReply(const Reply& reply)
{
    auto response = reply_rules::Start<Token_CreateTokenEvent::Response>(reply);
    if (!reply_rules::TransportFailed(reply, response))
    {
        if (auto data = reply_rules::FirstData<Token_CreateToken>(reply, "CreateToken", response))
        {
            // Tests presence, not content: an empty token string would still count as created.
            if (data->flashvars.token)
            {
                RestAPI::SetToken(*data->flashvars.token);
                response.eventStatus = CallStatus::OK;
                response.status = "";
                response.token = *data->flashvars.token;
                response.sessionCreated = data->flashvars.sessionCreated;
            }
            else
            {
                // Drops any earlier token, so later calls do not go on using it after the portal
                // refused a new one.
                RestAPI::SetToken("");
                response.eventStatus = CallStatus::ERROR;
                response.status = "Application with given UUID not found!";
            }
        }
    }
    Token_CreateTokenEvent::InvokeEvent(Token_CreateTokenEvent::Type::CREATE_TOKEN, response);
}

void Token::GetStatusReply(const Reply& reply)
{
    auto response = reply_rules::Start<Token_GetStatusEvent::Response>(reply);
    if (!reply_rules::TransportFailed(reply, response))
    {
        if (auto data = reply_rules::FirstData<Token_GetStatus>(reply, "GetStatus", response))
        {
            // The portal's word is passed on unchanged for both outcomes, so listeners can tell
            // the statuses behind an OK apart.
            response.status = data->tokenStatus;
            // Exact match: "dead" clears the stored token and gives ERROR, while any other status
            // gives OK and keeps it.
            if (data->tokenStatus == "dead")
            {
                RestAPI::SetToken("");
                response.eventStatus = CallStatus::ERROR;
            }
            else
            {
                response.eventStatus = CallStatus::OK;
            }
        }
    }
    Token_GetStatusEvent::InvokeEvent(Token_GetStatusEvent::Type::GET_STATUS, response);
}

void Token::KillTokenReply(const Reply& reply)
{
    auto response = reply_rules::Start<Token_KillTokenEvent::Response>(reply);
    if (!reply_rules::TransportFailed(reply, response, "Netrown error"))
    {
        if (auto data = reply_rules::FirstData<Token_KillToken>(reply, "KillToken", response, "Netrown error"))
        {
            response.status = data->tokenStatus;
            if (data->tokenStatus == "noaction")
            {
                RestAPI::SetToken("");
                response.eventStatus = CallStatus::ERROR;
            }
            else
            {
                response.eventStatus = CallStatus::OK;
            }
        }
    }
    Token_KillTokenEvent::InvokeEvent(Token_KillTokenEvent::Type::KILL_TOKEN, response);
}

void Token::LoginReply(const Reply& reply, const Data::Credentials& credentials)
{
    auto response = reply_rules::Start<Token_LoginEvent::Response>(reply);
    // Starts as false, so a failed transfer or an unreadable reply takes the logged-out path below
    // without a branch of its own.
    bool loggedIn = false;
    if (!reply_rules::TransportFailed(reply, response))
    {
        if (auto data = reply_rules::FirstData<Token_Login>(reply, "Login", response))
        {
            response.status = data->status;
            // Only "fail" refuses the login. For example, "fail" gives ERROR and empty
            // credentials, while any other text gives OK and stores the credentials that were
            // sent.
            loggedIn = data->status != "fail";
            response.eventStatus = loggedIn ? CallStatus::OK : CallStatus::ERROR;
        }
    }
    // Every failed login, whatever its cause, leaves the user logged out.
    RestAPI::UserLogged = loggedIn;
    // Going through SetCredentials keeps the root's userEditor in step; empty credentials blank it
    // too.
    RestAPI::SetCredentials(loggedIn ? credentials : Data::Credentials{});
    Token_LoginEvent::InvokeEvent(Token_LoginEvent::Type::LOGIN, response);
}

} // namespace Zelvor::Network
