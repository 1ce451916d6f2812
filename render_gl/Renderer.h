#pragma once
// Draws the engine's render data after a frame, reading only. A frame is drawn in this order:
//   1. the main camera's clear colour (black without a camera);
//   2. every enabled mesh renderer, instanced by shape and surface (plain, grass mown where the ground
//      mask says, lava, glow, wall), lit by the first directional light with a sky/ground ambient and
//      fogged by the course's Atmosphere; its sky gradient where no mesh is; then soft blob shadows
//      under the moving bodies; then see-through meshes;
//   3. line renderers, their width and colour shading from start to end;
//   4. particles, as point sprites facing the camera;
//   5. camera-space and world-space canvases, by sorting order, in the 3D scene;
//   6. overlay canvases, by sorting order, in screen units;
//   7. the notice, if one is set: a yellow bar along the bottom of the framebuffer, over everything.
// An OpenGL 3.3 core (or ES 3.0) context must be current while a Renderer exists.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>
#include <memory>
#include <string>

#include <epoxy/gl.h>

#include "engine/core/Math.h"

namespace engine {
class Atmosphere;
class Camera;
class Canvas;
class Engine;
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace render_gl {

class FontAtlas;
class GlProgram;
class GlTexture;
class GroundMaskTexture;
class InstancedMeshes;
class ParticleBatch;
class SpriteBatch;

/// What the last frame cost, for benchmarks and tests.
struct FrameStats {
  int drawCalls = 0;
  long meshTriangles = 0;
  int meshInstances = 0;
};

class Renderer {
 public:
  /// `assetFolder` holds the textures images and quads name; `fontPath` is the interface's TrueType font.
  /// Throws std::runtime_error when the font cannot be loaded or a shader does not build.
  Renderer(std::string assetFolder, const std::string& fontPath);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws the engine's current state into the bound framebuffer of `width` x `height` pixels.
  /// The engine's screen maps onto the whole framebuffer.
  void Render(engine::Engine& engine, int width, int height);
  const FrameStats& LastFrame() const { return _stats; }
  /// A line for the player over the game, the way the page shows its notices; empty: none.
  void SetNotice(std::string text) { _notice = std::move(text); }

 private:
  void DrawMeshes(engine::Engine& engine, const engine::Camera& camera, const engine::Mat4& viewProjection,
                  const engine::Atmosphere* atmosphere);
  void DrawSky(const engine::Mat4& viewProjection, const engine::Atmosphere& atmosphere);
  void DrawShadows(engine::Engine& engine);
  void DrawTexturedQuads();
  void DrawLines(engine::Engine& engine, const engine::Camera& camera);
  void DrawParticles(engine::Engine& engine, const engine::Mat4& viewProjection, int framebufferHeight);
  void DrawCanvas(engine::Canvas& root);
  void DrawElements(engine::GameObject& object, const engine::Canvas& root);
  void DrawNotice(int width, int height);
  unsigned TextureFor(const std::string& name);

  std::string _assetFolder;
  std::unique_ptr<GlProgram> _meshProgram, _spriteProgram, _skyProgram;
  std::vector<std::unique_ptr<GlProgram>> _surfacePrograms;  // by engine::Surface; the first is _meshProgram's
  GLuint _skyVertices = 0;  // an empty vertex array: the sky's corners come from the vertex index
  std::unique_ptr<GroundMaskTexture> _groundMask;
  std::unique_ptr<InstancedMeshes> _meshes;
  std::unique_ptr<SpriteBatch> _sprites;
  std::unique_ptr<ParticleBatch> _particles;
  std::unique_ptr<FontAtlas> _font;
  std::unique_ptr<GlTexture> _fontTexture, _white, _softDisc;
  std::map<std::string, std::unique_ptr<GlTexture>> _textures;  // by asset name; empty when it failed to load
  std::vector<const engine::MeshRenderer*> _texturedQuads;  // found by the mesh pass, drawn after it  // the bodies of the last frame
  FrameStats _stats;
  std::string _notice;
};

}  // namespace render_gl
