// node phone_network.mjs SITE_DIR RUNS: the page on an emulated phone (844x390, DPR 3, touch) in
// headless Chromium over a throttled network (1.6 Mbit/s down, 150 ms), served on loopback with
// brotli. Prints, as medians over RUNS cold loads: navigation to the cover, the tap to a usable Home
// (Home drawn, its fade-in over, no picture awaited), the longest main-thread task while loading and
// the time blocked in tasks over 50 ms; then a second visit with the server gone (the service
// worker's copy): navigation to the first frame and the tap to Home.
import { launchChromium } from "../../tests/web/browser.mjs";
import { gameView } from "../../tests/web/game_pointer.mjs";
import { startStaticServer } from "../../tests/web/static_server.mjs";

const [site, runsText] = process.argv.slice(2);
const runs = Number(runsText || 3);
const slow = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8};
const browser = await launchChromium();
const phone = {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

async function usableHome(page, timeout = 120000) {
  const end = Date.now() + timeout;
  for (;;) {
    const view = await gameView(page);
    const waiting = await page.evaluate(() => document.getElementById("waiting")?.hidden === false);
    if (view && view.scene === "1 Home" && !view.fading && view.buttons.length > 0 && !waiting) return;
    if (Date.now() > end) throw new Error("Home did not become usable: " + JSON.stringify(view));
    await page.waitForTimeout(50);
  }
}

// Tasks of the page's main thread over 50 ms, as the browser reports them.
const watchTasks = () => {
  window.chaliceLongTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.chaliceLongTasks.push({start: entry.startTime, duration: entry.duration});
  }).observe({type: "longtask", buffered: true});
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const figures = {cover: [], home: [], longest: [], blocked: [], offlineFirstFrame: [], offlineHome: []};
for (let run = 0; run < runs; ++run) {
  const server = await startStaticServer(site);
  const origin = "http://127.0.0.1:" + server.address().port + "/";
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", slow);
  await page.addInitScript(watchTasks);
  await page.goto(origin);
  await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady() && window.chalicePage.firstFrameDrawn(),
                             null, {timeout: 120000});
  const coverAt = await page.evaluate(() => performance.now());
  figures.cover.push(coverAt);
  const tapped = Date.now();
  await page.tap("#guest-button");
  await usableHome(page);
  figures.home.push(Date.now() - tapped);
  const tasks = await page.evaluate(() => window.chaliceLongTasks);
  figures.longest.push(Math.max(0, ...tasks.map((task) => task.duration)));
  figures.blocked.push(tasks.reduce((sum, task) => sum + task.duration, 0));
  if (run === 0) {
    const worst = [...tasks].sort((a, b) => b.duration - a.duration).slice(0, 4);
    figures.worst = worst.map((task) => task.duration.toFixed(0) + " ms at " +
                              (task.start < coverAt ? (task.start - coverAt).toFixed(0) + " ms before the cover"
                                                    : "+" + (task.start - coverAt).toFixed(0) + " ms after the cover"));
  }

  // The second visit: every file in the worker's copy, then no server at all.
  await page.waitForFunction(() => Module.chaliceContentComplete === true, null, {timeout: 300000});
  await page.waitForTimeout(3000);
  await cdp.send("Network.emulateNetworkConditions", {...slow, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  // The worker's copy is complete (it lists every file the site has).
  const copied = await page.waitForFunction(async () => {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return false;
    const listed = await (await fetch("sw.js")).text();
    const files = JSON.parse(listed.slice(listed.indexOf("const files = ") + 14, listed.indexOf(";", listed.indexOf("const files = "))));
    const cache = await caches.open("chalice");
    for (const name of files) if (!(await cache.match(name))) return false;
    return true;
  }, null, {timeout: 120000, polling: 500}).then(() => true, () => false);
  const closed = new Promise((resolve) => server.close(resolve));
  server.closeAllConnections();
  await closed;
  if (copied) {
    const second = await context.newPage();
    await second.goto(origin);
    await second.waitForFunction(() => window.Module && Module.chaliceFirstFrameAt, null, {timeout: 60000});
    figures.offlineFirstFrame.push(await second.evaluate(() => Module.chaliceFirstFrameAt));
    await second.waitForFunction(() => window.chalicePage.isReady(), null, {timeout: 60000});
    const secondTap = Date.now();
    await second.tap("#guest-button");
    await usableHome(second, 60000);
    figures.offlineHome.push(Date.now() - secondTap);
  }
  await context.close();
}
await browser.close();

const ms = (values) => (values.length ? median(values).toFixed(0) + " ms" : "not reached (no offline copy)");
console.log("Web page on a phone (844x390, DPR 3, touch), 1.6 Mbit/s with 150 ms, " + runs + " cold loads (medians)");
console.log("  navigation to the cover: " + ms(figures.cover));
console.log("  tap to usable Home: " + ms(figures.home) + " (target at most 6000 ms)");
console.log("  longest main-thread task while loading: " + ms(figures.longest) + " (target at most 200 ms)");
console.log("  main thread blocked in tasks over 50 ms: " + ms(figures.blocked));
console.log("  the longest tasks of the first load: " + (figures.worst || []).join(", "));
console.log("Second visit with no server (the service worker's copy)");
console.log("  navigation to first frame: " + ms(figures.offlineFirstFrame));
console.log("  tap to usable Home: " + ms(figures.offlineHome));
