/*
 * Connects the demo to the web page that hosts it. On start it reports readiness through
 * PageBridge, and it answers the page's messages by name, with SoundMute changing the master
 * volume. The two button components subscribe to the UiButton on their own object, one asking the
 * page for its contest form and the other opening a link.
 */
#include "app/demo/demo_page_host.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/ui/ui_button.hpp"

#include <algorithm>
#include <cctype>

namespace demo {

namespace {
// Casting to unsigned char matters because std::tolower is undefined for negative char values.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}
} // namespace

void DemoPageHost::Start()
{
    engine::Log::Info("Vantor -> Integrative Container: VantorAppReady()");
    engine::PageBridge::Call("VantorAppReady");
}

bool DemoPageHost::ReceivePageMessage(std::string_view method, const std::string& value)
{
    if (method == "SoundMute")
    {
        const std::string word = Lower(value);
        // Case is ignored, so "TRUE" sets the volume to 0; a word other than true or false leaves
        // it as it was, yet still counts as handled.
        if (word == "true" || word == "false") engine::AudioSystem::SetMasterVolume(word == "true" ? 0.0f : 1.0f);
        engine::Log::Info(
            engine::Format("Integrative Container -> Vantor: SoundMute( {0} )", engine::AudioSystem::MasterVolume()));
        return true;
    }
    if (method == "ContestFormClosed")
    {
        engine::Log::Info("Integrative Container -> Vantor: ContestFormClosed()");
        return true;
    }
    return false;
}

void DemoContestButton::Start()
{
    // Without a UiButton on the same object nothing is subscribed and the component stays idle.
    if (auto* button = gameObject().GetComponent<engine::UiButton>())
    {
        clicked_ = button->onClick.Subscribe([this] {
            engine::Log::Info(engine::Format("Vantor -> Integrative Container: ShowContestForm( {0} )", score));
            if (engine::PageBridge::Available())
                engine::PageBridge::Call("ShowContestForm", engine::ToText(score));
            else
                engine::Log::Info("Integrative Container -> Vantor: ContestFormClosed()");
        });
    }
}

void DemoLinkButton::Start()
{
    if (auto* button = gameObject().GetComponent<engine::UiButton>())
        clicked_ = button->onClick.Subscribe([this] {
            if (auto* urls = engine::UrlOpener::Current()) urls->Open(url);
        });
}

} // namespace demo
