#include "flow/game_scenes.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/json/json_file.hpp"
#include "engine/log/log.hpp"
#include "engine/render/picture_preloader.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/object_builder.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "flow/app_controller.hpp"
#include "flow/campaign_level_select.hpp"
#include "flow/campaign_level_select_button.hpp"
#include "flow/campaign_spell_select.hpp"
#include "flow/campaign_spell_select_button.hpp"
#include "flow/campaign_ui.hpp"
#include "flow/director.hpp"
#include "flow/flow_assets.hpp"
#include "flow/flow_button.hpp"
#include "flow/game_debug.hpp"
#include "flow/game_menu.hpp"
#include "flow/home_faction_select.hpp"
#include "flow/home_main_menu.hpp"
#include "flow/home_tutorial.hpp"
#include "flow/home_ui.hpp"
#include "flow/settings_panel.hpp"
#include "flow/summary.hpp"
#include "game/game_content.hpp"
#include "input/android_back_event.hpp"
#include "portal/shell/portal_shell_components.hpp"
#include "progress/game_progress_sync_so.hpp"
#include "toolkit/music.hpp"
#include "toolkit/music_tracklist_so.hpp"
#include "toolkit/player_settings.hpp"
#include "toolkit/screen_fader.hpp"
#include "toolkit/toolkit_components.hpp"

#include <filesystem>
#include <map>

using engine::FieldReader;

namespace {

constexpr const char* kStartupFile = "scenes/startup.json";
constexpr const char* kHomeFile = "scenes/home.json";
constexpr const char* kCampaignFile = "scenes/campaign.json";
constexpr const char* kSummaryFile = "scenes/summary.json";

// Drops the folders and the last extension, so "levels/first.json" gives "first". Definitions are
// matched by this bare name, and the folder in a reference plays no part.
std::string Stem(const std::string& reference)
{
    return std::filesystem::path(reference).stem().string();
}

// Relies on Fail not returning: the content is dereferenced right after the first check, and
// nothing is returned after the last one. If two levels share a name, the first in the database is
// taken.
const LevelSO* FindLevel(FieldReader& f, const std::string& reference)
{
    const GameContent* content = FlowAssets::Content();
    if (!content) f.Fail("levelDef", "the game content did not load");
    for (const LevelSO* level : content->gameConfig().levelDatabase)
        if (level->name == Stem(reference)) return level;
    f.Fail("levelDef", "\"" + reference + "\" is not in the level database");
}

// Spells are asked for by number from 0 to spellCount - 1, so the SpellType values have to run
// from 0 without gaps. As in FindLevel, Fail must not return. The result points at the content's
// own definition, not at a copy.
const SpellSO* FindSpell(FieldReader& f, const std::string& reference)
{
    const GameContent* content = FlowAssets::Content();
    if (!content) f.Fail("spellDef", "the game content did not load");
    for (int type = 0; type < GameController::spellCount; ++type)
    {
        const SpellSO& spell = content->Spell(static_cast<SpellSO::SpellType>(type));
        if (spell.name == Stem(reference)) return &spell;
    }
    f.Fail("spellDef", "\"" + reference + "\" is not a spell of the game");
}

// These strings are the spellings a scene file may use. A new faction needs an entry here before a
// file can name it.
void ReadFaction(FieldReader& f, const char* key, GameController::GameFaction& field)
{
    using F = GameController::GameFaction;
    f.ReadEnum(key, field,
               {{"Unset", F::Unset}, {"Hussites", F::Hussites}, {"Crusaders", F::Crusaders}, {"Both", F::Both}});
}

void RegisterToolkitComponents(engine::ComponentRegistry& types)
{
    engine::ComponentRegistry::Entry fader;
    fader.make = [] { return std::make_unique<ScreenFader>(); };
    fader.read = [](engine::Component& c, FieldReader& f) { ReadScreenFaderFields(static_cast<ScreenFader&>(c), f); };
    // The overlay is the picture on the fader's own object, bound before the fader wakes.
    fader.attach = [](engine::Component& c, engine::GameObject&) { static_cast<ScreenFader&>(c).BindOverlayToSelf(); };
    types.Add("ScreenFader", std::move(fader));
    RegisterMotionComponents(types);

    // The music's volume is the level its audio source starts at; the source is on the object
    // before the player wakes (it reads the level as initialVolume), so the reader keeps the value
    // until the attach step can set it.
    struct MusicVolume
    {
        std::map<const engine::Component*, float> pending;
    };
    static MusicVolume volumes;
    engine::ComponentRegistry::Entry music;
    music.make = [] { return std::make_unique<Music>(); };
    music.attach = [](engine::Component& c, engine::GameObject& object) {
        auto it = volumes.pending.find(&c);
        if (it == volumes.pending.end()) return;
        if (auto* source = object.GetComponent<engine::AudioSource>()) source->SetVolume(it->second);
        volumes.pending.erase(it);
    };
    music.read = [](engine::Component& component, FieldReader& f) {
        auto& c = static_cast<Music&>(component);
        float volume = -1.0f;
        f.Read("volume", volume);
        if (volume >= 0.0f) volumes.pending[&c] = volume;
        f.Read("playTrack0OnStart", c.playTrack0OnStart);
        f.Read("dontDestroyOnLoad", c.dontDestroyOnLoad);
        f.Read("defaultFadeLength", c.defaultFadeLength);
        std::string tracklist;
        f.Read("tracklist", tracklist);
        if (tracklist.empty()) return;
        auto loaded = MusicTracklistSO::Load(tracklist);
        if (!loaded) f.Fail("tracklist", "\"" + tracklist + "\" does not load");
        c.tracklist = std::make_shared<const MusicTracklistSO>(std::move(*loaded));
    };
    types.Add("Music", std::move(music));
    types.Register<AndroidBackEvent>(
        "AndroidBackEvent", [](AndroidBackEvent& c, FieldReader& f) { f.Read("justExitTheApp", c.justExitTheApp); });
}

} // namespace

void RegisterFlowComponents(engine::World& world)
{
    engine::ComponentRegistry& types = world.componentTypes();
    // The scenes' pieces that follow the safe frame name its components.
    Zelvor::RegisterPortalShellComponents(types);
    RegisterToolkitComponents(types);
    RegisterProgressComponents(world);
    types.Register<FlowButton>("FlowButton", [](FlowButton& c, FieldReader& f) { f.Read("handler", c.handler); });
    types.Register<GameDebug>("GameDebug");
    types.Register<GameMenu>("GameMenu", [](GameMenu& c, FieldReader& f) {
        f.Read("firstEntryFromTop", c.firstEntryFromTop);
        f.Read("entrySpacing", c.entrySpacing);
        f.Read("plateBottomMargin", c.plateBottomMargin);
    });
    types.Register<SettingsPanel>("SettingsPanel");
    types.Register<HomeUI>("HomeUI");
    types.Register<HomeMainMenu>("HomeMainMenu");
    types.Register<HomeFactionSelect>("HomeFactionSelect");
    types.Register<HomeTutorial>("HomeTutorial");
    types.Register<CampaignUI>("CampaignUI", [](CampaignUI& c, FieldReader& f) {
        int simulated = c.simulatedEnteredLevel;
        f.Read("simulatedEnteredLevel", simulated);
        c.simulatedEnteredLevel = simulated;
    });
    types.Register<CampaignLevelSelect>("CampaignLevelSelect", [](CampaignLevelSelect& c, FieldReader& f) {
        f.Read("acquiredSpellFormat", c.acquiredSpellFormat);
        f.Read("acquiredSpellSeconds", c.acquiredSpellSeconds);
    });
    types.Register<CampaignLevelSelectButton>("CampaignLevelSelectButton",
                                              [](CampaignLevelSelectButton& c, FieldReader& f) {
                                                  std::string reference;
                                                  f.Read("levelDef", reference);
                                                  if (!reference.empty()) c.levelDef = FindLevel(f, reference);
                                              });
    types.Register<CampaignSpellSelect>("CampaignSpellSelect");
    types.Register<CampaignSpellSelectButton>("CampaignSpellSelectButton",
                                              [](CampaignSpellSelectButton& c, FieldReader& f) {
                                                  std::string reference;
                                                  f.Read("spellDef", reference);
                                                  if (!reference.empty()) c.spellDef = FindSpell(f, reference);
                                              });
    types.Register<Summary>("Summary", [](Summary& c, FieldReader& f) {
        using T = GameController::GameTypeSelection;
        f.ReadEnum("simulatedGameType", c.simulatedGameType,
                   {{"Unset", T::Unset}, {"Skirmish", T::Skirmish}, {"Campaign", T::Campaign}});
        ReadFaction(f, "simulatedFaction", c.simulatedFaction);
        ReadFaction(f, "simulatedLastBattleWinner", c.simulatedLastBattleWinner);
        int level = c.simulatedEnteredBattleLevelIndex;
        f.Read("simulatedEnteredBattleLevelIndex", level);
        c.simulatedEnteredBattleLevelIndex = level;
        f.Read("headlinePlayerWon", c.headlines.playerWon);
        f.Read("headlinePlayerWonCampaign", c.headlines.playerWonCampaign);
        f.Read("headlinePlayerLost", c.headlines.playerLost);
        f.Read("headlineDrawGame", c.headlines.drawGame);
        f.Read("scoreFormat", c.scoreFormat);
        f.Read("duelsFormat", c.duelsFormat);
    });
}

namespace {

// The tutorial's pages and texts are the designer's list in the Home file, beside its layout.
void FillTutorial(engine::World& world, const engine::Json& home)
{
    auto* tutorial = world.FindObjectOfType<HomeTutorial>(true);
    if (!tutorial || !home.contains("tutorial")) return;
    const engine::Json& pages = home["tutorial"];
    // Pictures and texts are matched by position: the first text belongs to the first picture. A
    // missing list counts as empty. The number of pictures decides how many pages HomeTutorial can
    // show, so texts beyond it are never reached.
    for (const auto& picture : pages.value("visualSet", engine::Json::array()))
        tutorial->visualSet.push_back(engine::Sprite::Load(picture.get<std::string>()));
    for (const auto& page : pages.value("pageTexts", engine::Json::array()))
        tutorial->pageTexts.push_back({page.value("title", ""), page.value("text", "")});
}

// One button per campaign level and per spell, copied from the file's templates to the places
// the designer gives (level positions are world units on the map; the canvas has 120 px a unit).
void PlaceCampaignButtons(engine::World& world, const engine::Json& campaign)
{
    std::string error;
    // Shared by the level and spell buttons, which differ in their template, container, reference
    // key, component type and unit of position.
    auto place = [&](const char* templateKey, const char* containerName, const engine::Json& entries,
                     const char* referenceKey, const char* componentType, bool worldUnits) {
        engine::GameObject* container = nullptr;
        // Takes the first root that has a descendant of this name. The assignment inside the
        // condition is intended; it leaves container null when no root matches, and then nothing
        // is placed.
        for (engine::GameObject* root : world.Roots())
            if ((container = root->FindDescendant(containerName))) break;
        if (!container || !campaign.contains(templateKey)) return;
        // Parsed here just to check the template, so that a broken one is logged once before any
        // button is made. The buttons themselves come from the altered copies below.
        auto buttonTemplate = engine::ObjectTemplate::FromJson(campaign[templateKey], kCampaignFile, error);
        if (!buttonTemplate)
        {
            engine::Log::Error(error);
            return;
        }
        for (const auto& entry : entries)
        {
            // A fresh copy for each entry; otherwise the component and position added for one
            // button would carry over to the next.
            engine::Json described = campaign[templateKey];
            engine::Json& root = described["objects"][0];
            // The component is added as data, not as an object, so the reader registered for its
            // type resolves the reference while the button is built.
            root["components"].push_back({{"type", componentType}, {referenceKey, entry[referenceKey]}});
            const auto position = entry.value("position", std::vector<float>{0.0f, 0.0f});
            // A level at (1.5, -2) lands at (180, -240) on the canvas. Spell positions are canvas
            // units already and stay as given. An entry without a position goes to (0, 0).
            const float scale = worldUnits ? 120.0f : 1.0f;
            root["rect"]["position"] = {position[0] * scale, position[1] * scale};
            auto one = engine::ObjectTemplate::FromJson(std::move(described), kCampaignFile, error);
            // The first entry that cannot be parsed or built ends the placement; buttons made
            // before it stay.
            if (!one || !one->Build(world, container).Ok()) return;
        }
    };
    if (campaign.contains("levelSelect"))
        place("levelButtonTemplate", "LevelButtons", campaign["levelSelect"]["levelButtons"], "levelDef",
              "CampaignLevelSelectButton", true);
    if (campaign.contains("spellSelect"))
        place("spellButtonTemplate", "SpellButtons", campaign["spellSelect"]["spellSelectButtons"], "spellDef",
              "CampaignSpellSelectButton", false);
}

// Reads a scene file a second time, for the sections that are not objects. On failure it logs and
// returns an empty object, so the callers' contains checks find nothing and they add nothing.
engine::Json Designer(const char* file)
{
    std::string error;
    auto json = engine::LoadJsonFile(file, error);
    if (!json)
    {
        engine::Log::Error(error);
        return engine::Json::object();
    }
    return std::move(*json);
}

void AddStartupShell(engine::World& world)
{
    Zelvor::AddSafeFrame(world);
    Zelvor::AddJingle(world);
    // The menus' sounds and Home's pictures are decoded while the jingle plays, not in Home's
    // first frame or on the first button press.
    FlowAssets::Sounds(world);
    world.CreateObject("Home Pictures").AddComponent<engine::PicturePreloader>().sceneFile = kHomeFile;
}

// The overlay listens for the client's start-up event and the Director for the overlay's events,
// so both exist before the host starts the client. Each survives scene loads; the copies a later
// Home visit builds remove themselves.
void AddHomeShell(engine::World& world)
{
    Zelvor::AddSafeFrame(world);
    // Without an overlay the setup ends here, with the safe frame added but neither Director nor
    // portal host.
    if (!Zelvor::AddSettingsOverlay(world)) return;
    world.CreateObject("Director").AddComponent<Game::Director>();
    Zelvor::AddPortalHost(world);
}

} // namespace

void RegisterGameScenes(engine::SceneManager& scenes, const std::function<void(engine::SceneManager&)>& registerBattle)
{
    AppController::Init();
    // Once per engine: the player's settings from its store, before the first sound plays.
    PlayerSettings::Load();
    // The jingle hands over to Home when it ends or is skipped; the safe frame it brings survives
    // every later scene. The later scenes bring one too, which removes itself when one survives,
    // so a scene started on its own is framed as well.
    scenes.Register("0 Startup", [](engine::World& world) {
        RegisterFlowComponents(world);
        if (engine::BuildScene(world, kStartupFile).Ok()) AddStartupShell(world);
    });
    scenes.Register(AppController::Scenes::Home().Name, [](engine::World& world) {
        RegisterFlowComponents(world);
        if (!engine::BuildScene(world, kHomeFile).Ok()) return;
        FillTutorial(world, Designer(kHomeFile));
        AddHomeShell(world);
    });
    scenes.Register(AppController::Scenes::Campaign().Name, [](engine::World& world) {
        RegisterFlowComponents(world);
        if (!engine::BuildScene(world, kCampaignFile).Ok()) return;
        PlaceCampaignButtons(world, Designer(kCampaignFile));
        Zelvor::AddSafeFrame(world);
    });
    registerBattle(scenes);
    // Every scene but the startup offers the game menu: one copy survives scene loads, and a scene
    // started on its own builds it.
    scenes.loaded
        .Subscribe([](const std::string& scene, int) {
            engine::Engine* engine = engine::Engine::CurrentOrNull();
            if (engine && scene != "0 Startup") GameMenu::AddTo(engine->world());
        })
        .Release();
    if (scenes.IndexOf(AppController::Scenes::Battle().Name) != 3)
        engine::Log::Error("The battle scene must be registered as \"3 Battle\" at build position 3");
    scenes.Register(AppController::Scenes::Summary().Name, [](engine::World& world) {
        RegisterFlowComponents(world);
        if (engine::BuildScene(world, kSummaryFile).Ok()) Zelvor::AddSafeFrame(world);
    });
}
