// The portal shell on the page, in real headless Chromium against a portal-server of the test's
// own: the page's sign-in reaching the game's client, a campaign win kept in cloud slot 0 and
// restored by Continue after a reload, the server killed during a cloud save, a guest's campaign
// kept in the browser, and the page's inward calls reaching the host.
//   node --test cloud_test.mjs   with CHALICE_SITE (the built page), CHALICE_PORTAL_SERVER,
//   CHALICE_PLAYWRIGHT_DIR and CHALICE_SHOTS (where the screenshots go).
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, test } from "node:test";

import { collectConsole, launchChromium, setDevelopmentSwitches } from "./browser.mjs";
import { waitForTarget } from "./game_pointer.mjs";
import { decodePng } from "./png.mjs";
import { PortalProcess, player } from "./portal_process.mjs";

const shots = process.env.CHALICE_SHOTS || ".";
// The seed makes the autoplayer's first campaign battle a win.
const autoplay = "autoplay&seed=1&verbose";
const battleMs = 240000;

let browser, portal;
before(async () => {
  assert.ok(process.env.CHALICE_SITE && process.env.CHALICE_PORTAL_SERVER, "no site or portal-server named");
  portal = new PortalProcess(process.env.CHALICE_SITE, process.env.CHALICE_PORTAL_SERVER);
  await portal.start();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await portal?.stop();
});

/// A page of the game with its console collected, with the page's development switches given.
async function openGame(switches) {
  const page = await browser.newPage({viewport: {width: 1280, height: 720}});
  await setDevelopmentSwitches(page, portal.origin, switches);
  const {lines, problems} = collectConsole(page);
  await page.goto(portal.origin);
  await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 20000});
  return {page, lines, problems};
}

async function signIn(page) {
  await page.fill("#nick", player.nick);
  await page.fill("#password", player.password);
  await page.click("#signin-button");
  await page.locator("#cover").waitFor({state: "hidden", timeout: 10000});
}

/// Resolves with the index of the first console line from `from` on that contains `text`.
async function waitForLine(page, lines, text, {from = 0, timeout = 20000} = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const at = lines.findIndex((line, i) => i >= from && line.includes(text));
    if (at >= 0) return at;
    if (Date.now() > end) assert.fail("no console line with " + JSON.stringify(text) + " within " + timeout + " ms");
    await page.waitForTimeout(100);
  }
}

const countLines = (lines, text) => lines.filter((line) => line.includes(text)).length;

/// A point of the canvas given as a share of its width and height, in page pixels.
async function canvasPoint(page, x, y) {
  const box = await page.locator("#canvas").boundingBox();
  return {x: box.x + box.width * x, y: box.y + box.height * y};
}

const near = (actual, expected, tolerance = 40) =>
  actual.every((value, i) => Math.abs(value - expected[i]) <= tolerance);

/// The text a multi-line log entry ("Progress saved:\n{...}") carries: the page prints each line of
/// the game's log as its own console line.
const textAfter = (lines, at) => lines[at + 1];

/// The progress record of a cloud slot's state text.
const progressOf = (slot) => JSON.parse(slot.state);

test("the page's sign-in is the game's session: the host takes it and the client loads the cloud slot", async () => {
  const {page, lines, problems} = await openGame("verbose");
  assert.ok(await page.evaluate(() => window.chalicePage.isHeld()), "the game runs on behind the cover");
  assert.equal(countLines(lines, "GetToken()"), 0, "the host read the session before the player chose");
  await signIn(page);
  await waitForLine(page, lines, "Vantor -> Integrative Container -> Vantor: GetToken()");
  // Asked in no fixed order around the token; a loaded machine may log them a moment later.
  for (const call of ["GetTargetServer()", "GetAppConfig()"])
    await waitForLine(page, lines, "Vantor -> Integrative Container -> Vantor: " + call);
  // Home asks the cloud store: the client's load goes out with the page's token and is answered
  // for the signed-in player (an empty slot), so the token is logged in on the server.
  await waitForLine(page, lines, "AppState: LoadAppStateHandler eventStatus:");
  await waitForLine(page, lines, "response.state is empty!");
  const token = await page.evaluate(() => window.GetToken());
  const states = await portal.call("AppState", "getAppStates", {token});
  assert.equal(states.status, "OK", "the page's token is not a signed-in session: " + JSON.stringify(states));
  assert.equal(await page.textContent("#player"), "Hraje: " + player.nick);

  await page.waitForTimeout(1500); // Home's fade-in ends
  const frame = decodePng(await page.screenshot({path: path.join(shots, "web_signed_in_home.png")}));
  assert.ok(near(frame.pixel(640, 60), [235, 144, 94]), "Home's sky " + frame.pixel(640, 60));
  assert.deepEqual(problems, []);
  await page.close();
});

test("a campaign win goes to cloud slot 0, and after a reload Continue restores it", async () => {
  const first = await openGame(autoplay);
  await signIn(first.page);
  await waitForLine(first.page, first.lines, "Autoplay: battle 1 on level 1 won", {timeout: battleMs});
  const saved = await waitForLine(first.page, first.lines, "Progress saved:", {timeout: 20000});
  await waitForLine(first.page, first.lines, "AppState: SaveAppStateHandler eventStatus: OK, status: OK",
                    {from: saved});
  const text = textAfter(first.lines, saved);
  assert.deepEqual(first.problems, []);
  await first.page.close();

  // The server holds it in slot 0 under the store's names.
  const slot = await portal.slot(0, "state name");
  assert.ok(slot, "no slot 0 on the server");
  assert.equal(slot.metadata, "metadata");
  assert.equal(slot.state, text);
  assert.equal(progressOf(slot)._rcli, 2);

  // A new visit: the same player signs in again, and Home offers Continue from the cloud.
  const {page, lines, problems} = await openGame("verbose");
  await signIn(page);
  await waitForLine(page, lines, "response.state=" + text);
  const loaded = await waitForLine(page, lines, "Progress loaded:");
  assert.equal(textAfter(lines, loaded), text);
  await page.waitForTimeout(1500);
  await page.screenshot({path: path.join(shots, "web_continue_home.png")});
  const continueButton = await canvasPoint(page, 0.5, 0.392);
  const loadsBefore = countLines(lines, "AppState: LoadAppStateHandler");
  await page.mouse.click(continueButton.x, continueButton.y);
  await waitForLine(page, lines, "Progress successfully loaded");
  assert.equal(countLines(lines, "AppState: LoadAppStateHandler"), loadsBefore + 1, "Continue reads the slot again");
  await page.waitForTimeout(2500); // the map fades in
  await page.screenshot({path: path.join(shots, "web_continue_map.png")});
  // The restored campaign won its first stop and chose no spell yet, so the map offers that choice.
  const {found: spells} = await waitForTarget(
    page, (view) => {
      const offered = view.buttons.filter((b) => b.name.startsWith("SpellButton"));
      return view.scene === "2 Campaign" && offered.length > 0 ? offered : null;
    },
    "spell choice on the restored map");
  assert.ok(spells.length >= 1, "no spell to choose on the restored map");
  assert.deepEqual(problems, []);
  await page.close();
});

test("a server killed during a cloud save loses no earlier slot, and the game plays on", async () => {
  const earlier = await portal.slot();
  assert.ok(earlier && earlier.state, "no earlier slot to keep");
  const {page, lines, problems} = await openGame(autoplay);
  let killedAt = -1;
  page.on("request", (request) => {
    if (killedAt < 0 && request.url().includes("/rest/AppState/") && (request.postData() || "").includes("saveAppState")) {
      killedAt = lines.length;
      portal.kill();
    }
  });
  await signIn(page);
  // The stored campaign goes on; every page file is in before the page's own server goes.
  await waitForLine(page, lines, "response.state=" + earlier.state);
  await page.waitForFunction(() => Module.chaliceContentComplete === true, null, {timeout: 60000});
  const saved = await waitForLine(page, lines, "Progress saved:", {timeout: battleMs * 2});
  const answer = await waitForLine(page, lines, "AppState: SaveAppStateHandler eventStatus:", {from: saved});
  assert.ok(killedAt >= 0, "the save went out without the server being killed");
  const failed = !lines[answer].includes("eventStatus: OK");

  // The game plays on with the server gone: the autoplayer enters the next battle and it starts.
  await waitForLine(page, lines, "--- SetGameState to BattleBegin ---", {from: answer, timeout: 60000});
  await waitForLine(page, lines, "--- SetGameState to PlayerTurn ---", {from: answer, timeout: 60000});
  assert.equal(await page.evaluate(() => document.getElementById("loading").hidden), true, "the game stopped");

  await portal.start();
  const after = await portal.slot();
  assert.ok(after && after.state, "slot 0 is gone after the kill");
  assert.equal(after.metadata, "metadata");
  // Either the save was written before the kill or the earlier campaign is there whole.
  const text = textAfter(lines, saved);
  if (failed) assert.ok(after.state === earlier.state || after.state === text, "slot 0 holds " + after.state);
  else assert.equal(after.state, text);
  assert.ok(progressOf(after)._rcli >= progressOf(earlier)._rcli);
  console.log(`# the save's answer: ${lines[answer]}; slot 0 after the restart: ${after.state}`);

  // The browser reports the lost connection itself; nothing else may fail.
  const unexpected = problems.filter((text) => !/Failed to load resource: net::ERR_/.test(text));
  assert.deepEqual(unexpected, []);
  await page.close();
});

test("a guest's campaign win stays in the browser across a reload, and the cloud is not asked", async () => {
  const slotBefore = await portal.slot();
  const {page, lines, problems} = await openGame(autoplay);
  await page.click("#guest-button");
  await waitForLine(page, lines, "Autoplay: battle 1 on level 1 won", {timeout: battleMs});
  const saved = await waitForLine(page, lines, "Progress saved:", {timeout: 20000});
  const text = textAfter(lines, saved);
  await page.waitForTimeout(1000); // the browser's storage is written after the store's flush

  // The same browser comes back without the autoplayer: Home offers Continue from its own storage.
  const from = lines.length;
  await page.evaluate(() => localStorage.setItem("chalice-development", "verbose"));
  await page.goto(portal.origin);
  await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 20000});
  await page.click("#guest-button");
  const loaded = await waitForLine(page, lines, "Progress loaded:", {from});
  assert.equal(textAfter(lines, loaded), text);
  assert.equal(countLines(lines, "AppState:"), 0, "a guest's progress went to the cloud");
  assert.deepEqual(await portal.slot(), slotBefore);
  assert.deepEqual(problems, []);
  await page.close();
});

test("the page's sound button and contest form reach the host's own methods", async () => {
  const {page, lines, problems} = await openGame("verbose");
  await page.click("#guest-button");
  await waitForLine(page, lines, "GameController.ResetGameState()"); // Home and its host are there
  const volume = () => page.evaluate(() => Module._chalice_master_volume());
  assert.equal(await volume(), 1);
  await page.click("#sound");
  assert.equal(await volume(), 0);
  await waitForLine(page, lines, "Integrative Container -> Vantor: SoundMute( 0 )");
  await page.click("#sound");
  assert.equal(await volume(), 1);
  await waitForLine(page, lines, "Integrative Container -> Vantor: SoundMute( 1 )");

  // The host takes the form's closing (the demo's stand-in is not in this game).
  await page.evaluate(() => window.chalicePage.showContestForm(77));
  assert.equal(await page.textContent("#contest-score"), "77");
  await page.click("#contest-close");
  await waitForLine(page, lines, "Integrative Container -> Vantor: ContestFormClosed()");
  const taken = await page.evaluate(() =>
    Module.ccall("chalice_page_message", "number", ["string", "string", "string"], ["Quibo", "ContestFormClosed", ""]));
  assert.equal(taken, 1, "the host object did not take the message");
  assert.deepEqual(problems, []);
  await page.close();
});
