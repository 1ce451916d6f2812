/*
 * Makes the interface usable by an engine: its component types go into the registry under the
 * names scene data uses, and the InterfaceSystem that serves them at run time is added to the
 * engine.
 */
#include "engine/ui/InterfaceModule.h"

#include <memory>

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "engine/render/Camera.h"

namespace engine {

namespace {

// The strings are the keys by which types, fields and operations are looked up, so renaming a C++
// member is harmless while changing its string breaks data that uses it.
void Register(ComponentRegistry& registry) {
  registry.Add<Canvas>("Canvas")
      .Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("sortingOrder", &Canvas::sortingOrder);
  registry.Add<CanvasScaler>("CanvasScaler")
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  registry.Add<CanvasGroup>("CanvasGroup").Field("alpha", &CanvasGroup::alpha).Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  RectTransform::Register(registry);
  registry.Add<Text>("Text")
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("raycastTarget", &Text::raycastTarget);
  registry.Add<Image>("Image").Field("color", &Image::color).Field("sprite", &Image::sprite, FieldFlags::AssetFile).Field("raycastTarget", &Image::raycastTarget);
  // Registering Click as an operation lets one button's binding press another button, even one
  // that is not interactable.
  registry.Add<Button>("Button").Field("onClick", &Button::onClick).Field("interactable", &Button::interactable).Operation("Click", &Button::Click);
  // No fields: the selection and the pending presses exist only at run time.
  registry.Add<EventSystem>("EventSystem");
}

}  // namespace

// Without the system, Button::Click finds no interface listeners to tell, and
// Canvas::UpdateLayout, lacking the count of rectangles set, lays out its elements on every call.
void InstallInterface(Engine& engine) {
  Register(engine.GetRegistry());
  engine.AddSystem(std::make_unique<InterfaceSystem>(engine));
}

}  // namespace engine
