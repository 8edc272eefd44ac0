// Every text a player can see, in every scene and panel: big enough to read on a phone-sized window,
// inside its rectangle and its panel, and standing out from what is drawn around its letters.
// With CHALICE_SHOTS naming a folder, each moment is also saved as a picture.
#include "battle_view/battle_hand_slot.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/render/text_markup.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/battle.hpp"
#include "tests/flow/flow_fixture.hpp"
#include "tests/support/pixels.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using flow_test::FlowRun;
using Faction = GameController::GameFaction;

namespace {

/// The smallest capital height of text on an 800 x 450 window, in pixels: about twelve, what
/// DejaVu Sans gives at 40 units of the 1920 x 1080 reference (17 px glyphs drawn at 16.7 px).
constexpr float kMinCapHeight = 11.5f;
/// Texts of this font size (canvas units of the 1920 x 1080 reference) and up are titles.
constexpr float kTitleFontSize = 54.0f;
constexpr double kTitleContrast = 3.0;
constexpr double kBodyContrast = 4.5;

std::string PathOf(const engine::GameObject& object)
{
    std::string path = object.name();
    for (const engine::GameObject* p = object.Parent(); p; p = p->Parent())
        path = p->name() + "/" + path;
    return path;
}

bool HasLetters(const std::string& text)
{
    return text.find_first_not_of(" \n") != std::string::npos;
}

/// Rows of ink of a capital "H" of the style, as the game's own text renderer draws it.
int CapRows(engine::TextCache& cache, const engine::TextStyle& style)
{
    const auto texture = cache.Render("H", style);
    if (!texture) return 0;
    const engine::Image& image = texture->image();
    int top = image.height;
    int bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.Pixel(x, y)[3] > 127)
            {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom >= top ? bottom - top + 1 : 0;
}

float Length(const engine::Mat4& m, engine::Vec2 v)
{
    const glm::vec4 d = m * glm::vec4(v.x, v.y, 0.0f, 0.0f);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer, float margin)
{
    return inner.x >= outer.x + margin && inner.y >= outer.y + margin &&
           inner.x + inner.width <= outer.x + outer.width - margin &&
           inner.y + inner.height <= outer.y + outer.height - margin;
}

std::string RectText(const engine::Rect& r)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(0) << "[" << r.x << ", " << r.y << " " << r.width << " x " << r.height
        << "]";
    return out.str();
}

/// A text the player sees now.
struct SeenText
{
    std::string path;
    std::string text;
    engine::GameObject* object = nullptr;
    engine::Component* component = nullptr;
    bool title = false;
    float capHeight = 0.0f; // window pixels
    std::vector<engine::Color> fills;
    std::optional<engine::Color> outline;
    // UI texts only, in window pixels.
    std::optional<engine::Rect> rect;
    engine::Rect block;
    std::optional<engine::Rect> panel;
    std::string panelName;
};

float AlphaOf(const engine::UiText& text)
{
    return text.color.a * text.stateTint.a * engine::CanvasGroup::EffectOn(text.gameObject()).alpha;
}

/// Where the laid-out lines of a UI text are drawn, in window pixels.
engine::Rect BlockOf(engine::UiText& text, const engine::Rect& screen)
{
    const engine::Vec2 local = engine::RectTransform::Of(text.gameObject()).Size();
    const engine::Vec2 scale(local.x > 0.0f ? screen.width / local.x : 1.0f,
                             local.y > 0.0f ? screen.height / local.y : 1.0f);
    const engine::Vec2 size = text.PreferredSize() * scale;
    float x = screen.x;
    if (text.horizontalAlignment == engine::HorizontalAlignment::Center) x += (screen.width - size.x) * 0.5f;
    if (text.horizontalAlignment == engine::HorizontalAlignment::Right) x += screen.width - size.x;
    float y = screen.y;
    if (text.verticalAlignment == engine::VerticalAlignment::Middle) y += (screen.height - size.y) * 0.5f;
    if (text.verticalAlignment == engine::VerticalAlignment::Bottom) y += screen.height - size.y;
    return {x, y, size.x, size.y};
}

/// The nearest shown picture or plate the text sits on, else the fitted frame of its canvas.
void FindPanel(engine::UiText& text, SeenText& seen)
{
    for (engine::GameObject* p = text.gameObject().Parent(); p; p = p->Parent())
    {
        auto* image = p->GetComponent<engine::UiImage>();
        if (image && image->IsActiveAndEnabled() && image->color.a > 0.0f)
        {
            seen.panel = engine::RectTransform::Of(*p).ScreenRect();
            seen.panelName = p->name();
            return;
        }
        if (p->GetComponent<engine::Canvas>() != nullptr && p->Parent() == nullptr)
        {
            seen.panel = engine::RectTransform::Of(*p).ScreenRect();
            seen.panelName = "the frame";
            return;
        }
    }
}

/// Texts the rules leave out: the battle's developer strip, and the printing on the card faces,
/// which is laid out with the card pictures (both are named in the report of each run).
bool LeftOut(const engine::GameObject& object)
{
    for (const engine::GameObject* p = &object; p; p = p->Parent())
        if (p->name() == "DebugCanvas" || p->CompareTag("Card")) return true;
    return false;
}

std::vector<SeenText> TextsShown(FlowRun& run, const engine::GameObject* scope)
{
    engine::World& world = run.game->world();
    engine::TextCache& cache = run.game->subsystems().renderer->text();
    const auto inScope = [scope](const engine::GameObject& object) {
        for (const engine::GameObject* p = &object; p; p = p->Parent())
            if (p == scope) return true;
        return scope == nullptr;
    };
    const engine::Image frame = run.game->Frame();
    const engine::Rect window{0.0f, 0.0f, static_cast<float>(frame.width), static_cast<float>(frame.height)};
    std::vector<SeenText> seen;
    for (engine::UiText* text : world.FindObjectsOfType<engine::UiText>())
    {
        if (!HasLetters(text->text) || AlphaOf(*text) < 0.05f || text->fontSize <= 0.0f) continue;
        if (!inScope(text->gameObject()) || LeftOut(text->gameObject())) continue;
        const engine::Canvas* canvas = text->gameObject().GetComponentInParent<engine::Canvas>();
        if (canvas == nullptr) continue;
        const engine::Rect screen = engine::RectTransform::Of(text->gameObject()).ScreenRect();
        if (screen.x >= window.width || screen.y >= window.height || screen.x + screen.width <= 0 ||
            screen.y + screen.height <= 0)
            continue; // moved off the window
        SeenText s;
        s.path = PathOf(text->gameObject());
        s.text = text->text;
        s.object = &text->gameObject();
        s.component = text;
        s.title = text->fontSize >= kTitleFontSize;
        engine::TextStyle style;
        style.bold = text->bold;
        style.pixelSize = std::max(1, static_cast<int>(std::lround(text->fontSize * canvas->ScaleFactor())));
        const float unitsPerPixel = text->fontSize / static_cast<float>(style.pixelSize);
        const engine::Mat4 toScreen = engine::RectTransform::Of(text->gameObject()).LocalToScreenMatrix();
        s.capHeight = static_cast<float>(CapRows(cache, style)) * unitsPerPixel * Length(toScreen, {0.0f, 1.0f});
        s.fills.push_back(text->color * text->stateTint);
        if (text->richText)
            for (const engine::MarkupRun& markup : engine::ParseColorMarkup(text->text))
                if (markup.color) s.fills.push_back(*markup.color);
        if (text->outlineWidth > 0.0f) s.outline = text->outlineColor;
        s.rect = screen;
        s.block = BlockOf(*text, screen);
        FindPanel(*text, s);
        seen.push_back(std::move(s));
    }
    const engine::Camera* camera = engine::Camera::Main(world);
    for (engine::TextMesh* text : world.FindObjectsOfType<engine::TextMesh>())
    {
        if (!HasLetters(text->text) || !text->visible || text->color.a < 0.05f || camera == nullptr) continue;
        if (!inScope(text->gameObject()) || LeftOut(text->gameObject())) continue;
        SeenText s;
        s.path = PathOf(text->gameObject());
        s.text = text->text;
        s.object = &text->gameObject();
        s.component = text;
        s.title = text->fontSize * 120.0f >= kTitleFontSize;
        engine::TextStyle style;
        style.bold = text->bold;
        style.pixelSize = std::max(1, static_cast<int>(std::lround(text->fontSize * camera->PixelsPerUnit())));
        const float unitsPerPixel = text->fontSize / static_cast<float>(style.pixelSize);
        const engine::Mat4 toScreen = camera->WorldToScreenMatrix() * text->transform().LocalToWorldMatrix();
        s.capHeight = static_cast<float>(CapRows(cache, style)) * unitsPerPixel * Length(toScreen, {0.0f, 1.0f});
        s.fills.push_back(text->color);
        if (text->outlineWidth > 0.0f) s.outline = text->outlineColor;
        seen.push_back(std::move(s));
    }
    return seen;
}

// --- Contrast, as the WCAG defines it, between the letters and what is drawn right around them.

double Luminance(const std::uint8_t* p)
{
    const auto channel = [](std::uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}

double Contrast(const std::uint8_t* a, const std::uint8_t* b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int Distance(const std::uint8_t* p, const engine::Color& c)
{
    const auto d = [](std::uint8_t v, float f) { return std::abs(static_cast<int>(v) - static_cast<int>(f * 255.0f)); };
    return std::max({d(p[0], c.r), d(p[1], c.g), d(p[2], c.b)});
}

struct ContrastFound
{
    int letterPixels = 0;
    int ringPixels = 0;
    double low = 0.0; // the contrast nine in ten pixels around the letters reach
};

/// `with` is the frame, `without` the same frame with the text left out. Letters are the pixels
/// the text changed into one of its colours; around them lie the pixels within two pixels of a
/// letter pixel that are the background (unchanged) or the text's outline, not the blend of the
/// glyphs' soft edges.
ContrastFound MeasureContrast(const engine::Image& with, const engine::Image& without, const SeenText& text,
                              const engine::Rect& area)
{
    const int x0 = std::max(0, static_cast<int>(area.x) - 4);
    const int y0 = std::max(0, static_cast<int>(area.y) - 4);
    const int x1 = std::min(with.width, static_cast<int>(area.x + area.width) + 4);
    const int y1 = std::min(with.height, static_cast<int>(area.y + area.height) + 4);
    const int w = std::max(0, x1 - x0);
    const int h = std::max(0, y1 - y0);
    std::vector<char> changed(static_cast<std::size_t>(w * h), 0);
    // Per pixel: 0, or 1 + the index of the text colour it was drawn in.
    std::vector<std::uint8_t> letter(static_cast<std::size_t>(w * h), 0);
    ContrastFound found;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const std::uint8_t* a = with.Pixel(x0 + x, y0 + y);
            const std::uint8_t* b = without.Pixel(x0 + x, y0 + y);
            const bool differs = std::abs(a[0] - b[0]) > 8 || std::abs(a[1] - b[1]) > 8 || std::abs(a[2] - b[2]) > 8;
            changed[static_cast<std::size_t>(y * w + x)] = differs;
            if (!differs) continue;
            for (std::size_t f = 0; f < text.fills.size() && f < 255; ++f)
                if (Distance(a, text.fills[f]) <= 40)
                {
                    letter[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(f + 1);
                    ++found.letterPixels;
                    break;
                }
        }
    // WCAG compares the colours as given: the text's own, not the blend on a glyph's soft edge.
    std::vector<std::array<std::uint8_t, 3>> fills;
    for (const engine::Color& c : text.fills)
        fills.push_back({static_cast<std::uint8_t>(std::lround(c.r * 255.0f)),
                         static_cast<std::uint8_t>(std::lround(c.g * 255.0f)),
                         static_cast<std::uint8_t>(std::lround(c.b * 255.0f))});
    std::vector<double> ratios;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            if (letter[i]) continue;
            const std::uint8_t* p = with.Pixel(x0 + x, y0 + y);
            if (changed[i] && !(text.outline && Distance(p, *text.outline) <= 40)) continue; // a soft edge
            const std::uint8_t* nearest = nullptr;
            for (int dy = -2; dy <= 2 && !nearest; ++dy)
                for (int dx = -2; dx <= 2 && !nearest; ++dx)
                {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && letter[static_cast<std::size_t>(ny * w + nx)])
                        nearest = fills[letter[static_cast<std::size_t>(ny * w + nx)] - 1u].data();
                }
            if (nearest) ratios.push_back(Contrast(nearest, p));
        }
    found.ringPixels = static_cast<int>(ratios.size());
    if (!ratios.empty())
    {
        std::sort(ratios.begin(), ratios.end());
        found.low = ratios[ratios.size() / 10];
    }
    return found;
}

/// The window area a text may change: its rectangle and its laid-out lines for a UI text, the whole
/// window for a world text.
engine::Rect AreaOf(const SeenText& text, const engine::Image& frame)
{
    if (!text.rect) return {0.0f, 0.0f, static_cast<float>(frame.width), static_cast<float>(frame.height)};
    const engine::Rect& r = *text.rect;
    const engine::Rect& b = text.block;
    const float left = std::min(r.x, b.x);
    const float top = std::min(r.y, b.y);
    const float right = std::max(r.x + r.width, b.x + b.width);
    const float bottom = std::max(r.y + r.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

void SetShown(engine::Component* component, bool shown)
{
    component->SetEnabled(shown);
}

// --- The tour through every scene and panel.

/// Called at every moment of the tour with the texts to look at (those under `scope`, or all).
using Look = std::function<void(FlowRun& run, const std::string& moment, const engine::GameObject* scope)>;

void Shot(FlowRun& run, const std::string& moment)
{
    const char* folder = std::getenv("CHALICE_SHOTS");
    if (folder == nullptr) return;
    std::filesystem::create_directories(folder);
    const engine::Image frame = run.game->Frame();
    run.game->SaveFrame(std::string(folder) + "/text_" + moment + "_" + std::to_string(frame.width) + "x" +
                        std::to_string(frame.height) + ".png");
}

void OpenGameMenu(FlowRun& run)
{
    if (run.Shown("CornerButton"))
        run.Press("CornerButton");
    else
        run.Back();
    run.game->StepFrames(20);
}

void TourMenusAndMap(int width, int height, const Look& look)
{
    test_support::TempDir data;
    {
        FlowRun run(data.Path(), width, height);
        run.Start("1 Home");
        look(run, "home", nullptr);
        // A signed-in player's nick in the overlay's corner, over Home's sky.
        engine::GameObject* nickObject = run.Find("Nick");
        ASSERT_NE(nickObject, nullptr);
        auto* nick = nickObject->GetComponent<engine::UiText>();
        ASSERT_NE(nick, nullptr);
        nick->text = "Honzík";
        run.game->StepFrames(2);
        look(run, "home_nick", nickObject);
        nick->text.clear();

        run.Press("TutorialButton");
        run.game->StepFrames(20);
        for (int page = 1; page <= 4; ++page)
        {
            look(run, "tutorial_page_" + std::to_string(page), run.Find("Tutorial"));
            if (page < 4) run.Press("NextButton");
            run.game->StepFrames(5);
        }
        run.Press("MenuButton");
        run.game->StepFrames(20);

        OpenGameMenu(run);
        look(run, "game_menu_home", run.Find("GameMenu"));
        run.Press("LoginEntry");
        run.game->StepFrames(30);
        look(run, "login", run.Find("FormLogin"));
        run.Back();
        run.game->StepFrames(30);

        run.Press("NewCampaignButton");
        run.game->StepFrames(20);
        look(run, "faction", run.Find("FactionSelect"));
        run.PressAndSettle("HussitesButton");
        ASSERT_EQ(run.Scene(), "2 Campaign");
        look(run, "map_levels", nullptr);

        engine::GameObject* levels = run.Find("LevelButtons");
        ASSERT_NE(levels, nullptr);
        run.game->Click(run.CenterOf(*levels->Child(0)));
        run.Settle();
        ASSERT_EQ(run.Scene(), "4 Summary");
        run.PressAndSettle("CampaignContinueButton");
        ASSERT_EQ(run.Scene(), "2 Campaign");
        ASSERT_TRUE(run.Shown("SpellSelect"));
        look(run, "map_spells", run.Find("SpellSelect"));
        OpenGameMenu(run);
        look(run, "game_menu_map", run.Find("GameMenu"));
        run.Back();
        run.game->StepFrames(10);
        engine::GameObject* spells = run.Find("SpellButtons");
        ASSERT_NE(spells, nullptr);
        run.game->Click(run.CenterOf(*spells->Child(0)));
        run.Settle();
        if (auto* settings = engine::SettingsStore::Current()) settings->Flush();
    }
    FlowRun again(data.Path(), width, height);
    again.Start("1 Home");
    look(again, "home_with_a_campaign", nullptr);
    again.Press("NewCampaignButton");
    again.game->StepFrames(20);
    ASSERT_TRUE(again.Shown("NewCampaignConfirmation"));
    look(again, "new_campaign_question", again.Find("NewCampaignConfirmation"));
}

struct SummaryCase
{
    const char* moment;
    GameController::GameTypeSelection type;
    Faction winner;
    bool lastLevel;
};

void TourSummaries(int width, int height, const Look& look)
{
    using Type = GameController::GameTypeSelection;
    const SummaryCase cases[] = {
        {"summary_skirmish_won", Type::Skirmish, Faction::Hussites, false},
        {"summary_skirmish_lost", Type::Skirmish, Faction::Crusaders, false},
        {"summary_draw", Type::Skirmish, Faction::Both, false},
        {"summary_campaign_won", Type::Campaign, Faction::Hussites, false},
        {"summary_campaign_lost", Type::Campaign, Faction::Crusaders, false},
        {"summary_campaign_finished", Type::Campaign, Faction::Hussites, true},
    };
    for (const SummaryCase& c : cases)
    {
        SCOPED_TRACE(c.moment);
        test_support::TempDir data;
        FlowRun run(data.Path(), width, height);
        GameController::GameType = c.type;
        GameController::PlayerFaction = Faction::Hussites;
        GameController::LastBattleWonByFaction = c.winner;
        // Level 8 is the campaign's last stop, Domažlice (the assertion below says if that changes).
        const int level = c.type == Type::Skirmish ? 0 : (c.lastLevel ? 8 : 1);
        GameController::enteredBattleLevelIndex = level;
        GameController::reachedCampaignLevelIndex = level;
        run.Start("4 Summary");
        ASSERT_EQ(GameController::campaignFinished, c.lastLevel);
        look(run, c.moment, nullptr);
    }
}

void TourBattle(int width, int height, const Look& look)
{
    test_support::TempDir data;
    FlowRun run(data.Path(), width, height, true);
    run.Start("1 Home");
    run.Press("SkirmishButton");
    run.game->StepFrames(20);
    GameController::acquiredSpells = {0, 1, 2, 3};
    run.PressAndSettle("HussitesButton");
    ASSERT_EQ(run.Scene(), "3 Battle");
    auto* battle = run.game->world().FindObjectOfType<::Battle>();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(run.game->StepUntil([&] { return battle->state == BattleState::PlayerTurn; }, 1200));
    run.game->StepSeconds(1.3);
    look(run, "battle", nullptr);
    OpenGameMenu(run);
    run.Press("HomeEntry");
    run.game->StepFrames(20);
    ASSERT_TRUE(run.Shown("SurrenderQuestion"));
    look(run, "surrender_question", run.Find("SurrenderQuestion"));
}

void TourEverything(int width, int height, const Look& look)
{
    TourMenusAndMap(width, height, look);
    if (::testing::Test::HasFatalFailure()) return;
    TourSummaries(width, height, look);
    if (::testing::Test::HasFatalFailure()) return;
    TourBattle(width, height, look);
}

struct Worst
{
    float value = 1e9f;
    std::string where;
    void Note(float v, const std::string& what)
    {
        if (v < value)
        {
            value = v;
            where = what;
        }
    }
};

TEST(ReadableText, OnAnEightHundredPixelWindowEveryTextIsBigEnoughAndInsideItsRectangleAndPanel)
{
    Worst smallest;
    int looked = 0;
    TourEverything(800, 450, [&](FlowRun& run, const std::string& moment, const engine::GameObject* scope) {
        Shot(run, moment);
        const std::vector<SeenText> texts = TextsShown(run, scope);
        EXPECT_FALSE(texts.empty()) << "no text at " << moment;
        for (const SeenText& t : texts)
        {
            ++looked;
            SCOPED_TRACE(moment + ": " + t.path + " \"" + t.text.substr(0, 40) + "\"");
            smallest.Note(t.capHeight, moment + ": " + t.path);
            EXPECT_GE(t.capHeight, kMinCapHeight - 0.01f) << "capital height in window pixels";
            if (!t.rect) continue;
            EXPECT_TRUE(Inside(t.block, *t.rect, -1.0f))
                << "the lines " << RectText(t.block) << " overflow the text's rectangle " << RectText(*t.rect);
            if (t.panel)
            {
                // Clear of the panel's edges by a quarter of a capital, so no letter touches them.
                EXPECT_TRUE(Inside(t.block, *t.panel, t.capHeight * 0.25f))
                    << "the lines " << RectText(t.block) << " reach out of " << t.panelName << " "
                    << RectText(*t.panel);
            }
        }
    });
    EXPECT_GT(looked, 0);
    std::cout << "Smallest capital height at 800x450: " << smallest.value << " px (" << smallest.where << ")\n";
}

TEST(ReadableText, EveryTitleAndBodyTextStandsOutFromWhatIsAroundItsLetters)
{
    Worst title;
    Worst body;
    TourEverything(1280, 720, [&](FlowRun& run, const std::string& moment, const engine::GameObject* scope) {
        Shot(run, moment);
        engine::Renderer& renderer = *run.game->subsystems().renderer;
        engine::RenderDevice& device = *run.game->subsystems().device;
        renderer.Render(run.game->world());
        const engine::Image with = device.ReadPixels();
        for (const SeenText& t : TextsShown(run, scope))
        {
            SCOPED_TRACE(moment + ": " + t.path + " \"" + t.text.substr(0, 40) + "\"");
            SetShown(t.component, false);
            renderer.Render(run.game->world());
            const engine::Image without = device.ReadPixels();
            SetShown(t.component, true);
            const ContrastFound found = MeasureContrast(with, without, t, AreaOf(t, with));
            EXPECT_GT(found.letterPixels, 0) << "none of its letters is seen in its colour";
            EXPECT_GT(found.ringPixels, 0) << "nothing is seen around its letters";
            const double bound = t.title ? kTitleContrast : kBodyContrast;
            (t.title ? title : body).Note(static_cast<float>(found.low), moment + ": " + t.path);
            EXPECT_GE(found.low, bound) << (t.title ? "title" : "body text") << " against what is around it";
        }
    });
    std::cout << "Lowest contrast of a title: " << title.value << ":1 (" << title.where << ")\n"
              << "Lowest contrast of body text: " << body.value << ":1 (" << body.where << ")\n";
}

TEST(ReadableText, TheTutorialCountsItsPagesAndWritesItsCaptionsOnPlainPartsOfItsPictures)
{
    test_support::TempDir data;
    FlowRun run(data.Path(), 1280, 720);
    run.Start("1 Home");
    run.Press("TutorialButton");
    run.game->StepFrames(20);
    engine::Renderer& renderer = *run.game->subsystems().renderer;
    engine::RenderDevice& device = *run.game->subsystems().device;
    int captions = 0;
    for (int page = 1; page <= 4; ++page)
    {
        SCOPED_TRACE("page " + std::to_string(page));
        engine::GameObject* counter = run.Find("PageCounter");
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->GetComponent<engine::UiText>()->text, std::to_string(page) + " / 4");
        for (engine::UiText* text : run.Find("Page")->GetComponentsInChildren<engine::UiText>())
        {
            if (text->gameObject().name() != "Caption") continue;
            ++captions;
            SCOPED_TRACE("caption \"" + text->text + "\"");
            renderer.Render(run.game->world());
            const engine::Image with = device.ReadPixels();
            text->SetEnabled(false);
            renderer.Render(run.game->world());
            const engine::Image without = device.ReadPixels();
            text->SetEnabled(true);
            // The box of the caption's letters...
            int left = with.width, right = -1, top = with.height, bottom = -1;
            for (int y = 0; y < with.height; ++y)
                for (int x = 0; x < with.width; ++x)
                {
                    const std::uint8_t* a = with.Pixel(x, y);
                    const std::uint8_t* b = without.Pixel(x, y);
                    if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24)
                    {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            ASSERT_GE(right, left) << "the caption draws nothing";
            // ...lies on one plain colour of the picture: a blank disc, ribbon or page, no dots.
            const engine::Color32 plain = test_support::PixelOf(without, (left + right) / 2, (top + bottom) / 2);
            int off = 0;
            int all = 0;
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x, ++all)
                    off += test_support::NearColor(test_support::PixelOf(without, x, y), plain, 16) ? 0 : 1;
            EXPECT_LE(off, all / 50) << off << " of " << all << " pixels under the letters differ from "
                                     << test_support::ColorText(plain);
        }
        if (page < 4) run.Press("NextButton");
        run.game->StepFrames(5);
    }
    EXPECT_GT(captions, 0);
}

TEST(ReadableText, TheNewCampaignQuestionHoldsItsButtonsAndTheDeletingOneLooksDifferent)
{
    test_support::TempDir data;
    {
        FlowRun run(data.Path(), 1280, 720);
        run.Start("1 Home");
        run.Press("NewCampaignButton");
        run.game->StepFrames(20);
        run.PressAndSettle("HussitesButton");
        ASSERT_EQ(run.Scene(), "2 Campaign");
        // A won first battle and its spell make a stored campaign.
        run.game->Click(run.CenterOf(*run.Find("LevelButtons")->Child(0)));
        run.Settle();
        run.PressAndSettle("CampaignContinueButton");
        run.game->Click(run.CenterOf(*run.Find("SpellButtons")->Child(0)));
        run.Settle();
        if (auto* settings = engine::SettingsStore::Current()) settings->Flush();
    }
    FlowRun run(data.Path(), 1280, 720);
    run.Start("1 Home");
    run.Press("NewCampaignButton");
    run.game->StepFrames(20);
    ASSERT_TRUE(run.Shown("NewCampaignConfirmation"));
    const engine::Rect panel = engine::RectTransform::Of(*run.Find("Panel")).ScreenRect();
    const engine::Image frame = run.game->Frame();
    // Redness of a button: by what share of its red its green falls short, on average over its face.
    const auto redness = [&](const char* name) {
        const engine::Rect r = engine::RectTransform::Of(*run.Find(name)).ScreenRect();
        // Inside the panel's wooden border (a fiftieth of its width), so nothing sticks out.
        EXPECT_TRUE(Inside(r, panel, panel.width / 50.0f)) << name << " " << RectText(r) << " in " << RectText(panel);
        double sum = 0.0;
        int count = 0;
        for (int y = static_cast<int>(r.y + r.height * 0.25f); y < static_cast<int>(r.y + r.height * 0.75f); ++y)
            for (int x = static_cast<int>(r.x + r.width * 0.1f); x < static_cast<int>(r.x + r.width * 0.2f);
                 ++x, ++count)
            {
                const std::uint8_t* p = frame.Pixel(x, y);
                sum += p[0] > 0 ? (p[0] - p[1]) / static_cast<double>(p[0]) : 0.0;
            }
        return count ? sum / count : 0.0;
    };
    const double confirm = redness("ConfirmButton");
    const double cancel = redness("CancelButton");
    EXPECT_GT(confirm, cancel + 0.2) << "the button that deletes the campaign must stand apart";
}

} // namespace
