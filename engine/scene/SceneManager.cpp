/*
 * Keeps the list of build entries and owns the loaded scenes, with a raw pointer marking the
 * active one. A requested load is only stored as an index, then carried out later by
 * ProcessPendingLoad, which goes through LoadSceneImmediate: unload everything, create the scene,
 * fill it, mark it loaded, activate its trees. Unloading goes through UnloadScene, which empties
 * the scene, tells the listeners, frees it and picks another active scene.
 */
#include "engine/scene/SceneManager.h"

#include <stdexcept>

#include "engine/core/Prefetch.h"
#include "engine/scene/ObjectModel.h"
#include "engine/scene/Transform.h"

namespace engine {

SceneManager::~SceneManager() = default;

void SceneManager::SetBuildList(std::vector<BuildEntry> entries) { _build = std::move(entries); }

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(_build.size()))
    throw std::out_of_range("scene build index " + std::to_string(buildIndex) + " is not in the build (" +
                            std::to_string(_build.size()) + " scenes)");
  // The index is checked again when the load runs, because SetBuildList may have replaced the list
  // by then.
  _pendingLoad = buildIndex;
}

void SceneManager::ProcessPendingLoad() {
  if (_pendingLoad < 0) return;
  int index = _pendingLoad;
  // Cleared before loading, so a load that throws is not retried, and a LoadScene call made during
  // this load is kept for the next round.
  _pendingLoad = -1;
  LoadSceneImmediate(index);
}

void SceneManager::LoadSceneImmediate(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(_build.size()))
    throw std::out_of_range("scene build index " + std::to_string(buildIndex) + " is not in the build (" +
                            std::to_string(_build.size()) + " scenes)");
  // The range check comes first: a bad index throws while the current scenes are still in place.
  UnloadAllScenes();
  const BuildEntry& entry = _build[buildIndex];
  // The Scene constructor is private, so make_unique could not reach it.
  std::unique_ptr<Scene> owned(new Scene(entry.name, buildIndex, LocalPhysicsMode::None));
  Scene& scene = *owned;
  // While the scene is filled it is not loaded: no callbacks run until every object is in place.
  scene._loaded = false;
  _scenes.push_back(std::move(owned));
  _active = &scene;
  _model._listener.OnSceneCreated(scene);
  try {
    if (entry.build) entry.build(_model.GetEngine(), scene);
  } catch (...) {
    // Drops the half-filled scene and its objects; the scenes unloaded above do not come back.
    UnloadScene(scene);
    throw;
  }
  scene._loaded = true;
  for (GameObject* root : scene._roots) _model.RefreshActive(*root);
  // Activation may destroy, add or deactivate roots, so the loop runs over a copy of references
  // and checks each one again.
  std::vector<Ref<GameObject>> roots(scene._roots.begin(), scene._roots.end());
  for (auto& r : roots)
    if (GameObject* g = r.Get(); g && g->ActiveInHierarchy()) _model.ActivateTree(*g);
}

Scene& SceneManager::CreateScene(std::string name, LocalPhysicsMode mode) {
  if (FindScene(name)) throw std::logic_error("a scene named '" + name + "' is already loaded");
  std::unique_ptr<Scene> owned(new Scene(std::move(name), -1, mode));
  Scene& scene = *owned;
  _scenes.push_back(std::move(owned));
  _model._listener.OnSceneCreated(scene);
  return scene;
}

Scene& SceneManager::ActiveScene() {
  // Created scenes (private worlds, tools) never become active by themselves.
  if (!_active) {
    // CreateScene throws on a name already loaded, so an existing "Untitled" scene is reused.
    Scene* untitled = FindScene("Untitled");
    _active = untitled ? untitled : &CreateScene("Untitled");
  }
  return *_active;
}

void SceneManager::SetActiveScene(Scene& scene) { _active = &scene; }

Scene* SceneManager::FindScene(std::string_view name) const {
  for (auto& s : _scenes)
    if (s->Name() == name) return s.get();
  return nullptr;
}

bool SceneManager::Contains(const Scene& scene) const {
  for (auto& s : _scenes)
    if (s.get() == &scene) return true;
  return false;
}

void SceneManager::MoveGameObjectToScene(GameObject& object, Scene& scene) {
  if (object.IsTemplate()) throw std::logic_error("'" + object.Name() + "' is a template and cannot move into a scene");
  if (object.GetTransform().Parent())
    throw std::logic_error("only root objects can move between scenes ('" + object.Name() + "' has a parent)");
  if (object.GetScene() == &scene) return;
  // Taken before the move, so OnActiveChanged can be given the earlier state.
  bool was = object.ActiveInHierarchy();
  _model.RemoveRoot(object);
  _model.PlaceRoot(object, &scene);
  _model.OnActiveChanged(object, was);
}

void SceneManager::UnloadScene(Scene& scene) {
  Ref<Scene> ref(&scene);
  // Callbacks may add objects to the scene while it unloads; keep going until it is empty.
  for (int pass = 0; pass < 64 && !scene._roots.empty(); ++pass) {
    // Tearing down one root may remove others, hence the copy; a root already gone is skipped.
    // Objects added meanwhile wait for the next pass, and the limit of 64 passes ends the loop
    // even if callbacks keep adding more.
    std::vector<Ref<GameObject>> roots(scene._roots.begin(), scene._roots.end());
    // Last root first, the trees ahead fetched while one is torn down.
    const std::size_t n = roots.size();
    WalkAhead(
        n,
        [&](std::size_t k) {
          // Step k maps to root n - 1 - k: with three roots the order is 2, 1, 0.
          if (const GameObject* g = roots[n - 1 - k].Get()) ObjectModel::PrefetchTree(*g);
        },
        [&](std::size_t k) {
          if (GameObject* g = roots[n - 1 - k].Get()) _model.DestroyTreeNow(*g);
        });
  }
  scene._loaded = false;
  if (_active == &scene) _active = nullptr;
  _model._listener.OnSceneUnloaded(scene);
  // Listeners may add or remove listeners while being called, so a copy is walked. One removed
  // during the walk is still called this time.
  auto listeners = _unloadListeners;
  for (auto& [id, listener] : listeners) listener(scene);
  // Frees the scene, so this comes after the last listener has used it; the caller's reference is
  // dead from here on.
  std::erase_if(_scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (!_active)
    for (auto& s : _scenes)
      if (s->BuildIndex() >= 0) {
        // The earliest loaded build scene takes over. Scenes with index -1 are passed over, which
        // can leave no active scene until ActiveScene is called.
        _active = s.get();
        break;
      }
}

void SceneManager::UnloadAllScenes() {
  while (!_scenes.empty()) UnloadScene(*_scenes.back());
}

int SceneManager::AddSceneUnloadedListener(std::function<void(Scene&)> listener) {
  // Ids are not reused, so removing an old id cannot hit a newer listener.
  int id = _nextListener++;
  _unloadListeners.emplace(id, std::move(listener));
  return id;
}
void SceneManager::RemoveSceneUnloadedListener(int id) { _unloadListeners.erase(id); }

}  // namespace engine
