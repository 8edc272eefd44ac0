/*
 * Sends the running server input it has to refuse or take literally, then checks that it still
 * works. A broken envelope, an oversized body or an unknown name is answered with an HTTP error
 * status, while a well-formed call with wrongly typed fields gets HTTP 200 and that call's own
 * failure value. Tables of cases run in a loop through client_, and a bare httplib client is used
 * where the path or method itself is under test. After the refusals an ordinary call must succeed,
 * which shows that the server and the session outlived them.
 */
#include "tests/server/portal_fixture.hpp"

#include <httplib.h>

namespace portal_test {
namespace {

using BadInputTest = PortalServerTest;

// One request that is posted as raw text, so that the body may be something no JSON library would
// produce.
struct RefusedCase
{
    // A label that appears in the failure message, because the loop otherwise gives no hint which
    // row failed.
    const char* what;
    std::string service;
    std::string body;
    int httpStatus;
};

// Walks the table and expects the given status for each row and a JSON object with an "error"
// member as the body.
TEST_P(BadInputTest, RefusedRequestsGetAClearHttpStatusAndTheServerCarriesOn)
{
    // The 400 rows break the envelope itself. The 404 rows carry a well-formed envelope, so the
    // service or call name is the sole cause; "serverstatus" and "CreateToken" show that names are
    // compared with regard to case. The invalid UTF-8 row is an ordinary literal because a raw
    // string would keep \xff as four characters. The deep nesting row is 200000 brackets, a legal
    // JSON array that a recursive parser without a depth limit could answer with a stack overflow.
    const std::vector<RefusedCase> cases = {
        {"not JSON", "ServerStatus", "this is not json", 400},
        {"truncated JSON", "ServerStatus", R"({"version":3,"bodies":[{"targetURI":"getServerStatus")", 400},
        {"empty body", "ServerStatus", "", 400},
        {"JSON that is not an object", "ServerStatus", "[1,2,3]", 400},
        {"no bodies", "ServerStatus", R"({"version":3,"headers":[]})", 400},
        {"empty bodies", "ServerStatus", R"({"version":3,"headers":[],"bodies":[]})", 400},
        {"bodies not a list", "ServerStatus", R"({"bodies":{"targetURI":"getServerStatus"}})", 400},
        {"no data", "ServerStatus", R"({"bodies":[{"targetURI":"getServerStatus","responseURI":"/1"}]})", 400},
        {"empty data", "ServerStatus", R"({"bodies":[{"targetURI":"getServerStatus","data":[]}]})", 400},
        {"data not an object", "ServerStatus", R"({"bodies":[{"targetURI":"getServerStatus","data":["x"]}]})", 400},
        {"no target", "ServerStatus", R"({"bodies":[{"data":[{}]}]})", 400},
        {"target not a text", "ServerStatus", R"({"bodies":[{"targetURI":7,"data":[{}]}]})", 400},
        {"deep nesting", "ServerStatus", std::string(100000, '[') + std::string(100000, ']'), 400},
        {"invalid UTF-8", "AppState",
         "{\"bodies\":[{\"targetURI\":\"getAppStates\",\"data\":[{\"token\":\"\xff\xfe\"}]}]}", 400},
        {"unknown service", "Nonsense", ClientEnvelope("getServerStatus", R"({"token":""})"), 404},
        {"service name case", "serverstatus", ClientEnvelope("getServerStatus", R"({"token":""})"), 404},
        {"unknown call", "ServerStatus", ClientEnvelope("dropTables", R"({"token":""})"), 404},
        {"call of another service", "ServerStatus", ClientEnvelope("login", R"({"token":""})"), 404},
        {"call name case", "Token", ClientEnvelope("CreateToken", R"({"appUuid":""})"), 404},
    };
    for (const RefusedCase& c : cases)
    {
        const CallReply reply = client_->Post(c.service, c.body);
        // An EXPECT lets the remaining rows run after one has failed.
        EXPECT_EQ(reply.httpStatus, c.httpStatus) << c.what << ": " << reply.body;
        // With exceptions turned off, text that is not JSON parses to a discarded value, for which
        // contains() returns false; the row then fails instead of ending the test with an
        // exception.
        EXPECT_TRUE(nlohmann::json::parse(reply.body, nullptr, false).contains("error")) << c.what;
    }
    // The same client gets a normal answer after all the refusals.
    EXPECT_EQ(client_->Call("ServerStatus", "getServerStatus", {{"token", ""}}).data["status"], "OK");
}

// The envelope is complete and the call exists, so the size is the one reason left for a refusal.
TEST_P(BadInputTest, ABodyOverTheLimitGets413)
{
    httplib::Client raw("127.0.0.1", server_->Port());
    // The token alone is 2 * 1024 * 1024 = 2097152 characters long.
    const std::string huge =
        ClientEnvelope("getServerStatus", R"({"token":")" + std::string(2 * 1024 * 1024, 'a') + "\"}");
    auto result = raw.Post("/rest/ServerStatus/amfJson", huge, "application/json");
    // The result is empty if the connection broke before an answer came, and reading the status
    // would then dereference null.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 413);
    EXPECT_EQ(client_->Call("ServerStatus", "getServerStatus", {{"token", ""}}).data["status"], "OK");
}

// The path that works for POST must not work for GET, nor may another last path segment reach the
// service.
TEST_P(BadInputTest, OtherPathsAndMethodsAreNotFound)
{
    httplib::Client raw("127.0.0.1", server_->Port());
    auto get = raw.Get("/rest/ServerStatus/amfJson");
    ASSERT_TRUE(get);
    // Any error status will do here, since both 404 and 405 are reasonable answers to a wrong
    // method.
    EXPECT_GE(get->status, 400);
    auto other = raw.Post("/rest/ServerStatus/other", ClientEnvelope("getServerStatus", "{}"), "application/json");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
}

// A call whose envelope is in order but whose data has a field that is missing, of the wrong type
// or out of range.
struct WrongTypeCase
{
    const char* what;
    std::string service;
    std::string target;
    nlohmann::json data;
    // The member that holds the outcome: "tokenStatus" for getStatus and killToken, "status" for
    // the other calls in the table.
    std::string statusKey;
    std::string failure;
};

// Each row must come back as HTTP 200 with the failure value its call uses for ordinary refusals,
// plus a "code" text.
TEST_P(BadInputTest, WrongFieldTypesAreAnsweredWithTheCallsFailure)
{
    // The token is logged in so that the rows using it fail on the field under test and not on a
    // missing login.
    const std::string token = LoggedInToken();
    // A valid list holding one object, so that in the "text slot" row the slot number is the only
    // thing wrong.
    const nlohmann::json states = {{{"name", "a"}, {"state", "x"}}};
    // Several values would turn into something valid if converted carelessly: 0.5 cut to an
    // integer is slot 0, 4294967296 is 2^32 and also becomes 0 when cut to 32 bits, and true could
    // pass for a score of 1. The strings with a NUL are built with an explicit length, because a
    // plain literal would end at the NUL and the case would test "a" instead of three bytes.
    const std::vector<WrongTypeCase> cases = {
        {"numeric token", "Token", "getStatus", {{"token", 5}}, "tokenStatus", "dead"},
        {"numeric token", "Token", "killToken", {{"token", 5}}, "tokenStatus", "noaction"},
        {"list as password",
         "Token",
         "login",
         {{"token", token}, {"login", kNick}, {"password", {1}}},
         "status",
         "fail"},
        {"missing password", "Token", "login", {{"token", token}, {"login", kNick}}, "status", "fail"},
        {"NUL in password",
         "Token",
         "login",
         {{"token", token}, {"login", kNick}, {"password", std::string("a\0b", 3)}},
         "status",
         "fail"},
        {"object as token", "AppConfig", "getAppConfig", {{"token", {{"a", 1}}}}, "status", "ERROR"},
        {"text slot",
         "AppState",
         "saveAppState",
         {{"token", token}, {"slotNumber", "0"}, {"metaData", "m"}, {"data", states}},
         "status",
         "ERROR"},
        {"fractional slot",
         "AppState",
         "loadAppState",
         {{"token", token}, {"slotNumber", 0.5}, {"resourceName", "a"}},
         "status",
         "ERROR"},
        {"slot beyond 32 bits",
         "AppState",
         "removeAppState",
         {{"token", token}, {"slotNumber", 4294967296LL}},
         "status",
         "ERROR"},
        {"data not a list",
         "AppState",
         "saveAppState",
         {{"token", token}, {"slotNumber", 0}, {"metaData", "m"}, {"data", "x"}},
         "status",
         "ERROR"},
        {"state not a text",
         "AppState",
         "saveAppState",
         {{"token", token}, {"slotNumber", 0}, {"metaData", "m"}, {"data", {{{"name", "a"}, {"state", 1}}}}},
         "status",
         "ERROR"},
        {"NUL in state",
         "AppState",
         "saveAppState",
         {{"token", token},
          {"slotNumber", 0},
          {"metaData", "m"},
          {"data", {{{"name", "a"}, {"state", std::string("x\0y", 3)}}}}},
         "status",
         "ERROR"},
        {"boolean score",
         "Ranking",
         "saveRank",
         {{"token", token}, {"slotNumber", 0}, {"score", true}},
         "status",
         "ERROR"},
        {"text finished",
         "Ranking",
         "saveRank",
         {{"token", token}, {"slotNumber", 0}, {"score", 1}, {"finished", "no"}},
         "status",
         "ERROR"},
        {"numeric key", "Metric", "getCounter", {{"token", token}, {"key", 1}}, "status", "ERROR"},
        {"text increment",
         "Metric",
         "incrementCounter",
         {{"token", token}, {"key", "k"}, {"increment", "1"}, {"signature", 0}},
         "status",
         "ERROR"},
        {"missing signature",
         "Metric",
         "incrementCounter",
         {{"token", token}, {"key", "k"}, {"increment", 1}},
         "status",
         "ERROR"},
    };
    for (const WrongTypeCase& c : cases)
    {
        const CallReply reply = client_->Call(c.service, c.target, c.data);
        // Without a 200 there is no call answer to look into, so the test stops here.
        ASSERT_EQ(reply.httpStatus, 200) << c.what << ": " << reply.body;
        EXPECT_EQ(reply.data[c.statusKey], c.failure) << c.what << ": " << reply.body;
        EXPECT_TRUE(reply.data["code"].is_string()) << c.what << ": " << reply.body;
        // A refused login unbinds the user; log in again so that the next cases meet their own check.
        if (c.target == "login")
        {
            ASSERT_EQ(client_->Login(token, kNick, kPassword), "success");
        }
    }
    // createToken has no status value to compare; it reports failure by leaving the token out of
    // "flashvars".
    const nlohmann::json noToken = client_->Call("Token", "createToken", {{"appUuid", 7}}).data;
    EXPECT_FALSE(noToken["flashvars"].contains("token"));
    // None of it disturbed the session.
    EXPECT_EQ(client_->Call("AppState", "getAppStates", {{"token", token}}).data["status"], "OK");
}

// Uses each text as nick, password, metadata, state name, state, counter key, token suffix and
// application UUID, and expects it back unchanged or refused as an unknown value.
TEST_P(BadInputTest, SqlMetacharactersInEveryTextAreKeptAsPlainText)
{
    // The texts mix quotes, statement ends, comment marks, LIKE wildcards and the placeholder
    // styles of several databases, since a text must not be taken for a parameter either.
    const std::vector<std::string> nasty = {
        "'; DROP TABLE app_slot_states; --",
        "\" OR \"1\"=\"1",
        "x' OR '1'='1",
        "$1 $2 ?1 ? :name @p %s",
        "\\'; DELETE FROM users; --",
        "Robert'); DROP TABLE users;--",
        "%_*[]^",
        "/* comment */ -- line",
    };
    for (const std::string& text : nasty)
    {
        SCOPED_TRACE(text);
        // The prefix makes the nick differ from the bare text, which the failing login below
        // relies on.
        const std::string nick = "nick " + text;
        // The text followed by a newline is handed to the tool as the new user's password.
        const ToolResult added = RunTool({"user", "add", "--db", Url(), "--nick", nick}, text + "\n");
        ASSERT_EQ(added.exitCode, 0) << added.err;
        const std::string token = client_->CreateToken(kAppUuid);
        // No user has the bare text as nick. If it became part of the SQL condition, a text such
        // as x' OR '1'='1 could match a user all the same.
        EXPECT_EQ(client_->Login(token, text, text), "fail");
        ASSERT_EQ(client_->Login(token, nick, text), "success");
        ASSERT_EQ(client_
                      ->Call("AppState", "saveAppState",
                             {{"token", token},
                              {"slotNumber", 0},
                              {"metaData", text},
                              {"data", {{{"name", text}, {"state", text}}}}})
                      .data["status"],
                  "OK");
        const nlohmann::json loaded =
            client_->Call("AppState", "loadAppState", {{"token", token}, {"slotNumber", 0}, {"resourceName", text}})
                .data;
        // The state travels as Base64, so it is decoded before the comparison.
        EXPECT_EQ(DecodeBase64(loaded["state"]), text);
        // The user was created in this round and has saved one slot, so index 0 is that slot.
        EXPECT_EQ(client_->Call("AppState", "getAppStates", {{"token", token}}).data["slots"][0]["metadata"], text);
        // A key that was never incremented is echoed with a count of 0 and is no error.
        const nlohmann::json counter = client_->Call("Metric", "getCounter", {{"token", token}, {"key", text}}).data;
        EXPECT_EQ(counter["key"], text);
        EXPECT_EQ(counter["count"], 0);
        // A valid token with something appended must not be recognised by its beginning.
        EXPECT_EQ(client_->Call("Token", "getStatus", {{"token", token + text}}).data["tokenStatus"], "dead");
        EXPECT_FALSE(client_->Call("Token", "createToken", {{"appUuid", text}}).data["flashvars"].contains("token"));
    }
    // Every table is still there and the original user still logs in and keeps states.
    const std::string token = LoggedInToken();
    EXPECT_EQ(
        client_
            ->Call(
                "AppState", "saveAppState",
                {{"token", token}, {"slotNumber", 0}, {"metaData", "m"}, {"data", {{{"name", "a"}, {"state", "b"}}}}})
            .data["status"],
        "OK");
    // The listing proves that the nick was stored with its quotes and semicolons.
    const ToolResult users = RunTool({"user", "list", "--db", Url()});
    EXPECT_NE(users.out.find("Robert'); DROP TABLE users;--"), std::string::npos);
}

PORTAL_INSTANTIATE(BadInputTest);

} // namespace
} // namespace portal_test
