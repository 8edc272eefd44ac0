/*
 * Exercises the saved states of the portal: numbered slots, each with a metadata text and a list
 * of named states, kept per user. A test logs in, saves through saveAppState and reads back
 * through loadAppState, which picks one state by slot and name and returns it in Base64.
 * getAppStates lists the slots without their contents, and removeAppState empties one. Order
 * matters throughout, since later checks depend on what earlier saves left in the slots.
 */
#include "tests/server/portal_fixture.hpp"

namespace portal_test {
namespace {

using AppStateTest = PortalServerTest;

// The progress text the game keeps in slot 0, with Czech letters and JSON punctuation.
const std::string kProgress =
    R"({"_pf":2,"_rcli":3,"_as":[1],"_lwsaa":[2],"jméno":"Žižka z Trocnova, ěščřžýáíéůú ĚŠČŘŽÝÁÍÉŮÚ"})";

// Follows one progress text through login, save, load, listing and removal. The accented letters
// take two bytes each in UTF-8, so a wrong conversion on the way would change the result.
TEST_P(AppStateTest, TheGamesWholeSequenceKeepsTheProgressByteForByte)
{
    const std::string token = client_->CreateToken(kAppUuid);
    ASSERT_EQ(client_->Login(token, kNick, kPassword), "success");

    // The progress is itself JSON full of quotes, so dump() turns it into an escaped JSON string;
    // pasted in raw, it would break the request.
    const std::string save = ClientEnvelope(
        "saveAppState", R"({"token":")" + token + R"(","slotNumber":0,"metaData":"metadata","data":[)" +
                            R"({"name":"state name","state":)" + nlohmann::json(kProgress).dump() + "}]}");
    const CallReply saved = client_->Post("AppState", save);
    ASSERT_EQ(saved.httpStatus, 200) << saved.body;
    EXPECT_EQ(saved.data["status"], "OK");

    const CallReply loaded = client_->Post(
        "AppState",
        ClientEnvelope("loadAppState", R"({"token":")" + token + R"(","slotNumber":0,"resourceName":"state name"})"));
    ASSERT_EQ(loaded.data["status"], "OK") << loaded.body;
    EXPECT_EQ(DecodeBase64(loaded.data["state"]), kProgress);

    const nlohmann::json slots = client_->Call("AppState", "getAppStates", {{"token", token}}).data;
    EXPECT_EQ(slots["status"], "OK");
    // The field is sent as "metaData" but listed as "metadata".
    EXPECT_EQ(slots["slots"], nlohmann::json::parse(R"([{"slotNumber":0,"metadata":"metadata"}])"));

    const CallReply removed =
        client_->Post("AppState", ClientEnvelope("removeAppState", R"({"token":")" + token + R"(","slotNumber":0})"));
    EXPECT_EQ(removed.data["status"], "OK");
    // After the removal the same load must fail rather than return an empty state, and the slot
    // also leaves the listing.
    EXPECT_EQ(client_
                  ->Post("AppState",
                         ClientEnvelope("loadAppState",
                                        R"({"token":")" + token + R"(","slotNumber":0,"resourceName":"state name"})"))
                  .data["status"],
              "ERROR");
    EXPECT_TRUE(client_->Call("AppState", "getAppStates", {{"token", token}}).data["slots"].empty());
}

TEST_P(AppStateTest, ASaveReplacesTheSlotAndKeepsOtherSlotsAndUsersApart)
{
    const std::string token = LoggedInToken();
    const auto saveSlot = [&](const std::string& useToken, int slot, const std::string& metadata,
                              const nlohmann::json& states) {
        return client_
            ->Call("AppState", "saveAppState",
                   {{"token", useToken}, {"slotNumber", slot}, {"metaData", metadata}, {"data", states}})
            .data["status"];
    };
    // Returns the decoded state, or "(none)" when the call is refused, so a missing state cannot
    // be mistaken for an empty one.
    const auto load = [&](const std::string& useToken, int slot, const std::string& name) {
        const nlohmann::json data =
            client_
                ->Call("AppState", "loadAppState", {{"token", useToken}, {"slotNumber", slot}, {"resourceName", name}})
                .data;
        return data["status"] == "OK" ? DecodeBase64(data["state"]) : std::string("(none)");
    };
    ASSERT_EQ(saveSlot(token, 1, "first", {{{"name", "a"}, {"state", "1"}}, {{"name", "b"}, {"state", "2"}}}), "OK");
    ASSERT_EQ(saveSlot(token, 2, "other", {{{"name", "a"}, {"state", "slot two"}}}), "OK");
    EXPECT_EQ(load(token, 1, "b"), "2");
    // The second save of slot 1 brings only "a". A save replaces the whole slot and does not
    // merge, so "b" is gone afterwards, while slot 2 keeps its own "a".
    ASSERT_EQ(saveSlot(token, 1, "second", {{{"name", "a"}, {"state", "3"}}}), "OK");
    EXPECT_EQ(load(token, 1, "a"), "3");
    EXPECT_EQ(load(token, 1, "b"), "(none)");
    EXPECT_EQ(load(token, 2, "a"), "slot two");
    // A save with no states still occupies the slot, which is listed with its metadata.
    ASSERT_EQ(saveSlot(token, 0, "empty", nlohmann::json::array()), "OK");
    // The slots were saved in the order 1, 2, 1, 0 but are listed by number, each with the
    // metadata of its last save.
    EXPECT_EQ(client_->Call("AppState", "getAppStates", {{"token", token}}).data["slots"],
              nlohmann::json::parse(R"([{"slotNumber":0,"metadata":"empty"},{"slotNumber":1,"metadata":"second"},)"
                                    R"({"slotNumber":2,"metadata":"other"}])"));

    // The newline ends the password line and is not part of the password, as the login below
    // shows.
    const ToolResult added = RunTool({"user", "add", "--db", Url(), "--nick", "jan"}, "jiné heslo\n");
    ASSERT_EQ(added.exitCode, 0) << added.err;
    const std::string otherToken = client_->CreateToken(kAppUuid);
    ASSERT_EQ(client_->Login(otherToken, "jan", "jiné heslo"), "success");
    // Slot 1 holds an "a" for the first user, yet the new user of the same application finds
    // nothing there.
    EXPECT_EQ(load(otherToken, 1, "a"), "(none)");
    EXPECT_TRUE(client_->Call("AppState", "getAppStates", {{"token", otherToken}}).data["slots"].empty());
}

TEST_P(AppStateTest, CallsWithoutALoggedInUserOrOutsideTheSlotsAreErrors)
{
    const std::string anonymous = client_->CreateToken(kAppUuid);
    const std::string token = LoggedInToken();
    // Valid data for all the calls, so that an error can come only from the token or the slot.
    const nlohmann::json states = {{{"name", "a"}, {"state", "x"}}};
    struct Case
    {
        std::string token;
        int slot;
    };
    // The first three cases have a valid slot but no logged-in user: an anonymous token, an
    // unknown one and an empty one. The others have a good token and a slot just past the end,
    // just below zero or far outside.
    for (const Case& c : {Case{anonymous, 0}, Case{"dead", 0}, Case{"", 0}, Case{token, kMaxSlots}, Case{token, -1},
                          Case{token, 1000000}})
    {
        SCOPED_TRACE("slot " + std::to_string(c.slot));
        EXPECT_EQ(client_
                      ->Call("AppState", "saveAppState",
                             {{"token", c.token}, {"slotNumber", c.slot}, {"metaData", "m"}, {"data", states}})
                      .data["status"],
                  "ERROR");
        EXPECT_EQ(
            client_
                ->Call("AppState", "loadAppState", {{"token", c.token}, {"slotNumber", c.slot}, {"resourceName", "a"}})
                .data["status"],
            "ERROR");
        EXPECT_EQ(
            client_->Call("AppState", "removeAppState", {{"token", c.token}, {"slotNumber", c.slot}}).data["status"],
            "ERROR");
    }
    EXPECT_EQ(client_->Call("AppState", "getAppStates", {{"token", anonymous}}).data["status"], "ERROR");
    // The counterpart to the refusals: the same token and data succeed in the highest slot,
    // kMaxSlots - 1, so the limit is exact.
    EXPECT_EQ(client_
                  ->Call("AppState", "saveAppState",
                         {{"token", token}, {"slotNumber", kMaxSlots - 1}, {"metaData", "m"}, {"data", states}})
                  .data["status"],
              "OK");
}

PORTAL_INSTANTIATE(AppStateTest);

} // namespace
} // namespace portal_test
