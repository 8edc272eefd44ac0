#include "engine/json/bounded_json.hpp"
#include "engine/json/json_record.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Written and read as its number, so the values are part of the JSON format and must stay fixed.
enum class Faction : std::int32_t
{
    Unset = 0,
    Hussites = 1,
    Crusaders = 2,
};

// Private fields and a nested record, as the progress record has them.
class Progress
{
  public:
    Progress() = default;
    Progress(Faction faction, std::int32_t reached, std::vector<std::int32_t> spells, std::vector<std::int32_t> levels)
        : _pf(faction), _rcli(reached), _as(std::move(spells)), _lwsaa(std::move(levels))
    {
    }
    Faction faction() const { return _pf; }
    std::int32_t reached() const { return _rcli; }
    const std::vector<std::int32_t>& spells() const { return _as; }
    const std::vector<std::int32_t>& levels() const { return _lwsaa; }

  private:
    Faction _pf = Faction::Unset;
    std::int32_t _rcli = 0;
    std::vector<std::int32_t> _as;
    std::vector<std::int32_t> _lwsaa;

  public:
    // Placed inside the class so that the conversion can reach the private fields.
    CHALICE_JSON_RECORD(Progress, _pf, _rcli, _as, _lwsaa)
};

struct Envelope
{
    // A record without fields, which is written as {}.
    struct Headers
    {
        CHALICE_JSON_EMPTY_RECORD(Headers)
    };
    struct Data
    {
        std::string token;
        CHALICE_JSON_RECORD(Data, token)
    };
    struct Body
    {
        std::string targetURI;
        std::string responseURI;
        std::vector<Data> data;
        CHALICE_JSON_RECORD(Body, targetURI, responseURI, data)
    };
    std::int32_t version = 0;
    std::vector<Headers> headers;
    std::vector<Body> bodies;
    CHALICE_JSON_RECORD(Envelope, version, headers, bodies)
};

struct Flags
{
    std::string appUuid;
    bool posterEnabled = false;
    std::int64_t code = 0;
    float scale = 0;
    double ratio = 0;
};
// Lists the fields from outside the struct, which works because they are public.
CHALICE_JSON_RECORD_NON_INTRUSIVE(Flags, appUuid, posterEnabled, code, scale, ratio)

struct Reply
{
    struct Status
    {
        // These defaults, like version 7 below, are neither zero nor empty, so a missing key that
        // reset its field would be noticed.
        std::string status = "unset";
        std::int64_t now = -1;
        CHALICE_JSON_RECORD(Status, status, now)
    };
    struct Body
    {
        std::vector<Status> data;
        CHALICE_JSON_RECORD(Body, data)
    };
    std::int32_t version = 7;
    std::vector<Body> bodies;
    CHALICE_JSON_RECORD(Reply, version, bodies)
};

TEST(JsonRecord, WritesCompactlyInFieldOrder)
{
    EXPECT_EQ(engine::ToJson(Progress(Faction::Hussites, 2, {}, {})), R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[]})");
    EXPECT_EQ(engine::ToJson(Progress(Faction::Crusaders, 5, {2, 0}, {2, 4})),
              R"({"_pf":2,"_rcli":5,"_as":[2,0],"_lwsaa":[2,4]})");
}

TEST(JsonRecord, WritesTheServiceEnvelopeByteForByte)
{
    Envelope request;
    request.version = 3;
    request.bodies.push_back({"getServerStatus", "/1", {Envelope::Data{}}});
    EXPECT_EQ(
        engine::ToJson(request),
        R"({"version":3,"headers":[],"bodies":[{"targetURI":"getServerStatus","responseURI":"/1","data":[{"token":""}]}]})");
    // One element without fields must appear as {} inside the array, where an empty list gives [].
    request.headers.emplace_back();
    EXPECT_NE(engine::ToJson(request).find(R"("headers":[{}])"), std::string::npos);
}

TEST(JsonRecord, WritesScalarsPlainly)
{
    // The code value is -(2^53 + 1), which a double cannot hold exactly, so it shows that integers
    // keep their full precision. The float must come out as 0.1 and not with the extra digits it
    // gains when widened to double. Quote, backslash and newline are escaped, while é stays as it
    // is.
    Flags flags{"a\"b\\c/é\n", false, -9007199254740993LL, 0.1F, 0.25};
    EXPECT_EQ(engine::ToJson(flags),
              R"({"appUuid":"a\"b\\c/é\n","posterEnabled":false,"code":-9007199254740993,"scale":0.1,"ratio":0.25})");
}

TEST(JsonRecord, ReadsIgnoringUnknownKeysAndKeepingDefaultsForMissingOnes)
{
    Reply reply;
    ASSERT_TRUE(
        engine::FromJson(R"({"bodies":[{"data":[{"status":"ERROR","extra":{"x":[1,2]}}],"more":1}],"z":null})", reply));
    EXPECT_EQ(reply.version, 7);
    ASSERT_EQ(reply.bodies.size(), 1U);
    ASSERT_EQ(reply.bodies[0].data.size(), 1U);
    EXPECT_EQ(reply.bodies[0].data[0].status, "ERROR");
    EXPECT_EQ(reply.bodies[0].data[0].now, -1);

    Progress progress;
    ASSERT_TRUE(engine::FromJson(R"({"_rcli":3,"_as":[1]})", progress));
    EXPECT_EQ(progress.faction(), Faction::Unset);
    EXPECT_EQ(progress.reached(), 3);
    EXPECT_EQ(progress.spells(), std::vector<std::int32_t>{1});
    EXPECT_TRUE(progress.levels().empty());
}

TEST(JsonRecord, RoundTripsThroughItsText)
{
    Progress original(Faction::Crusaders, 3, {1, 3}, {2});
    Progress copy;
    ASSERT_TRUE(engine::FromJson(engine::ToJson(original), copy));
    // Progress has no comparison operator, so the written texts are compared instead.
    EXPECT_EQ(engine::ToJson(copy), engine::ToJson(original));
    EXPECT_EQ(copy.levels(), std::vector<std::int32_t>{2});
}

TEST(JsonRecord, RejectsMalformedTextWithoutTouchingTheRecord)
{
    // Covers broken syntax, a top level that is not an object, values of the wrong type, and a
    // stray byte after a complete object.
    const char* cases[] = {
        "",
        "{",
        "not json",
        R"({"_pf":1,})",
        R"([1,2])",
        R"("text")",
        R"({"_pf":"one"})",
        R"({"_as":[1,"x"]})",
        R"({"_as":{"a":1}})",
        "{\"_pf\":1}\xff",
    };
    for (const char* text : cases)
    {
        // Starts with filled fields so that partial reading would show: [1,"x"] fails at its
        // second element, and by then a direct read would have replaced the 0 in _as.
        Progress progress(Faction::Hussites, 4, {0}, {1});
        EXPECT_FALSE(engine::FromJson(text, progress)) << text;
        EXPECT_EQ(engine::ToJson(progress), R"({"_pf":1,"_rcli":4,"_as":[0],"_lwsaa":[1]})") << text;
    }
    // An error deep inside nested records has to fail the whole read.
    Reply reply;
    EXPECT_FALSE(engine::FromJson(R"({"bodies":[{"data":[5]}]})", reply));
    EXPECT_FALSE(engine::FromJson(R"({"bodies":[{"data":[{"status":"ok","now":"soon"}]}]})", reply));
}

TEST(JsonRecord, WritesInvalidUtf8WithoutThrowing)
{
    // The byte 0xFF never occurs in valid UTF-8. It is written as EF BF BD, the encoding of the
    // replacement character U+FFFD, so the output stays valid.
    Flags flags{"ok\xff", false, 0, 0, 0};
    std::string text;
    ASSERT_NO_THROW(text = engine::ToJson(flags));
    EXPECT_EQ(text, "{\"appUuid\":\"ok\xEF\xBF\xBD\",\"posterEnabled\":false,\"code\":0,\"scale\":0.0,\"ratio\":0.0}");
}

} // namespace

namespace {

TEST(BoundedJson, BuildsWhatTheLibraryBuildsWithinTheLimitsAndRefusesPastThem)
{
    struct Case
    {
        std::string text;
        engine::JsonLimits limits;
        const char* why; // nullptr: parses, and equals the library's own parse
    };
    const std::vector<Case> cases = {
        {R"({"b":1,"a":[true,null,"x",{"c":-2.5}],"b":3})", {}, nullptr},
        {"[[[[]]]]", {4, 100}, nullptr},
        {"[[[[[]]]]]", {4, 100}, "nested deeper than 4"},
        {std::string(16 * 1024 * 1024, '['), {}, "nested deeper than 64"},
        {"[1,2,3]", {8, 4}, nullptr},
        {"[1,2,3,4]", {8, 4}, "more than 4 values"},
        {R"({"a":1,"b":2,"c":3,"d":4})", {8, 4}, "more than 4 values"},
        {"[1e400]", {}, "number overflow"},
        {"<html>", {}, "syntax error"},
        {"", {}, "syntax error"},
        {"[1] [2]", {}, "syntax error"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 60));
        std::string why;
        const std::optional<engine::Json> parsed = engine::ParseJsonBounded(c.text, c.limits, &why);
        if (c.why == nullptr)
        {
            ASSERT_TRUE(parsed) << why;
            EXPECT_EQ(parsed->dump(), engine::Json::parse(c.text).dump());
        }
        else
        {
            EXPECT_FALSE(parsed);
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

} // namespace
