/*
 * Creates the engine's template library up front, before anything asks for it.
 */
#include "engine/data/SceneFilesModule.h"

#include "engine/data/TemplateLibrary.h"

namespace engine {

void InstallSceneFiles(Engine& engine) { TemplateLibrary::Of(engine); }

}  // namespace engine
