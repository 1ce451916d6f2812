#pragma once
// An engine system that wants to hear about button clicks (a trace, a recorder) also derives from
// this; a button tells every such system about each operation it is about to call.
#include <string_view>

namespace engine {

class Button;
class Component;

class ButtonClickListener {
 public:
  virtual ~ButtonClickListener() = default;
  /// `button` is about to call `operation` on `target`, a component registered as `typeName`.
  virtual void OnButtonClick(const Button& button, const Component& target, std::string_view typeName,
                             std::string_view operation) = 0;
};

}  // namespace engine
