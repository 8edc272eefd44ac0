// node battle_frames.mjs SITE_DIR: serves the page on loopback, plays a skirmish in headless
// Chromium with the mouse (tests/web/game_pointer.mjs) and prints the battle scene's frame times:
// the game's own work per frame (update and drawing calls, timed by the web main loop) and the
// interval between the page's animation frames, p50 and p99 over the whole battle.
import { launchChromium } from "../../tests/web/browser.mjs";
import { gameView, playBattle, startSkirmish } from "../../tests/web/game_pointer.mjs";
import { startStaticServer } from "../../tests/web/static_server.mjs";

const [site] = process.argv.slice(2);
const server = await startStaticServer(site);
const browser = await launchChromium();
try {
  const page = await browser.newPage({viewport: {width: 1280, height: 720}});
  await page.goto("http://127.0.0.1:" + server.address().port + "/");
  await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 30000});
  await page.click("#guest-button");
  await startSkirmish(page, "Hussites");
  for (let view = await gameView(page); !(view && view.battle && !view.fading); view = await gameView(page))
    await page.waitForTimeout(50);
  await page.evaluate(() => {
    Module.chaliceFrameTimes = [];
    window.chaliceFrameIntervals = [];
    let last = 0;
    const tick = (now) => {
      if (!Array.isArray(window.chaliceFrameIntervals)) return;
      if (last) window.chaliceFrameIntervals.push(now - last);
      last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const started = Date.now();
  const moves = await playBattle(page);
  const seconds = (Date.now() - started) / 1000;
  const {work, intervals} = await page.evaluate(() => {
    const figures = {work: Module.chaliceFrameTimes, intervals: window.chaliceFrameIntervals};
    Module.chaliceFrameTimes = window.chaliceFrameIntervals = null;
    return figures;
  });
  const percentile = (values, p) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
  };
  const line = (name, values) =>
    console.log("  " + name + ": p50 " + percentile(values, 50).toFixed(2) + " ms, p99 " + percentile(values, 99).toFixed(2) +
                " ms, max " + Math.max(...values).toFixed(2) + " ms over " + values.length + " frames");
  console.log("Web page, battle scene in headless Chromium (WebGL in software), 1280x720, a skirmish of " + moves.cards +
              " duels played with the mouse in " + seconds.toFixed(1) + " s");
  line("game work per frame (update + drawing calls)", work);
  line("interval between animation frames", intervals);
} finally {
  await browser.close();
  server.close();
}
