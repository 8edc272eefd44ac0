/*
 * Checks text fields from gaining focus through typing to submitting. The fixture's Field() builds
 * a field with a text child and a placeholder child and collects its change and submit callbacks
 * in two vectors. A click selects a field, queued text then goes to the focused one, and keys
 * erase, submit or move the focus. The input helpers step the engine themselves, so assertions see
 * the finished result, and tests compare the stored text with the shown text where the two may
 * differ.
 */
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_input_field.hpp"
#include "engine/ui/ui_text.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

class InputFields : public ::testing::Test
{
  protected:
    InputFields()
        : input(engine.engine().AddSubsystem<Input>()), events(engine.engine().AddSubsystem<EventSystem>()),
          canvasObject(engine.world().CreateObject("Canvas"))
    {
        canvasObject.AddComponent<Canvas>();
    }

    // A login-form style input: a background image, a text child and a placeholder child.
    UiInputField& Field(const char* name, Vec2 centre, const char* hint)
    {
        GameObject& object = engine.world().CreateObject(name, &canvasObject);
        object.AddComponent<UiImage>();
        // Centred at (500, 300), the field covers x 300..700 and y 270..330. A second one at y 400
        // starts at 370, so the two never overlap in these tests.
        RectTransform::Of(object).Set({0, 1}, {0, 1}, {0.5f, 0.5f}, {centre.x, -centre.y}, {400, 60});
        UiInputField& field = object.AddComponent<UiInputField>();

        GameObject& textObject = engine.world().CreateObject("Text", &object);
        UiText& text = textObject.AddComponent<UiText>();
        RectTransform::Of(textObject).Stretch();
        text.richText = true; // the field must switch markup off for what is typed
        GameObject& hintObject = engine.world().CreateObject("Placeholder", &object);
        UiText& placeholder = hintObject.AddComponent<UiText>(hint);
        RectTransform::Of(hintObject).Stretch();
        placeholder.color = {0.6509434f, 0.6509434f, 0.6509434f, 1.0f};

        field.textComponent = &text;
        field.placeholder = &placeholder;
        // The callbacks push into vectors of the fixture, so with two fields in one test the
        // entries of both end up in the same list.
        field.onValueChanged.Subscribe([this](const std::string& value) { changes.push_back(value); }).Release();
        field.onSubmit.Subscribe([this](const std::string& value) { submitted.push_back(value); }).Release();
        return field;
    }

    void Click(Vec2 at)
    {
        input.QueuePointerDown(at);
        engine.StepFrames(1);
        input.QueuePointerUp(at);
        engine.StepFrames(1);
    }
    void Type(const std::string& text)
    {
        input.QueueText(text);
        engine.StepFrames(1);
    }
    // The parameter type has to be written engine::Key, because inside the class the plain name
    // Key means this method. Key::Backspace still works in the tests, since the lookup before ::
    // skips functions.
    void Key(engine::Key key)
    {
        input.QueueKey(key, true);
        engine.StepFrames(1);
        input.QueueKey(key, false);
        engine.StepFrames(1);
    }
    static const UiText& Shown(const UiInputField& field) { return *field.textComponent.Get(); }
    static bool HintShown(const UiInputField& field) { return field.placeholder.Get()->IsActiveAndEnabled(); }

    HeadlessEngine engine{test_support::SizedConfig(1920, 1080)};
    Input& input;
    EventSystem& events;
    GameObject& canvasObject;
    std::vector<std::string> changes;
    std::vector<std::string> submitted;
};

TEST_F(InputFields, ClickFocusesAndTypingFillsTheText)
{
    UiInputField& nick = Field("Nick", {500, 300}, "Přezdívka");
    engine.StepFrames(1);
    EXPECT_TRUE(HintShown(nick));
    // No field is focused yet, so the text is dropped and not kept for later; it does not appear
    // in the change list below either.
    Type("ignored");
    EXPECT_EQ(nick.text(), "");

    Click({500, 300});
    EXPECT_TRUE(nick.IsFocused());
    EXPECT_EQ(events.Selected(), &nick.gameObject());
    Type("Žluťoučký");
    Type(" kůň");
    EXPECT_EQ(nick.text(), "Žluťoučký kůň");
    EXPECT_EQ(Shown(nick).text, "Žluťoučký kůň");
    EXPECT_FALSE(HintShown(nick));
    // One callback per typed piece, carrying the whole new value and not just the added part.
    EXPECT_EQ(changes, (std::vector<std::string>{"Žluťoučký", "Žluťoučký kůň"}));

    // Backspace removes whole characters, also two-byte ones.
    Key(Key::Backspace);
    // The two erased characters, ň and ů, take two bytes each in UTF-8. Removing single bytes
    // would leave a broken character behind.
    Key(Key::Backspace);
    EXPECT_EQ(nick.text(), "Žluťoučký k");
    nick.SetText("ň");
    Key(Key::Backspace);
    EXPECT_EQ(nick.text(), "");
    // Backspace in an empty field must change nothing.
    Key(Key::Backspace);
    EXPECT_EQ(nick.text(), "");
    EXPECT_TRUE(HintShown(nick));
}

TEST_F(InputFields, PasswordsShowOneAsteriskPerCharacter)
{
    UiInputField& password = Field("Password", {500, 400}, "Heslo");
    password.contentType = InputContentType::Password;
    Click({500, 400});
    Type("tajné<color=red>");
    EXPECT_EQ(password.text(), "tajné<color=red>");
    // Sixteen asterisks: five characters of the word plus eleven of the tag. The é takes two
    // bytes, so counting bytes would give seventeen.
    EXPECT_EQ(Shown(password).text, "****************");
    EXPECT_FALSE(Shown(password).richText);

    password.contentType = InputContentType::Standard;
    // The changed content type is applied to the shown text by the next frame.
    engine.StepFrames(1);
    EXPECT_EQ(Shown(password).text, "tajné<color=red>");
    EXPECT_FALSE(Shown(password).richText); // typed tags are shown, never applied
}

TEST_F(InputFields, ControlCharactersAndTheLimitAreRespected)
{
    UiInputField& nick = Field("Nick", {500, 300}, "");
    nick.characterLimit = 5;
    Click({500, 300});
    // The line break and the tab are dropped before they can use up the limit, which leaves
    // exactly five characters. The limit counts characters, not bytes: ě alone takes two.
    Type("ab\ncd\tě");
    EXPECT_EQ(nick.text(), "abcdě");
    Type("xyz");
    EXPECT_EQ(nick.text(), "abcdě");
    // The limit also cuts text set from code: the first five of eight characters remain.
    nick.SetText("čtyřicet");
    EXPECT_EQ(nick.text(), "čtyři");
}

TEST_F(InputFields, EnterSubmitsAndEndsEditing)
{
    UiInputField& nick = Field("Nick", {500, 300}, "");
    Click({500, 300});
    Type("jan");
    Key(Key::Enter);
    EXPECT_EQ(submitted, (std::vector<std::string>{"jan"}));
    EXPECT_FALSE(nick.IsFocused());
    EXPECT_EQ(events.Selected(), nullptr);
    // With the focus gone after Enter, further typing must not reach the field.
    Type("x");
    EXPECT_EQ(nick.text(), "jan");
}

TEST_F(InputFields, FocusMovesByClickAndByTab)
{
    UiInputField& nick = Field("Nick", {500, 300}, "");
    UiInputField& password = Field("Password", {500, 400}, "");
    Click({500, 300});
    Type("a");
    Click({500, 400});
    EXPECT_FALSE(nick.IsFocused());
    EXPECT_TRUE(password.IsFocused());
    Type("b");
    // Tab on the second field leads back to the first, so the focus goes round.
    Key(Key::Tab);
    EXPECT_TRUE(nick.IsFocused());
    EXPECT_FALSE(password.IsFocused());
    // Regaining focus keeps the old text and typing appends to it, hence "ac".
    Type("c");
    EXPECT_EQ(nick.text(), "ac");
    EXPECT_EQ(password.text(), "b");

    // A click on nothing takes the focus away.
    Click({1500, 900});
    EXPECT_FALSE(nick.IsFocused());
    EXPECT_EQ(events.Selected(), nullptr);
}

TEST_F(InputFields, ANonInteractableFieldTakesNoFocusAndNoText)
{
    UiInputField& nick = Field("Nick", {500, 300}, "");
    // The group sits on the canvas object and so governs the fields below it.
    CanvasGroup& group = canvasObject.AddComponent<CanvasGroup>();
    group.interactable = false;
    Click({500, 300});
    EXPECT_FALSE(nick.IsFocused());
    Type("x");
    EXPECT_EQ(nick.text(), "");

    group.interactable = true;
    Click({500, 300});
    EXPECT_TRUE(nick.IsFocused());
    // Only the flag changes here. The frame that delivers the "y" must already refuse it and drop
    // the focus.
    group.interactable = false; // losing interactivity while focused ends editing
    Type("y");
    EXPECT_FALSE(nick.IsFocused());
    EXPECT_EQ(nick.text(), "");
}

TEST_F(InputFields, ThePlaceholderKeepsItsOwnColour)
{
    UiInputField& nick = Field("Nick", {500, 300}, "Přezdívka");
    UiText& hint = *nick.placeholder.Get();
    // Differs from the colour set by Field(). The two frames that follow give the field the chance
    // to overwrite it, which it must not do.
    hint.color = {1.0f, 0.0f, 0.3953943f, 1.0f}; // a warning colour set by the form
    engine.StepFrames(2);
    EXPECT_TRUE(HintShown(nick));
    EXPECT_EQ(hint.color, Color(1.0f, 0.0f, 0.3953943f, 1.0f));
    EXPECT_EQ(hint.text, "Přezdívka");
    // The placeholder reacts to SetText() at once, with no frame stepped in between.
    nick.SetText("x");
    EXPECT_FALSE(HintShown(nick));
    nick.SetText("");
    EXPECT_TRUE(HintShown(nick));
}

} // namespace
