#pragma once
#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"

#include <cstdint>
#include <string>

namespace engine {

class UiText;

enum class InputContentType
{
    Standard,
    /// Shown as one asterisk per character.
    Password
};

/// A one-line text input. A pointer-down on it gives it the focus (a pointer-down elsewhere takes
/// it away); while focused it takes the typed text, Backspace deletes the last character, Enter
/// submits and ends editing, Tab moves the focus to the next input field. `textComponent` shows
/// the text (masked for passwords, never as markup); `placeholder` is shown while the text is empty.
class UiInputField : public Selectable, public ISelectHandler, public IDeselectHandler
{
  public:
    Handle<UiText> textComponent;
    Handle<UiText> placeholder;
    InputContentType contentType = InputContentType::Standard;
    /// Most characters (not bytes) the text may hold; 0 for no limit.
    int characterLimit = 0;
    char asteriskChar = '*';

    const std::string& text() const { return text_; }
    /// Replaces the text (cut to the limit), announcing a change through onValueChanged.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);

    /// The text after every change by typing or SetText.
    Event<const std::string&> onValueChanged;
    /// The text when Enter is pressed.
    Event<const std::string&> onSubmit;
    /// The text whenever editing ends (Enter, focus lost).
    Event<const std::string&> onEndEdit;

    bool IsFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;

    /// The text as shown: masked for passwords.
    std::string DisplayText() const;

  protected:
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    bool ShowsSelected() const override { return focused_; }

  private:
    void Type(const std::string& typed);
    void Backspace();
    void FocusNext();
    void RefreshDisplay();
    std::string Limited(std::string value) const;

    std::string text_;
    bool focused_ = false;
    std::uint64_t skipKeysFrame_ = 0;
};

/// Number of UTF-8 characters in a text.
std::size_t Utf8Length(const std::string& text);

} // namespace engine
