#pragma once
// The feel of the game: juice on hub events (shake, pops, count-up, bills, sparks, confetti, the aim
// ring, the seen final glide) and the interface's telling texts. None of them changes a rule.
namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterFeelComponents(engine::ComponentRegistry& registry);

}  // namespace game
