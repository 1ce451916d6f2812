/*
 * Draws one frame of the engine's scene with OpenGL. Render drives it: opaque meshes, then the
 * sky, then with depth writes off the shadows, transparent meshes, textured quads, lines,
 * particles and scene canvases, and last the overlay canvases and the notice. DrawMeshes has to
 * run before the transparent pass and DrawTexturedQuads, because it fills the batches and the
 * _texturedQuads list they read. Flat things go through one shared sprite batch as quads. Textures
 * are loaded on first use and kept by name.
 */
#include "render_gl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/render/GroundMask.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShadowGrounds.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render_gl/FontAtlas.h"
#include "render_gl/GlProgram.h"
#include "render_gl/GlTexture.h"
#include "render_gl/GroundMaskTexture.h"
#include "render_gl/InstancedMeshes.h"
#include "render_gl/ParticleBatch.h"
#include "render_gl/Shaders.h"
#include "render_gl/SpriteBatch.h"

namespace render_gl {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Ambient light from above and from below, without an Atmosphere; the directional light adds to it.
constexpr Vec3 kSkyAmbient{0.50f, 0.54f, 0.62f};
constexpr Vec3 kGroundAmbient{0.28f, 0.26f, 0.22f};
constexpr float kLightScale = 0.65f;

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

void SetVec3(const GlProgram& program, const char* name, Vec3 v) { glUniform3fv(program.Uniform(name), 1, glm::value_ptr(v)); }

// Matches corners given as lower left, upper left, upper right, lower right. The bottom corners
// get v = 1 because texture rows are stored from the top. Quads drawn with this table must keep
// that corner order or the picture turns or flips.
const Vec2 kFullUv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};

std::vector<std::uint8_t> SoftDiscPixels(int size) {
  std::vector<std::uint8_t> rgba(std::size_t(size * size * 4), 255);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres and maps them to -1..1: with size 64, x = 0 gives about -0.984
      // and x = 63 about 0.984, so the disc is symmetric.
      float dx = (float(x) + 0.5f) / float(size) * 2 - 1, dy = (float(y) + 0.5f) / float(size) * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // Up to r = 0.6 the value is clamped to 1, and it reaches 0 at r = 1. The line below smooths
      // the ramp: r = 0.8 gives a = 0.5, and 0.5 * 0.5 * (3 - 1) is again 0.5.
      float a = std::clamp((1 - r) * 2.5f, 0.0f, 1.0f);  // solid in the middle, a soft rim
      rgba[std::size_t((y * size + x) * 4 + 3)] = std::uint8_t(std::lround(255 * a * a * (3 - 2 * a)));
    }
  return rgba;
}

Color WithAlpha(Color c, float alphaFactor) {
  c.a *= alphaFactor;
  return c;
}

// Mesh vertices carry no texture coordinates, so textured flat shapes are set aside and drawn as
// sprites. A texture on another shape or on a hull does not count, and the mesh is drawn instanced
// in its colour.
bool IsTextured(const engine::MeshRenderer& m) {
  return !m.texture.empty() && m.points.empty() &&
         (m.primitive == engine::PrimitiveType::Quad || m.primitive == engine::PrimitiveType::Plane);
}

}  // namespace

// The sprite batch is built from *_spriteProgram, so that member has to be initialised before
// _sprites; the declaration order in the class decides this, not the order written here.
Renderer::Renderer(std::string assetFolder, const std::string& fontPath)
    : _assetFolder(std::move(assetFolder)),
      _meshProgram(std::make_unique<GlProgram>("mesh", shaders::kMeshVertex, shaders::MeshFragment(shaders::kPlainFragment).c_str())),
      _spriteProgram(std::make_unique<GlProgram>("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment)),
      _skyProgram(std::make_unique<GlProgram>("sky", shaders::kSkyVertex, shaders::kSkyFragment)),
      _groundMask(std::make_unique<GroundMaskTexture>()),
      _meshes(std::make_unique<InstancedMeshes>()),
      _sprites(std::make_unique<SpriteBatch>(*_spriteProgram)),
      _particles(std::make_unique<ParticleBatch>()),
      _font(std::make_unique<FontAtlas>(fontPath)) {
  // The glyph coverage goes into alpha over white, so text can share the sprite program with
  // ordinary RGBA images.
  std::vector<std::uint8_t> glyphs(std::size_t(_font->Width() * _font->Height() * 4), 255);
  for (std::size_t i = 0; i < _font->Pixels().size(); ++i) glyphs[i * 4 + 3] = _font->Pixels()[i];
  _fontTexture = std::make_unique<GlTexture>(_font->Width(), _font->Height(), glyphs);
  _white = std::make_unique<GlTexture>(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
  _softDisc = std::make_unique<GlTexture>(64, 64, SoftDiscPixels(64));
  // The order is part of the contract: DrawMeshes indexes _surfacePrograms with the numeric value
  // of engine::Surface, so a program must sit at its surface's value. The null entry below keeps
  // the place of Plain.
  const std::pair<const char*, const char*> surfaces[] = {{"grass mesh", shaders::kGrassFragment},
                                                          {"lava mesh", shaders::kLavaFragment},
                                                          {"glow mesh", shaders::kGlowFragment},
                                                          {"wall mesh", shaders::kWallFragment}};
  _surfacePrograms.push_back(nullptr);  // Plain draws with _meshProgram
  for (auto [name, fragment] : surfaces)
    _surfacePrograms.push_back(std::make_unique<GlProgram>(name, shaders::kMeshVertex, shaders::MeshFragment(fragment).c_str()));
  // The sky is drawn without vertex attributes, but a core profile still refuses to draw unless a
  // vertex array is bound, so an empty one is kept.
  glGenVertexArrays(1, &_skyVertices);
}

Renderer::~Renderer() { glDeleteVertexArrays(1, &_skyVertices); }

// Returns the texture id for a file in the asset folder, loading it on the first request. A failed
// load is cached as a null entry, so the warning appears once and the file is not tried again
// every frame; the white texture then leaves just the flat colour.
unsigned Renderer::TextureFor(const std::string& name) {
  auto it = _textures.find(name);
  if (it == _textures.end()) {
    std::unique_ptr<GlTexture> texture;
    try {
      int w = 0, h = 0;
      auto pixels = GlTexture::LoadPng(_assetFolder + "/" + name, w, h);
      texture = std::make_unique<GlTexture>(w, h, pixels, true);
    } catch (const std::runtime_error& e) {
      engine::Log::Warning(std::string("renderer: ") + e.what() + "; drawing it in flat colour");
    }
    it = _textures.emplace(name, std::move(texture)).first;
  }
  return it->second ? it->second->Id() : _white->Id();
}

void Renderer::Render(engine::Engine& engine, int width, int height) {
  _stats = {};
  _sprites->ResetCounters();
  _particles->ResetCounters();
  glViewport(0, 0, width, height);
  engine::Camera* camera = engine::Camera::Main(engine);
  engine::Atmosphere* atmosphere = nullptr;
  for (engine::Atmosphere* a : engine.FindAll<engine::Atmosphere>())
    if (a->Enabled()) {
      atmosphere = a;
      break;
    }
  // Without a camera the frame is black behind the overlay. With an Atmosphere the horizon colour
  // replaces the camera's background, which DrawSky relies on when it skips its pass.
  Color clear = !camera ? Color{0, 0, 0, 1} : atmosphere ? atmosphere->horizonColor : camera->backgroundColor;
  glClearColor(clear.r, clear.g, clear.b, 1);
  // glClear obeys the depth mask, so with writes still off from earlier drawing the old depth
  // values would survive.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Colour blends by source alpha, while alpha itself adds up as coverage: 0.5 drawn over 1 gives
  // 0.5 + 1 * 0.5 = 1. The frame is cleared to alpha 1 and so stays opaque; using the colour
  // factors for alpha would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  std::vector<engine::Canvas*> sceneCanvases, overlayCanvases;
  // Only root canvases are collected, because DrawElements reaches nested ones through the
  // hierarchy and they would otherwise be drawn twice.
  for (engine::Canvas* c : engine.FindAll<engine::Canvas>())
    if (c->IsRootCanvas() && c->Enabled()) (c->IsPixelSpace() ? overlayCanvases : sceneCanvases).push_back(c);
  auto bySortingOrder = [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortingOrder < b->sortingOrder; };
  // A stable sort keeps canvases of equal sortingOrder in the order they were found, so they do
  // not swap places between frames.
  std::stable_sort(sceneCanvases.begin(), sceneCanvases.end(), bySortingOrder);
  std::stable_sort(overlayCanvases.begin(), overlayCanvases.end(), bySortingOrder);

  if (camera) {
    const engine::Mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);  // opaque meshes overwrite; blending costs a framebuffer read per pixel
    DrawMeshes(engine, *camera, viewProjection, atmosphere);
    if (atmosphere) DrawSky(viewProjection, *atmosphere);

    glEnable(GL_BLEND);
    // From here on the depth test still hides things behind opaque meshes, but nothing writes
    // depth, so see-through layers do not cut holes in each other. Their order on screen is the
    // order of the passes below.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    _sprites->Begin(viewProjection);
    DrawShadows(engine);
    _sprites->Flush();
    // The uniforms DrawMeshes set on this program are still in place, since uniform values stay
    // with their program. Transparent instances of all surfaces are drawn with it, in plain
    // shading.
    _meshProgram->Use();
    _meshes->Draw(true);
    _sprites->Begin(viewProjection);
    DrawTexturedQuads();
    DrawLines(engine, *camera);
    _sprites->Flush();
    // Particles use a program of their own, so the sprites gathered so far are flushed first and
    // the batch is begun again afterwards.
    DrawParticles(engine, viewProjection, height);
    _sprites->Begin(viewProjection);
    for (engine::Canvas* c : sceneCanvases)
      if (c->ProjectionCamera()) DrawCanvas(*c);
    _sprites->Flush();
    glDepthMask(GL_TRUE);
  }

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  const engine::Screen& screen = engine.GetScreen();
  // The projection spans the engine's screen size, not the framebuffer's: with a screen 800 wide
  // and a viewport 1600 wide, one canvas unit covers two pixels. The deep z range keeps elements
  // that are tilted or moved in z from being clipped.
  _sprites->Begin(glm::ortho(0.0f, float(screen.width), 0.0f, float(screen.height), -1e5f, 1e5f));
  for (engine::Canvas* c : overlayCanvases) DrawCanvas(*c);
  _sprites->Flush();
  if (!_notice.empty()) DrawNotice(width, height);
  // Added rather than assigned, because DrawSky has already counted its own call in _stats.
  _stats.drawCalls += _sprites->DrawCalls() + _meshes->DrawCalls() + _particles->DrawCalls();
  _stats.meshTriangles = _meshes->Triangles();
}

void Renderer::DrawMeshes(engine::Engine& engine, const engine::Camera& camera, const engine::Mat4& viewProjection,
                          const engine::Atmosphere* atmosphere) {
  _meshes->Clear();
  _texturedQuads.clear();
  for (engine::MeshRenderer* m : engine.FindAll<engine::MeshRenderer>()) {
    if (!m->Enabled()) continue;
    if (IsTextured(*m)) {
      _texturedQuads.push_back(m);
      continue;
    }
    // An instance needs only its matrix and colour. An alpha from 0.999 up counts as opaque, so a
    // tiny rounding loss does not push a mesh into the blended pass.
    MeshInstance instance{m->GetTransform().LocalToWorldMatrix(), m->color};
    bool transparent = m->color.a < 0.999f;
    // Without an Atmosphere to take their colours from, every surface is plain.
    engine::Surface surface = atmosphere ? m->surface : engine::Surface::Plain;
    if (m->points.empty()) _meshes->Add(m->primitive, instance, transparent, surface);
    else _meshes->AddConvex(m->points, instance, transparent, surface);
    ++_stats.meshInstances;
  }

  // Defaults for a scene without an enabled light; otherwise the first enabled one found replaces
  // both values, and further lights have no effect.
  Vec3 lightDirection = glm::normalize(Vec3(-0.3f, -1, 0.5f));
  Vec3 lightColor(0.9f);
  for (engine::Light* light : engine.FindAll<engine::Light>())
    if (light->Enabled()) {
      lightDirection = light->GetTransform().Forward();
      lightColor = Vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
      break;
    }
  const Vec3 eye = camera.GetTransform().Position();
  const Vec3 scaledLight = lightColor * kLightScale;
  const Vec3 skyAmbient = atmosphere ? Rgb(atmosphere->ambientSky) : kSkyAmbient;
  const Vec3 groundAmbient = atmosphere ? Rgb(atmosphere->ambientGround) : kGroundAmbient;
  const Vec3 fogColor = atmosphere ? Rgb(atmosphere->horizonColor) : Vec3(0);
  // Without an Atmosphere the fog starts a billion units away, far beyond the scene, so the black
  // fog colour above does not show.
  const engine::Vec2 fog = atmosphere ? engine::Vec2(atmosphere->fogStart, atmosphere->fogEnd) : engine::Vec2(1e9f, 2e9f);
  // Wrapping at an hour keeps the float fine enough for smooth animation: just below 3600 its
  // steps are about 0.00024 s, while they grow with a larger value. Second 3600.5 is passed as
  // 0.5.
  const float time = float(std::fmod(engine.GetTime().TimeSinceStart(), 3600.0));
  // Uniforms belong to one program and glUniform writes to the one in use, so each program must be
  // made current and given the whole shared set before its batches are drawn.
  auto use = [&](const GlProgram& program) {
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    SetVec3(program, "uLightDirection", lightDirection);
    SetVec3(program, "uLightColor", scaledLight);
    SetVec3(program, "uSkyColor", skyAmbient);
    SetVec3(program, "uGroundColor", groundAmbient);
    SetVec3(program, "uEye", eye);
    SetVec3(program, "uFogColor", fogColor);
    glUniform2f(program.Uniform("uFog"), fog.x, fog.y);
    glUniform1f(program.Uniform("uTime"), time);
  };
  // The engine's camera looks along +Z with +X right: front faces wind clockwise on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  use(*_meshProgram);
  _meshes->Draw(false, engine::Surface::Plain);
  // Without an Atmosphere all instances were filed under Plain above, so nothing is left to draw
  // and the colours read below would not exist.
  if (!atmosphere) return;

  using engine::Surface;
  // A shaded surface's program, in use with its colours from the Atmosphere set.
  auto prepare = [&](Surface surface, std::initializer_list<std::pair<const char*, Color>> colors) -> const GlProgram& {
    const GlProgram& program = *_surfacePrograms[std::size_t(surface)];
    use(program);
    for (const auto& [name, color] : colors) SetVec3(program, name, Rgb(color));
    return program;
  };
  if (_meshes->Has(Surface::Grass)) {
    const GlProgram& grass = prepare(Surface::Grass, {{"uGrass", atmosphere->grassColor}, {"uMown", atmosphere->mownColor}});
    engine::GroundMask* mask = nullptr;
    for (engine::GroundMask* m : engine.FindAll<engine::GroundMask>())
      if (m->Enabled()) {
        mask = m;
        break;
      }
    engine::Vec2 origin(0), size(-1);  // no mask: nothing is inside a rectangle of negative size, all grass is long
    if (mask) {
      _groundMask->Sync(*mask);
      origin = mask->Origin();
      // The mask's extent in world units: 200 by 100 cells of 0.5 give 100 by 50.
      size = engine::Vec2(float(mask->Width()), float(mask->Height())) * mask->cellSize;
    }
    glActiveTexture(GL_TEXTURE0);
    // Bound explicitly, because Sync may not have run, or may have bound the texture while another
    // unit was active.
    glBindTexture(GL_TEXTURE_2D, _groundMask->Id());
    glUniform1i(grass.Uniform("uMask"), 0);
    glUniform2f(grass.Uniform("uMaskOrigin"), origin.x, origin.y);
    glUniform2f(grass.Uniform("uMaskSize"), size.x, size.y);
    _meshes->Draw(false, Surface::Grass);
  }
  if (_meshes->Has(Surface::Lava)) {
    prepare(Surface::Lava, {{"uLavaCrust", atmosphere->lavaCrust}, {"uLavaGlow", atmosphere->lavaGlow}});
    _meshes->Draw(false, Surface::Lava);
  }
  if (_meshes->Has(Surface::Glow)) {
    prepare(Surface::Glow, {});
    _meshes->Draw(false, Surface::Glow);
  }
  if (_meshes->Has(Surface::Wall)) {
    prepare(Surface::Wall, {{"uWall", atmosphere->wallColor}, {"uCap", atmosphere->capColor}});
    _meshes->Draw(false, Surface::Wall);
  }
}

void Renderer::DrawSky(const engine::Mat4& viewProjection, const engine::Atmosphere& atmosphere) {
  // A view whose four corners all look below the horizon shows no sky: whatever no mesh covers there
  // is the horizon's colour the frame was cleared to, and the pass over the whole screen is saved.
  const engine::Mat4 inverse = glm::inverse(viewProjection);
  bool seesSky = false;
  for (engine::Vec2 corner : {engine::Vec2(-1, -1), engine::Vec2(1, -1), engine::Vec2(-1, 1), engine::Vec2(1, 1)}) {
    // Each corner is taken back from clip space at the near and far ends; the division by w is
    // needed because the inverse projection does not leave w at 1. The ray climbs when the far
    // point is higher: near y 10 and far y -90 give -100, so that corner sees no sky.
    engine::Vec4 nearPoint = inverse * engine::Vec4(corner, -1, 1), farPoint = inverse * engine::Vec4(corner, 1, 1);
    if (farPoint.y / farPoint.w - nearPoint.y / nearPoint.w > 0) seesSky = true;
  }
  if (!seesSky) return;
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  _skyProgram->Use();
  glUniformMatrix4fv(_skyProgram->Uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
  SetVec3(*_skyProgram, "uSky", Rgb(atmosphere.skyColor));
  SetVec3(*_skyProgram, "uHorizon", Rgb(atmosphere.horizonColor));
  glBindVertexArray(_skyVertices);
  // No attributes are supplied, so the vertex shader has to make the three positions itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++_stats.drawCalls;
}

void Renderer::DrawShadows(engine::Engine& engine) {
  auto* grounds = engine.GetSystem<engine::ShadowGrounds>();
  if (!grounds) return;
  constexpr float kFadeHeight = engine::ShadowGrounds::kFadeHeight;
  for (const engine::ShadowGround& g : grounds->Find()) {
    const engine::Transform& t = *g.caster;
    Vec3 scale = t.LossyScale();
    // The wider horizontal axis decides: a scale of (2, 1, 3) gives 1.5.
    float radius = 0.5f * std::max(scale.x, scale.z);  // a unit sphere's; a little wider than a ball's blade below
    // The gap between the caster's underside and the ground, taking the caster as one unit high
    // before scaling: position y 3, scale y 2 and ground 0 give 2. A caster sunk into the ground
    // counts as touching it.
    const float height = std::max(0.0f, t.Position().y - 0.5f * scale.y - g.point.y);
    // The shadow is darkest at contact, with alpha 0.35, and gone at kFadeHeight, while the next
    // line widens it: radius 0.5 at height 2 becomes 0.5 * (1.35 + 0.5) = 0.925.
    float alpha = 0.35f * std::clamp(1 - height / kFadeHeight, 0.0f, 1.0f);
    float r = radius * (1.35f + 0.25f * height);
    Vec3 n = g.normal;
    Vec3 u = glm::cross(n, Vec3(0, 0, 1));
    // A normal along z makes the cross product vanish, and normalising that would give NaN, so the
    // x axis is used instead.
    if (glm::length(u) < 1e-3f) u = glm::cross(n, Vec3(1, 0, 0));
    u = glm::normalize(u) * r;
    Vec3 v = glm::normalize(glm::cross(u, n)) * r;
    // Lifted slightly along the normal, so the shadow does not flicker against the ground in the
    // depth test.
    Vec3 c = g.point + n * 0.02f;
    const Vec3 corners[4] = {c - u - v, c - u + v, c + u + v, c + u - v};
    _sprites->Quad(_softDisc->Id(), corners, kFullUv, Color{0, 0, 0, alpha});
  }
}

void Renderer::DrawTexturedQuads() {
  for (const engine::MeshRenderer* m : _texturedQuads) {
    const engine::Transform& t = m->GetTransform();
    Vec3 corners[4];
    // The local corners give a quad of 1 by 1 in its xy plane and, in the other case, a plane of
    // 10 by 10 in xz. Both lists keep the corner order of kFullUv.
    if (m->primitive == engine::PrimitiveType::Quad) {
      corners[0] = t.TransformPoint({-0.5f, -0.5f, 0});
      corners[1] = t.TransformPoint({-0.5f, 0.5f, 0});
      corners[2] = t.TransformPoint({0.5f, 0.5f, 0});
      corners[3] = t.TransformPoint({0.5f, -0.5f, 0});
    } else {
      corners[0] = t.TransformPoint({-5, 0, -5});
      corners[1] = t.TransformPoint({-5, 0, 5});
      corners[2] = t.TransformPoint({5, 0, 5});
      corners[3] = t.TransformPoint({5, 0, -5});
    }
    _sprites->Quad(TextureFor(m->texture), corners, kFullUv, m->color);
  }
}

void Renderer::DrawLines(engine::Engine& engine, const engine::Camera& camera) {
  const Vec3 eye = camera.GetTransform().Position();
  for (engine::LineRenderer* line : engine.FindAll<engine::LineRenderer>()) {
    if (!line->Enabled()) continue;
    std::vector<Vec3> points = line->WorldPositions();
    if (points.size() < 2) continue;
    std::vector<float> along(points.size(), 0);
    // Distance along the line, not the point index, drives width and colour, so unevenly spaced
    // points still give an even gradient.
    for (std::size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    // If all points coincide the length is 0; dividing by 1 instead leaves f at 0 and avoids NaN.
    const float total = along.back() > 0 ? along.back() : 1;
    std::vector<Vec3> offsets(points.size());
    std::vector<Color> colors(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      // The direction runs from the previous point to the next, clamped at the ends: of four
      // points, point 0 uses 0 to 1, point 1 uses 0 to 2 and point 3 uses 2 to 3.
      Vec3 tangent = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
      // Perpendicular to both the line and the view ray, so the ribbon turns its flat side to the
      // camera. The product vanishes when the line points straight at the eye or the neighbours
      // coincide; the camera's right then stands in.
      Vec3 side = glm::cross(tangent, eye - points[i]);
      side = glm::length(side) > 1e-6f ? glm::normalize(side) : camera.GetTransform().Right();
      float f = along[i] / total;
      // Half the width goes to either side: from 0.2 to 0.1, the middle of the line gets an offset
      // of 0.075.
      offsets[i] = side * (0.5f * (line->startWidth + (line->endWidth - line->startWidth) * f));
      colors[i] = engine::Lerp(line->startColor, line->endColor, f);
    }
    // Neighbouring quads share the offsets and colours of their common point, so the ribbon has no
    // gaps at the bends. Four points make three quads.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const Vec3 corners[4] = {points[i] - offsets[i], points[i + 1] - offsets[i + 1], points[i + 1] + offsets[i + 1],
                               points[i] + offsets[i]};
      const Color c[4] = {colors[i], colors[i + 1], colors[i + 1], colors[i]};
      _sprites->Quad(_white->Id(), corners, kFullUv, c);
    }
  }
}

void Renderer::DrawParticles(engine::Engine& engine, const engine::Mat4& viewProjection, int framebufferHeight) {
  // Emitters in the engine's own order: the same from run to run, and no sort of the hierarchy.
  for (engine::ParticleSystem* system : engine.FindAllUnordered<engine::ParticleSystem>()) {
    if (!system->Enabled()) continue;
    for (const engine::Particle& p : system->Particles()) {
      // Goes from 1 at birth to 0 at the end, and stays 1 for a lifetime of zero or less. The
      // factor 1.5 holds full alpha for the first third: with a lifetime of 3, age 1 still gives 1
      // and age 2 gives 0.5.
      float life = p.lifetime > 0 ? std::clamp(1 - p.age / p.lifetime, 0.0f, 1.0f) : 1;
      _particles->Add(p.position, p.size, WithAlpha(p.color, std::min(1.0f, life * 1.5f)));
    }
  }
  // A metre at a metre's distance, in pixels: half the height over the tangent of half the view.
  const float pixelsPerUnit = 0.5f * float(framebufferHeight) * engine::Camera::Main(engine)->ProjectionMatrix()[1][1];
  _particles->Draw(viewProjection, pixelsPerUnit, _softDisc->Id());
}

void Renderer::DrawNotice(int width, int height) {
  // Sizes grow with the framebuffer above 700 pixels of height and never shrink below it: at 1400
  // the unit is 2 and the font size 28.
  const float unit = std::max(1.0f, float(height) / 700.0f);
  const float margin = 8 * unit, padX = 12 * unit, padY = 10 * unit;
  const int fontSize = int(std::lround(14 * unit));
  const engine::Rect text{margin + padX, margin + padY, std::max(1.0f, float(width) - 2 * (margin + padX)), 0};
  const std::vector<GlyphQuad> glyphs = _font->Layout(_notice, fontSize, engine::TextAlignment::LowerLeft, text);
  // The rectangle has no height, so the box is fitted to the tallest glyph found, and is at least
  // one font size high even if the layout yields no glyphs.
  float top = text.y + float(fontSize);
  for (const GlyphQuad& g : glyphs) top = std::max(top, g.max.y);
  // Unlike the canvases, the notice is laid out in framebuffer pixels. The box is added before the
  // glyphs, so the text lands on top of it.
  _sprites->Begin(glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f));
  const Vec3 box[4] = {{margin, margin, 0}, {margin, top + padY, 0}, {float(width) - margin, top + padY, 0},
                       {float(width) - margin, margin, 0}};
  _sprites->Quad(_white->Id(), box, kFullUv, Color{1.0f, 0.878f, 0.541f, 1});  // #ffe08a
  for (const GlyphQuad& g : glyphs) {
    const Vec3 corners[4] = {{g.min.x, g.min.y, 0}, {g.min.x, g.max.y, 0}, {g.max.x, g.max.y, 0}, {g.max.x, g.min.y, 0}};
    const Vec2 uvs[4] = {{g.uvMin.x, g.uvMax.y}, g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax};
    _sprites->Quad(_fontTexture->Id(), corners, uvs, Color{0.106f, 0.106f, 0.106f, 1});  // #1b1b1b
  }
  _sprites->Flush();
}

void Renderer::DrawCanvas(engine::Canvas& root) { DrawElements(root.GetGameObject(), root); }

// Draws an object, then its children in order, so children cover their parent and later siblings
// cover earlier ones. An inactive object or a disabled nested canvas ends the walk for its whole
// subtree; the root's own state was checked in Render. An object without a RectTransform draws
// nothing itself, but its children are still visited.
void Renderer::DrawElements(engine::GameObject& object, const engine::Canvas& root) {
  if (!object.ActiveSelf()) return;
  if (const engine::Canvas* nested = object.GetComponent<engine::Canvas>(); nested && nested != &root && !nested->Enabled())
    return;
  const engine::RectTransform* rect = object.GetComponent<engine::RectTransform>();
  if (rect) {
    float groupAlpha = -1;  // computed on first use
    // Worked out at most once per object and shared by its components; objects with no image or
    // text never pay for it.
    auto alpha = [&] { return groupAlpha < 0 ? (groupAlpha = engine::CanvasGroup::EffectiveAlpha(object)) : groupAlpha; };
    for (const auto& component : object.Components()) {
      if (!component->Enabled()) continue;
      if (auto* image = dynamic_cast<const engine::Image*>(component.get())) {
        Color c = WithAlpha(image->color, alpha());
        if (c.a <= 0) continue;
        auto corners = rect->WorldCorners();
        // An image without a sprite becomes a rectangle in its plain colour.
        unsigned texture = image->sprite.empty() ? _white->Id() : TextureFor(image->sprite);
        _sprites->Quad(texture, corners.data(), kFullUv, c);
      } else if (auto* text = dynamic_cast<const engine::Text*>(component.get())) {
        Color c = WithAlpha(text->color, alpha());
        if (c.a <= 0 || text->text.empty()) continue;
        // The layout is in the rectangle's local space, so each glyph corner goes through the
        // object's matrix and the text follows its rotation and scale.
        const engine::Mat4 toWorld = object.GetTransform().LocalToWorldMatrix();
        auto world = [&](float x, float y) { return Vec3(toWorld * engine::Vec4(x, y, 0, 1)); };
        for (const GlyphQuad& g : _font->Layout(text->text, text->fontSize, text->alignment, rect->GetRect())) {
          const Vec3 corners[4] = {world(g.min.x, g.min.y), world(g.min.x, g.max.y), world(g.max.x, g.max.y),
                                   world(g.max.x, g.min.y)};
          // Atlas v runs downwards while local y runs up, so the lower corners take uvMax.y and
          // the upper ones uvMin.y.
          const Vec2 uvs[4] = {{g.uvMin.x, g.uvMax.y}, g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax};
          _sprites->Quad(_fontTexture->Id(), corners, uvs, c);
        }
      }
    }
  }
  for (engine::Transform* child : object.GetTransform().Children()) DrawElements(child->GetGameObject(), root);
}

}  // namespace render_gl
