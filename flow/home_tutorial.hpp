#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/sprite.hpp"
#include "flow/flow_button.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class UiButton;
class UiImage;
class UiText;
} // namespace engine
class HomeUI;

/// The tutorial pages of the Home scene, read with Previous and Next from page 0 each time the
/// panel is shown. Each page is a picture with its title and text written over the area the
/// picture leaves free, and captions written onto the picture itself (the numbers of a card, the
/// names of the spells), since pictures carry no text. "PageCounter" shows "2 / 4".
class HomeTutorial : public engine::Component, public ButtonHandlerTarget
{
  public:
    /// A text written onto the page's picture, centred at `position` (canvas units from the
    /// picture's centre, y up).
    struct Caption
    {
        std::string text;
        engine::Vec2 position{0.0f};
        float fontSize = 40.0f;
    };
    struct PageText
    {
        std::string title;
        std::string text;
        std::vector<Caption> captions;
    };

    engine::Handle<engine::UiImage> visual;
    std::vector<engine::Sprite> visualSet;
    std::vector<PageText> pageTexts;
    engine::Handle<engine::UiText> pageTitle;
    engine::Handle<engine::UiText> pageText;
    engine::Handle<engine::UiText> pageCounter;
    /// The colour of the captions.
    engine::Color captionColor{0.169f, 0.102f, 0.063f, 1.0f};
    engine::Handle<engine::UiButton> previousButton;
    engine::Handle<engine::UiButton> nextButton;
    /// On the last page: a Skirmish that shows the first battle's walkthrough again.
    engine::Handle<engine::UiButton> walkthroughButton;
    std::optional<std::int32_t> currentPage;
    engine::Handle<HomeUI> homeUI;

    void NavigateToPage(int page);
    void PreviousButtonDown();
    void NextButtonDown();
    void MenuButtonDown();
    void WalkthroughButtonDown();

    bool HandleButton(const std::string& handler) override;
    bool HasButtonHandler(const std::string& handler) const override;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void ShowCaptions(const std::vector<Caption>& captions);

    std::vector<engine::Handle<engine::UiText>> captionTexts_;
};
