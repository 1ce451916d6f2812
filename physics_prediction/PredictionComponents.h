#pragma once
// Installs the prediction library into an engine: its components join the registry (scene files,
// copies) and its start-up hook binds the private scenes to the engine.
namespace engine {
class ComponentRegistry;
class Engine;
}  // namespace engine

namespace prediction {

void RegisterPredictionComponents(engine::ComponentRegistry& registry);

/// Registers the components and adds PredictionSystem::OnLoad as a start-up hook (before the first
/// scene loads). Call before the engine starts.
void InstallPrediction(engine::Engine& engine);

}  // namespace prediction
