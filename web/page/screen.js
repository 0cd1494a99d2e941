// The reader's screen on the canvas, at the screen's own size in pixels.
// A graphics frame comes as the card holds it:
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
//
// The screen's box is a 4:3 area in device pixels (placement.js). Where
// the screen's pixels go into it a whole number of times, the browser
// scales the canvas without smoothing; elsewhere a browser's nearest
// scaling at a fraction makes columns and rows of one and two device
// pixels side by side, so the view, a second canvas at the box's device
// pixels, shows the screen enlarged by the whole multiple at or above the
// box and shrunk to it by a linear filter: every pixel a block of one
// size, its edges at most one device pixel soft.

import { commonStep, wholeMultiple } from './placement.js';

// WebGL 1's language, which WebGL 2 takes too; the WebGL 2 shaders below
// read the bytes as integers and have the version line put before it.
const kVertexShader = `
attribute vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;
const asVersion3 = (source) => `#version 300 es\n${source.replace('attribute', 'in')}`;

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

// The view: each device pixel's centre in the screen enlarged by whole
// multiples, its two neighbours there, and the second one's weight kept
// only where they come from two screen pixels; the linear sampler blends
// the two screen pixels by it. The halves keep the divisions away from
// whole numbers.
const kSharpShader = `
precision highp float;
uniform sampler2D image;
uniform vec2 source;
uniform vec2 whole;
uniform vec2 size;
uniform vec2 origin;
void main() {
  vec2 enlarged = whole * source;
  vec2 p = gl_FragCoord.xy - origin;
  vec2 at = clamp(vec2(p.x, size.y - p.y) * enlarged / size - 0.5, vec2(0.0), enlarged - 1.0);
  vec2 first = floor(at);
  vec2 from = floor((first + 0.5) / whole);
  vec2 to = floor((first + 1.5) / whole);
  vec2 weight = (at - first) * step(0.5, to - from);
  gl_FragColor = texture2D(image, (from + 0.5 + weight) / source);
}`;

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

function texture(gl, filter = gl.NEAREST) {
  const texture = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return texture;
}

// A WebGL context on the canvas (WebGL2 unless firstWebgl or the browser
// has none) with one triangle over the whole canvas to draw by.
function webglContext(canvas, firstWebgl, preserveDrawingBuffer) {
  const options = { alpha: false, antialias: false, depth: false, stencil: false, preserveDrawingBuffer };
  let gl = firstWebgl ? null : canvas.getContext('webgl2', options);
  const two = gl !== null;
  if (!gl) gl = canvas.getContext('webgl', options);
  if (!gl) return null;
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 3, -1, -1, 3]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0);
  gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  return { gl, two };
}

const uniformsOf = (gl, program, names) => Object.fromEntries(names.map((n) => [n, gl.getUniformLocation(program, n)]));

function webglScreen(canvas, firstWebgl) {
  const context = webglContext(canvas, firstWebgl, true);
  if (!context) return null;
  const { gl, two } = context;

  const vertex = two ? asVersion3(kVertexShader) : kVertexShader;
  const indexed = compile(gl, vertex, two ? kIndexedShader2 : kIndexedShader1);
  const rgba = compile(gl, vertex, two ? kRgbaShader2 : kRgbaShader1);
  const indexedAt = uniformsOf(gl, indexed, ['pixels', 'colours', 'height', 'size']);
  const rgbaAt = uniformsOf(gl, rgba, ['pixels', 'height', 'size']);
  gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);

  const pixelTexture = texture(gl);
  const colourTexture = texture(gl);
  const rgbaTexture = texture(gl);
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

// The view's drawing by WebGL: the screen's canvas as a texture, sampled
// by the sharp shader.
function webglView(view, firstWebgl) {
  const context = webglContext(view, firstWebgl, false);
  if (!context) return null;
  const { gl } = context;
  const program = compile(gl, kVertexShader, kSharpShader);
  const at = uniformsOf(gl, program, ['image', 'source', 'whole', 'size', 'origin']);
  const image = texture(gl, gl.LINEAR);
  gl.clearColor(0, 0, 0, 1);
  return (screenCanvas, kx, ky, box) => {
    gl.bindTexture(gl.TEXTURE_2D, image);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, screenCanvas);
    gl.viewport(0, 0, view.width, view.height);
    gl.clear(gl.COLOR_BUFFER_BIT);
    // WebGL counts rows from the bottom.
    const bottom = view.height - box.y - box.h;
    gl.viewport(box.x, bottom, box.w, box.h);
    gl.useProgram(program);
    gl.uniform1i(at.image, 0);
    gl.uniform2f(at.source, screenCanvas.width, screenCanvas.height);
    gl.uniform2f(at.whole, kx, ky);
    gl.uniform2f(at.size, box.w, box.h);
    gl.uniform2f(at.origin, box.x, bottom);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
  };
}

// A canvas's backing store set to w x h, left alone (and its pixels kept)
// when it is that size already.
export function sizeCanvas(canvas, w, h) {
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
}

// The view's drawing by the 2D canvas: the screen enlarged without
// smoothing into the view at the whole multiple, which the browser shrinks
// to the box as it composes the page, by its linear filter (the view's
// image-rendering is its default there). A second pass over the box's
// pixels on the processor would cost the page more than the compositor's
// own.
function canvasView(view) {
  const context = view.getContext('2d', { alpha: false });
  const draw = (screenCanvas, kx, ky) => {
    const w = screenCanvas.width * kx, h = screenCanvas.height * ky;
    sizeCanvas(view, w, h);
    context.imageSmoothingEnabled = false;
    context.drawImage(screenCanvas, 0, 0, w, h);
  };
  draw.enlarges = true;
  return draw;
}

// The screen drawer for the canvas, and the view beside it.
export function createScreen(canvas, view) {
  const asked = new URLSearchParams(location.search).get('draw');
  const webgl = asked === 'webgl' || asked === 'webgl2' || (asked !== '2d' && !webglInSoftware());
  let screen = null, drawView = null;
  if (webgl) {
    try {
      screen = webglScreen(canvas, asked === 'webgl');
      if (screen) drawView = webglView(view, asked === 'webgl');
    } catch {
      // A context that cannot compile or link is no WebGL to draw with.
    }
  }
  if (!screen) screen = canvasScreen(canvas);
  if (!drawView) drawView = canvasView(view);
  view.classList.toggle('device-pixels', !drawView.enlarges);

  // The box in device pixels, where it lies in the view, and whether the
  // view shows the screen.
  let box = null, inView = null, viewShown = false, viewSize = { w: 0, h: 0 };
  function present() {
    if (!box || box.w <= 0 || box.h <= 0) return;
    const kx = wholeMultiple(canvas.width, box.w), ky = wholeMultiple(canvas.height, box.h);
    const sharp = kx * canvas.width !== box.w || ky * canvas.height !== box.h;
    if (sharp && !drawView.enlarges) sizeCanvas(view, viewSize.w, viewSize.h);
    if (sharp) drawView(canvas, kx, ky, inView);
    if (sharp !== viewShown) {
      viewShown = sharp;
      view.hidden = !sharp;
      canvas.classList.toggle('under-view', sharp);
      // A hidden view gives its pixels back (a view of the dialog's text
      // screen holds several megabytes), and takes its size again when it
      // is shown next.
      if (!sharp) view.width = view.height = 0;
    }
  }
  return {
    kind: screen.kind,
    showIndexed(pixels, colours, width, height) {
      screen.showIndexed(pixels, colours, width, height);
      present();
    },
    showRgba(pixels, width, height) {
      screen.showRgba(pixels, width, height);
      present();
    },
    // The screen's box in device pixels (placement.js) at this pixel ratio,
    // from the stage's corner.
    place(place, ratio) {
      const css = (element, x, y, w, h) => {
        element.style.left = `${x / ratio}px`;
        element.style.top = `${y / ratio}px`;
        element.style.width = `${w / ratio}px`;
        element.style.height = `${h / ratio}px`;
      };
      css(canvas, place.x, place.y, place.w, place.h);
      box = place;
      if (drawView.enlarges) {
        css(view, place.x, place.y, place.w, place.h);
        present();
        return;
      }
      // The browser composes a canvas on whole CSS pixels: the view's edges
      // go out to the nearest that are whole device pixels too, its margin
      // black like the stage, so that each of its pixels is one device pixel.
      const step = commonStep(ratio);
      const x0 = Math.floor(place.x / step) * step, y0 = Math.floor(place.y / step) * step;
      const x1 = Math.ceil((place.x + place.w) / step) * step, y1 = Math.ceil((place.y + place.h) / step) * step;
      css(view, x0, y0, x1 - x0, y1 - y0);
      viewSize = { w: x1 - x0, h: y1 - y0 };
      inView = { x: place.x - x0, y: place.y - y0, w: place.w, h: place.h };
      present();
    },
  };
}
