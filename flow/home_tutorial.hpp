#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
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
/// picture leaves free.
class HomeTutorial : public engine::Component, public ButtonHandlerTarget
{
  public:
    struct PageText
    {
        std::string title;
        std::string text;
    };

    engine::Handle<engine::UiImage> visual;
    std::vector<engine::Sprite> visualSet;
    std::vector<PageText> pageTexts;
    engine::Handle<engine::UiText> pageTitle;
    engine::Handle<engine::UiText> pageText;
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
};
