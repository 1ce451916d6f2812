#pragma once
// A pressable element: a click (press and release over it) calls the operations bound to it in scene
// data, each by name through the component registry.
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

/// One operation a button calls: a registered public operation of `target`, by name.
struct ButtonBinding {
  Ref<Component> target;
  std::string operation;
  static auto Fields() { return std::tuple{Member("target", &ButtonBinding::target), Member("operation", &ButtonBinding::operation)}; }
};

class Button : public Behaviour, public PointerHandler {
 public:
  std::vector<ButtonBinding> onClick;
  /// A button that is not interactable still catches presses but neither selects nor clicks.
  bool interactable = true;

  /// Calls every bound operation in order, telling the engine's ButtonClickListener systems and the
  /// interface's click listeners before each call. Bindings whose target is gone are skipped; a target without the named operation throws
  /// std::runtime_error naming the button, the target and the operation.
  void Click();

  bool IsSelectable() const override { return interactable; }
  void OnPointerClick(const PointerEvent&) override;
};

}  // namespace engine
