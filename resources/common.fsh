// Filter "common": the picture as it is.
precision mediump float;
varying highp vec2 textureCoordinate;
varying highp vec2 viewCoordinate;
uniform sampler2D videoFrame;
uniform sampler2D coverFrame;
uniform int _ispreview;
uniform int _middletype;
uniform highp vec2 _middlepoint;
uniform highp vec2 _range;
uniform int _type;
uniform int _depthenable;

// Two rings of eight taps around the point: soft without visible copies.
vec4 ring(vec2 uv, float r) {
  vec4 sum = texture2D(videoFrame, uv + vec2(r, 0.0)) + texture2D(videoFrame, uv - vec2(r, 0.0));
  sum += texture2D(videoFrame, uv + vec2(0.0, r)) + texture2D(videoFrame, uv - vec2(0.0, r));
  float d = r * 0.7071;
  sum += texture2D(videoFrame, uv + vec2(d, d)) + texture2D(videoFrame, uv - vec2(d, d));
  sum += texture2D(videoFrame, uv + vec2(d, -d)) + texture2D(videoFrame, uv - vec2(d, -d));
  return sum * 0.125;
}

vec4 blurred(vec2 uv, float r) {
  return texture2D(videoFrame, uv) * 0.2 + ring(uv, r * 0.5) * 0.4 + ring(uv, r) * 0.4;
}

float luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 saturate3(vec3 c, float s) { return mix(vec3(luminance(c)), c, s); }
float vignette(float strength) {
  vec2 d = viewCoordinate - 0.5;
  return 1.0 - strength * smoothstep(0.3, 0.75, length(d * vec2(1.0, 0.75)));
}

vec3 filtered(vec2 uv, vec4 c) {
  return c.rgb;
}

// 1 where the depth-of-field mask keeps the picture sharp, 0 where it blurs. The
// mask lives in the frame texture's own space, 480 by 320 points: a circle around
// the centre (mode 0) or a level band through it (mode 1).
float sharpness() {
  highp vec2 p = vec2(textureCoordinate.x * 480.0, textureCoordinate.y * 320.0);
  highp float d = _middletype == 1 ? abs(p.x - _middlepoint.y) : distance(p, _middlepoint);
  return 1.0 - smoothstep(_range.x, _range.x * 1.6, d);
}

void main() {
  vec3 color = filtered(textureCoordinate, texture2D(videoFrame, textureCoordinate));
  if (_depthenable == 1) {
    float keep = sharpness();
    vec3 soft = filtered(textureCoordinate, blurred(textureCoordinate, 0.012));
    color = mix(soft, color, keep);
    if (_ispreview == 1) color = mix(color, vec3(1.0), 0.4 * (1.0 - keep));
  }
  if (_type < 0) color = vec3(0.0);  // never: keeps the filter id an active uniform
  gl_FragColor = vec4(color, 1.0);
}
