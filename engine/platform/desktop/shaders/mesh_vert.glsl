#version 330 core
// Meshes drawn in groups: the vertex buffer holds the mesh several times over, each copy tagged
// with its number (aCopy), and instance uBase + aCopy takes its model matrix and tint from the
// instance buffer (five texels per instance). One draw covers many instances, which software
// renderers process much faster than hardware-style instancing.
//
// Compiled once per shading variant (see mesh_frag.glsl); for SHADE_LIT_PLAIN the colour handed
// on is the material's times the vertex's and the tint, already in linear light.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aCopy;

uniform samplerBuffer uInstances;
uniform int uBase;
uniform mat4 uViewProj;
uniform vec4 uTexST;  // xy scale, zw offset
#if defined(SHADE_LIT_PLAIN)
uniform vec4 uColor;

vec3 ToLinear(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
}
#endif

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;

void main() {
  int i = (uBase + int(aCopy)) * 5;
  mat4 model = mat4(texelFetch(uInstances, i), texelFetch(uInstances, i + 1), texelFetch(uInstances, i + 2),
                    texelFetch(uInstances, i + 3));
  vec4 tint = texelFetch(uInstances, i + 4);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // The model's upper 3x3 turns normals exactly under uniform scale; the fragment shader
  // normalises. (An inverse per vertex costs too much on software renderers.)
  vNormal = mat3(model) * aNormal;
  vUv = aUv * uTexST.xy + uTexST.zw;
#if defined(SHADE_LIT_PLAIN)
  vec4 c = uColor * aColor * tint;
  vColor = vec4(ToLinear(c.rgb), c.a);
#else
  vColor = aColor * tint;
#endif
  gl_Position = uViewProj * world;
}
