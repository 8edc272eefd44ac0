#include "engine/audio/audio_system.hpp"

#include "engine/audio/audio_clip_data.hpp"
#include "engine/core/engine.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/backend_factory.hpp"

#include <algorithm>

namespace engine {

namespace {
// Live systems in the order opened; the newest is current. A list rather than a saved
// "previous" pointer, so systems may close in any order without leaving a dangling current.
std::vector<AudioSystem*>& LiveSystems()
{
    static std::vector<AudioSystem*> live;
    return live;
}
float masterVolume = 1.0f;
float groupVolume[2] = {1.0f, 1.0f};
float& GroupSlot(AudioGroup group)
{
    return groupVolume[group == AudioGroup::Music ? 1 : 0];
}
// Process-wide, so a voice kept from an earlier audio system never matches a channel of a later one.
std::uint64_t nextSerial = 1;
} // namespace

AudioSystem::AudioSystem()
{
    Open(false, Opening::Now);
}

AudioSystem::AudioSystem(const EngineConfig& config)
{
    Open(config.headless, config.headless ? Opening::Now : Opening::InBackground);
}

AudioSystem::AudioSystem(const EngineConfig& config, Opening opening)
{
    Open(config.headless, opening);
}

void AudioSystem::Open(bool headless, Opening opening)
{
    LiveSystems().push_back(this);
#ifdef __EMSCRIPTEN__
    opening = Opening::Now; // the page's one thread; its output opens without waiting anyway
#endif
    // Only a headless opening sets the environment (the silent driver), and that one opens here.
    if (headless || opening == Opening::Now)
    {
        TakeInOutput(OpenAudioDevice(headless));
        return;
    }
    opener_ = std::thread([this] {
        opened_ = OpenAudioDevice(false);
        ready_.store(true, std::memory_order_release);
    });
}

void AudioSystem::TakeInOutput(std::unique_ptr<AudioDevice> device)
{
    mixer_ = std::move(device);
    if (!mixer_) return;
    outputGeneration_ = mixer_->Generation();
    Log::Info(Format("Sound output: {0}", mixer_->DriverName()));
}

void AudioSystem::WaitUntilOpen()
{
    if (!opener_.joinable()) return;
    opener_.join();
    TakeInOutput(std::move(opened_));
}

void AudioSystem::BeginFrame(Engine& /*engine*/)
{
    if (opener_.joinable() && ready_.load(std::memory_order_acquire)) WaitUntilOpen();
}

AudioSystem::~AudioSystem()
{
    // An output still opening is closed with the rest.
    WaitUntilOpen();
    mixer_.reset();
    std::vector<AudioSystem*>& live = LiveSystems();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

AudioSystem* AudioSystem::Current()
{
    const std::vector<AudioSystem*>& live = LiveSystems();
    return live.empty() ? nullptr : live.back();
}

const std::string& AudioSystem::DriverName() const
{
    static const std::string none;
    return mixer_ ? mixer_->DriverName() : none;
}

void AudioSystem::SetMasterVolume(float volume)
{
    masterVolume = std::clamp(volume, 0.0f, 1.0f);
    // Channel volumes are stored before the master is applied, so nothing is lost by muting. A
    // voice at 0.5 plays at 0.2 under a master of 0.4 and returns to 0.5 when the master goes back
    // to 1.
    for (AudioSystem* system : LiveSystems())
        if (system->mixer_)
            for (int channel = 0; channel < static_cast<int>(system->channelVolume_.size()); ++channel)
                system->ApplyVolume(channel);
}

float AudioSystem::MasterVolume()
{
    return masterVolume;
}

void AudioSystem::SetGroupVolume(AudioGroup group, float volume)
{
    GroupSlot(group) = std::clamp(volume, 0.0f, 1.0f);
    for (AudioSystem* system : LiveSystems())
        if (system->mixer_)
            for (int channel = 0; channel < static_cast<int>(system->channelVolume_.size()); ++channel)
                if (system->channelGroup_[channel] == group) system->ApplyVolume(channel);
}

float AudioSystem::GroupVolume(AudioGroup group)
{
    return GroupSlot(group);
}

// On failure the clip keeps its previous sound, generation and length, since these are written
// only after decoding has succeeded.
bool AudioSystem::Prepare(AudioClip::Data& clip, std::string* error)
{
    if (!mixer_)
    {
        if (error != nullptr) *error = "no sound output";
        return false;
    }
    if (clip.sound && clip.generation == mixer_->Generation()) return true;
    std::string reason;
    auto sound = mixer_->Decode(clip.path, reason);
    if (!sound)
    {
        if (error != nullptr) *error = reason;
        return false;
    }
    clip.sound = std::move(sound);
    clip.generation = mixer_->Generation();
    clip.length = static_cast<float>(clip.sound->lengthSeconds);
    return true;
}

AudioSystem::Voice AudioSystem::Start(const AudioClip& clip, bool loop, float volume, AudioGroup group)
{
    if (!mixer_ || clip.IsEmpty()) return {};
    std::string error;
    if (!Prepare(*clip.data(), &error))
    {
        Log::Warning(Format("Cannot play sound {0}: {1}", clip.path(), error));
        return {};
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    const int channel = mixer_->Play(*clip.data()->sound, loop, volume * GroupSlot(group) * masterVolume);
    if (channel < 0) return {};
    if (channel >= static_cast<int>(channelSerial_.size()))
    {
        channelSerial_.resize(channel + 1, 0);
        channelVolume_.resize(channel + 1, 1.0f);
        channelGroup_.resize(channel + 1, AudioGroup::Sounds);
    }
    channelSerial_[channel] = nextSerial++;
    channelVolume_[channel] = volume;
    channelGroup_[channel] = group;
    return Voice{channel, channelSerial_[channel]};
}

bool AudioSystem::Owns(Voice voice) const
{
    return mixer_ && voice.channel >= 0 && voice.channel < static_cast<int>(channelSerial_.size()) &&
           channelSerial_[voice.channel] == voice.serial;
}

void AudioSystem::ApplyVolume(int channel)
{
    mixer_->SetVolume(channel, channelVolume_[channel] * GroupSlot(channelGroup_[channel]) * masterVolume);
}

void AudioSystem::SetVolume(Voice voice, float volume)
{
    if (!Owns(voice)) return;
    channelVolume_[voice.channel] = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume(voice.channel);
}

void AudioSystem::Stop(Voice voice)
{
    // A stale voice is ignored, so stopping a finished sound cannot cut off another that has since
    // taken its channel.
    if (Owns(voice)) mixer_->Halt(voice.channel);
}

bool AudioSystem::IsSounding(Voice voice) const
{
    // Ownership alone is not enough: the serial stays in place after a sound ends or is halted,
    // until the channel is reused.
    return Owns(voice) && mixer_->IsPlaying(voice.channel);
}

int AudioSystem::SoundingVoices() const
{
    return mixer_ ? mixer_->PlayingCount() : 0;
}

int AudioSystem::ChannelCount() const
{
    return mixer_ ? mixer_->ChannelCount() : 0;
}

} // namespace engine
