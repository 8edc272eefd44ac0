// The game played in the page with the mouse in real headless Chromium: from Home through a
// skirmish to its Summary by clicks and drags found through the game's pointer-targets view, links
// opening in a new tab of the browser, and every file but the page itself served under a
// content-hashed name with the long cache.
//   node --test game_test.mjs   with the environment of page_test.mjs (run_page_test.sh).
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, test } from "node:test";

import { collectConsole, launchChromium, setDevelopmentSwitches } from "./browser.mjs";
import { clickTarget, gameView, namedButton, pagePoint, playBattle, startSkirmish, waitForTarget } from "./game_pointer.mjs";
import { decodePng } from "./png.mjs";

const origin = process.env.CHALICE_ORIGIN;
const shots = process.env.CHALICE_SHOTS || ".";

let browser;
before(async () => {
  assert.ok(origin, "CHALICE_ORIGIN names no server");
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
});

/// A fresh context (empty cache) with a page of the game; every request leaving loopback is answered
/// here with a small page of its own, so nothing reaches the network.
async function openGame(switches = "") {
  const context = await browser.newContext({viewport: {width: 1280, height: 720}});
  await context.route((url) => url.hostname !== "127.0.0.1",
                      (route) => route.fulfill({contentType: "text/html", body: "<title>outside</title>"}));
  const page = await context.newPage();
  if (switches) await setDevelopmentSwitches(page, origin, switches);
  const {lines, problems} = collectConsole(page);
  const responses = [];
  page.on("response", (response) => responses.push(response));
  await page.goto(origin);
  await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 30000});
  await page.click("#guest-button");
  return {context, page, lines, problems, responses, unexpected: () => problems};
}

async function waitForLine(page, lines, text, timeout = 30000) {
  const end = Date.now() + timeout;
  while (!lines.some((line) => line.includes(text))) {
    assert.ok(Date.now() < end, "no console line with " + JSON.stringify(text));
    await page.waitForTimeout(25);
  }
}

/// The mean colour of a square of `size` page pixels around a point.
function meanColour(frame, x, y, size = 24) {
  const sum = [0, 0, 0];
  for (let dy = -size / 2; dy < size / 2; ++dy)
    for (let dx = -size / 2; dx < size / 2; ++dx) {
      const pixel = frame.pixel(Math.round(x + dx), Math.round(y + dy));
      for (let i = 0; i < 3; ++i) sum[i] += pixel[i];
    }
  return sum.map((value) => value / (size * size));
}
const near = (actual, expected, tolerance = 40) => actual.every((value, i) => Math.abs(value - expected[i]) <= tolerance);

test("a skirmish played by clicks and drags in the page reaches its Summary", async () => {
  const {context, page, lines, unexpected} = await openGame();

  // Home fades in from white: every step of the fade lies between white and the finished sky,
  // never below the sky's own blue.
  await waitForLine(page, lines, "GameController.ResetGameState()");
  const fade = [];
  for (let i = 0; i < 6; ++i) fade.push(decodePng(await page.screenshot()).pixel(640, 60));
  const sky = [235, 144, 94];
  for (const pixel of fade) assert.ok(pixel[2] >= sky[2] - 20 && pixel[1] >= sky[1] - 20, "Home's fade-in " + fade.join(" | "));
  assert.ok(fade.some((pixel) => pixel[2] > sky[2] + 40), "no frame of the fade-in was seen: " + fade.join(" | "));

  await startSkirmish(page, "Hussites");
  await waitForLine(page, lines, "--- SetGameState to PlayerTurn ---");

  // A card let go over the page's own sound button (outside the game) is let go in the game too:
  // it goes back to its hand slot instead of following the pointer from then on.
  const {view: turn, found: card} = await waitForTarget(
    page, (view) => view.battle && view.battle.state === "PlayerTurn" && view.battle.slot.empty && view.battle.hand[0],
    "the player's first turn");
  const start = await pagePoint(page, turn, card);
  const sound = await page.locator("#sound").boundingBox();
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(sound.x + sound.width / 2, sound.y + sound.height / 2, {steps: 10});
  await page.mouse.up();
  await page.mouse.move(640, 300, {steps: 10});
  await page.waitForTimeout(800);
  const back = (await gameView(page)).battle.hand.find((other) => other.name === card.name);
  assert.ok(back && Math.hypot(back.x - card.x, back.y - card.y) < 8, "the card " + JSON.stringify(card) + " is now at " +
            JSON.stringify(back));
  // The first card played, before and after: scans across the player's slot find the red frame
  // of a Hussite card only once the card lies there.
  const hussiteRed = [192, 57, 43];
  async function slotScan(view, file) {
    const frame = decodePng(await page.screenshot(file ? {path: path.join(shots, file)} : {}));
    const box = await page.locator("#canvas").boundingBox();
    const scale = box.width / view.screen[0];
    const x = box.x + view.battle.slot.x * scale, y = box.y + view.battle.slot.y * scale;
    let red = 0;
    for (const dy of [-30, 0, 30])
      for (let dx = -110; dx <= 110; ++dx)
        if (near(frame.pixel(Math.round(x + dx), Math.round(y + dy)), hussiteRed, 35)) ++red;
    return {red, grass: frame.pixel(1200, 480)};
  }
  let before = null, table = null;
  const moves = await playBattle(page, {
    async dragging(view) {
      if (!before) before = await slotScan(view);
    },
    async dragged(view) {
      if (!table) table = await slotScan(view, "web_battle.png");
    },
  });
  await waitForLine(page, lines, "Battle finished - transitioning to summary");
  await waitForLine(page, lines, "GameController.LastBattleWonByFaction = ");

  // Each card the player dragged was played by the game, each duel fought and acknowledged.
  const played = lines.filter((line) => line.includes("Hussites played a card.")).length;
  assert.ok(moves.cards >= 1, "no card was played");
  assert.equal(played, moves.cards, "cards dragged " + moves.cards + ", played " + played);
  assert.equal(moves.fights, moves.cards, "fights " + JSON.stringify(moves));
  assert.ok(moves.results >= moves.fights - 1, "results " + JSON.stringify(moves));
  const duels = lines.filter((line) => line.includes("--- SetGameState to Duel ---")).length;
  assert.equal(duels, moves.fights);

  // The table as drawn: grass on the right, and the dropped card where the empty slot was.
  assert.ok(before && table, "no screenshot of the table");
  assert.ok(near(table.grass, [159, 187, 92]), "the table's grass " + table.grass);
  assert.ok(table.red >= before.red + 10, "red frame pixels across the slot: " + before.red + " before, " + table.red + " after");

  // The Summary, drawn and waiting for a click on its buttons.
  const {view: summary} = await waitForTarget(page, (view) => view.scene === "4 Summary" && view.buttons.length > 0,
                                              "Summary buttons");
  assert.ok(summary.buttons.some((b) => b.handler === "MenuButtonDown"), JSON.stringify(summary.buttons));
  await page.waitForTimeout(600);
  const frame = decodePng(await page.screenshot({path: path.join(shots, "web_summary.png")}));
  const menu = summary.buttons.find((b) => b.handler === "MenuButtonDown");
  const box = await page.locator("#canvas").boundingBox();
  const plate = meanColour(frame, box.x + (menu.x / summary.screen[0]) * box.width + 90,
                           box.y + (menu.y / summary.screen[1]) * box.height, 16);
  assert.ok(near(plate, [207, 154, 94], 45), "the Summary's menu button " + plate);
  assert.deepEqual(unexpected(), []);
  await context.close();
});

test("a link in the game opens in a new tab of the browser, with no way back to the game's page", async () => {
  const {context, page, lines, unexpected} = await openGame("scene=0 Demo");
  const {view, found} = await waitForTarget(page, namedButton("Link button"), "link button in the demo");
  const popup = context.waitForEvent("page", {timeout: 5000});
  await clickTarget(page, view, found);
  const tab = await popup;
  await tab.waitForLoadState();
  assert.equal(tab.url(), "https://example.org/kalich");
  assert.equal(await tab.evaluate(() => window.opener), null);
  assert.equal(await tab.title(), "outside");
  assert.ok(!lines.some((line) => line.includes("URL opener")), lines.filter((line) => line.includes("URL")).join("\n"));
  assert.deepEqual(unexpected(), []);
  await context.close();
});

test("the page is the one file without a hash in its name; every other file is cached for good", async () => {
  const {context, page, responses, unexpected} = await openGame();
  // Everything the game may fetch has arrived once the background loading is over.
  await page.waitForFunction(() => Module.chaliceContentComplete === true, null, {timeout: 60000});
  const html = await (await page.request.get(origin)).text();
  const referenced = [...html.matchAll(/(?:src|href)="([^"]+)"/g)].map((match) => match[1]);
  assert.ok(referenced.length >= 4, html);
  const hashed = /^[^/]+\.(?=[0-9a-f]*[0-9])(?=[0-9a-f]*[a-f])[0-9a-f]{8,64}\.[a-z0-9]+$/;
  for (const name of referenced) assert.match(name, hashed);

  const files = responses.filter((response) => new URL(response.url()).hostname === "127.0.0.1" &&
                                                !new URL(response.url()).pathname.startsWith("/rest/"));
  const page_ = files.find((response) => new URL(response.url()).pathname === "/");
  assert.ok(page_, "the page itself was not fetched");
  assert.equal(page_.headers()["cache-control"], "no-cache");
  const others = files.filter((response) => response !== page_);
  const definitions = others.find((response) => /\/content\/definitions\.[0-9a-f]+\.json$/.test(response.url()));
  assert.ok(definitions, "no hashed definitions among " + others.map((response) => response.url()).join(" "));
  const listed = (await definitions.json()).files.length;
  assert.ok(others.length >= listed + referenced.length, others.length + " files fetched, " + listed + " content files listed");
  for (const response of others) {
    const name = decodeURIComponent(new URL(response.url()).pathname.split("/").pop());
    assert.equal(response.status(), 200, response.url());
    assert.match(name, hashed, response.url());
    assert.equal(response.headers()["cache-control"], "public, max-age=31536000, immutable", response.url());
  }
  assert.deepEqual(unexpected(), []);
  await context.close();
});
