#pragma once
// The renderer's GLSL, without the version line (GlProgram adds the one of the running API).
#include <string>

namespace render_gl::shaders {

/// Lit, instanced meshes: per instance a model matrix and a colour.
inline constexpr const char* kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProjection * world;
  // The inverse transpose of rotation * scale is rotation / scale: scale the normal by 1 / scale^2.
  vec3 scale2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
  vNormal = mat3(model) * (aNormal / max(scale2, vec3(1e-8)));
  vColor = iColor;
}
)";

/// What every mesh surface shares: a directional light plus an ambient that shades from the ground's
/// colour below to the sky's above, and a fog by distance from the eye (none when uFog is far away).
inline constexpr const char* kMeshCommon = R"(
precision highp float;
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uTime;
out vec4 fragColor;
vec3 Lit(vec3 albedo, vec3 n) {
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  return albedo * (ambient + diffuse * uLightColor);
}
vec4 Fogged(vec3 c, float alpha) {
  float f = clamp((distance(vWorld, uEye) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  return vec4(mix(c, uFogColor, f), alpha);
}
)";

/// Plain: lit in the mesh's colour.
inline constexpr const char* kPlainFragment = R"(
void main() {
  fragColor = Fogged(Lit(vColor.rgb, normalize(vNormal)), vColor.a);
}
)";

/// Grass: long grass in columns of tapering blades at full contrast, mown grass lighter and flatter where the
/// ground mask is painted; the sides of a ground box are earth. The blades are a hash of the world
/// position (a texture read per pixel costs the software rasteriser as much as the rest of the shader).
inline constexpr const char* kGrassFragment = R"(
uniform sampler2D uMask;
uniform vec2 uMaskOrigin;
uniform vec2 uMaskSize;
uniform vec3 uGrass;
uniform vec3 uMown;
// Integer mixing, so every GPU (and WebGL) draws the same blades: a sine-based hash rounds differently.
float Hash(float x, float y) {
  uint h = uint(int(x)) * 0x8da6b343u ^ uint(int(y)) * 0xd8163841u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return float(h & 0xffffu) / 65535.0;
}
void main() {
  vec3 n = normalize(vNormal);
  vec2 uv = (vWorld.xz - uMaskOrigin) / uMaskSize;
  float inside = step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0);
  float mown = texture(uMask, uv).r * inside;
  // Columns 6 cm wide of blades 45 cm long, each column at its own phase and each blade of its own
  // shade, tapering from root to tip.
  float column = floor(vWorld.x * 16.0);
  float along = vWorld.z * 2.2 + Hash(column, 1.0) * 7.0;
  // The pattern fades out where its columns shrink toward a pixel and would only shimmer.
  float near = clamp(2.0 - 8.0 * fwidth(vWorld.x * 16.0), 0.0, 1.0);
  float blades = ((Hash(column, floor(along)) - 0.5) * 0.8 + (fract(along) - 0.5) * 0.7) * near;
  vec3 longGrass = uGrass * (1.0 + 0.55 * blades);
  vec3 shortGrass = uMown * (1.0 + 0.12 * blades);
  vec3 top = mix(longGrass, shortGrass, mown);
  vec3 earth = vec3(0.42, 0.31, 0.2);
  vec3 albedo = mix(earth, top, smoothstep(0.3, 0.7, n.y)) * vColor.rgb;
  fragColor = Fogged(Lit(albedo, n), vColor.a);
}
)";

/// Lava: unlit, a hot glow flowing between cooler crust, moving with time.
inline constexpr const char* kLavaFragment = R"(
uniform vec3 uLavaCrust;
uniform vec3 uLavaGlow;
void main() {
  vec2 p = vWorld.xz;
  float t = uTime;
  float w = sin(p.x * 1.7 + t * 1.3) + sin(p.y * 2.3 - t * 0.9) + sin((p.x - p.y) * 1.1 + t * 1.7)
          + sin(length(p * vec2(1.3, 0.8)) * 3.0 - t * 2.1);
  float heat = smoothstep(-1.5, 2.5, w);
  vec3 c = mix(uLavaCrust, uLavaGlow, heat * heat) * vColor.rgb;
  fragColor = Fogged(c, vColor.a);
}
)";

/// Glow: lit, with a rim and a body light that pulse about once a second and a half.
inline constexpr const char* kGlowFragment = R"(
void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uEye - vWorld);
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 2.0);
  float pulse = 0.5 + 0.5 * sin(uTime * 4.0);
  vec3 c = Lit(vColor.rgb, n) + vColor.rgb * (0.15 + 0.25 * pulse) + vec3(1.0, 0.95, 0.7) * rim * (0.35 + 0.45 * pulse);
  fragColor = Fogged(c, vColor.a);
}
)";

/// Wall: courses of stone on the sides (joints every half metre, offset course by course), a lighter
/// cap on top.
inline constexpr const char* kWallFragment = R"(
uniform vec3 uWall;
uniform vec3 uCap;
void main() {
  vec3 n = normalize(vNormal);
  float course = vWorld.y * 2.0;
  float along = (abs(n.x) > 0.5 ? vWorld.z : vWorld.x) + floor(course) * 0.6;
  float joint = min(abs(fract(course) - 0.5), abs(fract(along / 1.2) - 0.5) * 2.4);
  vec3 side = uWall * (0.92 + 0.08 * sin(floor(along / 1.2) * 7.1 + floor(course) * 3.3)) * (1.0 - 0.22 * step(0.45, 0.5 - joint));
  vec3 albedo = mix(side, uCap, step(0.7, n.y)) * vColor.rgb;
  fragColor = Fogged(Lit(albedo, n), vColor.a);
}
)";

/// The sky behind everything: a gradient from the horizon up, drawn at the far plane where no mesh is.
inline constexpr const char* kSkyVertex = R"(
precision highp float;
out vec2 vNdc;
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vNdc = corner;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uSky;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  vec4 near = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 direction = normalize(far.xyz / far.w - near.xyz / near.w);
  fragColor = vec4(mix(uHorizon, uSky, smoothstep(0.0, 0.45, direction.y)), 1.0);
}
)";

/// Unlit, textured and coloured triangles: lines, particles, shadows, interface quads and text.
inline constexpr const char* kSpriteVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";

inline constexpr const char* kSpriteFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTexture, vUv);
}
)";

/// Particles as point sprites: one vertex each, as large on screen as `size` metres at its distance,
/// drawn with the soft disc texture.
inline constexpr const char* kParticleVertex = R"(
precision highp float;
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform float uPixelsPerUnit;
out vec4 vColor;
void main() {
  gl_Position = uViewProjection * vec4(aPositionSize.xyz, 1.0);
  gl_PointSize = max(1.0, aPositionSize.w * uPixelsPerUnit / max(gl_Position.w, 1e-3));
  vColor = aColor;
}
)";

inline constexpr const char* kParticleFragment = R"(
precision highp float;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTexture, gl_PointCoord);
}
)";

/// A mesh surface's whole fragment shader: the shared part, then the surface's own `main`.
inline std::string MeshFragment(const char* surface) { return std::string(kMeshCommon) + surface; }

}  // namespace render_gl::shaders
