/*
 * Turns each fence burst into a short stream of image objects on the overlay. The hub handler
 * finds the newly broken fences and projects their positions to the screen, and Fly creates the
 * bills and hands each to a tween. The tween's completion updates the counters, destroys the bill
 * and pops the icon.
 */
#include "game/feel/BillFlight.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/course/Fence.h"
#include "game/feel/ScreenPieces.h"

namespace game {

void BillFlight::OnEnable() { Subscriptions::Subscribe(*this); }
void BillFlight::OnDisable() { Subscriptions::Unsubscribe(*this); }

// The burst event names no fence; the fences broken since the last burst are the ones that burst now.
void BillFlight::FenceBreak() {
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  for (Fence* fence : GetEngine().FindAll<Fence>()) {
    // The insert fails for a fence already handled, so each one pays out once. It runs before the
    // camera test, so a fence that bursts without a camera is also marked as handled.
    if (!fence->isBroken || !_burst.insert(fence).second || !camera) continue;
    const engine::Vec3 screen = camera->WorldToScreenPoint(fence->GetTransform().Position());
    // A depth of zero or less means the fence is not in front of the camera, so no bills start
    // there.
    if (screen.z > 0) Fly(engine::Vec2(screen));
  }
}

void BillFlight::Fly(engine::Vec2 from) {
  engine::GameObject* icon = moneyIcon.Get();
  if (!icon) return;
  engine::TweenSystem& tweens = engine::GetTweens(GetEngine());
  const engine::Vec3 to = icon->GetTransform().Position();
  for (int i = 0; i < count; ++i) {
    engine::GameObject& bill = GetEngine().CreateObject("Bill", LayerOf(layer, *this).GetTransform());
    bill.AddComponent<engine::RectTransform>().SetSizeDelta(size);
    auto& image = bill.AddComponent<engine::Image>();
    image.sprite = sprite;
    // Keeps the bills from catching touches meant for buttons beneath them.
    image.raycastTarget = false;
    const engine::Vec2 spread(_random.Range(-60.0f, 60.0f), _random.Range(-40.0f, 40.0f));
    PlaceOnScreen(bill, from + spread);
    bill.GetTransform().SetLocalEulerAngles(engine::Vec3(0, 0, _random.Range(-25.0f, 25.0f)));
    ++_flying;
    engine::Ref<engine::GameObject> flying = &bill;
    engine::Ref<engine::GameObject> target = icon;
    // With the defaults the six bills leave at 0 to 0.30 s, and the last arrives at 0.9 s.
    tweens.Move(bill, to, seconds).SetDelay(spacing * float(i)).SetEase(engine::Ease::InBack).OnComplete([this, flying, target] {
      --_flying;
      ++_arrived;
      if (engine::GameObject* b = flying.Get()) GetEngine().Destroy(*b);
      if (engine::GameObject* t = target.Get()) _iconPop.Play(GetEngine(), *t, 1.35f, 0.25f);
    });
  }
}

void BillFlight::Register(engine::ComponentRegistry& registry) {
  registry.Add<BillFlight>("BillFlight")
      .Field("moneyIcon", &BillFlight::moneyIcon)
      .Field("layer", &BillFlight::layer)
      .Field("sprite", &BillFlight::sprite)
      .Field("size", &BillFlight::size)
      .Field("count", &BillFlight::count)
      .Field("seconds", &BillFlight::seconds)
      .Field("spacing", &BillFlight::spacing);
}

}  // namespace game
