// The sound card of the page: an AudioContext at the rate the setup chose,
// the module player's worklet in it (fetched only now, with its libopenmpt),
// and a level meter at its output that tests and the page can read.
const kStartBoundMs = 15000;

export function createSound() {
  let context = null;
  let node = null;
  let meter = null;
  let samples = null;

  function close() {
    if (node) node.port.postMessage({ cmd: 'close' });
    if (context) context.close().catch(() => {});
    context = node = meter = null;
  }

  return {
    // True when an output runs at this rate with this many channels.
    async open(rateHz, channels) {
      close();
      try {
        const fresh = new AudioContext({ sampleRate: rateHz });
        context = fresh;
        await fresh.audioWorklet.addModule(new URL('module_player.worklet.js', import.meta.url));
        const player = new AudioWorkletNode(fresh, 'zindo-module-player', {
          numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [channels],
          processorOptions: { channels },
        });
        // A player that has not started within the bound never will (its
        // libopenmpt did not load): no output, as with a missing card.
        const ready = await new Promise((resolve) => {
          player.port.onmessage = (e) => resolve(e.data.ready === true);
          setTimeout(() => resolve(false), kStartBoundMs);
        });
        if (!ready || context !== fresh) throw new Error('the module player did not start');
        node = player;
        meter = fresh.createAnalyser();
        meter.fftSize = 2048;
        samples = new Float32Array(meter.fftSize);
        node.connect(meter);
        node.connect(fresh.destination);
        // The page's first key or click allowed sound; the context may have
        // been made before it counted.
        if (fresh.state !== 'running') fresh.resume().catch(() => {});
        return true;
      } catch {
        close();
        return false;
      }
    },
    startModule(bytes) { if (node) node.port.postMessage({ cmd: 'start', bytes }, [bytes.buffer]); },
    setPlaying(on) {
      if (!node) return;
      if (on && context.state !== 'running') context.resume().catch(() => {});
      node.port.postMessage({ cmd: 'play', on });
    },
    close,
    // The loudest sample of the output's last 2048, 0 for silence or no output.
    level() {
      if (!meter) return 0;
      meter.getFloatTimeDomainData(samples);
      let peak = 0;
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
      return peak;
    },
    state() { return context ? context.state : 'none'; },
  };
}
