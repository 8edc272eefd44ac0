#include "toolkit/player_settings.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/app_window.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/ui_text.hpp"

#include <charconv>
#include <optional>
#include <vector>

namespace {

PlayerSettingsValues& Values()
{
    static PlayerSettingsValues values;
    return values;
}

std::optional<int> ReadVolume(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    if (value < 0 || value > 100 || value % PlayerSettings::volumeStep != 0) return std::nullopt;
    return value;
}

std::optional<bool> ReadFlag(const std::string& text)
{
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

void ReadInto(const engine::SettingsStore& store, const char* key, int& field, std::vector<std::string>& bad)
{
    const std::optional<std::string> text = store.Find(key);
    if (!text) return;
    if (const std::optional<int> value = ReadVolume(*text))
        field = *value;
    else
        bad.push_back(std::string(key) + "=\"" + *text + "\"");
}

void ReadInto(const engine::SettingsStore& store, const char* key, bool& field, std::vector<std::string>& bad)
{
    const std::optional<std::string> text = store.Find(key);
    if (!text) return;
    if (const std::optional<bool> value = ReadFlag(*text))
        field = *value;
    else
        bad.push_back(std::string(key) + "=\"" + *text + "\"");
}

void Store(const PlayerSettingsValues& v)
{
    engine::SettingsStore* store = engine::SettingsStore::Current();
    if (store == nullptr) return;
    const auto flag = [](bool b) { return b ? "1" : "0"; };
    store->Set(PlayerSettings::musicVolumeKey, std::to_string(v.musicVolume));
    store->Set(PlayerSettings::musicMutedKey, flag(v.musicMuted));
    store->Set(PlayerSettings::soundVolumeKey, std::to_string(v.soundVolume));
    store->Set(PlayerSettings::soundMutedKey, flag(v.soundMuted));
    store->Set(PlayerSettings::fastDuelsKey, flag(v.fastDuels));
    store->Set(PlayerSettings::reducedMotionKey, flag(v.reducedMotion));
    store->Set(PlayerSettings::largerTextKey, flag(v.largerText));
    store->Set(PlayerSettings::fullscreenKey, flag(v.fullscreen));
    store->FlushInBackground();
}

void ApplyAll()
{
    PlayerSettings::ApplyVolumes();
    engine::UiText::bodyTextScale = PlayerSettings::TextScale();
    if (engine::AppWindow::Fullscreen() != Values().fullscreen) engine::AppWindow::SetFullscreen(Values().fullscreen);
}

} // namespace

const PlayerSettingsValues& PlayerSettings::Current()
{
    return Values();
}

void PlayerSettings::Load()
{
    PlayerSettingsValues v;
    engine::SettingsStore* store = engine::SettingsStore::Current();
    if (store != nullptr)
    {
        std::vector<std::string> bad;
        ReadInto(*store, musicVolumeKey, v.musicVolume, bad);
        ReadInto(*store, musicMutedKey, v.musicMuted, bad);
        ReadInto(*store, soundVolumeKey, v.soundVolume, bad);
        ReadInto(*store, soundMutedKey, v.soundMuted, bad);
        ReadInto(*store, fastDuelsKey, v.fastDuels, bad);
        ReadInto(*store, reducedMotionKey, v.reducedMotion, bad);
        ReadInto(*store, largerTextKey, v.largerText, bad);
        ReadInto(*store, fullscreenKey, v.fullscreen, bad);
        if (!bad.empty())
        {
            std::string list;
            for (const std::string& entry : bad)
                list += (list.empty() ? "" : ", ") + entry;
            engine::Log::Warning("Settings with unknown or out-of-range values take their defaults: " + list);
        }
    }
    Values() = v;
    ApplyAll();
    changed().Invoke();
}

void PlayerSettings::Set(const PlayerSettingsValues& values)
{
    Values() = values;
    ApplyAll();
    Store(values);
    changed().Invoke();
}

void PlayerSettings::ResetToDefaults()
{
    Set(PlayerSettingsValues{});
}

void PlayerSettings::ResetForTests()
{
    Values() = PlayerSettingsValues{};
    ApplyAll();
}

void PlayerSettings::ApplyVolumes()
{
    const PlayerSettingsValues& v = Values();
    engine::AudioSystem::SetGroupVolume(engine::AudioGroup::Music, v.musicMuted ? 0.0f : v.musicVolume / 100.0f);
    engine::AudioSystem::SetGroupVolume(engine::AudioGroup::Sounds, v.soundMuted ? 0.0f : v.soundVolume / 100.0f);
}

float PlayerSettings::TextScale()
{
    return Values().largerText ? largerTextScale : 1.0f;
}

float PlayerSettings::DuelSpeed()
{
    return Values().fastDuels ? 2.0f : 1.0f;
}

engine::Event<>& PlayerSettings::changed()
{
    static engine::Event<> event;
    return event;
}
