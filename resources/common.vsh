// Every filter's vertex program: the quad's corners and the frame's texture
// coordinates; viewCoordinate runs 0 to 1 across the picture, top to bottom.
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
varying highp vec2 textureCoordinate;
varying highp vec2 viewCoordinate;

void main() {
  gl_Position = position;
  textureCoordinate = inputTextureCoordinate.xy;
  viewCoordinate = vec2(position.x * 0.5 + 0.5, 0.5 - position.y * 0.5);
}
