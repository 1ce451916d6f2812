// Drawing a frame with N balls (a sphere and its blade each, on a ground box, with their shadows) on
// the software rasteriser: the renderer's whole frame against one bare instanced draw of the same
// triangles (same meshes, plain program, viewport and clear), alternating the two in one process, 300
// frames each, at 540 x 960. With the course's look on (second argument 1) the ground is grass over a
// ground mask the balls have mown stripes into, the course has an atmosphere (sky and fog), and every
// ball trails its grass particles, as a rolling crowd does. Prints the medians and
// `ratio <case>: <renderer / bare>`. Needs a display: run it under `xvfb-run -a`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/EngineModules.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/render/GroundMask.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "render_gl/GlProgram.h"
#include "render_gl/HiddenGlContext.h"
#include "render_gl/InstancedMeshes.h"
#include "render_gl/OffscreenTarget.h"
#include "render_gl/Renderer.h"
#include "render_gl/Shaders.h"

using namespace engine;

namespace {

// Each side gets 300 timed frames per ball count, so one case measures 600 frames after its
// warm-up.
constexpr int kWidth = 540, kHeight = 960, kFrames = 300;

// Both sides draw the same scene from here: the renderer reads the engine, while the bare draw
// uses the three instance lists, one per mesh. The lists are snapshots, so they match the engine
// only as long as nothing steps or moves it after MakeCourse.
struct Course {
  std::unique_ptr<Engine> engine;
  std::vector<render_gl::MeshInstance> spheres, blades, ground;
};

// N balls on a grid in front of a camera placed as the course's follower places it.
Course MakeCourse(int balls, bool look) {
  Course c;
  c.engine = CreateEngine();
  Engine& e = *c.engine;
  e.SetStore(OpenMemoryStore());
  e.Start();
  GameObject& cam = e.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.GetTransform().SetPosition({0, 9, -8});
  cam.GetTransform().SetRotation(EulerZXY({38, 0, 0}));
  cam.AddComponent<Camera>();
  GameObject& ground = e.CreateObject("Ground");
  ground.GetTransform().SetLocal({0, -0.5f, 20}, IdentityQuat(), {24, 1, 50});
  ground.AddComponent<BoxCollider>();
  MeshRenderer& groundMesh = ground.AddComponent<MeshRenderer>();
  groundMesh.primitive = PrimitiveType::Cube;
  if (look) {
    groundMesh.surface = Surface::Grass;
    ground.AddComponent<Atmosphere>();
    GameObject& lawn = e.CreateObject("Lawn");
    lawn.GetTransform().SetPosition({0, 0, 20});
    GroundMask& mask = lawn.AddComponent<GroundMask>();
    mask.size = {24, 50};
    // Stripes up the lane, as a crowd leaves them.
    for (float x = -10; x <= 10; x += 2.5f) mask.Paint({x, 0, -4}, {x + 1, 0, 44}, 0.7f);
  }
  const int side = int(std::ceil(std::sqrt(float(balls))));
  const float spacing = std::min(1.2f, 22.0f / float(side));
  for (int i = 0; i < balls; ++i) {
    GameObject& ball = e.CreateObject("Ball");
    ball.GetTransform().SetPosition({(float(i % side) - side * 0.5f) * spacing, 0.5f, 2 + float(i / side) * spacing});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<MeshRenderer>().primitive = PrimitiveType::Sphere;
    GameObject& blade = e.CreateObject("Blade", ball.GetTransform());
    blade.GetTransform().SetLocal({0, -0.2f, 0}, IdentityQuat(), {1.5f, 0.04f, 1.5f});
    blade.AddComponent<MeshRenderer>().primitive = PrimitiveType::Cylinder;
    if (look) {
      ParticleSystem& trail = e.CreateObject("Trail", ball.GetTransform()).AddComponent<ParticleSystem>();
      trail.rate = 20, trail.lifetime = 0.6f, trail.speed = 0.6f, trail.size = 0.15f;  // as templates/ball.json
    }
  }
  // A second of play fills the trails: the frames timed below draw them as they are then.
  for (int i = 0; i < (look ? 60 : 1); ++i) e.Step(1.0f / 60);
  for (MeshRenderer* m : e.FindAll<MeshRenderer>()) {
    render_gl::MeshInstance inst{m->GetTransform().LocalToWorldMatrix(), m->color};
    (m->primitive == PrimitiveType::Sphere ? c.spheres : m->primitive == PrimitiveType::Cylinder ? c.blades : c.ground).push_back(inst);
  }
  return c;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with an
// even count it returns the upper of the two middle values, so index 150 of 300.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class Draw>
double TimeFrame(Draw&& draw) {
  auto start = std::chrono::steady_clock::now();
  draw();
  glFinish();  // the rasteriser's threads finish the frame inside the measurement
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_FrameAgainstBareDraw(benchmark::State& state) {
  const int balls = int(state.range(0));
  const bool look = state.range(1) != 0;
  render_gl::HiddenGlContext context;
  render_gl::OffscreenTarget target(kWidth, kHeight);
  target.Bind();
  render_gl::Renderer renderer(std::string(MOWBALL_SOURCE_DIR) + "/assets", MOWBALL_FONT_FILE);
  Course course = MakeCourse(balls, look);
  Camera& camera = *Camera::Main(*course.engine);
  const Mat4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();

  render_gl::GlProgram program("bare", render_gl::shaders::kMeshVertex,
                               render_gl::shaders::MeshFragment(render_gl::shaders::kPlainFragment).c_str());
  render_gl::GpuMesh sphere(render_gl::PrimitiveMesh(PrimitiveType::Sphere));
  render_gl::GpuMesh cylinder(render_gl::PrimitiveMesh(PrimitiveType::Cylinder));
  render_gl::GpuMesh cube(render_gl::PrimitiveMesh(PrimitiveType::Cube));
  auto bare = [&] {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.5f, 0.7f, 0.9f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    const glm::vec3 light(0, -1, 0.3f), color(0.6f), sky(0.5f), ground(0.25f);
    glUniform3fv(program.Uniform("uLightDirection"), 1, glm::value_ptr(light));
    glUniform3fv(program.Uniform("uLightColor"), 1, glm::value_ptr(color));
    glUniform3fv(program.Uniform("uSkyColor"), 1, glm::value_ptr(sky));
    glUniform3fv(program.Uniform("uGroundColor"), 1, glm::value_ptr(ground));
    glUniform2f(program.Uniform("uFog"), 1e9f, 2e9f);  // no fog
    cube.Draw(course.ground);
    sphere.Draw(course.spheres);
    cylinder.Draw(course.blades);
  };
  auto full = [&] { renderer.Render(*course.engine, kWidth, kHeight); };
  for (int i = 0; i < 10; ++i) TimeFrame(full), TimeFrame(bare);  // warm up caches and the driver

  std::vector<double> fullTimes, bareTimes;
  for (auto _ : state) {
    fullTimes.clear();
    bareTimes.clear();
    for (int i = 0; i < kFrames; ++i) {
      fullTimes.push_back(TimeFrame(full));
      bareTimes.push_back(TimeFrame(bare));
    }
  }
  const double f = Median(fullTimes), b = Median(bareTimes);
  state.counters["renderer_ms"] = f;
  state.counters["bare_ms"] = b;
  state.counters["triangles"] = double(renderer.LastFrame().meshTriangles);
  const char* what = look ? " with the look" : "";
  std::printf("median %d balls%s: renderer %.2f ms, bare instanced draw %.2f ms (%ld triangles, %s)\n", balls, what, f, b,
              renderer.LastFrame().meshTriangles, context.RendererName().c_str());
  std::printf("ratio %d balls%s: %.2f\n", balls, what, f / b);
}

}  // namespace

BENCHMARK(BM_FrameAgainstBareDraw)
    ->ArgsProduct({{100, 300, 1000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
