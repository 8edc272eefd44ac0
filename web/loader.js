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

  // Content files that are known to the game but not fetched yet. Each is a placeholder until it
  // arrives, so the game's checks that a referenced file exists hold from the start: a picture's
  // placeholder is the head of its PNG, which names its size (engine/platform/web/web_content.cpp),
  // anything else is empty. Nothing is ever fetched synchronously: a file the game asks for while
  // it is not here yet is fetched first of all, and the game's frames wait until it has arrived.
  const pending = new Set();
  // Where each content file is served: its name there carries a hash of its content.
  const contentUrls = new Map();
  // Sounds are fetched and decoded without holding up the game; their length is known up front.
  const soundSeconds = new Map();
  function pngHead(width, height) {
    const head = new Uint8Array(24);
    head.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
    new DataView(head.buffer).setUint32(16, width);
    new DataView(head.buffer).setUint32(20, height);
    return head;
  }

  // The content's list, as soon as the definitions are in: where each file is, which are to come.
  function listFiles(bundle) {
    for (const entry of bundle.files) {
      const file = contentFolder + entry.path;
      contentUrls.set(file, entry.url || "content/" + entry.path);
      if (entry.size > 0) pending.add(file);
      if (entry.seconds !== undefined) soundSeconds.set(file, entry.seconds);
    }
  }

  // The file system before main: the definitions in memory, the other content as placeholders
  // (or as fetched already), the saved data from IndexedDB.
  let filesReady = false;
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
      const early = early_.get(file);
      FS.writeFile(file, early || (entry.width ? pngHead(entry.width, entry.height) : new Uint8Array(0)));
    }
    early_.clear();
    filesReady = true;
    FS.mkdirTree(dataFolder);
    FS.mount(FS.filesystems.IDBFS, {}, dataFolder);
    Module.addRunDependency("chalice-data");
    FS.syncfs(true, (error) => {
      if (error) console.warn("Saved data cannot be read: " + error);
      Module.removeRunDependency("chalice-data");
    });
  }

  // The pictures scene descriptions name (strings that are content paths of pictures), in order;
  // not the application's icon, which only a window shows.
  function picturesOfScenes(bundle, descriptions) {
    const found = new Set();
    function walk(value) {
      if (typeof value === "string") {
        if (value.endsWith(".png") && contentUrls.has(contentFolder + value)) found.add(contentFolder + value);
      } else if (Array.isArray(value)) value.forEach(walk);
      else if (value && typeof value === "object") {
        for (const [key, inner] of Object.entries(value)) if (key !== "applicationIcon") walk(inner);
      }
    }
    for (const description of descriptions) {
      try { walk(JSON.parse(bundle.definitions[description])); } catch (error) { /* the game reports it */ }
    }
    return [...found];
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

  // Files fetched before the file system exists (the first scene's, while the game downloads).
  const early_ = new Map();
  function storeContent(path, bytes) {
    pending.delete(path);
    if (!filesReady) { early_.set(path, bytes); return; }
    Module.FS.writeFile(path, bytes);
    if (Module.calledRun) Module.ccall("chalice_content_arrived", null, ["string"], [path]);
  }

  // One file from the page's server, stored in the file system. A file the server does not have is
  // given up (the game draws its placeholder); a lost connection is tried again, when the browser
  // says it is back online or after a pause that grows, for as long as the visit lasts.
  const inFlight = new Map();
  let networkLost = false;
  function fetchContent(path) {
    if (inFlight.has(path)) return inFlight.get(path);
    const attempt = (async () => {
      for (let delay = 1000; pending.has(path); delay = Math.min(delay * 2, 10000)) {
        try {
          const reply = await fetch(contentUrl(path));
          if (reply.status === 404 || reply.status === 410) {
            console.warn("Content " + path + " is not on the server (HTTP " + reply.status + ")");
            storeContent(path, new Uint8Array(0));
            break;
          }
          if (!reply.ok) throw new Error("HTTP " + reply.status);
          const bytes = new Uint8Array(await reply.arrayBuffer());
          if (pending.has(path)) storeContent(path, bytes);
          if (networkLost) { networkLost = false; showWaiting(); }
        } catch (error) {
          networkLost = true;
          showWaiting();
          await new Promise((resolve) => {
            const again = () => { removeEventListener("online", again); clearTimeout(timer); resolve(); };
            const timer = setTimeout(again, delay);
            addEventListener("online", again);
          });
        }
      }
      inFlight.delete(path);
    })();
    inFlight.set(path, attempt);
    return attempt;
  }

  // Files the game asked for and waits on: its frames are held until they are all here.
  const wanted = new Set();
  let nothingWanted = null, nothingWantedNow = () => {};
  // Resolves once the game waits on no file.
  function whenNothingWanted() {
    if (!wanted.size) return Promise.resolve();
    if (!nothingWanted) nothingWanted = new Promise((resolve) => { nothingWantedNow = resolve; });
    return nothingWanted;
  }
  Module.chaliceContentPending = (path) => (pending.has(path) ? 1 : 0);
  // Asked for before the first frame (pictures prepared ahead for Home): fetched once it is drawn,
  // so the first frame waits for nothing but its own.
  const askedEarly = [];
  // A file asked for without `urgent` (a picture prepared ahead of its scene) only goes to the
  // front of the background downloads; the game goes on meanwhile.
  Module.chaliceRequestContent = function (path, urgent = true) {
    if (!pending.has(path) || wanted.has(path)) return;
    if (!urgent) { backgroundFirst(path); return; }
    if (!firstFrame) { askedEarly.push(path); return; }
    wanted.add(path);
    updateRunning();
    fetchContent(path).then(() => {
      wanted.delete(path);
      if (!wanted.size && nothingWanted) { nothingWanted = null; nothingWantedNow(); }
      updateRunning();
      showWaiting();
    });
  };

  // One line on the page while the game waits for its files: for the network when it is lost,
  // else for the download once it takes a moment.
  let waitingSince = 0, waitingTimer = 0;
  function showWaiting() {
    const line = $("waiting");
    clearTimeout(waitingTimer);
    const waits = wanted.size > 0 || (!firstFrame && networkLost);
    if (!waits) { line.hidden = true; waitingSince = 0; return; }
    if (!waitingSince) waitingSince = performance.now();
    if (networkLost) {
      line.textContent = "Čekám na připojení k internetu…";
      line.hidden = false;
    } else if (performance.now() - waitingSince > 800) {
      line.textContent = "Nahrávám obrázky…";
      line.hidden = false;
    } else {
      line.hidden = true;
      waitingTimer = setTimeout(showWaiting, 850);
    }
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
    if (pending.has(path)) await fetchContent(path);
    return Module.FS.readFile(path);
  };

  // After the first frame the rest of the content comes in the background, a few files at a time,
  // Home's first, and never while the game waits for a file of its own.
  let homeFiles = [];
  const background = [];
  function backgroundFirst(path) {
    const at = background.indexOf(path);
    if (at > 0) { background.splice(at, 1); background.unshift(path); }
    else if (at < 0) background.unshift(path);
  }
  async function loadRestOfContent() {
    background.push(...new Set([...background, ...homeFiles, ...pending]));
    background.splice(0, background.length, ...new Set(background));
    async function worker() {
      while (background.length) {
        await whenNothingWanted();
        const path = background.shift();
        if (path && pending.has(path)) await fetchContent(path);
      }
    }
    await Promise.all([worker(), worker(), worker(), worker()]);
    Module.chaliceContentComplete = true;
    showWaiting();
    // The offline copy of the game (sw.js) once the page has its content, so the worker's copy comes
    // from the browser's cache and never competes with the first visit's downloads.
    if (navigator.serviceWorker) {
      navigator.serviceWorker.register("sw.js")
        .then(() => navigator.serviceWorker.ready)
        .then((registration) => registration.active.postMessage("fill"))
        .catch((error) => console.info("No offline copy: " + error.message));
    }
  }

  // The game waits behind the cover once its first frame is drawn: the player's session is chosen
  // there (the host reads it when Home starts), and the jingle's sound would be lost while the
  // browser still holds audio. It waits too while a file it asked for is on the way.
  let held = false, paused = false;
  function updateRunning() {
    if (!firstFrame) return;
    const pause = held || wanted.size > 0;
    if (pause === paused) return;
    paused = pause;
    if (pause) Module.pauseMainLoop();
    else Module.resumeMainLoop();
  }
  function holdGame() {
    if (held || !firstFrame || !ready || $("cover").hidden) return;
    held = true;
    updateRunning();
  }
  function releaseGame() {
    if (!held) return;
    held = false;
    updateRunning();
  }

  // Only the startup scene makes the ready call; a game started in another scene (the development
  // switch "scene") is ready once its first frame is drawn.
  const startScene = Development.get("scene") || "";
  Module.chaliceFirstFrame = function () {
    firstFrame = true;
    Module.chaliceFirstFrameAt = performance.now();
    firstFrameDrawn();
    for (const path of askedEarly.splice(0)) Module.chaliceRequestContent(path);
    loadRestOfContent();
    if (startScene && startScene !== "0 Startup" && !ready) window.chalicePage.gameReady();
    holdGame();
    updateRunning();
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
  // enough, else over the corner of the stage farthest from the scene's buttons (the game's
  // pointer-targets view), the top right one when several are clear. A column too narrow for the
  // player's name goes without it.
  function sceneTargets() {
    if (!Module.calledRun || !Module._chalice_page_view) return null;
    try {
      const view = JSON.parse(Module.ccall("chalice_page_view", "string", ["string"], ["pointer-targets"]) || "null");
      if (!view) return null;
      const battle = view.battle;
      const points = [...view.buttons, ...(battle ? [...battle.hand, battle.slot, ...battle.spells] : [])].filter(Boolean);
      return {screen: view.screen, points, scene: view.scene, count: points.length};
    } catch (error) {
      return null;
    }
  }
  let placedFor = "", overStage = false;
  function placeToolbar() {
    const bar = $("toolbar");
    const stage = $("stage").getBoundingClientRect();
    const margin = 6;
    const fits = (width, room) => width + 2 * margin <= room;
    bar.style.right = bar.style.top = "";
    overStage = false;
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
    if (fits(row.height, below)) {
      bar.style.right = side + margin + "px";
      bar.style.top = stage.bottom + (below - row.height) / 2 + "px";
      return;
    }
    // Over the stage: each corner scored by its distance to the nearest button.
    overStage = true;
    const targets = sceneTargets();
    placedFor = targets ? targets.scene + ":" + targets.count : "";
    const corners = [[false, true], [true, true], [false, false], [true, false]]; // [bottom, right]
    let best = corners[0], bestScore = -1;
    for (const corner of corners) {
      const [bottom, right] = corner;
      const left = right ? stage.right - margin - row.width : stage.left + margin;
      const top = bottom ? stage.bottom - margin - row.height : stage.top + margin;
      let score = Infinity;
      for (const point of targets ? targets.points : []) {
        const x = stage.left + (point.x / targets.screen[0]) * stage.width, y = stage.top + (point.y / targets.screen[1]) * stage.height;
        const dx = Math.max(left - x, 0, x - (left + row.width)), dy = Math.max(top - y, 0, y - (top + row.height));
        score = Math.min(score, Math.hypot(dx, dy));
      }
      if (score >= 60) { best = corner; break; }
      if (score > bestScore) { best = corner; bestScore = score; }
    }
    const [bottom, right] = best;
    bar.style.right = (right ? side + margin : innerWidth - stage.left - margin - row.width) + "px";
    bar.style.top = (bottom ? stage.bottom - margin - row.height : stage.top + margin) + "px";
  }
  // Over the stage the corner follows the scene: looked at again when the scene or its buttons change.
  setInterval(() => {
    if (!overStage) return;
    const targets = sceneTargets();
    if (targets && targets.scene + ":" + targets.count !== placedFor) placeToolbar();
  }, 1000);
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
      status.textContent = navigator.onLine === false ? "Jsi offline. Zatím můžeš hrát jako host."
                                                      : "Portál teď neodpovídá. Můžeš hrát jako host.";
    }
  });
  $("guest-button").addEventListener("click", startPlaying);
  // "Klepni a hraj!": a tap on the cover beside the sign-in box plays as a guest, unless the player
  // has begun to sign in.
  $("cover").addEventListener("click", (event) => {
    if (event.target.closest("#signin")) return;
    if ($("nick").value.trim() || $("password").value) { $("nick").focus(); return; }
    startPlaying();
  });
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
  // The startup scene's pictures come while the game downloads, so its first frame has them; Home's
  // come first after it, while the cover waits for the tap.
  const startupPictures = definitions.then((bundle) => {
    listFiles(bundle);
    homeFiles = picturesOfScenes(bundle, ["scenes/home.json"]);
    return Promise.all(picturesOfScenes(bundle, ["scenes/startup.json", "scenes/jingle.json"]).map(fetchContent));
  });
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
    Promise.all([definitions, session, startupPictures]).then(([bundle]) => {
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
