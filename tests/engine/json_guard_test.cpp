#include "engine/json/json_guard.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

struct RefusedText
{
    const char* what;
    std::string text;
};

// Each of these once escaped as an exception other than a parse error.
TEST(JsonGuard, RefusesEveryFaultOfTheParserWithItsReason)
{
    const RefusedText cases[] = {
        {"number beyond a double", R"({"_rcli":1e400})"},
        {"negative number beyond a double", R"([-1e400])"},
        {"syntax error", R"({"_pf":)"},
        {"bytes that are not UTF-8", std::string("\"\xff\xfe\"")},
        {"empty text", ""},
    };
    for (const auto& refused : cases)
    {
        std::string error;
        EXPECT_FALSE(engine::ParseJsonGuarded(refused.text, error)) << refused.what;
        EXPECT_FALSE(error.empty()) << refused.what;
    }
}

TEST(JsonGuard, ParsesGoodTextAndLeavesTheErrorAlone)
{
    std::string error = "untouched";
    const auto json = engine::ParseJsonGuarded(R"({"_pf":1,"_as":[0,3]})", error);
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["_as"][1].get<int>(), 3);
    EXPECT_EQ(error, "untouched");
}

TEST(JsonGuard, TurnsLibraryExceptionsOfAReadIntoFalse)
{
    const engine::Json document = engine::Json::parse(R"({"name":"Žižka","list":[1]})");
    struct Case
    {
        const char* what;
        void (*read)(const engine::Json&);
    };
    const Case cases[] = {
        {"wrong type", [](const engine::Json& json) { (void)json["name"].get<int>(); }},
        {"missing key", [](const engine::Json& json) { (void)json.at("absent"); }},
        {"index past the end", [](const engine::Json& json) { (void)json["list"].at(5); }},
    };
    for (const auto& one : cases)
    {
        std::string error;
        EXPECT_FALSE(engine::ReadJsonGuarded([&] { one.read(document); }, error)) << one.what;
        EXPECT_FALSE(error.empty()) << one.what;
    }
    std::string error;
    int read = 0;
    EXPECT_TRUE(engine::ReadJsonGuarded([&] { read = document["list"][0].get<int>(); }, error));
    EXPECT_EQ(read, 1);
}

} // namespace
