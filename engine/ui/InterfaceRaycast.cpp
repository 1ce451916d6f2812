/*
 * Finds the topmost element under a screen point and the object that should hear about it.
 * RaycastInterface walks the tree of each active root canvas with one shared Search, which keeps
 * the best hit so far; PointerTargetOf then climbs from that hit to a handler. The two are
 * separate because an image can catch a press without handling it.
 */
#include "engine/ui/InterfaceRaycast.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

bool HasActiveHandler(const GameObject& o) {
  for (auto& c : o.Components())
    if (c->Enabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
  return false;
}

bool CatchesPointer(const GameObject& o) {
  if (!o.GetComponent<RectTransform>()) return false;
  for (auto& c : o.Components()) {
    if (!c->Enabled()) continue;
    if (auto* image = dynamic_cast<Image*>(c.get()); image && image->raycastTarget) return true;
    if (auto* text = dynamic_cast<Text*>(c.get()); text && text->raycastTarget) return true;
    if (dynamic_cast<PointerHandler*>(c.get())) return true;
  }
  return false;
}

struct Search {
  Vec2 point;
  const Canvas* root = nullptr;
  // Runs on across all root canvases, so a tie in sorting between two canvases goes to the one
  // walked later.
  long order = 0;
  GameObject* best = nullptr;
  int bestSorting = 0;
  long bestOrder = 0;

  void Walk(GameObject& o, int sorting) {
    if (!o.ActiveSelf()) return;
    if (const Canvas* nested = o.GetComponent<Canvas>(); nested && nested != root) {
      if (!nested->Enabled()) return;
      // A nested canvas replaces the inherited sorting for its subtree; it does not add to it.
      sorting = nested->sortingOrder;
    }
    for (const CanvasGroup* g : o.GetComponents<CanvasGroup>())
      if (!g->blocksRaycasts) return;
    long mine = ++order;
    // With sortings 0, 5, 5, 0 in walking order, the third element wins.
    if (CatchesPointer(o) && o.GetComponent<RectTransform>()->ContainsScreenPoint(point) &&
        (!best || sorting > bestSorting || (sorting == bestSorting && mine > bestOrder))) {
      best = &o;
      bestSorting = sorting;
      bestOrder = mine;
    }
    for (Transform* child : o.GetTransform().Children()) Walk(child->GetGameObject(), sorting);
  }
};

}  // namespace

GameObject* RaycastInterface(Engine& engine, Vec2 screenPoint) {
  Search search{screenPoint};
  for (Canvas* canvas : engine.FindAll<Canvas>()) {
    if (!canvas->IsRootCanvas() || !canvas->IsActiveAndEnabled()) continue;
    search.root = canvas;
    search.Walk(canvas->GetGameObject(), canvas->sortingOrder);
  }
  return search.best;
}

GameObject* PointerTargetOf(GameObject* hit) {
  for (GameObject* o = hit; o;) {
    if (HasActiveHandler(*o)) return o;
    const Canvas* c = o->GetComponent<Canvas>();
    // Tested after the handler check, so a handler on the root canvas itself still counts.
    if (c && c->IsRootCanvas()) return nullptr;
    Transform* parent = o->GetTransform().Parent();
    o = parent ? &parent->GetGameObject() : nullptr;
  }
  return nullptr;
}

}  // namespace engine
