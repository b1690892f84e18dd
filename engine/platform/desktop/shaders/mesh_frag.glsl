#version 330 core
// Shading kinds: 0 lit, 1 unlit, 2 picture in grey, 3 picture in colour.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;

uniform int uMode;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2D uMask;
uniform bool uHasMask;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uLightDir;    // direction the light travels (world)
uniform vec3 uLightColor;  // colour x intensity; black without a light
uniform vec3 uCameraPos;
uniform float uGloss;      // 0..1
uniform float uSpecular;   // highlight strength
uniform int uPointCount;
uniform vec4 uPointPos[4];    // xyz position, w range
uniform vec3 uPointColor[4];
uniform bool uDoubleSided;

out vec4 fragColor;

vec4 ShadePicture(vec4 texel, vec4 mask, vec4 tint, int mode) {
  float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
  if (mode == 2) {
    // Grey, except where the mask is transparent: there the picture shows in colour.
    vec3 rgb = uHasMask ? mix(texel.rgb, vec3(grey), mask.a) : vec3(grey);
    return vec4(rgb, texel.a) * tint;
  }
  // Colour, only where the mask is transparent.
  return vec4(texel.rgb, texel.a * (1.0 - mask.a)) * tint;
}

void main() {
  vec4 texel = texture(uTex, vUv);
  if (uMode >= 2) {
    vec4 mask = uHasMask ? texture(uMask, vUv) : vec4(0.0);
    fragColor = ShadePicture(texel, mask, uColor * vColor, uMode);
    return;
  }
  vec4 base = uColor * texel * vColor;
  if (uMode == 1) {
    fragColor = base;
    return;
  }
  vec3 n = normalize(vNormal);
  if (uDoubleSided && !gl_FrontFacing) n = -n;
  vec3 toEye = normalize(uCameraPos - vWorld);
  vec3 toLight = normalize(-uLightDir);
  float diffuse = max(dot(n, toLight), 0.0);
  vec3 h = normalize(toLight + toEye);
  float shininess = mix(4.0, 256.0, clamp(uGloss, 0.0, 1.0));
  // Normalised Blinn-Phong keeps small, bright highlights on glossy facets (gems sparkle).
  float spec = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 32.0 : 0.0;
  vec3 light = uAmbient + uLightColor * diffuse;
  vec3 highlight = uLightColor * spec * uSpecular;
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPos[i].xyz - vWorld;
    float dist = length(d);
    float fade = clamp(1.0 - dist / max(uPointPos[i].w, 0.0001), 0.0, 1.0);
    vec3 l = d / max(dist, 0.0001);
    float pd = max(dot(n, l), 0.0);
    light += uPointColor[i] * pd * fade * fade;
    vec3 ph = normalize(l + toEye);
    highlight += uPointColor[i] * fade * fade * (pd > 0.0 ? pow(max(dot(n, ph), 0.0), shininess) : 0.0) * uSpecular;
  }
  fragColor = vec4(base.rgb * light + highlight + uEmission, base.a);
}
