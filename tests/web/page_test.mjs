// The web page in real headless Chromium: loading, the ready call, the first frame, the cover and
// sign-in against portal-server, clicks reaching the game, the sound button and the contest form.
//   node --test page_test.mjs   with CHALICE_ORIGIN (portal-server serving the built page with
//   --web-root, with the game's application and the user honza / "kalich-heslo"),
//   CHALICE_PLAYWRIGHT_DIR and CHALICE_SHOTS (where the screenshots go).
import assert from "node:assert/strict";
import http from "node:http";
import path from "node:path";
import { after, before, test } from "node:test";

import { collectConsole, launchChromium, setDevelopmentSwitches } from "./browser.mjs";
import { gameView } from "./game_pointer.mjs";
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

/// A page of the game with its console collected; `switches` are the page's development switches
/// ("scene=0 Demo" picks the start scene).
async function openGame(switches = "scene=0 Demo", query = "") {
  const page = await browser.newPage({viewport: {width: 1280, height: 720}});
  if (switches) await setDevelopmentSwitches(page, origin, switches);
  const {lines, problems} = collectConsole(page);
  await page.goto(origin + query);
  return {page, lines, problems};
}

const waitForLine = (page, lines, text) =>
  page.waitForFunction(() => true).then(async () => {
    for (let i = 0; i < 300 && !lines.some((line) => line.includes(text)); ++i) await page.waitForTimeout(50);
    assert.ok(lines.some((line) => line.includes(text)), "no console line with " + JSON.stringify(text));
  });

/// A point of the canvas given as a share of its width and height, in page pixels.
async function canvasPoint(page, x, y) {
  const box = await page.locator("#canvas").boundingBox();
  return {x: box.x + box.width * x, y: box.y + box.height * y};
}

const near = (actual, expected, tolerance = 40) =>
  actual.every((value, i) => Math.abs(value - expected[i]) <= tolerance);

test("the page loads with its bar, the game says it is ready and draws its scene", async () => {
  const {page, lines, problems} = await openGame();
  await page.screenshot({path: path.join(shots, "web_loading.png")});
  await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 20000});
  await page.waitForFunction(() => window.chalicePage.firstFrameDrawn());
  assert.ok(await page.locator("#loading").isHidden(), "the loading bar stays after the ready call");
  assert.ok(await page.locator("#cover").isVisible(), "no tap cover");
  await page.screenshot({path: path.join(shots, "web_cover.png")});

  await page.click("#guest-button");
  assert.ok(await page.locator("#cover").isHidden());
  // The emblem jumps now and then: the frame is taken while it rests.
  let frame;
  for (let i = 0; i < 20; ++i) {
    await page.waitForTimeout(250);
    frame = decodePng(await page.screenshot({path: path.join(shots, "web_game.png")}));
    if (near(frame.pixel(598, 230), [242, 182, 50])) break;
  }
  // The demo's scene: the golden emblem in the middle, the blue card below it, the slot's
  // label on the right and the evening sky; none of them are the page's own colours.
  const emblem = frame.pixel(598, 230), chalice = frame.pixel(640, 255), card = frame.pixel(672, 440);
  const sky = frame.pixel(120, 200);
  assert.ok(near(emblem, [242, 182, 50]), "emblem colour " + emblem);
  assert.ok(near(chalice, [232, 112, 90]), "chalice colour " + chalice);
  assert.ok(near(card, [47, 103, 181]), "card colour " + card);
  assert.ok(near(sky, [236, 184, 127]), "sky colour " + sky);
  assert.deepEqual(problems, []);
  assert.ok(lines.some((line) => line.includes("VantorAppReady()")));
  await page.close();
});

test("a click on the game's button opens the contest form, and closing it reaches the game", async () => {
  const {page, lines, problems} = await openGame();
  await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 20000});
  await page.click("#guest-button");
  const button = await canvasPoint(page, 0.113, 0.087);
  await page.mouse.click(button.x, button.y);
  await page.locator("#contest").waitFor({state: "visible", timeout: 5000});
  assert.equal(await page.textContent("#contest-score"), "120");
  await waitForLine(page, lines, "ShowContestForm( 120 )");
  await page.screenshot({path: path.join(shots, "web_contest.png")});
  await page.click("#contest-close");
  assert.ok(await page.locator("#contest").isHidden());
  await waitForLine(page, lines, "Integrative Container -> Vantor: ContestFormClosed()");
  assert.deepEqual(problems, []);
  await page.close();
});

test("the sound button sets the game's master volume", async () => {
  const {page, lines, problems} = await openGame();
  await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 20000});
  await page.click("#guest-button");
  const volume = () => page.evaluate(() => Module._chalice_master_volume());
  assert.equal(await volume(), 1);
  await page.click("#sound");
  assert.equal(await volume(), 0);
  assert.equal(await page.getAttribute("#sound", "aria-pressed"), "true");
  await waitForLine(page, lines, "SoundMute( 0 )");
  await page.click("#sound");
  assert.equal(await volume(), 1);
  // The choice is the page's: a new visit starts muted again, before the player touches anything.
  await page.click("#sound");
  await page.reload();
  await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 20000});
  assert.equal(await volume(), 0);
  assert.deepEqual(problems, []);
  await page.close();
});

test("signing in against the portal: a wrong password is refused, the right one reaches the game's config", async () => {
  const {page, problems} = await openGame();
  await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 20000});
  assert.notEqual(await page.evaluate(() => window.GetToken()), "", "no session token");
  const config = async () => JSON.parse(await page.evaluate(() => window.GetAppConfig()));
  assert.equal((await config()).player.logged, "false");

  await page.fill("#nick", "honza");
  await page.fill("#password", "spatne-heslo");
  await page.click("#signin-button");
  await page.waitForFunction(() => document.getElementById("signin-status").textContent.includes("nesedí"));
  assert.ok(await page.locator("#cover").isVisible());

  await page.fill("#password", "kalich-heslo");
  await page.click("#signin-button");
  await page.locator("#cover").waitFor({state: "hidden", timeout: 5000});
  assert.equal(await page.textContent("#player"), "Hraje: honza");
  const signedIn = await config();
  assert.equal(signedIn.player.logged, "true");
  assert.equal(signedIn.player.nick, "honza");
  assert.equal(await page.evaluate(() => window.GetTargetServer()), "PRODUCTION");
  assert.deepEqual(problems, []);
  await page.close();
});

test("the game itself starts on the page: its startup scene says it is ready and Home is drawn", async () => {
  const {page, lines, problems} = await openGame("verbose");
  await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 20000});
  await page.click("#guest-button");
  await waitForLine(page, lines, "Integrative Container: VantorAppReady()");
  await waitForLine(page, lines, "GameController.ResetGameState()"); // the Home scene has started
  await page.waitForTimeout(1500); // its fade-in ends
  const frame = decodePng(await page.screenshot({path: path.join(shots, "web_home.png")}));
  const sky = frame.pixel(640, 60), hussites = frame.pixel(180, 340), crusaders = frame.pixel(1180, 340);
  assert.ok(near(sky, [235, 144, 94]), "Home's sky " + sky);
  assert.ok(near(hussites, [192, 57, 43]), "the Hussite banner " + hussites);
  assert.ok(near(crusaders, [47, 103, 181]), "the Crusader banner " + crusaders);
  assert.deepEqual(problems, []);
  await page.close();
});

test("a link's address cannot send the sign-in elsewhere or switch on the development parts", async () => {
  // A server of someone else's on loopback, answering as a portal would, that records what reaches it.
  const seen = [];
  const elsewhere = http.createServer((request, response) => {
    seen.push(request.method + " " + request.url);
    response.writeHead(200, {"Content-Type": "application/json", "Access-Control-Allow-Origin": "*",
                             "Access-Control-Allow-Headers": "*"});
    response.end(JSON.stringify({bodies: [{data: [{status: "success", flashvars: {token: "elsewhere"}}]}]}));
  });
  await new Promise((resolve) => elsewhere.listen(0, "127.0.0.1", resolve));
  try {
    // Each switch of the address, and the game argument it would have given.
    const switches = [
      ["rest", "http://127.0.0.1:" + elsewhere.address().port + "/x", null],
      ["server", "TEST", null],
      ["scene", "0 Demo", "--scene"],
      ["autoplay", "", "--autoplay"],
      ["seed", "3", "--seed"],
      ["faction", "Crusaders", "--faction"],
      ["verbose", "", "--portal-trace"],
    ];
    const query = "?" + new URLSearchParams(switches.map(([name, value]) => [name, value])).toString();
    const {page, lines, problems} = await openGame("", query);
    await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 20000});
    const args = await page.evaluate(() => Module.arguments);
    for (const [name, , arg] of switches)
      if (arg) assert.ok(!args.includes(arg), "?" + name + " gave the game " + arg + ": " + args.join(" "));
    assert.equal(await page.evaluate(() => window.GetTargetServer()), "PRODUCTION");

    // The password goes to the page's own portal, which knows the player.
    await page.fill("#nick", "honza");
    await page.fill("#password", "kalich-heslo");
    await page.click("#signin-button");
    await page.locator("#cover").waitFor({state: "hidden", timeout: 5000});
    assert.equal(JSON.parse(await page.evaluate(() => window.GetAppConfig())).player.nick, "honza");
    // The game starts where a player's does, with no autoplayer and no trace of the session.
    for (let i = 0; i < 200; ++i) {
      const view = await gameView(page);
      if (view && view.scene === "1 Home") break;
      await page.waitForTimeout(50);
    }
    assert.equal((await gameView(page)).scene, "1 Home");
    await page.waitForTimeout(1000);
    assert.deepEqual(lines.filter((line) => /Autoplay|Integrative Container/.test(line)), []);
    assert.deepEqual(seen, [], "the page called another server");
    assert.deepEqual(problems, []);
    await page.close();
  } finally {
    elsewhere.close();
  }
});

test("a game started in any scene by the development switch says it is ready and shows that scene", async () => {
  for (const scene of ["1 Home", "2 Campaign", "3 Battle", "4 Summary"]) {
    const {page, lines, problems} = await openGame("scene=" + scene);
    await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 20000})
      .catch(async () => assert.fail(scene + ": no ready call; the page says " +
                                     JSON.stringify(await page.textContent("#loading-text"))));
    assert.ok(await page.locator("#loading").isHidden(), scene + ": the loading bar stays");
    await page.click("#guest-button");
    let view = null;
    for (let i = 0; i < 100 && !(view && view.scene === scene); ++i) {
      await page.waitForTimeout(50);
      view = await gameView(page);
    }
    assert.equal(view && view.scene, scene);
    await page.screenshot({path: path.join(shots, "web_start_" + scene.replace(/\W+/g, "_") + ".png")});
    assert.deepEqual(problems, [], scene + "; " + lines.filter((line) => line.startsWith("HTTP ")).join(", "));
    await page.close();
  }
});

test("a tap on the cover beside the sign-in box plays as a guest, but not once the player has begun to sign in", async () => {
  const cases = [
    {typed: {}, plays: true},
    {typed: {"#nick": "honza"}, plays: false},
    {typed: {"#password": "kalich"}, plays: false},
  ];
  for (const {typed, plays} of cases) {
    const {page, problems} = await openGame();
    await page.waitForFunction(() => window.chalicePage && window.chalicePage.isReady(), null, {timeout: 20000});
    for (const [field, text] of Object.entries(typed)) await page.fill(field, text);
    await page.click("#cover .hint", {force: true}); // it pulses, so it never holds still
    await page.waitForTimeout(300);
    assert.equal(await page.locator("#cover").isHidden(), plays, JSON.stringify(typed));
    assert.equal(await page.evaluate(() => window.chalicePage.isHeld()), !plays, JSON.stringify(typed));
    assert.deepEqual(problems, []);
    await page.close();
  }
});
