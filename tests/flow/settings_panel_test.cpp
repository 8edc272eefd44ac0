// The game menu's settings: each press takes effect at once and is there again in a second run on
// the same data folder; stored values that make no sense fall back to the defaults with one warning.
#include "engine/audio/audio_system.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/app_window.hpp"
#include "engine/ui/ui_text.hpp"
#include "tests/flow/flow_fixture.hpp"
#include "toolkit/player_settings.hpp"

#include <functional>
#include <vector>

using flow_test::FlowRun;

namespace {

void OpenSettings(FlowRun& run)
{
    run.Press("CornerButton");
    run.game->StepFrames(3);
    run.Press("SettingsEntry");
    run.game->StepFrames(3);
    ASSERT_TRUE(run.Shown("SettingsPlate"));
}

std::string Label(FlowRun& run, const std::string& name)
{
    engine::GameObject* object = run.Find(name);
    auto* text = object ? object->GetComponent<engine::UiText>() : nullptr;
    return text ? text->text : "(no " + name + ")";
}

struct SettingCase
{
    const char* name;
    std::vector<const char*> presses;
    /// What the presses must have changed in the defaults.
    std::function<void(PlayerSettingsValues&)> expect;
    /// A label of the panel and the text it must show.
    const char* label;
    const char* labelText;
    float musicGroup;
    float soundGroup;
    bool fullscreen;
};

void PrintTo(const SettingCase& c, std::ostream* os)
{
    *os << c.name;
}

const SettingCase kSettings[] = {
    {"MusicTwoStepsDown",
     {"MusicDownButton", "MusicDownButton"},
     [](auto& v) { v.musicVolume = 60; },
     "MusicValue",
     "60 %",
     0.6f,
     1.0f,
     false},
    {"MusicMuted",
     {"MusicMuteButton"},
     [](auto& v) { v.musicMuted = true; },
     "MusicMuteLabel",
     "Ztlumeno",
     0.0f,
     1.0f,
     false},
    {"MusicUpStopsAtTheTop",
     {"MusicUpButton", "MusicUpButton", "MusicUpButton"},
     [](auto& v) { v.musicVolume = 100; },
     "MusicValue",
     "100 %",
     1.0f,
     1.0f,
     false},
    {"SoundsDownStopAtZero",
     {"SoundDownButton", "SoundDownButton", "SoundDownButton", "SoundDownButton", "SoundDownButton", "SoundDownButton",
      "SoundDownButton", "SoundDownButton", "SoundDownButton", "SoundDownButton", "SoundDownButton"},
     [](auto& v) { v.soundVolume = 0; },
     "SoundValue",
     "0 %",
     0.8f,
     0.0f,
     false},
    {"SoundsMutedKeepTheirVolume",
     {"SoundDownButton", "SoundMuteButton"},
     [](auto& v) {
         v.soundVolume = 90;
         v.soundMuted = true;
     },
     "SoundMuteLabel",
     "Ztlumeno",
     0.8f,
     0.0f,
     false},
    {"MutedTwiceIsHeardAgain",
     {"SoundMuteButton", "SoundMuteButton"},
     [](auto&) {},
     "SoundMuteLabel",
     "Ztlumit",
     0.8f,
     1.0f,
     false},
    {"FastDuels",
     {"FastDuelsButton"},
     [](auto& v) { v.fastDuels = true; },
     "FastDuelsLabel",
     "Zapnuto",
     0.8f,
     1.0f,
     false},
    {"ReducedMotion",
     {"ReducedMotionButton"},
     [](auto& v) { v.reducedMotion = true; },
     "ReducedMotionLabel",
     "Zapnuto",
     0.8f,
     1.0f,
     false},
    {"LargerText",
     {"LargerTextButton"},
     [](auto& v) { v.largerText = true; },
     "LargerTextLabel",
     "Zapnuto",
     0.8f,
     1.0f,
     false},
    {"Fullscreen",
     {"FullscreenButton"},
     [](auto& v) { v.fullscreen = true; },
     "FullscreenLabel",
     "Zapnuto",
     0.8f,
     1.0f,
     true},
};

struct EachSetting : ::testing::TestWithParam<SettingCase>
{
    test_support::TempDir data;
};

TEST_P(EachSetting, TakesEffectAtOnceAndIsThereInASecondRunOnTheSameData)
{
    const SettingCase& c = GetParam();
    PlayerSettingsValues expected;
    c.expect(expected);
    {
        FlowRun run(data.Path());
        run.Start("2 Campaign");
        ASSERT_EQ(PlayerSettings::Current(), PlayerSettingsValues{}) << "a new data folder starts from the defaults";
        OpenSettings(run);
        for (const char* button : c.presses)
        {
            run.Press(button);
            run.game->StepFrames(2);
        }
        EXPECT_EQ(PlayerSettings::Current(), expected);
        EXPECT_EQ(Label(run, c.label), c.labelText);
        EXPECT_FLOAT_EQ(engine::AudioSystem::GroupVolume(engine::AudioGroup::Music), c.musicGroup);
        EXPECT_FLOAT_EQ(engine::AudioSystem::GroupVolume(engine::AudioGroup::Sounds), c.soundGroup);
        EXPECT_EQ(engine::AppWindow::Fullscreen(), c.fullscreen);
        EXPECT_FLOAT_EQ(engine::AudioSystem::MasterVolume(), 1.0f) << "the page's master mute is its own";
    }
    PlayerSettings::ResetForTests();
    engine::AppWindow::SetFullscreen(false);

    FlowRun again(data.Path());
    again.Start("2 Campaign");
    EXPECT_EQ(PlayerSettings::Current(), expected);
    EXPECT_FLOAT_EQ(engine::AudioSystem::GroupVolume(engine::AudioGroup::Music), c.musicGroup);
    EXPECT_FLOAT_EQ(engine::AudioSystem::GroupVolume(engine::AudioGroup::Sounds), c.soundGroup);
    EXPECT_EQ(engine::AppWindow::Fullscreen(), c.fullscreen);
    OpenSettings(again);
    EXPECT_EQ(Label(again, c.label), c.labelText);

    // "Výchozí nastavení" takes every setting back, at once and for the next run.
    again.Press("DefaultSettingsButton");
    again.game->StepFrames(2);
    EXPECT_EQ(PlayerSettings::Current(), PlayerSettingsValues{});
    EXPECT_FLOAT_EQ(engine::AudioSystem::GroupVolume(engine::AudioGroup::Music), 0.8f);
    EXPECT_FALSE(engine::AppWindow::Fullscreen());
    EXPECT_EQ(engine::SettingsStore::Current()->Get(PlayerSettings::musicVolumeKey), "80");
}

INSTANTIATE_TEST_SUITE_P(Settings, EachSetting, ::testing::ValuesIn(kSettings),
                         [](const auto& param) { return std::string(param.param.name); });

struct StoredCase
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> stored;
    std::function<void(PlayerSettingsValues&)> expect;
    /// Keys the one warning must name; none: no warning.
    std::vector<const char*> named;
};

void PrintTo(const StoredCase& c, std::ostream* os)
{
    *os << c.name;
}

const StoredCase kStored[] = {
    {"GoodValuesAreTaken",
     {{"chalice.music_volume", "30"}, {"chalice.sound_muted", "1"}, {"chalice.fast_duels", "1"}},
     [](auto& v) {
         v.musicVolume = 30;
         v.soundMuted = true;
         v.fastDuels = true;
     },
     {}},
    {"OutOfRangeAndOffStepVolumes",
     {{"chalice.music_volume", "130"}, {"chalice.sound_volume", "55"}, {"chalice.fast_duels", "1"}},
     [](auto& v) { v.fastDuels = true; },
     {"chalice.music_volume", "chalice.sound_volume"}},
    {"UnknownWordsAndNumbers",
     {{"chalice.music_volume", "loud"},
      {"chalice.reduced_motion", "yes"},
      {"chalice.larger_text", "2"},
      {"chalice.sound_volume", "-10"},
      {"chalice.fullscreen", ""}},
     [](auto&) {},
     {"chalice.music_volume", "chalice.reduced_motion", "chalice.larger_text", "chalice.sound_volume",
      "chalice.fullscreen"}},
};

struct StoredSettings : ::testing::TestWithParam<StoredCase>
{
    test_support::TempDir data;
};

TEST_P(StoredSettings, UnknownOrOutOfRangeValuesTakeTheirDefaultsWithOneWarning)
{
    const StoredCase& c = GetParam();
    {
        engine::SettingsStore store(data.Path());
        for (const auto& [key, value] : c.stored)
            store.Set(key, value);
        ASSERT_TRUE(store.Flush());
    }
    PlayerSettingsValues expected;
    c.expect(expected);

    engine::LogCapture log;
    FlowRun run(data.Path());
    EXPECT_EQ(PlayerSettings::Current(), expected);
    std::vector<std::string> warnings;
    for (const std::string& text : log.Texts(engine::LogLevel::Warning))
        if (text.find("chalice.") != std::string::npos) warnings.push_back(text);
    if (c.named.empty())
    {
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        return;
    }
    ASSERT_EQ(warnings.size(), 1u);
    for (const char* key : c.named)
        EXPECT_NE(warnings[0].find(key), std::string::npos) << key;
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredSettings, ::testing::ValuesIn(kStored),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SettingsPanel_, TheBackKeyAndZpetReturnToTheMenuAndF11SwitchesFullscreen)
{
    test_support::TempDir data;
    FlowRun run(data.Path());
    run.Start("2 Campaign");
    OpenSettings(run);
    EXPECT_FALSE(run.Shown("ContinueEntry"));
    run.Back();
    run.game->StepFrames(3);
    EXPECT_FALSE(run.Shown("SettingsPlate"));
    EXPECT_TRUE(run.Shown("ContinueEntry"));
    run.Press("SettingsEntry");
    run.game->StepFrames(3);
    run.Press("SettingsBackButton");
    run.game->StepFrames(3);
    EXPECT_TRUE(run.Shown("ContinueEntry"));
    EXPECT_FALSE(run.Shown("SettingsPlate"));

    run.game->PressKey(engine::Key::F11);
    run.game->StepFrames(2);
    EXPECT_TRUE(PlayerSettings::Current().fullscreen);
    EXPECT_TRUE(engine::AppWindow::Fullscreen());
    run.game->engine().Get<engine::Input>()->QueueKey(engine::Key::Alt, true);
    run.game->StepFrames(1);
    run.game->PressKey(engine::Key::Enter);
    run.game->StepFrames(2);
    run.game->engine().Get<engine::Input>()->QueueKey(engine::Key::Alt, false);
    EXPECT_FALSE(PlayerSettings::Current().fullscreen);
    EXPECT_FALSE(engine::AppWindow::Fullscreen());
}

} // namespace
