#version 330 core
// 0: texture x colour; 1: glyph coverage (red channel) as alpha; 2: soft round particle.
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  if (uMode == 1) {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
  } else if (uMode == 2) {
    float r = length(vUv * 2.0 - 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * clamp(1.0 - r, 0.0, 1.0) * 1.5);
  } else {
    fragColor = texture(uTex, vUv) * vColor;
  }
  if (fragColor.a <= 0.002) discard;
}
