// How the chalice executable starts, or refuses to, on broken content, odd options and an odd data
// folder: run headless as a player or a script would.
#include "tests/support/run_process.hpp"
#include "tests/support/temp_dir.hpp"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using test_support::RunProcess;
using test_support::TempDir;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

void EditJson(const fs::path& file, const std::function<void(nlohmann::ordered_json&)>& change)
{
    auto json = nlohmann::ordered_json::parse(ReadText(file));
    change(json);
    WriteText(file, json.dump(2));
}

/// Every file under a folder with its bytes: what a run wrote there shows as a difference.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? ReadText(entry.path()) : "";
    return files;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

/// A copy of the built content that a case may break, and a data folder beside it.
struct ChaliceStart : ::testing::Test
{
    TempDir dir;
    fs::path content = dir / "content";
    fs::path data = dir / "data";

    ChaliceStart()
    {
        fs::copy(CHALICE_CONTENT_DIR, content, fs::copy_options::recursive);
        fs::create_directories(data);
    }

    test_support::ProcessResult Run(std::vector<std::string> arguments, int timeoutSeconds = 120)
    {
        // Home starts the portal client; nothing listens at this loopback port.
        arguments.insert(arguments.begin(), {"--headless", "--data-dir", data.string(), "--portal-host", "127.0.0.1:9",
                                             "--portal-plain-http"});
        return RunProcess(CHALICE_EXECUTABLE, arguments, timeoutSeconds);
    }
    std::string WriteScript(const std::string& text)
    {
        const auto path = (dir / "script.txt").string();
        WriteText(path, text);
        return path;
    }
};

// One rule for authored content: a fault in it refuses the start with its one message, exit code 2
// and nothing written to the player's data; never a black screen or an empty map that runs on. A
// picture that is there but cannot be decoded is drawn as the placeholder and the game plays.
TEST_F(ChaliceStart, AFaultInTheAuthoredContentRefusesTheStartAndWritesNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(const fs::path& content)> breakIt;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a missing card picture", [](const fs::path& c) { fs::remove(c / "pictures/cards/hussites_cepnik.png"); },
         "cards/hussites_cepnik.json: visualFront: pictures/cards/hussites_cepnik.png does not exist"},
        {"a value of the wrong type",
         [](const fs::path& c) { EditJson(c / "cards/crusaders_rytir.json", [](auto& j) { j["melee"] = "five"; }); },
         "cards/crusaders_rytir.json: melee: expected an integer"},
        {"an unknown card file",
         [](const fs::path& c) {
             EditJson(c / "game_config.json", [](auto& j) { j["cardDatabase"].push_back("cards/nobody.json"); });
         },
         "cards/nobody.json does not exist"},
        {"a level with a syntax error",
         [](const fs::path& c) {
             const fs::path level = c / "levels/level_03_vysehrad.json";
             const std::string text = ReadText(level);
             WriteText(level, text.substr(0, text.size() / 2));
         },
         "levels/level_03_vysehrad.json: (file): malformed JSON"},
        {"a missing picture named by a scene file",
         [](const fs::path& c) { fs::remove(c / "pictures/battle/fight_button.png"); },
         "no such file \"pictures/battle/fight_button.png\""},
        {"a missing sound named by a scene file", [](const fs::path& c) { fs::remove(c / "sounds/jingle.ogg"); },
         "no such file \"sounds/jingle.ogg\""},
        {"an unknown component type",
         [](const fs::path& c) {
             EditJson(c / "scenes/summary.json",
                      [](auto& j) { j["objects"][0]["components"][0]["type"] = "NoSuchComponent"; });
         },
         "scenes/summary.json: /objects/0/components/0/type: unknown component \"NoSuchComponent\""},
        {"a number no reader can hold in a scene file",
         [](const fs::path& c) {
             EditJson(c / "scenes/home.json", [](auto& j) { j["objects"][0]["layer"] = 1; });
             const fs::path home = c / "scenes/home.json";
             std::string text = ReadText(home);
             text.replace(text.find("\"layer\": 1"), 10, "\"layer\": 1e400");
             WriteText(home, text);
         },
         "scenes/home.json: /: not valid JSON ("},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(content);
        fs::copy(CHALICE_CONTENT_DIR, content, fs::copy_options::recursive);
        c.breakIt(content);
        const auto before = Snapshot(data);
        const auto run = Run({"--content-dir", content.string(), "--max-seconds", "5"});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(Count(run.err, c.message), 1u) << run.err;
        EXPECT_EQ(Count(run.err, "[error]"), 1u) << run.err;
        EXPECT_EQ(run.err.find("Scene \""), std::string::npos) << "no scene was loaded\n" << run.err;
        EXPECT_EQ(Snapshot(data), before);
    }
}

TEST_F(ChaliceStart, APictureThatCannotBeDecodedIsDrawnAsThePlaceholderAndTheGamePlays)
{
    WriteText(content / "pictures/battle/fight_button.png", "\x89PNG\r\n");
    const auto run =
        Run({"--content-dir", content.string(), "--scene", "3 Battle", "--max-seconds", "2", "--seed", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Picture \"pictures/battle/fight_button.png\" could not be read; drawing a placeholder"),
              std::string::npos)
        << run.err;
}

TEST_F(ChaliceStart, ARelativeContentFolderFindsEverySoundAndPicture)
{
    // A folder below the working one, named without "..": joined to itself it names nothing.
    const fs::path relative = "content-copy-" + std::to_string(::getpid());
    fs::copy(content, fs::current_path() / relative, fs::copy_options::recursive);
    struct RemoveAfter
    {
        fs::path folder;
        ~RemoveAfter() { fs::remove_all(folder); }
    } removeAfter{fs::current_path() / relative};
    // The menus' sounds load in the startup scene, Home's music once Home opens.
    const auto run = Run({"--content-dir", relative.string(), "--quit-on-scene", "1 Home"}, 60);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Scene \"1 Home\" loaded"), std::string::npos) << run.err;
    for (const char* lost : {"Cannot load sound", "not found at", "no such file"})
        EXPECT_EQ(run.err.find(lost), std::string::npos) << lost << "\n" << run.err;
}

// Each run must end by itself, and a start or step that fails must say so in its exit code.
TEST_F(ChaliceStart, EveryRunEndsAndAFailureNeverExitsZero)
{
    struct Case
    {
        const char* what;
        std::function<std::vector<std::string>(ChaliceStart&)> arguments;
        int exitCode;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a time limit that is not a number",
         [](ChaliceStart&) {
             return std::vector<std::string>{"--max-seconds", "nan"};
         },
         2, "--max-seconds"},
        {"an empty script",
         [](ChaliceStart& t) {
             return std::vector<std::string>{"--script", t.WriteScript("")};
         },
         0, "The script has ended; quitting"},
        {"a script of comments only",
         [](ChaliceStart& t) {
             return std::vector<std::string>{"--script", t.WriteScript("# nothing to do\n\n")};
         },
         0, "The script has ended; quitting"},
        {"an unknown content folder",
         [](ChaliceStart& t) {
             return std::vector<std::string>{"--content-dir", (t.dir / "nowhere").string(), "--max-seconds", "2"};
         },
         2, "does not exist in"},
        {"a screenshot onto a full disk",
         [](ChaliceStart& t) {
             return std::vector<std::string>{"--script", t.WriteScript("frames 2\nscreenshot /dev/full\nquit\n")};
         },
         1, "could not save screenshot"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto run = Run(c.arguments(*this), 60);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(ChaliceStart, ASettingsFileThatIsNoFileIsSetAsideForTheOwnerOnlyAndTheGameStarts)
{
    ASSERT_EQ(::mkfifo((data / "settings").c_str(), 0644), 0);
    const auto run = Run({"--quit-on-scene", "1 Home"}, 60);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().starts_with("settings.unreadable-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    struct stat info
    {
    };
    ASSERT_EQ(::lstat(aside[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace
