#version 330 core
// Edge smoothing of a drawn scene, in one pass of five reads a pixel: where the brightness of the
// pixel and its four neighbours changes sharply, the pixel is blended with its two neighbours
// along the edge (left and right on a flat edge, above and below on a steep one). A straight edge
// along the rows or columns keeps its pixels; the steps of a slanted edge blend into a ramp. Flat
// areas keep their pixel.
uniform sampler2D uScene;

out vec4 fragColor;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(uScene, 0) - 1;
  vec3 m = texelFetch(uScene, at, 0).rgb;
  vec3 n = texelFetch(uScene, clamp(at + ivec2(0, 1), ivec2(0), last), 0).rgb;
  vec3 s = texelFetch(uScene, clamp(at - ivec2(0, 1), ivec2(0), last), 0).rgb;
  vec3 e = texelFetch(uScene, clamp(at + ivec2(1, 0), ivec2(0), last), 0).rgb;
  vec3 w = texelFetch(uScene, clamp(at - ivec2(1, 0), ivec2(0), last), 0).rgb;
  float lM = Luma(m), lN = Luma(n), lS = Luma(s), lE = Luma(e), lW = Luma(w);
  // A flat edge changes most across the rows (above and below differ from the pixel).
  bool rowEdge = abs(lN + lS - 2.0 * lM) >= abs(lE + lW - 2.0 * lM);
  vec3 along = rowEdge ? 0.5 * (e + w) : 0.5 * (n + s);
  float contrast = max(max(max(lN, lS), max(lE, lW)), lM) - min(min(min(lN, lS), min(lE, lW)), lM);
  // Weak contrasts (texture grain, shading) are left alone; strong edges blend up to halfway.
  float blend = clamp((contrast - 0.04) * 2.0, 0.0, 0.5);
  fragColor = vec4(mix(m, along, blend), 1.0);
}
