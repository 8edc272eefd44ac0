#include "flow/settings_panel.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/platform_info.hpp"
#include "engine/ui/ui_text.hpp"
#include "flow/flow_assets.hpp"
#include "toolkit/player_settings.hpp"

#include <algorithm>

namespace {

constexpr const char* kPanel = "SettingsPanel";

const char* const kHandlers[] = {
    "MusicDownButtonDown",  "MusicUpButtonDown",    "MusicMuteButtonDown",       "SoundDownButtonDown",
    "SoundUpButtonDown",    "SoundMuteButtonDown",  "FastDuelsButtonDown",       "ReducedMotionButtonDown",
    "LargerTextButtonDown", "FullscreenButtonDown", "DefaultSettingsButtonDown",
};

int Stepped(int volume, int steps)
{
    return std::clamp(volume + steps * PlayerSettings::volumeStep, 0, 100);
}

std::string OnOff(bool on)
{
    return on ? "Zapnuto" : "Vypnuto";
}

} // namespace

void SettingsPanel::Awake()
{
    changed_ = PlayerSettings::changed().Subscribe([this] { Refresh(); });
    Hide();
}

void SettingsPanel::OnDestroy()
{
    changed_ = {};
}

void SettingsPanel::Show()
{
    if (engine::GameObject* panel = gameObject().FindDescendant(kPanel)) panel->SetActive(true);
    // A window has no fullscreen of its own on a phone or in the page.
    if (engine::GameObject* row = gameObject().FindDescendant("FullscreenRow"))
        row->SetActive(engine::PlatformInfo::BuiltKind() == engine::PlatformKind::Desktop);
    Refresh();
}

void SettingsPanel::Hide()
{
    if (engine::GameObject* panel = gameObject().FindDescendant(kPanel)) panel->SetActive(false);
}

bool SettingsPanel::Shown() const
{
    const engine::GameObject* panel = gameObject().FindDescendant(kPanel);
    return panel && panel->ActiveSelf();
}

void SettingsPanel::SetLabel(const char* object, const std::string& text)
{
    if (engine::GameObject* found = gameObject().FindDescendant(object))
        if (auto* label = found->GetComponent<engine::UiText>()) label->text = text;
}

void SettingsPanel::Refresh()
{
    const PlayerSettingsValues& v = PlayerSettings::Current();
    SetLabel("MusicValue", std::to_string(v.musicVolume) + " %");
    SetLabel("SoundValue", std::to_string(v.soundVolume) + " %");
    SetLabel("MusicMuteLabel", v.musicMuted ? "Ztlumeno" : "Ztlumit");
    SetLabel("SoundMuteLabel", v.soundMuted ? "Ztlumeno" : "Ztlumit");
    SetLabel("FastDuelsLabel", OnOff(v.fastDuels));
    SetLabel("ReducedMotionLabel", OnOff(v.reducedMotion));
    SetLabel("LargerTextLabel", OnOff(v.largerText));
    SetLabel("FullscreenLabel", OnOff(v.fullscreen));
}

bool SettingsPanel::HandleButton(const std::string& handler)
{
    if (!HasButtonHandler(handler)) return false;
    if (handler == "DefaultSettingsButtonDown")
    {
        PlayerSettings::ResetToDefaults();
        // The click is heard at the volume the defaults give.
        FlowAssets::PlayUIClick(world(), gameObject().GetComponent<engine::AudioSource>());
        return true;
    }
    FlowAssets::PlayUIClick(world(), gameObject().GetComponent<engine::AudioSource>());
    PlayerSettingsValues v = PlayerSettings::Current();
    if (handler == "MusicDownButtonDown") v.musicVolume = Stepped(v.musicVolume, -1);
    if (handler == "MusicUpButtonDown") v.musicVolume = Stepped(v.musicVolume, 1);
    if (handler == "MusicMuteButtonDown") v.musicMuted = !v.musicMuted;
    if (handler == "SoundDownButtonDown") v.soundVolume = Stepped(v.soundVolume, -1);
    if (handler == "SoundUpButtonDown") v.soundVolume = Stepped(v.soundVolume, 1);
    if (handler == "SoundMuteButtonDown") v.soundMuted = !v.soundMuted;
    if (handler == "FastDuelsButtonDown") v.fastDuels = !v.fastDuels;
    if (handler == "ReducedMotionButtonDown") v.reducedMotion = !v.reducedMotion;
    if (handler == "LargerTextButtonDown") v.largerText = !v.largerText;
    if (handler == "FullscreenButtonDown") v.fullscreen = !v.fullscreen;
    PlayerSettings::Set(v);
    return true;
}

bool SettingsPanel::HasButtonHandler(const std::string& handler) const
{
    return std::find(std::begin(kHandlers), std::end(kHandlers), handler) != std::end(kHandlers);
}
