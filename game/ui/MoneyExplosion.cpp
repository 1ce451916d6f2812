/*
 * Works in two phases around moneyList, used as a queue: fill it to ten sprites, then drain it
 * from the front. _creating and _moving are gates closed by each creation or departure and
 * reopened by a short routine. The flights are tweens that outlast the gates, so several sprites
 * are in the air at once.
 */
#include "game/ui/MoneyExplosion.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/TweenSystem.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

void MoneyExplosion::OnEveryFrame() {
  if (moneyList.size() > 9) {
    // This flag is never cleared, so the list shrinking below ten during the drain does not start
    // new creations.
    _allMoneyInCanvas = true;
  } else if (!_allMoneyInCanvas) {
    if (_creating) return;
    CreateMoney();
    if (!_allMoneyInCanvas) return;
  }
  if (_allMoneyInCanvas && !_moving) MoveMoney();
}

void MoneyExplosion::CreateMoney() {
  GameObject* sprite = moneySprite.Get();
  if (!sprite) {
    // Returning before _creating is set means the next frame tries again.
    _noSprite.Warn(*this, "moneySprite is not set; no money sprites are made");
    return;
  }
  _creating = true;
  const Vec3 p = GetTransform().Position();
  engine::Random& random = GetEngine().GetRandom();
  const engine::Vec2 r1 = random.InsideUnitCircle();
  const engine::Vec2 r2 = random.InsideUnitCircle();
  GameObject& copy = GetEngine().Instantiate(*sprite, p, engine::EulerZXY(Vec3(45, 90, 0)));
  moneyList.emplace_back(&copy);
  // The two components come from separate draws, so the end points spread over a square up to 3
  // units each way, not a disc. For example, r1.y = 0.5 and r2.x = -0.2 move the sprite +1.5 in y
  // and -0.6 in z.
  engine::GetTweens(GetEngine()).Move(copy, Vec3(p.x, p.y + 3 * r1.y, p.z + 3 * r2.x), 0.5f).SetEase(engine::Ease::OutBack);
  StartRoutine(ResetMoneyCreation());
}

void MoneyExplosion::MoveMoney() {
  if (moneyList.empty()) return;
  GameObject* target = targetPosition.Get();
  if (!target) {
    _noTarget.Warn(*this, "targetPosition is not set; the money sprites stay where they are");
    return;
  }
  _moving = true;
  // The reference is copied because the entry is erased below while the completion callback still
  // needs it half a second later.
  engine::Ref<GameObject> bill = moneyList.front();
  // A sprite destroyed by someone else is simply dropped from the queue.
  if (GameObject* b = bill.Get()) {
    engine::GetTweens(GetEngine())
        .Move(*b, target->GetTransform().Position(), 0.5f)
        .SetEase(engine::Ease::InBack)
        .OnComplete([bill] {
          if (GameObject* arrived = bill.Get()) arrived->SetActive(false);
        });
  }
  moneyList.erase(moneyList.begin());
  // Reopens the gate after 0.03 s, well before the 0.5 s flight ends.
  StartRoutine(ResetMoneyMoving());
}

engine::Routine MoneyExplosion::ResetMoneyCreation() {
  co_await engine::Wait{0.03f};
  _creating = false;
}

engine::Routine MoneyExplosion::ResetMoneyMoving() {
  co_await engine::Wait{0.03f};
  _moving = false;
}

void MoneyExplosion::Register(engine::ComponentRegistry& registry) {
  registry.Add<MoneyExplosion>("MoneyExplosion")
      .Field("moneySprite", &MoneyExplosion::moneySprite, engine::FieldFlags::Required)
      .Field("targetPosition", &MoneyExplosion::targetPosition, engine::FieldFlags::Required);
}

}  // namespace game
