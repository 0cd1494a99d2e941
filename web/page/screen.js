// The reader's screen on the canvas, at the screen's own size in pixels
// (the page scales it by CSS). A graphics frame comes as the card holds it:
// one byte a pixel and the 256 colours of the DAC. With WebGL (WebGL2
// where the browser has it) the bytes and the colours are two textures and
// the colours are looked up as the canvas is drawn, so a frame that only
// changes colours (a fade) sends 1 KB; without WebGL the page converts to
// RGBA itself for the 2D canvas. The text screen comes as RGBA. Either way
// the canvas keeps what it shows, so toDataURL and drawImage read it.
//
// Where the browser draws WebGL on the processor (no GPU, or one it
// refuses) the 2D canvas is taken: a shader run for every pixel of every
// fade frame costs far more there than the page's own lookup. ?draw=2d,
// ?draw=webgl (the first WebGL) or ?draw=webgl2 on the page's address
// takes that way whatever the browser has (the page's test runs each).

const kVertexShader = `
attribute vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;

// WebGL2: the bytes read as integers, the colour fetched by its number.
const kIndexedShader2 = `#version 300 es
precision highp float;
precision highp usampler2D;
uniform usampler2D pixels;
uniform sampler2D colours;
uniform float height;
out vec4 colour;
void main() {
  ivec2 at = ivec2(int(gl_FragCoord.x), int(height - gl_FragCoord.y));
  uint index = texelFetch(pixels, at, 0).r;
  colour = texelFetch(colours, ivec2(int(index), 0), 0);
}`;
const kVertexShader2 = `#version 300 es
in vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;
const kRgbaShader2 = `#version 300 es
precision highp float;
uniform sampler2D pixels;
uniform float height;
out vec4 colour;
void main() { colour = texelFetch(pixels, ivec2(int(gl_FragCoord.x), int(height - gl_FragCoord.y)), 0); }`;

// WebGL 1: the byte as a luminance in 0..1, widened back to its number
// and looked up at the centre of its texel.
const kIndexedShader1 = `
precision highp float;
uniform sampler2D pixels;
uniform sampler2D colours;
uniform vec2 size;
void main() {
  vec2 at = vec2(gl_FragCoord.x, size.y - gl_FragCoord.y) / size;
  float index = floor(texture2D(pixels, at).r * 255.0 + 0.5);
  gl_FragColor = texture2D(colours, vec2((index + 0.5) / 256.0, 0.5));
}`;
const kRgbaShader1 = `
precision highp float;
uniform sampler2D pixels;
uniform vec2 size;
void main() { gl_FragColor = texture2D(pixels, vec2(gl_FragCoord.x, size.y - gl_FragCoord.y) / size); }`;

function compile(gl, vertex, fragment) {
  const program = gl.createProgram();
  for (const [type, source] of [[gl.VERTEX_SHADER, vertex], [gl.FRAGMENT_SHADER, fragment]]) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    gl.attachShader(program, shader);
  }
  gl.bindAttribLocation(program, 0, 'corner');
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
  return program;
}

function nearestTexture(gl) {
  const texture = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return texture;
}

function webglScreen(canvas, firstWebgl) {
  const options = { alpha: false, antialias: false, depth: false, stencil: false, preserveDrawingBuffer: true };
  let gl = firstWebgl ? null : canvas.getContext('webgl2', options);
  const two = gl !== null;
  if (!gl) gl = canvas.getContext('webgl', options);
  if (!gl) return null;

  const indexed = compile(gl, two ? kVertexShader2 : kVertexShader, two ? kIndexedShader2 : kIndexedShader1);
  const rgba = compile(gl, two ? kVertexShader2 : kVertexShader, two ? kRgbaShader2 : kRgbaShader1);
  const uniforms = (program, names) => Object.fromEntries(names.map((n) => [n, gl.getUniformLocation(program, n)]));
  const indexedAt = uniforms(indexed, ['pixels', 'colours', 'height', 'size']);
  const rgbaAt = uniforms(rgba, ['pixels', 'height', 'size']);

  // One triangle over the whole canvas.
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);

  const pixelTexture = nearestTexture(gl);
  const colourTexture = nearestTexture(gl);
  const rgbaTexture = nearestTexture(gl);
  gl.bindTexture(gl.TEXTURE_2D, colourTexture);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 256, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
  let pixelW = 0, pixelH = 0, rgbaW = 0, rgbaH = 0;

  function draw(program, at, width, height) {
    gl.viewport(0, 0, width, height);
    gl.useProgram(program);
    if (at.height) gl.uniform1f(at.height, height);
    if (at.size) gl.uniform2f(at.size, width, height);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
  }

  return {
    kind: two ? 'webgl2' : 'webgl',
    // pixels null: the same bytes as the last frame, new colours only.
    showIndexed(pixels, colours, width, height) {
      gl.activeTexture(gl.TEXTURE0);
      gl.bindTexture(gl.TEXTURE_2D, pixelTexture);
      if (pixels) {
        const format = two ? gl.RED_INTEGER : gl.LUMINANCE;
        if (pixelW !== width || pixelH !== height) {
          gl.texImage2D(gl.TEXTURE_2D, 0, two ? gl.R8UI : gl.LUMINANCE, width, height, 0, format,
                        gl.UNSIGNED_BYTE, pixels);
          pixelW = width;
          pixelH = height;
        } else {
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, format, gl.UNSIGNED_BYTE, pixels);
        }
      }
      gl.activeTexture(gl.TEXTURE1);
      gl.bindTexture(gl.TEXTURE_2D, colourTexture);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 256, 1, gl.RGBA, gl.UNSIGNED_BYTE, colours);
      gl.useProgram(indexed);
      gl.uniform1i(indexedAt.pixels, 0);
      gl.uniform1i(indexedAt.colours, 1);
      draw(indexed, indexedAt, width, height);
    },
    showRgba(pixels, width, height) {
      gl.activeTexture(gl.TEXTURE0);
      gl.bindTexture(gl.TEXTURE_2D, rgbaTexture);
      if (rgbaW !== width || rgbaH !== height) {
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        rgbaW = width;
        rgbaH = height;
      } else {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      }
      gl.useProgram(rgba);
      gl.uniform1i(rgbaAt.pixels, 0);
      draw(rgba, rgbaAt, width, height);
    },
  };
}

function canvasScreen(canvas) {
  const context = canvas.getContext('2d', { alpha: false });
  let image = null;
  let words = null;
  let lastPixels = null;
  return {
    kind: '2d',
    showIndexed(pixels, colours, width, height) {
      if (!image || image.width !== width || image.height !== height) {
        image = new ImageData(width, height);
        words = new Uint32Array(image.data.buffer);
      }
      if (pixels) lastPixels = pixels.slice();
      // The colours as little-endian words of R, G, B, A: one lookup a pixel.
      const table = new Uint32Array(colours.buffer.slice(colours.byteOffset, colours.byteOffset + 1024));
      const from = lastPixels;
      for (let i = 0; i < words.length; i++) words[i] = table[from[i]];
      context.putImageData(image, 0, 0);
    },
    showRgba(pixels, width, height) {
      context.putImageData(new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length),
                                         width, height), 0, 0);
    },
  };
}

// True when WebGL is there but drawn by a software rasteriser.
function webglInSoftware() {
  const probe = document.createElement('canvas').getContext('webgl');
  if (!probe) return false;
  const info = probe.getExtension('WEBGL_debug_renderer_info');
  const renderer = String(probe.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : probe.RENDERER));
  const lose = probe.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();
  return /swiftshader|llvmpipe|softpipe|software/i.test(renderer);
}

// The screen drawer for the canvas.
export function createScreen(canvas) {
  const asked = new URLSearchParams(location.search).get('draw');
  const webgl = asked === 'webgl' || asked === 'webgl2' || (asked !== '2d' && !webglInSoftware());
  if (webgl) {
    try {
      const screen = webglScreen(canvas, asked === 'webgl');
      if (screen) return screen;
    } catch {
      // A context that cannot compile or link is no WebGL to draw with.
    }
  }
  return canvasScreen(canvas);
}
