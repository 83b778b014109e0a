/*
 * Holds the GLSL 3.30 text of ShaderManager's programs as string constants. The vertex stages turn
 * positions into clip space, the geometry stages widen edges into bands of a set width on the
 * screen, and the fragment stages write one colour per pixel. The names are the contract: an out
 * of one stage must match the in of the next by name and type, and uniforms and attribute
 * locations must match what the drawing code sets. Matrix names differ between programs, MVMatrix
 * and ProjectMatrix in some, ModelViewMat4 and ProjectionMat4 in others. Each text starts with its
 * version line directly after the opening bracket, because GLSL lets nothing but comments and
 * white space precede it.
 */
#include "graph/ShaderManager.h"

// GLSL sources of the core's programs.

namespace graph {

const std::string ShaderManager::modelVertexShader33 = R"(#version 330 core
layout(location = 0) in vec3 Vertex;
layout(location = 1) in vec3 Normal;
layout(location = 2) in vec4 Color;
layout(location = 3) in vec2 Coord;
layout(location = 4) in float Defect;
struct DirectionLightType { vec4 ambient; vec4 diffuse; vec4 specular; vec3 direction; };
struct MaterialType { vec4 ambient; vec4 diffuse; vec4 specular; float shininess; };
uniform DirectionLightType DirectionLight;
uniform MaterialType Material;
uniform mat4 MVMatrix;
uniform mat4 ProjectMatrix;
uniform mat3 NormalMatrix;
uniform mat4 ModelTransform;
uniform mat3 NormalTransform;
uniform bool ShowOverhang;
uniform vec4 OverhangColor;
uniform float OverhangSin;
uniform int RenderMode;
uniform vec3 CameraPos;
out vec3 vWorld;
out vec3 vView;
out float vOverhang;
out vec4 vColor;
out vec2 vCoord;
out vec3 vHalf;
out vec3 vLightDir;
out vec3 vNormal;
flat out int vDefect;
void main()
{
    vDefect = int(Defect);
    vec4 world = ModelTransform * vec4(Vertex, 1.0);
    vec4 diffuse = Material.diffuse;
    vec4 ambient = Material.ambient;
    if (RenderMode == 1) {
        diffuse = Color;
        ambient = Color;
    }
    vOverhang = 0.0;
    if (ShowOverhang) {
        vec3 tn = normalize(NormalTransform * Normal);
        if (tn.z < 0.0 && length(cross(tn, vec3(0.0, 0.0, -1.0))) <= OverhangSin + 0.000001) {
            vOverhang = 1.0;
            diffuse = OverhangColor;
            ambient = OverhangColor;
        }
    }
    vec3 normal = normalize(NormalMatrix * Normal);
    vec3 lightDir = normalize(DirectionLight.direction);
    float ndotl = max(0.0, dot(normal, lightDir));
    diffuse *= DirectionLight.diffuse;
    ambient *= DirectionLight.ambient;
    vec3 eye = normalize(CameraPos - world.xyz);
    vHalf = normalize(eye + lightDir);
    vColor = ndotl * diffuse + ambient;
    vView = (MVMatrix * vec4(world.xyz, 1.0)).xyz;
    gl_Position = ProjectMatrix * MVMatrix * vec4(world.xyz, 1.0);
    vWorld = world.xyz;
    vCoord = Coord;
    vLightDir = lightDir;
    vNormal = normal;
}
)";

const std::string ShaderManager::modelFragmentShader33 = R"(#version 330 core
in vec3 vWorld;
in vec3 vView;
in float vOverhang;
in vec4 vColor;
in vec2 vCoord;
in vec3 vHalf;
in vec3 vLightDir;
in vec3 vNormal;
flat in int vDefect;
uniform bool TextureFlag;
uniform sampler2D Texture;
uniform bool HighlightWrap;
uniform float HighlightWrapValue;
uniform bool FloorColorFlag;
uniform vec4 ColorOnFloor;
uniform bool TransparentPreview;
uniform vec4 TransparentColor;
uniform bool ShowDefects;
uniform bool DefectBufferReady;
uniform float DefectOpacity;
uniform vec3 DefectReversedColor;
uniform vec3 DefectHoleColor;
uniform vec3 DefectIntersectionColor;
uniform vec4 OverhangColor;
uniform mat4 ProjectMatrix;
out vec4 FragColor;

vec3 rgb2hsv(vec3 c)
{
    vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    float e = 1.0e-10;
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c)
{
    vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
    return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main()
{
    float ndotl = max(0.0, dot(vNormal, vLightDir));
    vec4 colour;
    if (TextureFlag) {
        vec4 t = texture(Texture, vCoord);
        if (HighlightWrap) {
            colour = t * (1.0 + 0.25 * ndotl);
            if (ndotl > 0.0)
                colour += 0.6 * HighlightWrapValue * t * pow(max(0.0, dot(vNormal, normalize(vHalf))), 32.0);
        } else {
            vec3 hsv = rgb2hsv(t.rgb);
            hsv.z = min(hsv.z * (0.6 + 0.4 * ndotl + 0.09), 1.0);
            colour = vec4(hsv2rgb(hsv), t.a);
        }
    } else {
        colour = vColor;
        if (HighlightWrap)
            colour *= (1.0 + 0.25 * ndotl * HighlightWrapValue);
    }
    if (FloorColorFlag && vWorld.z > -0.005 && vWorld.z < 0.005)
        colour = ColorOnFloor;
    if (TransparentPreview && !ShowDefects) {
        float s = clamp(TransparentColor.a, 0.0, 1.0);
        vec3 viewDir = abs(ProjectMatrix[3][3]) > 0.5 ? vec3(0.0, 0.0, 1.0) : normalize(-vView);
        vec3 g = normalize(vNormal);
        if (dot(g, viewDir) < 0.0)
            g = -g;
        float facing = clamp(dot(g, viewDir), 0.0, 1.0);
        float fresnel = pow(1.0 - facing, 3.0);
        vec3 key = normalize(vec3(-0.35, 0.55, 1.0));
        vec3 fill = normalize(vec3(0.70, -0.25, 0.65));
        float highlight = pow(max(dot(g, normalize(viewDir + key)), 0.0), HighlightWrap ? 96.0 : 64.0);
        float soft = pow(max(dot(g, normalize(viewDir + fill)), 0.0), 28.0);
        float tintStrength = s > 0.0001 ? 0.58 + 0.30 * s : 0.0;
        vec3 tint = mix(vec3(0.68, 0.79, 0.86), clamp(TransparentColor.rgb, 0.0, 1.0), tintStrength);
        float shading = 0.82 + 0.18 * max(dot(g, key), 0.0);
        vec3 rim = mix(tint, vec3(0.48, 0.67, 0.81), 0.55);
        vec3 rgb = mix(tint * shading, rim, 0.65 * fresnel) + vec3(0.78 * highlight + 0.12 * soft);
        float faceOpacity = mix(0.09, 0.90, s);
        float edgeOpacity = max(faceOpacity, 0.44);
        float alpha = clamp(mix(faceOpacity, edgeOpacity, fresnel) + 0.12 * highlight, 0.06, 0.94);
        float m = clamp(vOverhang, 0.0, 1.0);
        if (m > 0.0) {
            rgb = mix(rgb, OverhangColor.rgb * shading, m);
            alpha = max(alpha, 0.78 * m);
        }
        colour = vec4(rgb, alpha);
    }
    if (ShowDefects) {
        colour.a = 1.0;
        if (DefectBufferReady && (vDefect & 7) != 0) {
            vec3 categories[3];
            int n = 0;
            if ((vDefect & 1) != 0)
                categories[n++] = DefectReversedColor;
            if ((vDefect & 2) != 0)
                categories[n++] = DefectHoleColor;
            if ((vDefect & 4) != 0)
                categories[n++] = DefectIntersectionColor;
            int stripe = int(mod(floor((gl_FragCoord.x + gl_FragCoord.y) / 6.0), float(n)));
            float shade = 0.8 + 0.2 * abs(dot(normalize(vNormal), normalize(vLightDir)));
            colour.rgb = mix(clamp(colour.rgb, 0.0, 1.0), categories[stripe] * shade, DefectOpacity);
        }
    }
    FragColor = clamp(colour, 0.0, 1.0);
}
)";

// Applies the model transform here, before view and projection, so the geometry stages get
// finished clip positions. They read gl_Position alone, which is why no other output is passed on.
const std::string ShaderManager::modelStencilVertexShader33 = R"(#version 330 core
layout(location = 0) in vec3 Vertex;
layout(location = 1) in vec3 Normal;
uniform mat4 MVMatrix;
uniform mat4 ProjectMatrix;
uniform mat4 ModelTransform;
void main()
{
    gl_Position = ProjectMatrix * MVMatrix * ModelTransform * vec4(Vertex, 1.0);
}
)";

// A band of the outline's width along one edge, in clip space; both stencil
// geometry shaders draw their edges with it.
static const char* const kOutlineBand = R"(uniform vec2 ndcWidth;
void band(vec4 a, vec4 b)
{
    vec2 dir = normalize(b.xy - a.xy);
    vec2 n = vec2(-dir.y, dir.x);
    vec2 offset = (ndcWidth / 2.0) * n;
    gl_Position = vec4(a.xy + offset * a.w, a.z, a.w);
    EmitVertex();
    gl_Position = vec4(a.xy - offset * a.w, a.z, a.w);
    EmitVertex();
    gl_Position = vec4(b.xy + offset * b.w, b.z, b.w);
    EmitVertex();
    gl_Position = vec4(b.xy - offset * b.w, b.z, b.w);
    EmitVertex();
    EndPrimitive();
}
)";

// Outlines every triangle with one band per edge. Three bands of four vertices make the 12 in
// max_vertices, so another band would need a higher limit. The shared band text is spliced in
// after the layout lines and ahead of main, which calls it. Its offset is multiplied by w to
// cancel the later perspective division: with ndcWidth 0.01 and w = 5 the shift is 0.025 in clip
// space and 0.005 on the screen, on each side of the edge, so the width does not shrink with
// distance.
const std::string ShaderManager::modelStencilGeomShader33 = std::string(R"(#version 330 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 12) out;
)") + kOutlineBand + R"(void main()
{
    band(gl_in[0].gl_Position, gl_in[1].gl_Position);
    band(gl_in[1].gl_Position, gl_in[2].gl_Position);
    band(gl_in[2].gl_Position, gl_in[0].gl_Position);
}
)";

// The stencil pass's bands, drawn only for edges whose two facets lie on the
// same side of it on the screen (or that have no single neighbour): an edge
// between facets on either side is inside the silhouette, and every outline
// pixel its band reaches lies within the bands of the silhouette edges.
const std::string ShaderManager::modelOutlineGeomShader33 = std::string(R"(#version 330 core
layout(triangles_adjacency) in;
layout(triangle_strip, max_vertices = 12) out;
)") + kOutlineBand + R"(float side(vec4 a, vec4 b, vec4 c)
{
    vec2 p = a.xy / a.w;
    vec2 q = b.xy / b.w - p;
    vec2 r = c.xy / c.w - p;
    return q.x * r.y - q.y * r.x;
}
bool widened(vec4 a, vec4 b, vec4 own, vec4 far)
{
    if (a.w <= 0.0 || b.w <= 0.0 || own.w <= 0.0 || far.w <= 0.0)
        return true;
    return !(side(a, b, own) * side(a, b, far) < 0.0);
}
void main()
{
    vec4 p0 = gl_in[0].gl_Position;
    vec4 p1 = gl_in[2].gl_Position;
    vec4 p2 = gl_in[4].gl_Position;
    if (widened(p0, p1, p2, gl_in[1].gl_Position))
        band(p0, p1);
    if (widened(p1, p2, p0, gl_in[3].gl_Position))
        band(p1, p2);
    if (widened(p2, p0, p1, gl_in[5].gl_Position))
        band(p2, p0);
}
)";

// Writes one colour for the whole draw, with no lighting and no input from the stage before, so it
// fits behind the vertex stage as well as behind either geometry stage.
const std::string ShaderManager::modelStencilFragmentShader33 = R"(#version 330 core
uniform vec4 Color;
out vec4 FragColor;
void main()
{
    FragColor = Color;
}
)";

// The product works from right to left: the model transform places the vertex, then come view and
// projection. The result stays undivided, because the geometry stage for lines needs w to keep its
// width constant.
const std::string ShaderManager::lineVertexShader33 = R"(#version 330
layout(location = 0) in vec3 aPos;
uniform mat4 ProjectionMat4;
uniform mat4 ModelViewMat4;
uniform mat4 ModelTransform;
void main()
{
    gl_Position = ProjectionMat4 * ModelViewMat4 * ModelTransform * vec4(aPos, 1.0);
}
)";

// Turns each segment into a four-vertex strip. The order a+, a-, b+, b- matters: the strip's two
// triangles share the diagonal from a- to b+, and swapping the last two vertices would fold the
// band over itself. ndcWidth has two parts because a pixel covers different shares of the width
// and the height: in an 800 x 600 viewport, 2 pixels are 0.005 across and about 0.0067 up. A
// horizontal line has its normal along y and so takes the y part. Depth and w stay those of the
// end points.
const std::string ShaderManager::lineGeomShader33 = R"(#version 330 core
layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;
uniform vec2 ndcWidth;
void main()
{
    vec4 a = gl_in[0].gl_Position;
    vec4 b = gl_in[1].gl_Position;
    vec2 dir = normalize(b.xy - a.xy);
    vec2 n = vec2(-dir.y, dir.x);
    vec2 offset = (ndcWidth / 2.0) * n;
    gl_Position = vec4(a.xy + offset * a.w, a.z, a.w);
    EmitVertex();
    gl_Position = vec4(a.xy - offset * a.w, a.z, a.w);
    EmitVertex();
    gl_Position = vec4(b.xy + offset * b.w, b.z, b.w);
    EmitVertex();
    gl_Position = vec4(b.xy - offset * b.w, b.z, b.w);
    EmitVertex();
    EndPrimitive();
}
)";

// Takes no varying, so it links behind the line vertex shader alone or with the geometry stage in
// between.
const std::string ShaderManager::lineFragmentShader33 = R"(#version 330
uniform vec4 Color;
out vec4 FragColor;
void main()
{
    FragColor = Color;
}
)";

// Accepts vertex data with a normal at location 1, while the placement depends on the position
// alone.
const std::string ShaderManager::circleVertexShader33 = R"(#version 330
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 Normal;
uniform mat4 ProjectionMat4;
uniform mat4 ModelViewMat4;
uniform mat4 ModelTransform;
void main()
{
    gl_Position = ProjectionMat4 * ModelViewMat4 * ModelTransform * vec4(aPos, 1.0);
}
)";

// Alpha passes through unchanged, so whether a circle looks translucent depends on the blend state
// at the time of the draw.
const std::string ShaderManager::circleFragmentShader33 = R"(#version 330
uniform vec4 Color;
out vec4 FragColor;
void main()
{
    FragColor = Color;
}
)";

// Location 1 holds a four-part colour here, where the model programs expect a normal, so the
// vertex layouts of the two are not interchangeable.
const std::string ShaderManager::floorClipVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 ProjectionMat4;
uniform mat4 ModelViewMat4;
uniform mat4 ModelTransform;
out vec4 vColor;
void main()
{
    vColor = aColor;
    gl_Position = ProjectionMat4 * ModelViewMat4 * ModelTransform * vec4(aPos, 1.0);
}
)";

// Writes the colour blended between the triangle's corners; three equal corners give a flat fill.
const std::string ShaderManager::floorClipFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 FragColor;
void main()
{
    FragColor = vColor;
}
)";

// The edges are placed by the model transform as well: without it the
// edges of a moved model would stay at the mesh's own coordinates.
const std::string ShaderManager::lineGradualVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 ProjectionMat4;
uniform mat4 ModelViewMat4;
uniform mat4 ModelTransform;
out float vHeight;
void main()
{
    vec4 p = ModelTransform * vec4(aPos, 1.0);
    vHeight = p.z;
    gl_Position = ProjectionMat4 * ModelViewMat4 * p;
}
)";

// Maps height onto five colours with four equal steps between them: blue, green, yellow, magenta,
// red. With MinHeight 0 and MaxHeight 40 a step is 10, so height 15 gives value 1.5 and k = 1,
// halfway from green to yellow: (0.5, 1, 0). Heights below the range stay blue. From the top up
// they are red, and that branch also keeps the index k + 1 within the array. The limits must be in
// the same frame as vHeight, which is measured after the model transform. ColorFactor scales the
// colour but not alpha.
const std::string ShaderManager::lineGradualFragmentShader = R"(#version 330 core
in float vHeight;
uniform float MinHeight;
uniform float MaxHeight;
uniform float ColorFactor;
out vec4 FragColor;
void main()
{
    vec3 colours[5] = vec3[5](vec3(0.0, 0.0, 1.0), vec3(0.0, 1.0, 0.0), vec3(1.0, 1.0, 0.0), vec3(1.0, 0.0, 1.0),
                              vec3(1.0, 0.0, 0.0));
    float step = (MaxHeight - MinHeight) / 4.0;
    float value = (vHeight - MinHeight) / step;
    float k = floor(value);
    vec3 rgb;
    if (k < 0.0)
        rgb = colours[0];
    else if (k >= 4.0)
        rgb = colours[4];
    else
        rgb = mix(colours[int(k)], colours[int(k) + 1], value - k);
    FragColor = vec4(rgb * ColorFactor, 1.0);
}
)";

// There is no model transform here, so the points must already be in the frame that ModelViewMat4
// starts from. The shader sets no gl_PointSize, which leaves the size to the GL point size state.
const std::string ShaderManager::pointsVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 ProjectionMat4;
uniform mat4 ModelViewMat4;
void main()
{
    gl_Position = ProjectionMat4 * ModelViewMat4 * vec4(aPos, 1.0);
}
)";

// aColor is a uniform despite the prefix that attributes have elsewhere: it is set once per draw
// and shared by all its points.
const std::string ShaderManager::pointsFragmentShader = R"(#version 330 core
uniform vec4 aColor;
out vec4 FragColor;
void main()
{
    FragColor = aColor;
}
)";

// Lights from a position, so the light direction is worked out anew for each vertex, unlike the
// fixed direction of the 33 variant. Overhang replaces the material colours before the light is
// multiplied in, so marked areas are still shaded. A fifth of the material's ambient is added
// whatever the light: 0.5 contributes 0.1. The highlight is computed only where ndotl is above 0,
// since the reflection term could otherwise brighten faces turned away from the light.
const std::string ShaderManager::modelVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 ModelViewMat4;
uniform mat4 ProjectionMat4;
uniform mat3 NormalMatrix;
uniform mat4 ModelTransform;
uniform mat3 NormalTransform;
uniform vec4 lightAmbient;
uniform vec4 lightDiffuse;
uniform vec4 lightSpecular;
uniform vec3 lightPos;
uniform vec4 materialAmbient;
uniform vec4 materialDiffuse;
uniform vec4 materialSpecular;
uniform float materialShininess;
uniform bool ShowOverhang;
uniform float OverhangSin;
uniform vec4 OverhangColor;
out vec4 vColor;
out vec3 vWorld;
void main()
{
    vec4 world = ModelTransform * vec4(aPos, 1.0);
    vec4 diffuse = materialDiffuse;
    vec4 ambient = materialAmbient;
    if (ShowOverhang) {
        vec3 tn = normalize(NormalTransform * aNormal);
        if (tn.z < 0.0 && length(cross(tn, vec3(0.0, 0.0, -1.0))) <= OverhangSin + 0.000001) {
            diffuse = OverhangColor;
            ambient = OverhangColor;
        }
    }
    vec3 normal = normalize(NormalMatrix * aNormal);
    vec3 lightDir = normalize(lightPos - world.xyz);
    float ndotl = max(0.0, dot(normal, lightDir));
    diffuse *= lightDiffuse;
    ambient *= lightAmbient;
    vec4 global = 0.2 * materialAmbient;
    vec4 specular = vec4(0.0);
    if (ndotl > 0.0)
        specular = materialSpecular * lightSpecular
                   * pow(max(dot(normalize(-world.xyz), reflect(-lightDir, normal)), 0.0), materialShininess);
    vColor = ndotl * diffuse + global + ambient + specular;
    vWorld = world.xyz;
    gl_Position = ProjectionMat4 * ModelViewMat4 * vec4(aPos, 1.0);
}
)";

const std::string ShaderManager::modelFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec3 vWorld;
uniform vec4 ColorOnFloor;
out vec4 FragColor;
void main()
{
    FragColor = (vWorld.z > -0.005 && vWorld.z < 0.005) ? ColorOnFloor : vColor;
}
)";

const std::string ShaderManager::fixedVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 ProjectionMat4;
uniform mat4 ModelViewMat4;
uniform mat3 NormalMatrix;
uniform vec4 Color;
uniform bool Lighting;
uniform vec4 LightAmbient;
uniform vec4 LightDiffuse;
uniform vec3 LightDirection;
out vec4 vColor;
void main()
{
    vColor = Color;
    if (Lighting) {
        vec3 n = normalize(NormalMatrix * aNormal);
        float ndotl = max(0.0, dot(n, normalize(LightDirection)));
        vColor = vec4((ndotl * LightDiffuse.rgb + LightAmbient.rgb) * Color.rgb, Color.a);
    }
    gl_Position = ProjectionMat4 * ModelViewMat4 * vec4(aPos, 1.0);
}
)";

// Diffuse and ambient can add up to more than 1, for example 0.9 + 0.3 on white. Clamping after
// interpolation rather than per vertex lets such bright corners keep their full weight across the
// triangle.
const std::string ShaderManager::fixedFragmentShader = R"(#version 330 core
in vec4 vColor;
out vec4 FragColor;
void main()
{
    FragColor = clamp(vColor, 0.0, 1.0);
}
)";

} // namespace graph
