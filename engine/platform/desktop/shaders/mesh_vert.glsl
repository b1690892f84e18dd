#version 330 core
// Meshes, always drawn instanced: per-instance model matrix and tint.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;

uniform mat4 uViewProj;
uniform vec4 uTexST;  // xy scale, zw offset

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;

void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // The model's upper 3x3 turns normals exactly under uniform scale; the fragment shader
  // normalises. (An inverse per vertex costs too much on software renderers.)
  vNormal = mat3(model) * aNormal;
  vUv = aUv * uTexST.xy + uTexST.zw;
  vColor = aColor * aTint;
  gl_Position = uViewProj * world;
}
