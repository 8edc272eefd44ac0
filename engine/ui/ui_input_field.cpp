/*
 * Edits a line of UTF-8 text from the typed input while the field has focus. Typing and Backspace
 * both go through SetText, which applies the limit, refreshes the display and announces real
 * changes. Focus is kept in step with the EventSystem's selection from both sides: selecting the
 * object focuses the field, and activating or deactivating the field updates the selection.
 * DeactivateInputField is the common way out of editing and raises onEndEdit.
 */
#include "engine/ui/ui_input_field.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_text.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool IsContinuation(char c)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the others counts
    // characters.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

std::size_t Utf8Length(const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

std::string UiInputField::Limited(std::string value) const
{
    if (characterLimit <= 0) return value;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i)
        if (!IsContinuation(value[i]) && ++characters > static_cast<std::size_t>(characterLimit))
        {
            // Cuts just before the first byte of the character over the limit, never inside one:
            // with a limit of 2, "aéb" (4 bytes) is cut at byte 3, leaving "aé".
            value.resize(i);
            break;
        }
    return value;
}

void UiInputField::SetText(std::string value)
{
    value = Limited(std::move(value));
    // Equal text, including typing cut off at the limit, raises no onValueChanged.
    if (value == text_) return;
    text_ = std::move(value);
    RefreshDisplay();
    onValueChanged.Invoke(text_);
}

void UiInputField::SetTextWithoutNotify(std::string value)
{
    text_ = Limited(std::move(value));
    RefreshDisplay();
}

std::string UiInputField::DisplayText() const
{
    if (contentType == InputContentType::Password) return std::string(Utf8Length(text_), asteriskChar);
    return text_;
}

void UiInputField::ActivateInputField()
{
    if (!IsInteractable()) return;
    focused_ = true;
    if (EventSystem* events = EventSystem::Current(); events && events->Selected() != &gameObject())
        events->SetSelected(&gameObject());
    RefreshDisplay();
}

void UiInputField::DeactivateInputField()
{
    if (!focused_) return;
    // Cleared before the selection changes, so an OnDeselect arriving from SetSelected returns at
    // the check above and onEndEdit fires once.
    focused_ = false;
    if (EventSystem* events = EventSystem::Current(); events && events->Selected() == &gameObject())
        events->SetSelected(nullptr);
    RefreshDisplay();
    onEndEdit.Invoke(text_);
}

void UiInputField::OnSelect()
{
    if (IsInteractable())
    {
        focused_ = true;
        RefreshDisplay();
    }
    else if (EventSystem* events = EventSystem::Current(); events && events->Selected() == &gameObject())
        events->SetSelected(nullptr); // so that a click once it is interactable selects it afresh
}

void UiInputField::OnDeselect()
{
    DeactivateInputField();
}

void UiInputField::Update()
{
    if (!focused_) return;
    if (!IsInteractable())
    {
        DeactivateInputField();
        return;
    }
    Engine* engine = world().engine();
    const Input* input = engine ? engine->Get<Input>() : nullptr;
    // The field that Tab moved the focus to must not act on that same key press.
    if (!input || skipKeysFrame_ == world().time().frameCount) return;
    // Typed text goes in before Enter is handled, so a submit in the same frame includes it.
    if (!input->TypedText().empty()) Type(input->TypedText());
    if (input->KeyWentDown(Key::Backspace)) Backspace();
    if (input->KeyWentDown(Key::Enter))
    {
        // Listeners get onSubmit first, then onEndEdit from the deactivation.
        onSubmit.Invoke(text_);
        DeactivateInputField();
        return;
    }
    if (input->KeyWentDown(Key::Tab)) FocusNext();
}

void UiInputField::Type(const std::string& typed)
{
    std::string accepted;
    // Drops control characters. The unsigned cast matters: bytes of multi-byte characters could
    // otherwise compare as negative and be lost.
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) accepted += c;
    if (!accepted.empty()) SetText(text_ + accepted);
}

void UiInputField::Backspace()
{
    if (text_.empty()) return;
    // Steps back to the first byte of the last character: for "aé" (3 bytes) `end` goes from 2 to
    // 1, leaving "a".
    std::size_t end = text_.size() - 1;
    while (end > 0 && IsContinuation(text_[end]))
        --end;
    SetText(text_.substr(0, end));
}

void UiInputField::FocusNext()
{
    const std::vector<UiInputField*> fields = world().FindObjectsOfType<UiInputField>();
    const auto self = std::find(fields.begin(), fields.end(), this);
    if (self == fields.end()) return;
    const std::size_t index = static_cast<std::size_t>(self - fields.begin());
    // Wraps around and leaves out this field: from index 2 of 3 it tries 0, then 1. If none is
    // interactable, the focus stays here.
    for (std::size_t step = 1; step < fields.size(); ++step)
    {
        UiInputField* next = fields[(index + step) % fields.size()];
        if (!next->IsInteractable()) continue;
        DeactivateInputField();
        next->skipKeysFrame_ = world().time().frameCount;
        next->ActivateInputField();
        return;
    }
}

void UiInputField::RefreshDisplay()
{
    if (UiText* shown = textComponent.Get())
    {
        shown->text = DisplayText();
        shown->richText = false;
        // A caret blinking about twice a second while the field has the focus.
        shown->showCaret = focused_ && IsActiveAndEnabled() && std::fmod(world().time().unscaledTime, 1.0) < 0.5;
    }
    if (UiText* hint = placeholder.Get()) hint->SetEnabled(text_.empty());
}

void UiInputField::LateUpdate()
{
    Selectable::LateUpdate();
    RefreshDisplay();
}

void UiInputField::OnDisable()
{
    Selectable::OnDisable();
    // Disabling a focused field ends its editing, so onEndEdit fires here too.
    DeactivateInputField();
    // Needed for an unfocused field as well, where the deactivation returns before refreshing the
    // display.
    if (UiText* shown = textComponent.Get()) shown->showCaret = false;
}

} // namespace engine
