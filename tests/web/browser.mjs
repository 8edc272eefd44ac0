// Debian's Chromium driven by playwright-core (installed by run_page_test.sh into the cache),
// WebGL in software, no sandbox (CI runs as root), never a downloaded browser.
import { createRequire } from "node:module";

export async function launchChromium() {
  const modules = process.env.CHALICE_PLAYWRIGHT_DIR;
  if (!modules) throw new Error("CHALICE_PLAYWRIGHT_DIR names no folder with playwright-core");
  const { chromium } = createRequire(modules + "/")("playwright-core");
  return chromium.launch({
    executablePath: process.env.CHALICE_CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  });
}

/// Collects a page's console: every line, and the errors (console errors and uncaught exceptions)
/// that fail a test.
export function collectConsole(page) {
  const lines = [];
  const problems = [];
  page.on("console", (message) => {
    lines.push(message.text());
    if (message.type() === "error") problems.push(message.text());
  });
  page.on("pageerror", (error) => problems.push(error.message));
  // The browser's "Failed to load resource" names no address: the line before it does.
  page.on("response", (response) => {
    if (response.status() >= 400) lines.push("HTTP " + response.status() + " " + response.url());
  });
  return {lines, problems};
}

/// Writes the page's development switches ("scene=0 Demo&verbose"; web/portal.js keeps them in the
/// origin's localStorage, never in the address) from a blank page of `origin` (answered here, so
/// the server logs no missing file), before the game's page is opened there. An empty text clears them.
export async function setDevelopmentSwitches(page, origin, switches) {
  const blank = new URL("development-switches", origin).href;
  await page.route(blank, (route) => route.fulfill({contentType: "text/html", body: "<title>switches</title>"}));
  await page.goto(blank);
  await page.evaluate((text) => {
    if (text) localStorage.setItem("chalice-development", text);
    else localStorage.removeItem("chalice-development");
  }, switches);
  await page.unroute(blank);
}
