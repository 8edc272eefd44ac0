#include "flow/home_tutorial.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "flow/home_ui.hpp"
#include "game/battle_walkthrough.hpp"
#include "game/game_controller.hpp"

namespace {
// A missing object gives an empty handle, which the methods below test before use.
template <class T> engine::Handle<T> Find(const engine::GameObject& root, const char* name)
{
    engine::GameObject* object = root.FindDescendant(name);
    return object ? engine::Handle<T>(object->GetComponent<T>()) : engine::Handle<T>();
}
} // namespace

void HomeTutorial::Awake()
{
    homeUI = gameObject().GetComponentInParent<HomeUI>();
    if (!visual) visual = Find<engine::UiImage>(gameObject(), "Page");
    if (!pageTitle) pageTitle = Find<engine::UiText>(gameObject(), "PageTitle");
    if (!pageText) pageText = Find<engine::UiText>(gameObject(), "PageText");
    if (!pageCounter) pageCounter = Find<engine::UiText>(gameObject(), "PageCounter");
    if (!previousButton) previousButton = Find<engine::UiButton>(gameObject(), "PreviousButton");
    if (!nextButton) nextButton = Find<engine::UiButton>(gameObject(), "NextButton");
    if (!walkthroughButton) walkthroughButton = Find<engine::UiButton>(gameObject(), "WalkthroughButton");
}

void HomeTutorial::OnEnable()
{
    NavigateToPage(0);
}

void HomeTutorial::NavigateToPage(int page)
{
    const int pages = static_cast<int>(visualSet.size());
    if (pages == 0) return;
    // A page outside the set would show nothing to turn back from; stay within it.
    page = page < 0 ? 0 : (page >= pages ? pages - 1 : page);
    currentPage = page;
    if (visual) visual->sprite = visualSet[static_cast<std::size_t>(page)];
    const bool hasText = page < static_cast<int>(pageTexts.size());
    if (pageTitle) pageTitle->text = hasText ? pageTexts[static_cast<std::size_t>(page)].title : std::string();
    if (pageText) pageText->text = hasText ? pageTexts[static_cast<std::size_t>(page)].text : std::string();
    if (pageCounter) pageCounter->text = std::to_string(page + 1) + " / " + std::to_string(pages);
    ShowCaptions(hasText ? pageTexts[static_cast<std::size_t>(page)].captions : std::vector<Caption>());
    if (previousButton) previousButton->gameObject().SetActive(page > 0);
    if (nextButton) nextButton->gameObject().SetActive(page < pages - 1);
    if (walkthroughButton) walkthroughButton->gameObject().SetActive(page == pages - 1);
}

void HomeTutorial::ShowCaptions(const std::vector<Caption>& captions)
{
    if (!visual) return;
    engine::GameObject& picture = visual->gameObject();
    // One text object per caption, made when a page first needs it and kept for the next pages.
    while (captionTexts_.size() < captions.size())
    {
        engine::GameObject& object = world().CreateObject("Caption", &picture);
        auto& text = object.AddComponent<engine::UiText>();
        text.horizontalAlignment = engine::HorizontalAlignment::Center;
        text.verticalAlignment = engine::VerticalAlignment::Middle;
        text.wrap = false;
        text.bold = true;
        text.raycastTarget = false;
        captionTexts_.emplace_back(&text);
    }
    for (std::size_t i = 0; i < captionTexts_.size(); ++i)
    {
        engine::UiText* text = captionTexts_[i].Get();
        if (!text) continue;
        const bool shown = i < captions.size();
        text->gameObject().SetActive(shown);
        if (!shown) continue;
        const Caption& caption = captions[i];
        text->text = caption.text;
        text->fontSize = caption.fontSize;
        text->color = captionColor;
        // Wide enough for a spell's name, tall enough for a line with its accents.
        engine::RectTransform::Of(text->gameObject())
            .Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, caption.position,
                 {caption.fontSize * 9.0f, caption.fontSize * 1.4f});
    }
}

void HomeTutorial::PreviousButtonDown()
{
    if (homeUI) homeUI->PlayUIClick();
    // May step to -1 here; NavigateToPage turns that into 0 and stores it. If no page was shown
    // yet, counting starts from 0.
    currentPage = currentPage.value_or(0) - 1;
    NavigateToPage(*currentPage);
}

void HomeTutorial::NextButtonDown()
{
    if (homeUI) homeUI->PlayUIClick();
    // Likewise, stepping past the last of three pages gives 3, which is brought back to 2.
    currentPage = currentPage.value_or(0) + 1;
    NavigateToPage(*currentPage);
}

void HomeTutorial::MenuButtonDown()
{
    if (!homeUI) return;
    homeUI->PlayUIClick();
    homeUI->SetState(HomeUI::State::MainMenu);
}

void HomeTutorial::WalkthroughButtonDown()
{
    if (engine::SettingsStore* store = engine::SettingsStore::Current()) store->Delete(battleWalkthroughSeenKey);
    GameController::GameType = GameController::GameTypeSelection::Skirmish;
    if (!homeUI) return;
    homeUI->PlayUIClick();
    homeUI->SetState(HomeUI::State::FactionSelect);
}

bool HomeTutorial::HandleButton(const std::string& handler)
{
    if (handler == "PreviousButtonDown")
        PreviousButtonDown();
    else if (handler == "NextButtonDown")
        NextButtonDown();
    else if (handler == "MenuButtonDown")
        MenuButtonDown();
    else if (handler == "WalkthroughButtonDown")
        WalkthroughButtonDown();
    else
        return false;
    return true;
}

bool HomeTutorial::HasButtonHandler(const std::string& handler) const
{
    return handler == "PreviousButtonDown" || handler == "NextButtonDown" || handler == "MenuButtonDown" ||
           handler == "WalkthroughButtonDown";
}
