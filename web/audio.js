// The game's sound output over Web Audio (engine/platform/web/web_audio_output.cpp calls these).
// Sounds are decoded by the browser; channels are reused once their sound has ended. Until the
// browser lets the page play (a tap or click), a started sound counts as playing for its length
// and starts, at the right point, once sound is allowed.
"use strict";
var Module = window.Module = window.Module || {};

Module.chaliceAudio = (function () {
  let context = null;
  const buffers = [];      // sound id -> AudioBuffer (undefined while decoding, null when it failed)
  const lengths = [];      // sound id -> seconds, from the file's header
  const channels = [];     // channel -> voice or null

  function now() { return performance.now() / 1000; }

  function elapsed(voice) { return now() - voice.startedAt; }

  function isPlaying(voice) {
    if (!voice || voice.stopped) return false;
    if (voice.source) return !voice.ended;
    return voice.loop || elapsed(voice) < lengths[voice.sound];
  }

  function start(voice) {
    const buffer = buffers[voice.sound];
    if (!context || context.state !== "running" || !buffer || voice.source || voice.stopped) return;
    let offset = elapsed(voice);
    if (voice.loop) offset %= buffer.duration;
    else if (offset >= buffer.duration) { voice.ended = true; return; }
    if (offset < 0.05) offset = 0; // started this frame: from the beginning
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.loop = voice.loop;
    source.connect(voice.gain);
    source.onended = () => { voice.ended = true; };
    source.start(0, offset);
    voice.source = source;
  }

  function startWaiting() {
    for (const voice of channels) if (voice && !voice.source && isPlaying(voice)) start(voice);
  }

  return {
    open() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      if (!context) {
        context = new Context();
        context.onstatechange = startWaiting;
      }
      return true;
    },
    close() {
      for (let i = 0; i < channels.length; ++i) this.halt(i);
    },
    /// Called from the page's gesture handlers: browsers allow sound only after one.
    resume() {
      if (context && context.state !== "running") return context.resume().then(startWaiting, () => {});
      return Promise.resolve();
    },
    state() { return context ? context.state : "none"; },
    /// A sound still on the server: fetched, then decoded; it plays once both are done.
    decodeUrl(path, seconds) {
      const id = buffers.length;
      buffers.push(undefined);
      lengths.push(seconds);
      Module.chaliceFetchContent(path).then((bytes) => this.decodeInto(id, bytes),
        (error) => { buffers[id] = null; console.warn("A sound of the game did not arrive: " + error.message); });
      return id;
    },
    decode(bytes, seconds) {
      const id = buffers.length;
      buffers.push(undefined);
      lengths.push(seconds);
      this.decodeInto(id, bytes);
      return id;
    },
    decodeInto(id, bytes) {
      if (context) {
        // decodeAudioData takes the buffer over; the file system keeps its own copy.
        context.decodeAudioData(bytes.slice().buffer).then(
          (buffer) => {
            buffers[id] = buffer;
            if (!lengths[id]) lengths[id] = buffer.duration;
            for (const voice of channels) if (voice && voice.sound === id) start(voice);
          },
          () => { buffers[id] = null; console.warn("A sound of the game cannot be decoded"); });
      }
    },
    play(sound, loop, volume) {
      let channel = channels.findIndex((voice) => !isPlaying(voice));
      if (channel < 0) channel = channels.length;
      else if (channels[channel]) this.halt(channel);
      const gain = context ? context.createGain() : null;
      if (gain) { gain.gain.value = volume; gain.connect(context.destination); }
      const voice = {sound, loop, gain, startedAt: now(), source: null, ended: false, stopped: false};
      channels[channel] = voice;
      start(voice);
      return channel;
    },
    setVolume(channel, volume) {
      const voice = channels[channel];
      if (voice && voice.gain) voice.gain.gain.value = volume;
    },
    halt(channel) {
      const voice = channels[channel];
      if (!voice) return;
      voice.stopped = true;
      if (voice.source) { try { voice.source.stop(); } catch (e) { /* already stopped */ } }
      if (voice.gain) voice.gain.disconnect();
      channels[channel] = null;
    },
    isPlaying(channel) { return isPlaying(channels[channel]); },
    playingCount() { return channels.filter(isPlaying).length; },
    channelCount() { return channels.length; },
  };
})();
