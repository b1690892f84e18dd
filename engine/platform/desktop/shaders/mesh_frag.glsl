#version 330 core
// Shading kinds: 0 lit, 1 unlit, 2 picture in grey, 3 picture in colour. The renderer compiles
// this source once per variant, with one of SHADE_LIT_PLAIN (lit, no texture), SHADE_LIT_TEXTURED,
// SHADE_UNLIT or SHADE_PICTURE defined after the version line, and POINT_LIGHTS for lit views with
// point lights: a software renderer runs every branch (and one pass of every loop) of a shader for
// every pixel, so each variant holds only its own shading.
//
// Lit surfaces are shaded in linear light: their colours (material, texture, vertex colour and
// emission) are sRGB, turned linear (untextured ones per vertex, the emission once per material,
// by the renderer); the light is summed; a tone curve brings the sum back under 1 without
// clipping (it scales the colour as a whole, so hue and saturation are kept) and the result is
// encoded as sRGB again. Unlit and picture kinds show their colours as they are.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;

uniform int uMode;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2D uMask;
uniform bool uHasMask;
uniform vec3 uEmission;    // linear light
uniform vec3 uAmbient;
uniform vec3 uLightDir;    // direction the light travels (world)
uniform vec3 uLightColor;  // colour x intensity; black without a light
uniform vec3 uCameraPos;
uniform vec4 uViewAlong;   // xyz the camera's forward; w 1 for orthographic views
uniform float uGloss;      // 0..1, up to 2 for a glint
uniform float uSpecular;   // highlight strength
uniform int uPointCount;
uniform vec4 uPointPos[4];    // xyz position, w range
uniform vec3 uPointColor[4];
uniform bool uDoubleSided;
uniform float uCellGutter;  // pictures: width of the dark line between texels, in texels (0: none)

out vec4 fragColor;

vec3 ToLinear(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
}

vec3 ToSrgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}

// Linear below the knee; above it a shoulder that nears 1 without reaching it. The whole colour is
// scaled by what its brightest channel gets.
vec3 ToneMap(vec3 c) {
  const float knee = 0.85;
  float peak = max(max(c.r, c.g), c.b);
  if (peak <= knee) return c;
  float over = peak - knee;
  float mapped = knee + (1.0 - knee) * over / (over + (1.0 - knee));
  return c * (mapped / peak);
}

vec4 ShadePicture(vec4 texel, vec4 mask, vec4 tint, int mode) {
  float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
  vec4 shaded;
  if (mode == 2) {
    // Grey, except where the mask is transparent: there the picture shows in colour.
    vec3 rgb = uHasMask ? mix(texel.rgb, vec3(grey), mask.a) : vec3(grey);
    shaded = vec4(rgb, texel.a) * tint;
  } else {
    // Colour, only where the mask is transparent.
    shaded = vec4(texel.rgb, texel.a * (1.0 - mask.a)) * tint;
  }
  if (uCellGutter > 0.0) {
    // A dark line around every texel: the canvas between the cells.
    vec2 cell = fract(vUv * vec2(textureSize(uTex, 0)));
    vec2 edge = min(cell, 1.0 - cell);
    vec2 px = fwidth(vUv * vec2(textureSize(uTex, 0)));
    vec2 line = 1.0 - smoothstep(vec2(uCellGutter * 0.5) - px * 0.5, vec2(uCellGutter * 0.5) + px * 0.5, edge);
    shaded.rgb = mix(shaded.rgb, vec3(0.055, 0.055, 0.07), max(line.x, line.y));
  }
  return shaded;
}

void main() {
#if defined(SHADE_PICTURE)
  vec4 texel = texture(uTex, vUv);
  vec4 mask = uHasMask ? texture(uMask, vUv) : vec4(0.0);
  fragColor = ShadePicture(texel, mask, uColor * vColor, uMode);
#elif defined(SHADE_UNLIT)
  fragColor = uColor * texture(uTex, vUv) * vColor;
#else
#if defined(SHADE_LIT_TEXTURED)
  vec4 base = uColor * texture(uTex, vUv) * vColor;
  vec3 albedo = ToLinear(base.rgb);
#else
  vec4 base = vColor;  // linear already, material colour included
  vec3 albedo = base.rgb;
#endif
  vec3 n = normalize(vNormal);
  vec3 toEye = uViewAlong.w > 0.5 ? -normalize(uViewAlong.xyz) : normalize(uCameraPos - vWorld);
  // A back face of a two-sided surface is lit from its own side, unless its normal already faces
  // the eye: a fold in a thin sheet (spread wax) keeps the sheet's light instead of going dark.
  if (uDoubleSided && !gl_FrontFacing && dot(n, toEye) < 0.0) n = -n;
  vec3 toLight = normalize(-uLightDir);
  float diffuse = max(dot(n, toLight), 0.0);
  vec3 h = normalize(toLight + toEye);
  // Gloss 0..1 spans matt to polished; above 1 (up to 2) the highlight narrows on to a mirror-like
  // glint, for wet or waxy surfaces whose gentle curves would spread a polished one into a wash.
  float shininess = uGloss <= 1.0 ? mix(4.0, 512.0, max(uGloss, 0.0)) : 512.0 * exp2(4.0 * min(uGloss - 1.0, 1.0));
  // Normalised Blinn-Phong: glossy surfaces get small, bright highlights. Facets with bent normals
  // (gems) show them as a glint that wanders over the facet as the view moves.
  float spec = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 64.0 : 0.0;
  vec3 light = uAmbient + uLightColor * diffuse;
  vec3 highlight = uLightColor * spec * uSpecular;
#if defined(POINT_LIGHTS)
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
#endif
  // Glossy surfaces mirror a little of the sky at grazing angles, so that dark ones still show
  // their shape.
  float grazing = 1.0 - max(dot(n, toEye), 0.0);
  vec3 sheen = uAmbient * (uSpecular * 0.35 * clamp(uGloss, 0.0, 1.0)) * grazing * grazing * grazing;
  vec3 lit = albedo * light + highlight + sheen + uEmission;
  fragColor = vec4(ToSrgb(ToneMap(lit)), base.a);
#endif
}
