// The web page as a phone plays it, in real headless Chromium with phone emulation (844x390 and
// 390x844, DPR 3, touch) and throttled or lost networks: the rotate prompt in portrait, the page's
// toolbar off every button, the loading bar counting bytes, Home reached on a slow network with no
// synchronous request, a network lost at the tap coming back with no placeholder left, and a
// skirmish played by touch drags.
//   node --test phone_test.mjs   with the environment of page_test.mjs (run_page_test.sh).
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, test } from "node:test";

import { collectConsole, launchChromium, setDevelopmentSwitches } from "./browser.mjs";
import { gameView, playBattle, startSkirmish, touchPointer } from "./game_pointer.mjs";
import { decodePng } from "./png.mjs";

const origin = process.env.CHALICE_ORIGIN;
const shots = process.env.CHALICE_SHOTS || ".";
const landscape = {width: 844, height: 390};
const portrait = {width: 390, height: 844};
// The slow phone network: 1.6 Mbit/s down, 750 kbit/s up, 150 ms.
const slow = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8};

let browser;
before(async () => {
  assert.ok(origin, "CHALICE_ORIGIN names no server");
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
});

/// A phone's context and page with its console collected and the page's development switches set.
async function openPhone({viewport = landscape, switches = "", network = null, go = true} = {}) {
  const context = await browser.newContext({viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  await setDevelopmentSwitches(page, origin, switches);
  const cdp = await context.newCDPSession(page);
  if (network) await cdp.send("Network.emulateNetworkConditions", network);
  const {lines, problems} = collectConsole(page);
  const requests = [];
  page.on("request", (request) => requests.push(request));
  if (go) await page.goto(origin);
  return {context, page, cdp, lines, problems, requests};
}

const waitReady = (page, timeout = 60000) =>
  page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout});

async function waitForScene(page, scene, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    const view = await gameView(page);
    if (view && view.scene === scene && !view.fading) return view;
    assert.ok(Date.now() < end, "the scene " + scene + " did not settle; the view: " + JSON.stringify(view));
    await page.waitForTimeout(100);
  }
}

/// Pixels of the canvas in a screenshot that are the magenta of a missing picture's placeholder.
async function magentaPixels(page, file) {
  const frame = decodePng(await page.screenshot({path: path.join(shots, file), scale: "css"}));
  const box = await page.locator("#canvas").boundingBox();
  let count = 0;
  for (let y = Math.ceil(box.y); y < box.y + box.height; y += 2)
    for (let x = Math.ceil(box.x); x < box.x + box.width; x += 2) {
      const [r, g, b] = frame.pixel(x, y);
      if (r > 225 && g < 50 && b > 225) ++count;
    }
  return count;
}

const inside = (point, box, margin) =>
  point.x >= box.x - margin && point.x <= box.x + box.width + margin &&
  point.y >= box.y - margin && point.y <= box.y + box.height + margin;

// Failed loads the browser reports itself while the network is gone.
const lostNetwork = (text) => /Failed to load resource: net::ERR_(INTERNET_DISCONNECTED|NETWORK_CHANGED|CONNECTION)/.test(text);

test("a phone held upright is asked to turn, and turned it gets the game with the toolbar off the buttons", async () => {
  const {context, page, problems} = await openPhone({viewport: portrait});
  await waitReady(page);
  const prompt = page.locator("#rotate");
  assert.ok(await prompt.isVisible(), "no rotate prompt in portrait");
  assert.match(await prompt.innerText(), /Otoč telefon na šířku/);
  const picture = await page.locator("#rotate svg").boundingBox();
  assert.ok(picture && picture.width >= 100, "the prompt's picture " + JSON.stringify(picture));
  assert.ok(await page.locator("#toolbar").isHidden(), "the toolbar shows over the prompt");
  await page.screenshot({path: path.join(shots, "phone_portrait.png"), scale: "css"});

  await page.setViewportSize(landscape);
  assert.ok(await prompt.isHidden(), "the rotate prompt stays in landscape");
  const toolbar = await page.locator("#toolbar").boundingBox();
  for (const id of ["#guest-button", "#signin-button", "#nick", "#password"]) {
    const box = await page.locator(id).boundingBox();
    const overlap = !(box.x >= toolbar.x + toolbar.width || box.x + box.width <= toolbar.x ||
                      box.y >= toolbar.y + toolbar.height || box.y + box.height <= toolbar.y);
    assert.ok(!overlap, id + " " + JSON.stringify(box) + " under the toolbar " + JSON.stringify(toolbar));
  }
  await page.screenshot({path: path.join(shots, "phone_landscape_cover.png"), scale: "css"});
  assert.deepEqual(problems, []);
  await context.close();
});

test("the toolbar covers no button of any scene, on a phone, on a desktop and on wide and tall windows", async () => {
  const windows = [["phone", landscape], ["desktop", {width: 1280, height: 720}], ["wide", {width: 1600, height: 700}],
                   ["tall", {width: 1024, height: 768}]];
  // The engine's demo has buttons in both top corners.
  for (const scene of ["1 Home", "2 Campaign", "3 Battle", "4 Summary", "0 Demo"]) {
    const {context, page, problems} = await openPhone({switches: "scene=" + scene});
    await waitReady(page);
    await page.click("#guest-button");
    await waitForScene(page, scene);
    for (const [name, viewport] of windows) {
      await page.setViewportSize(viewport);
      await page.waitForTimeout(300); // the canvas follows its new size in the next frame
      const view = await waitForScene(page, scene);
      const toolbar = await page.locator("#toolbar").boundingBox();
      const canvas = await page.locator("#canvas").boundingBox();
      const points = [...view.buttons, ...(view.battle ? [...view.battle.hand, view.battle.slot, ...view.battle.spells] : [])];
      assert.ok(points.length > 0, scene + ": no buttons in the view");
      for (const point of points) {
        const at = {x: canvas.x + (point.x / view.screen[0]) * canvas.width, y: canvas.y + (point.y / view.screen[1]) * canvas.height};
        // A button reaches about 20 px around its centre even on a phone.
        assert.ok(!inside(at, toolbar, 20), `${scene} (${name}): ${point.name || point.card || "target"} at ` +
                  JSON.stringify(at) + " under the toolbar " + JSON.stringify(toolbar));
      }
      if (name === "phone")
        await page.screenshot({path: path.join(shots, "phone_landscape_" + scene.replace(/\W+/g, "_") + ".png"), scale: "css"});
    }
    assert.deepEqual(problems, []);
    await context.close();
  }
});

test("the fullscreen button takes the page to fullscreen and back", async () => {
  const {context, page, problems} = await openPhone();
  await waitReady(page);
  await page.click("#guest-button");
  const button = page.locator("#fullscreen");
  assert.ok(await button.isVisible(), "no fullscreen button");
  await button.click();
  await page.waitForFunction(() => document.fullscreenElement !== null, null, {timeout: 5000});
  // The button follows the browser's fullscreenchange, which comes a moment after.
  await page.waitForFunction(() => document.getElementById("fullscreen").getAttribute("aria-pressed") === "true", null,
                             {timeout: 5000});
  assert.equal(await button.getAttribute("aria-label"), "Ukončit celou obrazovku");
  await button.click();
  await page.waitForFunction(() => document.fullscreenElement === null, null, {timeout: 5000});
  await page.waitForFunction(() => document.getElementById("fullscreen").getAttribute("aria-pressed") === "false", null,
                             {timeout: 5000});
  assert.deepEqual(problems, []);
  await context.close();
});

test("on a slow phone network the loading bar counts up, and Home comes whole with no synchronous request", async () => {
  const {context, page, lines, problems, requests} = await openPhone({network: slow, go: false});
  const shown = [];
  await page.exposeFunction("chaliceTestBar", (value) => shown.push(Number(value)));
  await page.addInitScript(() => {
    new MutationObserver(() => {
      const bar = document.querySelector("#loading .bar");
      if (bar) window.chaliceTestBar(bar.getAttribute("aria-valuenow"));
    }).observe(document, {subtree: true, attributes: true, attributeFilter: ["aria-valuenow"]});
  });
  await page.goto(origin);
  await waitReady(page, 120000);
  const steps = [...new Set(shown)];
  assert.ok(steps.filter((value) => value > 0 && value < 100).length >= 5, "the bar showed only " + steps.join(", "));
  for (let i = 1; i < shown.length; ++i) assert.ok(shown[i] >= shown[i - 1], "the bar went back: " + shown.join(", "));

  await page.click("#guest-button");
  await waitForScene(page, "1 Home", 120000);
  await page.waitForFunction(() => document.getElementById("waiting").hidden, null, {timeout: 60000});
  assert.equal(await magentaPixels(page, "phone_slow_home.png"), 0, "placeholders on Home");
  const synchronous = requests.filter((request) => request.resourceType() === "xhr").map((request) => request.url());
  assert.deepEqual(synchronous, [], "requests made with XMLHttpRequest");
  assert.deepEqual(problems, [], lines.filter((line) => line.startsWith("HTTP ")).join(", "));
  await context.close();
});

test("a network lost at the tap: the page says it waits, and once it is back Home has no placeholder left", async () => {
  const {context, page, cdp, problems} = await openPhone({network: slow, go: false});
  // The network goes as the game starts: the startup scene's pictures are in, none of Home's.
  const started = page.waitForEvent("console", {predicate: (message) => message.text().includes("Sound output:"),
                                                timeout: 120000});
  await page.goto(origin);
  await started;
  await cdp.send("Network.emulateNetworkConditions", {...slow, offline: true});
  await waitReady(page, 120000);
  await page.click("#guest-button");
  const line = page.locator("#waiting");
  await line.waitFor({state: "visible", timeout: 30000}).catch(async (error) => {
    console.log("# " + JSON.stringify(await gameView(page)));
    await page.screenshot({path: path.join(shots, "phone_offline_debug.png"), scale: "css"});
    throw error;
  });
  assert.equal(await line.textContent(), "Čekám na připojení k internetu…");
  await page.screenshot({path: path.join(shots, "phone_offline_wait.png"), scale: "css"});
  await page.waitForTimeout(3000);
  await cdp.send("Network.emulateNetworkConditions", slow);
  await waitForScene(page, "1 Home", 120000);
  await line.waitFor({state: "hidden", timeout: 60000});
  await page.waitForTimeout(500);
  assert.equal(await magentaPixels(page, "phone_offline_recovered_home.png"), 0, "placeholders on Home after the network came back");
  assert.deepEqual(problems.filter((text) => !lostNetwork(text)), []);
  await context.close();
});

test("a skirmish on a phone played by touch alone reaches its Summary, and no touch scrolls or zooms the page", async () => {
  const {context, page, cdp, lines, problems} = await openPhone();
  await waitReady(page);
  await page.tap("#guest-button");
  await waitForScene(page, "1 Home");
  const finger = touchPointer(cdp);
  await startSkirmish(page, "Hussites", finger);
  const moves = await playBattle(page, {pointer: finger});
  assert.ok(moves.cards >= 1 && moves.fights >= 1, JSON.stringify(moves));
  const played = lines.filter((line) => line.includes("Hussites played a card.")).length;
  assert.equal(played, moves.cards, "cards dragged " + moves.cards + ", played " + played);
  await waitForScene(page, "4 Summary");
  await page.screenshot({path: path.join(shots, "phone_touch_summary.png"), scale: "css"});
  // The drags and taps left the page where it was, at its own scale, with nothing selected.
  const state = await page.evaluate(() => ({scrollX, scrollY, scale: visualViewport.scale, selected: String(getSelection())}));
  assert.deepEqual(state, {scrollX: 0, scrollY: 0, scale: 1, selected: ""});
  assert.deepEqual(problems, []);
  await context.close();
});
