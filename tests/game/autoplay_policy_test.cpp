/*
 * Checks which spell or card AutoplayPolicy::Decide picks for a given view of the battle. Each
 * test fills an AutoplayView with a hand, the castable spells and what is known of the AI's card,
 * then inspects the returned move. The view carries the whole situation, and the one outside
 * influence is engine::Random, which the opening test seeds. The expected cards follow from the
 * strengths in Cards, so changing a number there can change several answers at once.
 */
#include "engine/core/random.hpp"
#include "game/autoplay_policy.hpp"
#include "rules_fixture.hpp"

#include <gtest/gtest.h>
#include <set>

using namespace game_test;
using SpellType = SpellSO::SpellType;

namespace {

// The hand holds pointers to the members beside it, so a Cards object has to stay where it was
// built: a copy's hand would still point into the original.
struct Cards
{
    // Against a melee card: weak 1, mid 3, strong 5. Against a rider: weak 2, mid 4, strong 1.
    CardSO weak = MakeCard("weak", AttackType::Melee, 1, 2);
    CardSO mid = MakeCard("mid", AttackType::Melee, 3, 4);
    CardSO strong = MakeCard("strong", AttackType::RangedOrCavalry, 5, 1);
    Hand hand;
    Cards() { hand.cards = {&mid, &weak, &strong}; }
};

} // namespace

TEST(AutoplayPolicy, SpellChoiceBySituation)
{
    Cards c;
    // No card in the hand beats this one: the best strength against melee is 5, and it has 6. That
    // makes it the beaten situation in which Defense is expected.
    const CardSO aiFaceUp = MakeCard("ai", AttackType::Melee, 6, 6);
    struct Case
    {
        const char* what;
        bool opening;
        const CardSO* faceUp;
        // The order offered is not the order of preference. In the first row Tactics comes last in
        // the list and is still the expected choice.
        std::vector<SpellType> castable;
        std::optional<SpellType> expected;
    };
    const Case cases[] = {
        {"opening: Tactics first",
         true,
         nullptr,
         {SpellType::WarCry, SpellType::Defense, SpellType::Tactics},
         SpellType::Tactics},
        {"opening: Defense before WarCry", true, nullptr, {SpellType::WarCry, SpellType::Defense}, SpellType::Defense},
        {"opening: WarCry", true, nullptr, {SpellType::WarCry}, SpellType::WarCry},
        {"face down: Scout first", false, nullptr, {SpellType::Defense, SpellType::Scout}, SpellType::Scout},
        {"face down: Defense without Scout",
         false,
         nullptr,
         {SpellType::WarCry, SpellType::Defense},
         SpellType::Defense},
        {"face down: WarCry alone is not worth it", false, nullptr, {SpellType::WarCry}, std::nullopt},
        {"face up and beaten: Defense", false, &aiFaceUp, {SpellType::Defense}, SpellType::Defense},
        {"nothing castable", true, nullptr, {}, std::nullopt},
    };
    for (const Case& k : cases)
    {
        AutoplayView view;
        view.hand = &c.hand;
        view.opening = k.opening;
        view.aiCardFaceUp = k.faceUp;
        view.castableSpells = k.castable;
        const AutoplayMove move = AutoplayPolicy::Decide(view);
        EXPECT_EQ(move.spell, k.expected) << k.what;
        // With cards in the hand exactly one of the two is set. A face-down card with WarCry alone
        // gives no spell, so a card must come back.
        EXPECT_EQ(move.card == nullptr, k.expected.has_value()) << k.what << ": a spell or a card, never both";
    }
}

TEST(AutoplayPolicy, AnsweringAFaceUpCardPlaysTheCardThatBeatsItByMostElseTheWeakest)
{
    Cards c;
    struct Case
    {
        const char* what;
        CardSO ai;
        const CardSO* expected;
    };
    // The last row tells the two strengths apart: against a rider strong counts 1 and weak counts
    // 2, so strong is the weakest, while a choice by melee strength would return weak.
    const Case cases[] = {
        // Against a melee 2 / 2 card: weak 1-2 (counts 1 vs 2), mid 3-2 wins by 1, strong 5-2 wins by 3.
        {"the largest margin", MakeCard("ai", AttackType::Melee, 2, 2), &c.strong},
        // Against a rider with melee 3, rangedOrCavalry 3: weak 2-3, mid 4-3 wins, strong 1-3.
        {"the only winner", MakeCard("ai", AttackType::RangedOrCavalry, 3, 3), &c.mid},
        // Nothing beats 6 / 6: the weakest against a melee card.
        {"no winner: the weakest", MakeCard("ai", AttackType::Melee, 6, 6), &c.weak},
        // Nothing beats a 6 / 6 rider: the weakest against riders is strong (1).
        {"weakest by the right strength", MakeCard("ai", AttackType::RangedOrCavalry, 6, 6), &c.strong},
    };
    for (const Case& k : cases)
    {
        AutoplayView view;
        view.hand = &c.hand;
        // Points into the cases array, which is why the loop takes each case by reference.
        view.aiCardFaceUp = &k.ai;
        EXPECT_EQ(AutoplayPolicy::Decide(view).card, k.expected) << k.what;
    }
}

TEST(AutoplayPolicy, FaceDownPlaysTheStrongestAgainstTheBacksAttackTypeAndOpeningIsRandom)
{
    Cards c;
    AutoplayView view;
    view.hand = &c.hand;
    // Only the attack type on the back is known. Against melee the hand counts mid 3, weak 1,
    // strong 5; against a rider it counts 4, 2, 1, so mid wins there.
    view.aiCardBack = AttackType::Melee;
    EXPECT_EQ(AutoplayPolicy::Decide(view).card, &c.strong);
    view.aiCardBack = AttackType::RangedOrCavalry;
    EXPECT_EQ(AutoplayPolicy::Decide(view).card, &c.mid);

    // The card back is still set from the check above, so this also shows that opening takes
    // precedence over it.
    view.opening = true;
    std::set<const CardSO*> opened;
    engine::Random::Seed(4);
    // With three equally likely cards, the chance that 100 draws miss one of them is below one in
    // 10^16, and the seed makes the result repeatable.
    for (int i = 0; i < 100; ++i)
        opened.insert(AutoplayPolicy::Decide(view).card);
    EXPECT_EQ(opened, (std::set<const CardSO*>{&c.weak, &c.mid, &c.strong}));

    // An empty hand with nothing castable is the case where a move has neither card nor spell, so
    // callers must allow for both being absent.
    const Hand empty;
    view.hand = &empty;
    const AutoplayMove none = AutoplayPolicy::Decide(view);
    EXPECT_EQ(none.card, nullptr);
    EXPECT_FALSE(none.spell.has_value());
}
