// node first_frame.mjs SITE_DIR RUNS: serves the page on loopback (brotli where the build wrote
// it), opens it RUNS times in a fresh headless Chromium context (empty cache) and prints the
// bytes fetched before the first frame and the time to it (median, min, max).
import { launchChromium } from "../../tests/web/browser.mjs";
import { startStaticServer } from "../../tests/web/static_server.mjs";

const [site, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const server = await startStaticServer(site);
const url = "http://127.0.0.1:" + server.address().port + "/";
const browser = await launchChromium();

const times = [];
let bytes = 0, files = [];
for (let run = 0; run < runs; ++run) {
  const context = await browser.newContext({viewport: {width: 1280, height: 720}});
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.chaliceFirstFrameAt, null, {timeout: 30000});
  const figures = await page.evaluate(() => {
    const firstFrame = Module.chaliceFirstFrameAt;
    const entries = [performance.getEntriesByType("navigation")[0], ...performance.getEntriesByType("resource")]
      .filter((entry) => entry.startTime <= firstFrame);
    return {
      firstFrame,
      entries: entries.map((entry) => ({name: entry.name.replace(location.origin, ""), size: entry.transferSize})),
    };
  });
  times.push(figures.firstFrame);
  if (run === 0) {
    files = figures.entries;
    bytes = files.reduce((sum, entry) => sum + entry.size, 0);
  }
  await context.close();
}
await browser.close();
server.close();

times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log("Web page, headless Chromium on loopback, " + runs + " cold loads");
console.log("  fetched before the first frame: " + (bytes / 1000).toFixed(1) + " KB in " + files.length +
            " requests (target at most 600 KB)");
for (const entry of files.sort((a, b) => b.size - a.size))
  console.log("    " + String(entry.size).padStart(9) + "  " + entry.name);
console.log("  navigation to first frame: median " + median.toFixed(0) + " ms, min " + times[0].toFixed(0) +
            " ms, max " + times[times.length - 1].toFixed(0) + " ms (target at most 400 ms)");
