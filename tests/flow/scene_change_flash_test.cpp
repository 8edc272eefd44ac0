// Scene changes never flash: once the fade-out has covered the screen, every frame until the next
// scene's fade-in ends is at most as bright as the one after it. A scene shown unfaded for even
// one frame before its fade-in starts (the bare battle table, every Home panel at once) is a
// bright frame between two dark ones.
#include "tests/flow/flow_fixture.hpp"

#include <algorithm>
#include <sstream>

using flow_test::FlowRun;
using Faction = GameController::GameFaction;

namespace {

double MeanBrightness(const engine::Image& frame)
{
    double sum = 0.0;
    for (std::size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
        sum += 0.2126 * frame.rgba[i] + 0.7152 * frame.rgba[i + 1] + 0.0722 * frame.rgba[i + 2];
    return frame.rgba.empty() ? 0.0 : sum / static_cast<double>(frame.rgba.size() / 4);
}

struct FlashCase
{
    const char* name;
    /// Brings the run to the scene the change starts from.
    void (*reach)(FlowRun&);
    /// The press that starts the change.
    void (*press)(FlowRun&);
    const char* sceneAfter;
    /// The real battle scene, or the stand-in that hands over to the Summary at once.
    bool realBattle;
};

void PrintTo(const FlashCase& c, std::ostream* os)
{
    *os << c.name;
}

void HomeAfterAVisit(FlowRun& run)
{
    // The first Home of a run fades in from white; the changes below start from a later visit.
    run.Start("1 Home");
    run.Start("1 Home");
}
void HomeFactionChoiceForASkirmish(FlowRun& run)
{
    HomeAfterAVisit(run);
    run.Press("SkirmishButton");
    run.game->StepFrames(3);
}
void HomeFactionChoiceForACampaign(FlowRun& run)
{
    HomeAfterAVisit(run);
    run.Press("NewCampaignButton");
    run.game->StepFrames(3);
}
void MapAtLevelOne(FlowRun& run)
{
    HomeFactionChoiceForACampaign(run);
    run.PressAndSettle("HussitesButton");
}
void SummaryAfterASkirmish(FlowRun& run)
{
    GameController::GameType = GameController::GameTypeSelection::Skirmish;
    GameController::PlayerFaction = Faction::Hussites;
    GameController::LastBattleWonByFaction = Faction::Crusaders;
    GameController::enteredBattleLevelIndex = 0;
    run.Start("4 Summary");
}

void PressHussites(FlowRun& run)
{
    run.Press("HussitesButton");
}
void PressMenu(FlowRun& run)
{
    run.Press("MenuButton");
}
void PressTheFirstLevel(FlowRun& run)
{
    run.game->Click(run.CenterOf(*run.Find("LevelButtons")->Child(0)));
}

const FlashCase kChanges[] = {
    {"HomeToBattle", HomeFactionChoiceForASkirmish, PressHussites, "3 Battle", true},
    {"HomeToCampaign", HomeFactionChoiceForACampaign, PressHussites, "2 Campaign", false},
    {"CampaignToHome", MapAtLevelOne, PressMenu, "1 Home", false},
    // The battle hands over to the Summary at once, so this is the Summary's own first frames.
    {"BattleToSummary", MapAtLevelOne, PressTheFirstLevel, "4 Summary", false},
    {"SummaryToHome", SummaryAfterASkirmish, PressMenu, "1 Home", false},
};

struct SceneChange : ::testing::TestWithParam<FlashCase>
{
    test_support::TempDir data;
};

TEST_P(SceneChange, NoFrameBetweenTheFadeOutAndTheFadeInIsBrighterThanTheNext)
{
    const FlashCase& c = GetParam();
    FlowRun run(data.Path(), 320, 180, c.realBattle);
    c.reach(run);
    c.press(run);

    std::vector<double> brightness;
    int calmFrames = 0;
    for (int frame = 0; frame < 240 && calmFrames < 20; ++frame)
    {
        run.game->StepFrames(1);
        brightness.push_back(MeanBrightness(run.game->Frame()));
        auto* fader = run.game->world().FindObjectOfType<ScreenFader>(true);
        const bool calm = run.Scene() == c.sceneAfter && !run.game->scenes().HasPendingLoad() &&
                          (!fader || !fader->TransitionInProgress());
        calmFrames = calm ? calmFrames + 1 : 0;
    }
    ASSERT_EQ(run.Scene(), c.sceneAfter);

    std::ostringstream curve;
    for (double b : brightness)
        curve << static_cast<int>(b) << ' ';
    // The fade-out ends on the first covered frame.
    const auto darkest = std::find_if(brightness.begin(), brightness.end(), [](double b) { return b < 2.0; });
    ASSERT_NE(darkest, brightness.end()) << "the fade-out never covered the screen: " << curve.str();
    // From there the fade-in only brightens (a little noise from moving pieces aside).
    constexpr double kNoise = 2.0;
    for (auto it = darkest; it + 1 != brightness.end(); ++it)
        ASSERT_LE(*it, *(it + 1) + kNoise) << "a bright frame " << (it - brightness.begin()) << " in " << curve.str();
}

INSTANTIATE_TEST_SUITE_P(EveryChange, SceneChange, ::testing::ValuesIn(kChanges),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
