#version 330 core
// 0: texture x colour; 1: glyph coverage; 2: picture in grey; 3: picture in colour.
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTex;
uniform sampler2D uMask;
uniform bool uHasMask;
out vec4 fragColor;
void main() {
  if (uMode == 1) {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
    return;
  }
  vec4 texel = texture(uTex, vUv);
  if (uMode >= 2) {
    vec4 mask = uHasMask ? texture(uMask, vUv) : vec4(0.0);
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    if (uMode == 2) {
      vec3 rgb = uHasMask ? mix(texel.rgb, vec3(grey), mask.a) : vec3(grey);
      fragColor = vec4(rgb, texel.a) * vColor;
    } else {
      fragColor = vec4(texel.rgb, texel.a * (1.0 - mask.a)) * vColor;
    }
    return;
  }
  fragColor = texel * vColor;
}
