#version 330 core
// Edge smoothing of a drawn scene, in one pass: the brightness of the four diagonal neighbours
// gives the direction across which the picture changes; the pixel becomes the average of a few
// taps along the edge (perpendicular to that direction), so a staircase edge turns into a ramp.
// Flat areas give no direction and keep their pixel. Where the wider average would take in a
// colour beyond the neighbourhood's range (a thin line, a small detail), the narrow one is used.
in vec2 vUv;

uniform sampler2D uScene;
uniform vec2 uTexel;  // size of one pixel in texture coordinates

out vec4 fragColor;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uScene, 0) - 1;
  vec3 m = texelFetch(uScene, at, 0).rgb;
  float lNW = Luma(texelFetch(uScene, clamp(at + ivec2(-1, -1), ivec2(0), last), 0).rgb);
  float lNE = Luma(texelFetch(uScene, clamp(at + ivec2(1, -1), ivec2(0), last), 0).rgb);
  float lSW = Luma(texelFetch(uScene, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).rgb);
  float lSE = Luma(texelFetch(uScene, clamp(at + ivec2(1, 1), ivec2(0), last), 0).rgb);
  float lM = Luma(m);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  vec2 dir = vec2((lSW + lSE) - (lNW + lNE), (lNW + lSW) - (lNE + lSE));
  // Weak contrasts and dark areas are left nearly alone; the span stays within three pixels so
  // that small shapes (a far drill is some five pixels across) keep their own colour.
  float reduce = max((lNW + lNE + lSW + lSE) * (0.25 / 8.0), 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-3.0), vec2(3.0)) * uTexel;
  vec3 narrow = 0.5 * (texture(uScene, vUv - dir * (1.0 / 6.0)).rgb + texture(uScene, vUv + dir * (1.0 / 6.0)).rgb);
  vec3 wide = narrow * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
  float lWide = Luma(wide);
  fragColor = vec4((lWide < lMin || lWide > lMax) ? narrow : wide, 1.0);
}
