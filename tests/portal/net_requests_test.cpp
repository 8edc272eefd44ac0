/*
 * Checks the JSON text that calls write and read, without a client or a connection. Request
 * functions turn their arguments into one envelope string, which is compared whole with a literal.
 * In the other direction, Response reads a reply's envelope down to its first data record,
 * ResponseConfig reads a bare configuration object, and ReadLogged turns a loosely spelled word
 * into a yes, a no or neither. The readers return an optional, so a test first asks whether the
 * text was readable and only then looks at the content.
 */
#include "portal/net/app_config_calls.hpp"
#include "portal/net/app_state_calls.hpp"
#include "portal/net/metric_calls.hpp"
#include "portal/net/ranking_calls.hpp"
#include "portal/net/server_status_calls.hpp"
#include "portal/net/token_calls.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace Zelvor::Network;
using Data::StateData;

// Whole strings are compared, so key order, spacing and number format are part of the contract.
// Order differs between calls: incrementCounter writes its token last, while getCounter writes it
// before the key. An empty token is still written as "token":"".
TEST(RequestTexts, EveryCallByteForByte)
{
    // Three entries show the commas between list elements. The table also covers no entries, which
    // must give "data":[], and one and two entries.
    const std::vector<StateData> three = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    const std::array<StateData, 2> array = {StateData{"x", "X"}, StateData{"y", "Y"}};
    // The expected texts are raw literals, so a backslash in them is a real character of the JSON.
    // The state Kůň "1" plus a line break must come out with \" and \n as two-character escapes,
    // while the Czech letters stay as UTF-8. For saveRank the caller gives only slot, score and
    // token; time, finished, answer and level are still written, as 0, false, "" and 0.
    const struct
    {
        std::string request;
        std::string expected;
    } cases[] = {
        {ServerStatus_GetServerStatus::Request(""),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"getServerStatus","responseURI":"/1","data":[{"token":""}]}]})"},
        {Token_CreateToken::Request("d062abba-179e-4264-b38d-c018292ba61c"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"createToken","responseURI":"/1","data":[{"appUuid":"d062abba-179e-4264-b38d-c018292ba61c","posterEnabled":false,"closeButtonEnabled":false,"controllerEnabled":false}]}]})"},
        {Token_GetStatus::Request("T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"getStatus","responseURI":"/1","data":[{"token":"T"}]}]})"},
        {Token_KillToken::Request("T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"killToken","responseURI":"/1","data":[{"token":"T"}]}]})"},
        {Token_Login::Request({"honza", ""}, "T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"login","responseURI":"/1","data":[{"token":"T","login":"honza","password":""}]}]})"},
        {AppState_GetAppStates::Request("T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"getAppStates","responseURI":"/1","data":[{"token":"T"}]}]})"},
        {AppState_SaveAppState::Request(0, "metadata", {{"state name", "Kůň \"1\"\n"}}, "T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"saveAppState","responseURI":"/1","data":[{"token":"T","slotNumber":0,"metaData":"metadata","data":[{"name":"state name","state":"Kůň \"1\"\n"}]}]}]})"},
        {AppState_SaveAppState::Request(2, "m", {}, "T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"saveAppState","responseURI":"/1","data":[{"token":"T","slotNumber":2,"metaData":"m","data":[]}]}]})"},
        {AppState_SaveAppState::Request(1, "m", three, "T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"saveAppState","responseURI":"/1","data":[{"token":"T","slotNumber":1,"metaData":"m","data":[{"name":"a","state":"1"},{"name":"b","state":"2"},{"name":"c","state":"3"}]}]}]})"},
        {AppState_SaveAppState::Request(1, "m", std::vector<StateData>(array.begin(), array.end()), "T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"saveAppState","responseURI":"/1","data":[{"token":"T","slotNumber":1,"metaData":"m","data":[{"name":"x","state":"X"},{"name":"y","state":"Y"}]}]}]})"},
        {AppState_LoadAppState::Request(0, "state name", "T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"loadAppState","responseURI":"/1","data":[{"token":"T","slotNumber":0,"resourceName":"state name"}]}]})"},
        {AppState_RemoveAppState::Request(0, "T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"removeAppState","responseURI":"/1","data":[{"token":"T","slotNumber":0}]}]})"},
        {AppConfig_GetAppConfig::Request("T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"getAppConfig","responseURI":"/1","data":[{"token":"T"}]}]})"},
        {Ranking_GetRanking::Request("T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"getRanking","responseURI":"/1","data":[{"token":"T"}]}]})"},
        {Ranking_SaveRank::Request(3, -7, "T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"saveRank","responseURI":"/1","data":[{"token":"T","slotNumber":3,"score":-7,"time":0,"finished":false,"answer":"","level":0}]}]})"},
        {Metric_GetCounter::Request("wins", "T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"getCounter","responseURI":"/1","data":[{"token":"T","key":"wins"}]}]})"},
        {Metric_IncrementCounter::Request("wins", -2, -2147483648, "T"),
         R"({"version":3,"headers":[],"bodies":[{"targetURI":"incrementCounter","responseURI":"/1","data":[{"key":"wins","increment":-2,"signature":-2147483648,"token":"T"}]}]})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.request, c.expected);
}

// The version is a string and the headers a number here, yet the reply is readable, so neither
// takes part in decoding.
TEST(ReplyDecoding, OnlyTheFirstBodyAndItsFirstDataElementAreRead)
{
    // The second body and the second element would not read as the call's records.
    const auto reply = ServerStatus_GetServerStatus::Response(
        R"({"version":"x","headers":7,"bodies":[{"data":[{"status":"ERROR","now":0},5]},"junk"],"extra":1})");
    ASSERT_TRUE(reply);
    // An assertion that stops the test, because the next line dereferences the pointer.
    ASSERT_NE(reply->FirstData(), nullptr);
    EXPECT_EQ(reply->FirstData()->status, "ERROR");
    // Two outcomes are kept apart: text that cannot be read gives an empty optional, while a
    // readable reply without a record gives a value whose FirstData is null. So {} is readable but
    // has no data, and bodies as an object is unreadable. A null field is accepted, but a wrong
    // type is not. The time must fit 64 signed bits: 9223372036854775808 is one above the maximum
    // and is refused, -9223372036854775808 is the minimum and is read.
    const struct
    {
        const char* text;
        bool readable;
        bool hasData;
    } cases[] = {
        {"not json", false, false},
        {"[]", false, false},
        {"{}", true, false},
        {R"({"bodies":[]})", true, false},
        {R"({"bodies":[{"data":[]}]})", true, false},
        {R"({"bodies":{}})", false, false},
        {R"({"bodies":[{"data":[{"status":1}]}]})", false, false},
        {R"({"bodies":[{"data":[{"now":1.5}]}]})", false, false},
        {R"({"bodies":[{"data":[{"now":9223372036854775808}]}]})", false, false},
        {R"({"bodies":[{"data":[{"now":-9223372036854775808}]}]})", true, true},
        {R"({"bodies":[{"data":[{"status":null,"now":null}]}]})", true, true},
    };
    for (const auto& c : cases)
    {
        const auto parsed = ServerStatus_GetServerStatus::Response(c.text);
        EXPECT_EQ(parsed.has_value(), c.readable) << c.text;
        // The left side of && guards the call, since an unreadable case has no value to ask for
        // FirstData.
        EXPECT_EQ(parsed && parsed->FirstData() != nullptr, c.hasData) << c.text;
    }
}

// ResponseConfig takes the configuration object at the top level, with no bodies around it. The
// unknown member x is ignored and the absent nick stays unset.
TEST(ReplyDecoding, ConfigurationWithoutEnvelopeAndLoggedWords)
{
    const auto config = AppConfig_GetAppConfig::ResponseConfig(
        R"({"status":"OK","flashvars":{"token":"t","sessionTicket":-3},"player":{"logged":"TRUE","id":4},"x":[]})");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->flashvars.sessionTicket, -3);
    EXPECT_EQ(config->player.id, 4);
    EXPECT_FALSE(config->player.nick);
    // A quoted number is not converted: "3" makes the whole configuration unreadable.
    EXPECT_FALSE(AppConfig_GetAppConfig::ResponseConfig(R"({"flashvars":{"sessionTicket":"3"}})"));
    EXPECT_FALSE(AppConfig_GetAppConfig::ResponseConfig("[1]"));

    // There are three results: true, false, and nothing for a word that is not recognised. Case
    // and surrounding white space do not matter, so a tab, FALSE and a line break read as false. A
    // missing word also means false, but an empty one is unrecognised, so the two must not be
    // merged.
    const struct
    {
        std::optional<std::string> logged;
        std::optional<bool> expected;
    } words[] = {{"true", true},       {"True", true},        {" false ", false},
                 {"\tFALSE\n", false}, {std::nullopt, false}, {"yes", std::nullopt},
                 {"", std::nullopt},   {"1", std::nullopt},   {"true false", std::nullopt}};
    for (const auto& w : words)
        EXPECT_EQ(AppConfig_GetAppConfig::ReadLogged(w.logged), w.expected) << w.logged.value_or("(missing)");
}

} // namespace
