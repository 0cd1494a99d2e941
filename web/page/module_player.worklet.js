// The sound card's mixer in the page's audio thread: libopenmpt, built for
// the web (the chiptune3 package's build), renders the module the program
// started while the program has it playing, looping without end; silence
// otherwise. Commands come from sound.js over the node's port.
import libopenmptPromise from './chiptune3/libopenmpt.worklet.js';

let lib = null;
const ready = libopenmptPromise().then((l) => { lib = l; });

// The module is rendered this many frames at a time (93 ms at 44.1 kHz)
// into a block the render quanta of 128 frames are then taken from: a call
// into libopenmpt costs far more than the copy of its frames, and the
// audio thread wakes for every quantum.
const kBlockFrames = 4096;

class ModulePlayer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.channels = options.processorOptions.channels;
    this.module = 0;
    this.playing = false;
    this.left = 0;
    this.right = 0;
    // The frames of the block rendered, and how many of them were played.
    this.rendered = 0;
    this.played = 0;
    this.port.onmessage = (e) => this.command(e.data);
    ready.then(() => {
      this.left = lib._malloc(4 * kBlockFrames);
      this.right = lib._malloc(4 * kBlockFrames);
      this.port.postMessage({ ready: true });
    }, (error) => this.port.postMessage({ ready: false, error: String(error) }));
  }

  command(message) {
    if (message.cmd === 'start') {
      this.destroy();
      const bytes = message.bytes;
      if (bytes.byteLength > 0) {
        // libopenmpt keeps its own copy of what it read; the bytes are freed.
        const at = lib._malloc(bytes.byteLength);
        lib.HEAPU8.set(bytes, at);
        this.module = lib._openmpt_module_create_from_memory2(at, bytes.byteLength, 0, 0, 0, 0, 0, 0, 0);
        lib._free(at);
        if (this.module) lib._openmpt_module_set_repeat_count(this.module, -1);
      }
      this.playing = false;
    } else if (message.cmd === 'play') {
      // A stop keeps what is left of the block: play goes on from there.
      this.playing = message.on;
    } else if (message.cmd === 'close') {
      this.destroy();
    }
  }

  destroy() {
    if (this.module) lib._openmpt_module_destroy(this.module);
    this.module = 0;
    this.playing = false;
    this.rendered = this.played = 0;
  }

  renderBlock() {
    this.rendered = this.channels === 1
      ? lib._openmpt_module_read_float_mono(this.module, sampleRate, kBlockFrames, this.left)
      : lib._openmpt_module_read_float_stereo(this.module, sampleRate, kBlockFrames, this.left, this.right);
    this.played = 0;
  }

  process(inputs, outputs) {
    const out = outputs[0];
    if (!this.module || !this.playing) return true;  // the output stays zero
    const frames = out[0].length;
    for (let done = 0; done < frames;) {
      if (this.played === this.rendered) {
        this.renderBlock();
        if (this.rendered === 0) break;
      }
      const count = Math.min(frames - done, this.rendered - this.played);
      // Views made after the render: a growing heap replaces its buffer.
      const left = (this.left >> 2) + this.played, right = (this.right >> 2) + this.played;
      for (let c = 0; c < out.length; c++) {
        const from = c === 0 || this.channels === 1 ? left : right;
        out[c].set(lib.HEAPF32.subarray(from, from + count), done);
      }
      done += count;
      this.played += count;
    }
    return true;
  }
}

registerProcessor('zindo-module-player', ModulePlayer);
