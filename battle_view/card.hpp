#pragma once
#include "battle_view/scene_ref.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/sequence/sequence.hpp"
#include "game/battle_table.hpp"

#include <string>

class BattleHandSlot;
class BattlefieldSlot;
class Draggable;

/// One playing card on the battle table, made by a hand slot from the card template.
class Card : public ICard
{
  public:
    /// Degrees of tilt per unit of horizontal grab offset.
    static constexpr float grabbedRotationMultiplier = 10.0f;

    SceneRef<engine::SpriteRenderer> front;
    SceneRef<engine::SpriteRenderer> back;
    /// The tag of the battlefield slots' trigger areas.
    std::string battlefieldSlotTag;
    bool rotateOnGrabCorner = true;
    /// The card's texts, written from its definition: name and the two strengths.
    SceneRef<engine::TextMesh> unitNameText;
    SceneRef<engine::TextMesh> meleeValueText;
    SceneRef<engine::TextMesh> rangedOrCavalryValueText;

    void Initialize(BattleHandSlot& homeHandSlot, const CardSO& cardDef, Facing facing);
    /// The name's font size as designed: names wrap between words, and one word too long for the
    /// line is drawn smaller so that it fits.
    float UnitNameDesignSize() const { return unitNameDesignSize_; }

    const CardSO* CardDef() const override { return cardDef_; }
    Facing CurrentFacing() const override { return facing_; }
    Draggable* OwnDraggable() const;
    BattleHandSlot* HomeHandSlot() const;
    BattlefieldSlot* TargetBattlefieldSlot() const;

    void SetVisibleVisual(Facing facing) override;
    void OnDragBegin();
    void OnDragEnd();
    void RotateAsGrabbed();
    void RestoreRotation();
    void RandomizeRotation() override;
    void ParkToPosition(engine::Vec3 position) override;
    void AnimateFrontFacingIn() override;
    void DesaturateFrontRenderer(float seconds = 2.0f) override;
    void DisposeSelf(bool withAnimation) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

  private:
    void FitUnitName();
    engine::Sequence FlipFrontIn();
    engine::Sequence Desaturate(float seconds);
    void SetTextsVisible(bool visible);
    bool DraggableEnabled() const;

    const CardSO* cardDef_ = nullptr;
    Facing facing_ = Facing::Front;
    float unitNameDesignSize_ = 0.0f;
    engine::Handle<Draggable> ownDraggable_;
    engine::Handle<BattleHandSlot> homeHandSlot_;
    engine::Handle<BattlefieldSlot> targetBattlefieldSlot_;
    engine::Subscription dragBegin_;
    engine::Subscription dragEnd_;
    bool flipping_ = false;
};
