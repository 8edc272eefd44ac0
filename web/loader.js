// Starts the game on the page: fetches the wasm and the definitions with a loading bar, prepares
// the file system (content in memory, the data folder on IndexedDB), opens the portal session,
// and runs the page's parts around the game: the tap cover, sign-in, sound button, contest form.
"use strict";
var Module = window.Module = window.Module || {};

(function () {
  const $ = (id) => document.getElementById(id);
  const contentFolder = "/content/";
  const dataFolder = "/data";
  const progress = {wasm: [0, 1], definitions: [0, 1]};
  let muted = false;
  let ready = false;
  let firstFrame = false;

  // The game's objects that take the page's messages: the host once the Home scene made it,
  // the startup object before.
  const receivers = ["Quibo", "Startup"];

  function sendToGame(method, value) {
    if (!Module.calledRun) return 0;
    for (const object of receivers) {
      const taken = Module.ccall("chalice_page_message", "number", ["string", "string", "string"], [object, method, value]);
      if (taken > 0) return taken;
    }
    return 0;
  }

  function showProgress() {
    let done = 0, total = 0;
    for (const [have, all] of Object.values(progress)) { done += have; total += all; }
    const percent = Math.min(100, Math.round((done / total) * 100));
    $("loading-fill").style.width = percent + "%";
    document.querySelector("#loading .bar").setAttribute("aria-valuenow", String(percent));
    $("loading-text").textContent = percent < 100 ? "Nahrávám hru… " + percent + " %" : "Skoro hotovo…";
  }

  // The sizes of the files as built (package_site.py writes them in): a compressed answer names
  // only the compressed length, while the bytes read come out decompressed.
  const builtSizes = {wasm: 0 /*size:chalice.wasm*/, definitions: 0 /*size:definitions.json*/};

  // The answer for `url`, its body counted into the loading bar as it streams in.
  async function fetchCounted(url, part) {
    const reply = await fetch(url);
    if (!reply.ok) throw new Error(url + ": HTTP " + reply.status);
    const length = builtSizes[part] || (reply.headers.get("Content-Encoding") ? 0 : Number(reply.headers.get("Content-Length")));
    if (!reply.body || !length) {
      progress[part] = [0, 1];
      return new Response(await reply.arrayBuffer().then((bytes) => {
        progress[part] = [1, 1];
        showProgress();
        return bytes;
      }), {headers: {"Content-Type": reply.headers.get("Content-Type") || ""}});
    }
    progress[part] = [0, length];
    const reader = reply.body.getReader();
    let received = 0;
    const counted = new ReadableStream({
      async pull(controller) {
        const {done, value} = await reader.read();
        if (done) {
          progress[part] = [length, length];
          showProgress();
          controller.close();
          return;
        }
        received += value.length;
        progress[part] = [Math.min(received, length), length];
        showProgress();
        controller.enqueue(value);
      },
    });
    return new Response(counted, {headers: {"Content-Type": reply.headers.get("Content-Type") || ""}});
  }

  function showError(text) {
    $("loading").hidden = false;
    $("loading-text").textContent = text;
  }

  // Content files that are known to the game but not fetched yet: each is an empty file until
  // the game opens it (Module.chaliceFetchContentSync) or the background loading brings it, so
  // the game's checks that a referenced file exists hold from the start.
  const pending = new Set();
  // Where each content file is served: its name there carries a hash of its content.
  const contentUrls = new Map();
  // Sounds are fetched and decoded without holding up the game; their length is known up front.
  const soundSeconds = new Map();

  // The file system before main: the definitions in memory, the other content as placeholders,
  // the saved data from IndexedDB.
  function prepareFiles(bundle) {
    const FS = Module.FS;
    for (const [path, text] of Object.entries(bundle.definitions)) {
      const file = contentFolder + path;
      FS.mkdirTree(file.substring(0, file.lastIndexOf("/")));
      FS.writeFile(file, text);
    }
    for (const entry of bundle.files) {
      const file = contentFolder + entry.path;
      FS.mkdirTree(file.substring(0, file.lastIndexOf("/")));
      FS.writeFile(file, new Uint8Array(0));
      contentUrls.set(file, entry.url || "content/" + entry.path);
      if (entry.size > 0) pending.add(file);
      if (entry.seconds !== undefined) soundSeconds.set(file, entry.seconds);
    }
    FS.mkdirTree(dataFolder);
    FS.mount(FS.filesystems.IDBFS, {}, dataFolder);
    Module.addRunDependency("chalice-data");
    FS.syncfs(true, (error) => {
      if (error) console.warn("Saved data cannot be read: " + error);
      Module.removeRunDependency("chalice-data");
    });
  }

  let persisting = false, persistAgain = false;
  Module.chalicePersistData = function () {
    if (persisting) { persistAgain = true; return; }
    persisting = true;
    Module.FS.syncfs(false, (error) => {
      persisting = false;
      if (error) console.warn("Saved data cannot be written: " + error);
      if (persistAgain) { persistAgain = false; Module.chalicePersistData(); }
    });
  };

  function contentUrl(path) {
    const url = contentUrls.get(path) || "content/" + path.substring(contentFolder.length);
    return url.split("/").map(encodeURIComponent).join("/");
  }

  function storeContent(path, bytes) {
    Module.FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
    Module.FS.writeFile(path, bytes);
    pending.delete(path);
  }

  // A sound not fetched yet: the audio output fetches it itself (audio.js, decodeUrl).
  Module.chaliceDeferredSoundSeconds = function (path) {
    return pending.has(path) && soundSeconds.has(path) ? soundSeconds.get(path) : -1;
  };
  // Sounds wait for the first frame: nothing can be heard before the player's first tap anyway.
  let firstFrameDrawn;
  const firstFrameShown = new Promise((resolve) => { firstFrameDrawn = resolve; });
  Module.chaliceFetchContent = async function (path) {
    await firstFrameShown;
    const reply = await fetch(contentUrl(path));
    if (!reply.ok) throw new Error(path + ": HTTP " + reply.status);
    const bytes = new Uint8Array(await reply.arrayBuffer());
    if (pending.has(path)) storeContent(path, bytes);
    return bytes;
  };

  // A file the game opens before the background loading brought it (engine/platform/web/web_content.cpp).
  Module.chaliceFetchContentSync = function (path) {
    if (!pending.has(path)) return Module.FS.analyzePath(path).exists ? 1 : 0;
    const request = new XMLHttpRequest();
    request.open("GET", contentUrl(path), false);
    request.overrideMimeType("text/plain; charset=x-user-defined");
    try { request.send(null); } catch (error) { return 0; }
    if (request.status !== 200) return 0;
    const text = request.responseText;
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    storeContent(path, bytes);
    return 1;
  };

  // After the first frame the rest of the content comes in the background, a few files at a time.
  async function loadRestOfContent() {
    const waiting = Array.from(pending);
    async function worker() {
      while (waiting.length) {
        const path = waiting.shift();
        if (!pending.has(path)) continue;
        try {
          const reply = await fetch(contentUrl(path));
          if (!reply.ok) continue;
          const bytes = new Uint8Array(await reply.arrayBuffer());
          if (pending.has(path)) storeContent(path, bytes);
        } catch (error) {
          console.warn("Content " + path + " did not arrive: " + error);
        }
      }
    }
    await Promise.all([worker(), worker(), worker(), worker()]);
    Module.chaliceContentComplete = true;
  }

  // The game waits behind the cover once its first frame is drawn: the player's session is chosen
  // there (the host reads it when Home starts), and the jingle's sound would be lost while the
  // browser still holds audio.
  let held = false;
  function holdGame() {
    if (held || !firstFrame || !ready || $("cover").hidden) return;
    held = true;
    Module.pauseMainLoop();
  }
  function releaseGame() {
    if (!held) return;
    held = false;
    Module.resumeMainLoop();
  }

  // Only the startup scene makes the ready call; a game started in another scene (the development
  // switch "scene") is ready once its first frame is drawn.
  const startScene = Development.get("scene") || "";
  Module.chaliceFirstFrame = function () {
    firstFrame = true;
    Module.chaliceFirstFrameAt = performance.now();
    firstFrameDrawn();
    loadRestOfContent();
    if (startScene && startScene !== "0 Startup" && !ready) window.chalicePage.gameReady();
    holdGame();
  };

  // The page's own parts.
  function setMuted(value) {
    muted = value;
    const button = $("sound");
    button.setAttribute("aria-pressed", String(muted));
    const label = muted ? "Zapnout zvuk" : "Vypnout zvuk";
    button.setAttribute("aria-label", label);
    button.title = label;
    try { localStorage.setItem("chalice-muted", muted ? "1" : "0"); } catch (e) { /* private mode */ }
    sendMute();
  }

  // The mute state goes to whichever object takes it; between scenes there may be none for a
  // moment, so an untaken state is offered again until one does.
  let muteRetry = 0;
  function sendMute() {
    clearTimeout(muteRetry);
    if (sendToGame("SoundMute", muted ? "true" : "false") === 0) muteRetry = setTimeout(sendMute, 500);
  }

  function startPlaying() {
    Module.chaliceAudio.resume();
    $("cover").hidden = true;
    $("canvas").focus();
    releaseGame();
  }

  function showPlayer() {
    const nick = Portal.state.nick;
    $("player").hidden = !nick;
    $("player").textContent = nick ? "Hraje: " + nick : "";
    placeToolbar();
  }

  // The toolbar: in a black bar beside the stage (a column) or below it (a row) when one is wide
  // enough, else over the stage's top right corner, where no scene has a button. A column too
  // narrow for the player's name goes without it.
  function placeToolbar() {
    const bar = $("toolbar");
    const stage = $("stage").getBoundingClientRect();
    const margin = 6;
    const fits = (width, room) => width + 2 * margin <= room;
    bar.style.right = bar.style.top = "";
    bar.classList.add("column");
    $("player").hidden = !Portal.state.nick;
    const side = innerWidth - stage.right;
    if (!fits(bar.getBoundingClientRect().width, side)) $("player").hidden = true;
    const column = bar.getBoundingClientRect();
    if (fits(column.width, side)) {
      bar.style.right = (side - column.width) / 2 + "px";
      bar.style.top = stage.top + margin + "px";
      return;
    }
    bar.classList.remove("column");
    $("player").hidden = !Portal.state.nick;
    const row = bar.getBoundingClientRect();
    const below = innerHeight - stage.bottom;
    bar.style.right = side + margin + "px";
    bar.style.top = (fits(row.height, below) ? stage.bottom + (below - row.height) / 2 : stage.top + margin) + "px";
  }
  addEventListener("resize", placeToolbar);

  // Fullscreen where the browser offers it; a phone in fullscreen is held in landscape where the
  // browser lets a page lock the orientation.
  const fullscreen = $("fullscreen");
  fullscreen.hidden = !(document.fullscreenEnabled && document.documentElement.requestFullscreen);
  fullscreen.addEventListener("click", async () => {
    Module.chaliceAudio.resume();
    if (document.fullscreenElement) {
      await document.exitFullscreen().catch(() => {});
      return;
    }
    try {
      await document.documentElement.requestFullscreen({navigationUI: "hide"});
    } catch (error) {
      console.info("Fullscreen refused: " + error.message);
      return;
    }
    if (screen.orientation && screen.orientation.lock) {
      await screen.orientation.lock("landscape").catch((error) => console.info("No orientation lock: " + error.message));
    }
  });
  document.addEventListener("fullscreenchange", () => {
    const on = Boolean(document.fullscreenElement);
    fullscreen.setAttribute("aria-pressed", String(on));
    const label = on ? "Ukončit celou obrazovku" : "Celá obrazovka";
    fullscreen.setAttribute("aria-label", label);
    fullscreen.title = label;
    placeToolbar();
    $("canvas").focus();
  });

  $("signin").addEventListener("submit", async (event) => {
    event.preventDefault();
    Module.chaliceAudio.resume(); // the gesture is now, the answer comes later
    const nick = $("nick").value.trim();
    const password = $("password").value;
    const status = $("signin-status");
    if (!nick || !password) { status.textContent = "Napiš přezdívku i heslo."; return; }
    $("signin-button").disabled = true;
    status.textContent = "Přihlašuji…";
    const result = await Portal.signIn(nick, password);
    $("signin-button").disabled = false;
    $("password").value = "";
    if (result === "ok") {
      status.textContent = "";
      showPlayer();
      startPlaying();
    } else if (result === "wrong") {
      status.textContent = "Přezdívka nebo heslo nesedí. Zkus to znovu.";
    } else {
      status.textContent = "Portál teď neodpovídá. Můžeš hrát jako host.";
    }
  });
  $("guest-button").addEventListener("click", startPlaying);
  $("sound").addEventListener("click", () => { Module.chaliceAudio.resume(); setMuted(!muted); });
  $("canvas").addEventListener("pointerdown", () => { Module.chaliceAudio.resume(); $("canvas").focus(); });

  function closeContestForm() {
    if ($("contest").hidden) return;
    $("contest").hidden = true;
    $("canvas").focus();
    sendToGame("ContestFormClosed", "");
  }
  $("contest-form").addEventListener("submit", (event) => { event.preventDefault(); closeContestForm(); });
  $("contest-close").addEventListener("click", closeContestForm);
  document.addEventListener("keydown", (event) => { if (event.key === "Escape" && !$("contest").hidden) closeContestForm(); });

  window.chalicePage = {
    showContestForm(score) {
      $("contest-score").textContent = String(score);
      $("contest-name").value = Portal.state.nick;
      $("contest").hidden = false;
      $("contest-name").focus();
    },
    gameReady() {
      ready = true;
      $("loading").hidden = true;
      $("cover").hidden = false;
      // The page's mute state reaches the game as soon as it listens.
      if (muted) sendMute();
      holdGame();
    },
    isReady() { return ready; },
    /// True while the game waits behind the cover.
    isHeld() { return held; },
    firstFrameDrawn() { return firstFrame; },
    isMuted() { return muted; },
  };

  try { muted = localStorage.getItem("chalice-muted") === "1"; } catch (e) { /* private mode */ }
  $("sound").setAttribute("aria-pressed", String(muted));
  placeToolbar();

  // The game's arguments: its content and data folders.
  // The portal's services are served beside the page, so the game talks to the page's own host.
  const args = ["--content-dir", "/content", "--data-dir", dataFolder, "--portal-host", location.host];
  // Development switches (portal.js): the start scene, the host's bridge trace, and the autoplayer
  // with its seed and side.
  if (Development.get("scene")) args.push("--scene", Development.get("scene"));
  if (Development.has("verbose")) args.push("--portal-trace");
  if (Development.has("autoplay")) args.push("--autoplay");
  if (Development.get("seed")) args.push("--seed", Development.get("seed"));
  if (Development.get("faction")) args.push("--faction", Development.get("faction"));
  Module.arguments = args;
  Module.canvas = $("canvas");
  Module.chaliceFontFamily = '"DejaVu Sans", Verdana, "Noto Sans", sans-serif';
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => {
    if (text.startsWith("[error]")) console.error(text);
    else if (text.startsWith("[warning]")) console.warn(text);
    else console.log(text);
  };
  Module.onAbort = (what) => showError("Hra spadla. Zkus stránku načíst znovu. (" + what + ")");

  // The wasm compiles while it downloads; the game's script brings the imports for it later.
  const wasm = fetchCounted("chalice.wasm", "wasm").then((reply) => {
    if (!WebAssembly.compileStreaming) return reply.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
    const copy = new Response(reply.body, {headers: {"Content-Type": "application/wasm"}});
    return WebAssembly.compileStreaming(copy);
  });
  const definitions = fetchCounted("content/definitions.json", "definitions").then((reply) => reply.json());
  const session = definitions.then((bundle) => {
    let uuid = "";
    try { uuid = JSON.parse(bundle.definitions["portal_deployment.json"]).applicationUuid || ""; } catch (e) { /* none */ }
    return Portal.createSession(uuid);
  });

  Module.instantiateWasm = function (imports, receive) {
    wasm.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
      .catch((error) => showError("Hru se nepodařilo nahrát: " + error.message));
    return {};
  };
  Module.preRun = [function () {
    Module.addRunDependency("chalice-definitions");
    Promise.all([definitions, session]).then(([bundle]) => {
      prepareFiles(bundle);
      Module.removeRunDependency("chalice-definitions");
    }).catch((error) => showError("Hru se nepodařilo nahrát: " + error.message));
  }];

  showProgress();
  const script = document.createElement("script");
  script.src = "chalice.js";
  script.onerror = () => showError("Hru se nepodařilo nahrát.");
  document.body.appendChild(script);
})();
