/*
 * Turns a pointer click into calls of the operations bound to the button. OnPointerClick lets a
 * click through only while the button is interactable; Click then takes the bindings one by one,
 * resolving the target, telling the listeners and invoking through the registry. Calling Click
 * directly bypasses the interactable check.
 */
#include "engine/ui/Button.h"

#include <stdexcept>

#include "engine/runtime/Engine.h"
#include "engine/ui/ButtonClickListener.h"
#include "engine/ui/InterfaceSystem.h"

namespace engine {

void Button::Click() {
  // A copy: an operation may rewrite this button's bindings.
  std::vector<ButtonBinding> bindings = onClick;
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    // Resolved anew for each binding, so a target destroyed by an earlier binding's operation is
    // skipped.
    Component* target = bindings[i].target.Get();
    if (!target) continue;
    ComponentRegistry& registry = GetEngine().GetRegistry();
    const ComponentType* type = registry.Find(*target);
    // Listeners hear only of operations registered for the type; for others Invoke returns false,
    // and the throw leaves the remaining bindings uncalled.
    if (type && type->operations.count(bindings[i].operation)) {
      for (const auto& system : GetEngine().Systems())
        if (auto* listener = dynamic_cast<ButtonClickListener*>(system.get()))
          listener->OnButtonClick(*this, *target, type->name, bindings[i].operation);
      if (auto* ui = GetEngine().GetSystem<InterfaceSystem>()) {
        // A copy: a listener may remove itself (its scene ends) while hearing the click.
        const std::vector<ButtonClickListener*> listeners = ui->ClickListeners();
        for (ButtonClickListener* listener : listeners) listener->OnButtonClick(*this, *target, type->name, bindings[i].operation);
      }
    }
    if (!registry.Invoke(*target, bindings[i].operation)) {
      throw std::runtime_error("Button '" + GetGameObject().Name() + "', onClick[" + std::to_string(i) + "]: component " +
                               (type ? "'" + type->name + "'" : std::string("(unregistered type)")) + " on '" +
                               target->GetGameObject().Name() + "' has no operation '" + bindings[i].operation + "'");
    }
  }
}

void Button::OnPointerClick(const PointerEvent&) {
  if (interactable) Click();
}

}  // namespace engine
