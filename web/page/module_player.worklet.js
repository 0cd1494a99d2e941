// The sound card's mixer in the page's audio thread: libopenmpt, built for
// the web (the chiptune3 package's build), renders the module the program
// started while the program has it playing, looping without end; silence
// otherwise. Commands come from sound.js over the node's port.
import libopenmptPromise from './chiptune3/libopenmpt.worklet.js';

let lib = null;
const ready = libopenmptPromise().then((l) => { lib = l; });

// Chromium's render quantum; more is never asked for at once.
const kMaxFrames = 128;

class ModulePlayer extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.channels = options.processorOptions.channels;
    this.module = 0;
    this.playing = false;
    this.left = 0;
    this.right = 0;
    this.port.onmessage = (e) => this.command(e.data);
    ready.then(() => {
      this.left = lib._malloc(4 * kMaxFrames);
      this.right = lib._malloc(4 * kMaxFrames);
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
      this.playing = message.on;
    } else if (message.cmd === 'close') {
      this.destroy();
    }
  }

  destroy() {
    if (this.module) lib._openmpt_module_destroy(this.module);
    this.module = 0;
    this.playing = false;
  }

  process(inputs, outputs) {
    const out = outputs[0];
    if (!this.module || !this.playing) return true;  // the output stays zero
    const frames = Math.min(out[0].length, kMaxFrames);
    let got;
    if (this.channels === 1) {
      got = lib._openmpt_module_read_float_mono(this.module, sampleRate, frames, this.left);
      const mono = lib.HEAPF32.subarray(this.left >> 2, (this.left >> 2) + got);
      for (const channel of out) channel.set(mono);
    } else {
      got = lib._openmpt_module_read_float_stereo(this.module, sampleRate, frames, this.left, this.right);
      out[0].set(lib.HEAPF32.subarray(this.left >> 2, (this.left >> 2) + got));
      if (out.length > 1) out[1].set(lib.HEAPF32.subarray(this.right >> 2, (this.right >> 2) + got));
    }
    return true;
  }
}

registerProcessor('zindo-module-player', ModulePlayer);
