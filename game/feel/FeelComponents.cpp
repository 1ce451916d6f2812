/*
 * Gathers the registration of the feel and interface components in one call, so the caller needs
 * none of their headers. Register functions such as ClonePop's add the type under a text name,
 * together with the fields that can be set by name. The name strings must match what scene data
 * uses.
 */
#include "game/feel/FeelComponents.h"

#include "game/feel/AimRing.h"
#include "game/feel/BillFlight.h"
#include "game/feel/CameraShake.h"
#include "game/feel/ClonePop.h"
#include "game/feel/CounterPop.h"
#include "game/feel/FinalCamBlend.h"
#include "game/feel/MoneyCountUp.h"
#include "game/feel/WakeSparks.h"
#include "game/feel/WinConfetti.h"
#include "game/ui/CourseNumber.h"
#include "game/ui/DragHint.h"
#include "game/ui/LevelResult.h"
#include "game/ui/ShopRowInfo.h"

namespace game {

void RegisterFeelComponents(engine::ComponentRegistry& registry) {
  CameraShake::Register(registry);
  ClonePop::Register(registry);
  CounterPop::Register(registry);
  MoneyCountUp::Register(registry);
  BillFlight::Register(registry);
  WakeSparks::Register(registry);
  WinConfetti::Register(registry);
  AimRing::Register(registry);
  FinalCamBlend::Register(registry);
  DragHint::Register(registry);
  LevelResult::Register(registry);
  ShopRowInfo::Register(registry);
  CourseNumber::Register(registry);
}

}  // namespace game
