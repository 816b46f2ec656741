/*
 * Holds the GLSL ES 3.00 text of the renderer's programs and pairs a vertex with a fragment shader
 * for each GpuProgram. Vertex attributes enter at fixed locations, which have to agree with the
 * buffer layouts bound for the draw, and pass to the fragment shader through outputs matched by
 * name and type. Both lit vertex shaders feed the same fragment shader, so a change to vWorld,
 * vNormal, vColor or vShading has to be made in both.
 */
#include "engine/render/Shaders.h"

namespace tp {

namespace {

// Ambient, one directional light with a soft highlight, and a rim that brightens the
// silhouette, so flat-coloured tubes, roads and balls read as rounded. The powers (48 and 2.5)
// are multiplied out: a software renderer pays for pow's exp and log on every pixel.
const char* const kLitFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform vec3 uLight;\n"
    "uniform vec3 uCamera;\n"
    "in vec3 vWorld;\n"
    "in vec3 vNormal;\n"
    "in vec4 vColor;\n"
    "in vec3 vShading;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "  vec3 n = normalize(vNormal);\n"
    "  vec3 v = normalize(uCamera - vWorld);\n"
    "  float ambient = vShading.x;\n"
    "  float diffuse = max(dot(n, uLight), 0.0);\n"
    "  vec3 h = normalize(uLight + v);\n"
    "  float s = max(dot(n, h), 0.0);\n"
    "  float s4 = (s * s) * (s * s);\n"
    "  float s16 = (s4 * s4) * (s4 * s4);\n"
    "  float highlight = s16 * s16 * s16 * 0.22;\n"
    "  float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);\n"
    "  float rim = vShading.y * edge * edge * sqrt(edge);\n"
    "  vec3 lit = vColor.rgb * (ambient + (1.0 - ambient) * diffuse);\n"
    "  lit += vec3(highlight) + rim * mix(vColor.rgb, vec3(1.0), 0.55);\n"
    "  outColor = vec4(mix(lit, vColor.rgb, vShading.z), vColor.a);\n"
    "}\n";

// Needs no vertex buffer: the position comes from gl_VertexID. Vertices 0, 1 and 2 land at
// (-1,-1), (3,-1) and (-1,3), one triangle that covers the whole screen without a diagonal seam.
// On its visible part vUv runs from 0 to 1, with y = 0 at the bottom, where the gradient takes
// uBottom.
const char* const kBackgroundVertex =
    "#version 300 es\n"
    "out vec2 vUv;\n"
    "void main() {\n"
    "  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);\n"
    "  vUv = p * 0.5 + 0.5;\n"
    "  gl_Position = vec4(p, 0.0, 1.0);\n"
    "}\n";

// A vertical gradient with a faint glow behind the play area and a soft vignette; a little
// ordered dither keeps the gradient free of bands (and screenshots small). The 4×4 Bayer value
// comes from the bits of x and y: a table indexed per pixel is several times slower to draw in
// software.
const char* const kBackgroundFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform vec4 uTop;\n"
    "uniform vec4 uBottom;\n"
    "in vec2 vUv;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "  float t = smoothstep(0.0, 1.0, vUv.y);\n"
    "  vec3 c = mix(uBottom.rgb, uTop.rgb, t);\n"
    "  vec2 d = (vUv - vec2(0.5, 0.55)) * vec2(1.6, 1.0);\n"
    "  float r = length(d);\n"
    "  c *= 1.0 + 0.10 * (1.0 - smoothstep(0.0, 0.7, r));\n"
    "  c *= 1.0 - 0.12 * smoothstep(0.55, 1.05, r);\n"
    "  ivec2 p = ivec2(gl_FragCoord.xy) & 3;\n"
    "  int q = p.x ^ p.y;\n"
    "  int bayer = (q & 1) << 3 | (p.y & 1) << 2 | (q & 2) | p.y >> 1;\n"
    "  c += (float(bayer) + 0.5) / (16.0 * 255.0) - 0.5 / 255.0;\n"
    "  outColor = vec4(c, 1.0);\n"
    "}\n";

// Positions and normals must already be in world space, since only the view projection is applied
// here. In aShading x is the ambient share, y the strength of the rim and z how far the result
// goes back to the plain colour, 1 ignoring the light. With ambient 0.4 and diffuse 0.5 the colour
// is scaled by 0.4 + 0.6 * 0.5 = 0.7 before highlight and rim are added.
const char* const kLitVertex =
    "#version 300 es\n"
    "uniform mat4 uViewProjection;\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "layout(location = 3) in vec4 aShading;\n"
    "out vec3 vWorld;\n"
    "out vec3 vNormal;\n"
    "out vec4 vColor;\n"
    "out vec3 vShading;\n"
    "void main() {\n"
    "  vWorld = aPosition;\n"
    "  vNormal = aNormal;\n"
    "  vColor = aColor;\n"
    "  vShading = aShading.xyz;\n"
    "  gl_Position = uViewProjection * vec4(aPosition, 1.0);\n"
    "}\n";

// The world matrix arrives as its first three rows, the fourth being taken as 0 0 0 1. A move by 5
// along x has iRow0 = (1,0,0,5), so a vertex at x = 2 lands at 7. The normal matrix is separate
// and its three vectors are columns, not rows. It need not keep normals at unit length, because
// the fragment shader normalises them. Colour and shading come from the instance, so locations 2
// and 3 stay unused.
const char* const kLitInstancedVertex =
    "#version 300 es\n"
    "uniform mat4 uViewProjection;\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 4) in vec4 iRow0;\n"
    "layout(location = 5) in vec4 iRow1;\n"
    "layout(location = 6) in vec4 iRow2;\n"
    "layout(location = 7) in vec3 iNormal0;\n"
    "layout(location = 8) in vec3 iNormal1;\n"
    "layout(location = 9) in vec3 iNormal2;\n"
    "layout(location = 10) in vec4 iColor;\n"
    "layout(location = 11) in vec4 iShading;\n"
    "out vec3 vWorld;\n"
    "out vec3 vNormal;\n"
    "out vec4 vColor;\n"
    "out vec3 vShading;\n"
    "void main() {\n"
    "  vec4 p = vec4(aPosition, 1.0);\n"
    "  vWorld = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));\n"
    "  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;\n"
    "  vColor = iColor;\n"
    "  vShading = iShading.xyz;\n"
    "  gl_Position = uViewProjection * vec4(vWorld, 1.0);\n"
    "}\n";

// Builds a quad facing the camera by spreading the corner along uRight and uUp around the centre.
// With corners at ±0.5 and unit axes, iCenterSize.w is the full side: size 2 reaches 1 to each
// side. Doubling the corner makes vCorner ±1 at the edges, where the fragment shader's dot has
// faded to nothing, so the quad's outline does not show.
const char* const kParticleVertex =
    "#version 300 es\n"
    "uniform mat4 uViewProjection;\n"
    "uniform vec3 uRight;\n"
    "uniform vec3 uUp;\n"
    "layout(location = 0) in vec2 aCorner;\n"
    "layout(location = 4) in vec4 iCenterSize;\n"
    "layout(location = 2) in vec4 iColor;\n"
    "out vec2 vCorner;\n"
    "out vec4 vColor;\n"
    "void main() {\n"
    "  vec3 world = iCenterSize.xyz + (aCorner.x * uRight + aCorner.y * uUp) * iCenterSize.w;\n"
    "  vCorner = aCorner * 2.0;\n"
    "  vColor = iColor;\n"
    "  gl_Position = uViewProjection * vec4(world, 1.0);\n"
    "}\n";

// Soft round dots.
const char* const kParticleFragment =
    "#version 300 es\n"
    "precision mediump float;\n"
    "in vec2 vCorner;\n"
    "in vec4 vColor;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "  float r = length(vCorner);\n"
    "  float a = 1.0 - smoothstep(0.45, 1.0, r);\n"
    "  outColor = vec4(vColor.rgb, vColor.a * a);\n"
    "}\n";

// The HUD's programs share one vertex layout; each reads what its quads need.
const char* const kUiFlatVertex =
    "#version 300 es\n"
    "uniform vec2 uScreen;\n"
    "layout(location = 0) in vec2 aPosition;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "out vec4 vColor;\n"
    "void main() {\n"
    "  vColor = aColor;\n"
    "  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

// Passes the vertex colour on with no distance or texture work, so edges get no smoothing here;
// alpha is left to the blend state.
const char* const kUiFlatFragment =
    "#version 300 es\n"
    "precision mediump float;\n"
    "in vec4 vColor;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "  outColor = vColor;\n"
    "}\n";

// Maps pixels to clip space with y up: on a screen 800 wide, x = 200 becomes -0.5. aLocal is
// interpolated and must be in pixels from the shape's centre, or the edge is no longer one pixel
// soft. Half size and radius are flat, taken from a single vertex of each triangle, so all corners
// of a quad must carry the same values. With half size (50,20) and radius 8, the point (50,0) has
// distance 0 and gets half the alpha.
const char* const kUiShapeVertex =
    "#version 300 es\n"
    "uniform vec2 uScreen;\n"
    "layout(location = 0) in vec2 aPosition;\n"
    "layout(location = 1) in vec2 aUv;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "layout(location = 4) in vec2 aLocal;\n"
    "layout(location = 5) in vec2 aHalfSize;\n"
    "layout(location = 6) in float aRadius;\n"
    "out vec2 vUv;\n"
    "out vec4 vColor;\n"
    "out vec2 vLocal;\n"
    "flat out vec2 vHalfSize;\n"
    "flat out float vRadius;\n"
    "void main() {\n"
    "  vUv = aUv;\n"
    "  vColor = aColor;\n"
    "  vLocal = aLocal;\n"
    "  vHalfSize = aHalfSize;\n"
    "  vRadius = aRadius;\n"
    "  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

// A rounded rectangle's distance field, one pixel of anti-aliasing, cut to a band along the
// edge where uv.x gives its width.
const char* const kUiShapeFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "in vec2 vLocal;\n"
    "flat in vec2 vHalfSize;\n"
    "flat in float vRadius;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "  vec2 q = abs(vLocal) - (vHalfSize - vec2(vRadius));\n"
    "  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;\n"
    "  float a = clamp(0.5 - d, 0.0, 1.0);\n"
    "  if (vUv.x > 0.0) a *= clamp(0.5 + d + vUv.x, 0.0, 1.0);\n"
    "  outColor = vec4(vColor.rgb, vColor.a * a);\n"
    "}\n";

const char* const kUiGlyphVertex =
    "#version 300 es\n"
    "uniform vec2 uScreen;\n"
    "layout(location = 0) in vec2 aPosition;\n"
    "layout(location = 1) in vec2 aUv;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "out vec2 vUv;\n"
    "out vec4 vColor;\n"
    "void main() {\n"
    "  vUv = aUv;\n"
    "  vColor = aColor;\n"
    "  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

// The font atlas's distance field, anti-aliased over the screen-space change of the distance.
const char* const kUiGlyphFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "uniform sampler2D uAtlas;\n"
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "  float dist = texture(uAtlas, vUv).r;\n"
    "  float w = max(fwidth(dist) * 0.6, 1e-4);\n"
    "  float a = smoothstep(0.5 - w, 0.5 + w, dist);\n"
    "  outColor = vec4(vColor.rgb, vColor.a * a);\n"
    "}\n";

}  // namespace

// The switch has no default, so a compiler can warn when a new GpuProgram gets no case here.
ShaderSource ShaderSourceOf(GpuProgram program) {
    switch (program) {
        case GpuProgram::Background:
            return {kBackgroundVertex, kBackgroundFragment};
        case GpuProgram::Lit:
            return {kLitVertex, kLitFragment};
        // Differs from Lit in the vertex stage only, so a mesh looks the same whether it is
        // batched or drawn instanced.
        case GpuProgram::LitInstanced:
            return {kLitInstancedVertex, kLitFragment};
        case GpuProgram::Particle:
            return {kParticleVertex, kParticleFragment};
        case GpuProgram::UiFlat:
            return {kUiFlatVertex, kUiFlatFragment};
        case GpuProgram::UiShape:
            return {kUiShapeVertex, kUiShapeFragment};
        // The one program that samples a texture, so a font atlas has to be bound for its draws.
        case GpuProgram::UiGlyph:
            return {kUiGlyphVertex, kUiGlyphFragment};
    }
    // Reached only by a value outside the cases above; it gives the function something to return.
    return {kBackgroundVertex, kBackgroundFragment};
}

}  // namespace tp
