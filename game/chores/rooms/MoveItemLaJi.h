#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/chores/framework/MoveItemBase.h"

/// A piece of rubbish on the living-room floor. Picking it up removes its hint arrow and opens the
/// bin (tagged "LaJiTong") to full size; touching the bin drops it in: it flies to the bin's "Pos",
/// shrinks and fades, plays a paper or bottle sound (paper when its name holds "纸屑") and sends
/// "捡垃圾". Dropped anywhere else it slides home; the bin closes back after every release.
class MoveItemLaJi : public MoveItemBase {
    ENG_COMPONENT(MoveItemLaJi)
    static constexpr const char* kBinTag = "LaJiTong";
    static constexpr const char* kBinSlot = "Pos";
    static constexpr const char* kPaperMark = "纸屑";
    /// Seconds the bin takes to open and to close.
    static constexpr float kBinSeconds = 0.5f;
    static constexpr float kFlySeconds = 1.0f;
    static constexpr float kVanishSeconds = 1.5f;

    static void Reflect(eng::TypeBuilder<MoveItemLaJi>& b);

    bool InBin() const { return IsTrue; }
    eng::Transform* Bin() const { return _transLaJiTong ? &_transLaJiTong->GetTransform() : nullptr; }
    eng::Vec3 BinRestScale() const { return _LJTOriginScale; }

protected:
    void Start() override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;

private:
    eng::Ref<eng::Object> _transLaJiTong;
    eng::Vec3 _LJTOriginScale{1, 1, 1};
};
