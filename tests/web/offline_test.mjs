// The installable, offline page in real headless Chromium against a portal-server of the test's own:
// the web app manifest and its icons, the service worker's cache holding every file of the build
// after a first visit, and a second visit with the server gone reaching its first frame and Home.
//   node --test offline_test.mjs   with CHALICE_SITE, CHALICE_PORTAL_SERVER, CHALICE_PLAYWRIGHT_DIR
//   and CHALICE_SHOTS (run_page_test.sh).
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import { collectConsole, launchChromium } from "./browser.mjs";
import { gameView } from "./game_pointer.mjs";
import { decodePng } from "./png.mjs";
import { PortalProcess } from "./portal_process.mjs";

const shots = process.env.CHALICE_SHOTS || ".";
const site = process.env.CHALICE_SITE;

let browser, portal;
before(async () => {
  assert.ok(site && process.env.CHALICE_PORTAL_SERVER, "no site or portal-server named");
  portal = new PortalProcess(site, process.env.CHALICE_PORTAL_SERVER);
  await portal.start();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await portal?.stop();
});

/// Every file of the built site a browser may fetch: all but the page itself, the service worker
/// and the precompressed copies.
function siteFiles() {
  const found = [];
  (function walk(folder) {
    for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) walk(file);
      else if (!/\.(br|gz)$/.test(entry.name)) found.push(path.relative(site, file).split(path.sep).join("/"));
    }
  })(site);
  return found.filter((name) => name !== "index.html" && name !== "sw.js").sort();
}

async function waitForScene(page, scene, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    const view = await gameView(page);
    if (view && view.scene === scene && !view.fading) return view;
    assert.ok(Date.now() < end, "the scene " + scene + " did not settle; the view: " + JSON.stringify(view));
    await page.waitForTimeout(100);
  }
}

test("the page installs with its manifest, keeps every file offline, and a second visit plays with no server", async () => {
  const context = await browser.newContext({viewport: {width: 844, height: 390}, deviceScaleFactor: 3, isMobile: true,
                                            hasTouch: true});
  const first = await context.newPage();
  const firstConsole = collectConsole(first);
  await first.goto(portal.origin);
  await first.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 30000});

  // The manifest: Czech names, landscape, standalone, and icons that are there.
  const href = await first.getAttribute('link[rel="manifest"]', "href");
  assert.ok(href, "no manifest link");
  const manifest = await (await first.request.get(portal.origin + href)).json();
  assert.equal(manifest.lang, "cs");
  assert.match(manifest.name, /Kalich/);
  assert.equal(manifest.short_name, "Kalich");
  assert.equal(manifest.display, "standalone");
  assert.equal(manifest.orientation, "landscape");
  assert.equal(manifest.start_url, "./");
  const big = manifest.icons.filter((icon) => icon.type === "image/png" && Number(icon.sizes.split("x")[0]) >= 192);
  assert.ok(big.length > 0, "no PNG icon of 192 px or more: " + JSON.stringify(manifest.icons));
  for (const icon of manifest.icons) {
    const reply = await first.request.get(portal.origin + icon.src);
    assert.equal(reply.status(), 200, icon.src);
    assert.equal(reply.headers()["content-type"].split(";")[0], icon.type, icon.src);
    if (icon.type === "image/png") {
      const png = decodePng(await reply.body());
      assert.equal(png.width + "x" + png.height, icon.sizes, icon.src);
    }
  }

  // The worker keeps its name and is asked again on every start, so a new build's worker is found.
  const worker = await first.request.get(portal.origin + "sw.js");
  assert.equal(worker.status(), 200);
  assert.equal(worker.headers()["cache-control"], "no-cache");

  // The first visit: the guest plays into Home; the worker takes over and fills its cache.
  await first.click("#guest-button");
  await waitForScene(first, "1 Home");
  await first.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null, null,
                              {timeout: 30000});
  await first.waitForFunction(() => Module.chaliceContentComplete === true, null, {timeout: 60000});
  const expected = siteFiles();
  let missing = expected;
  for (let i = 0; i < 120 && missing.length; ++i) {
    await first.waitForTimeout(500);
    missing = await first.evaluate(async (names) => {
      const cache = await caches.open("chalice");
      const absent = [];
      for (const name of names) if (!(await cache.match(new URL(name, location.href).href))) absent.push(name);
      return absent;
    }, expected);
  }
  assert.deepEqual(missing, [], "files of the build not in the offline copy");
  assert.ok(await first.evaluate(async () => Boolean(await (await caches.open("chalice")).match(location.origin + "/"))),
            "the page itself is not in the offline copy");
  assert.deepEqual(firstConsole.problems, []);
  await first.close();

  // The second visit with no server at all: the first frame, the cover, and Home drawn whole.
  await portal.kill();
  const second = await context.newPage();
  const {problems} = collectConsole(second);
  await second.goto(portal.origin);
  await second.waitForFunction(() => window.chalicePage && window.chalicePage.isReady() && window.chalicePage.firstFrameDrawn(),
                               null, {timeout: 30000});
  await second.click("#guest-button");
  await waitForScene(second, "1 Home");
  await second.waitForTimeout(500);
  const frame = decodePng(await second.screenshot({path: path.join(shots, "offline_second_visit_home.png"), scale: "css"}));
  const box = await second.locator("#canvas").boundingBox();
  let magenta = 0;
  for (let y = Math.ceil(box.y); y < box.y + box.height; y += 2)
    for (let x = Math.ceil(box.x); x < box.x + box.width; x += 2) {
      const [r, g, b] = frame.pixel(x, y);
      if (r > 225 && g < 50 && b > 225) ++magenta;
    }
  assert.equal(magenta, 0, "placeholders on Home offline");
  // Only the portal's services fail, and the browser says so itself.
  assert.deepEqual(problems.filter((text) => !/Failed to load resource: net::ERR_/.test(text)), []);
  await context.close();
  await portal.start();
});
