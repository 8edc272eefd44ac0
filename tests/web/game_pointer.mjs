// Plays the game in the page with the mouse, as a player would: what can be pressed or dragged,
// and where, comes from the game's "pointer-targets" view (app/pointer_targets_view.hpp), in the
// game's screen pixels, mapped here onto the canvas in page pixels.

/// The game's named view as parsed JSON, or null before the game runs.
export async function gameView(page, name = "pointer-targets") {
  const text = await page.evaluate((view) => {
    if (!window.Module || !Module.calledRun) return "";
    const size = Module.lengthBytesUTF8(view) + 1;
    const at = Module._malloc(size);
    Module.stringToUTF8(view, at, size);
    try { return Module.UTF8ToString(Module._chalice_page_view(at)); } finally { Module._free(at); }
  }, name);
  return text ? JSON.parse(text) : null;
}

/// A point of the game's screen (pixels of `view.screen`) in page pixels.
export async function pagePoint(page, view, point) {
  const box = await page.locator("#canvas").boundingBox();
  return {x: box.x + (point.x / view.screen[0]) * box.width, y: box.y + (point.y / view.screen[1]) * box.height};
}

/// The mouse as the player's pointer (the default), in page pixels.
export const mousePointer = (page) => ({
  async press(at) { await page.mouse.move(at.x, at.y); await page.mouse.down(); },
  async move(at, steps = 1) { await page.mouse.move(at.x, at.y, {steps}); },
  async release() { await page.mouse.up(); },
});

/// One finger, through Chromium's touch input (a page of a context with hasTouch); `cdp` is the
/// page's CDP session.
export function touchPointer(cdp) {
  let last = null;
  const send = (type, at) => cdp.send("Input.dispatchTouchEvent",
                                      {type, touchPoints: at ? [{x: at.x, y: at.y, id: 1, radiusX: 4, radiusY: 4}] : []});
  return {
    async press(at) { last = at; await send("touchStart", at); },
    async move(at, steps = 1) {
      const from = last;
      for (let i = 1; i <= steps; ++i)
        await send("touchMove", {x: from.x + ((at.x - from.x) * i) / steps, y: from.y + ((at.y - from.y) * i) / steps});
      last = at;
    },
    async release() { await send("touchEnd", null); },
  };
}

export async function clickTarget(page, view, point, pointer = mousePointer(page)) {
  const at = await pagePoint(page, view, point);
  await pointer.press(at);
  await page.waitForTimeout(60);
  await pointer.release();
}

/// Presses the pointer on `from`, moves it over `to` in steps and lets go there.
export async function dragTarget(page, view, from, to, steps = 12, pointer = mousePointer(page)) {
  const start = await pagePoint(page, view, from), end = await pagePoint(page, view, to);
  await pointer.press(start);
  await pointer.move(end, steps);
  await page.waitForTimeout(350); // the card follows the pointer with a little lag
  await pointer.release();
}

/// Polls the view until `pick(view)` gives something (it is returned with the view), or throws.
export async function waitForTarget(page, pick, what, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const view = await gameView(page);
    const found = view && !view.fading ? pick(view) : null;
    if (found) return {view, found};
    if (Date.now() > end) throw new Error("the game offers no " + what + " (last view " + JSON.stringify(view) + ")");
    await page.waitForTimeout(100);
  }
}

export const button = (handler) => (view) => view.buttons.find((b) => b.handler === handler);

export const namedButton = (name) => (view) => view.buttons.find((b) => b.name === name);

/// Polls the view until `done(view)`; false when it has not happened within `timeout` ms.
async function changes(page, done, timeout = 3000) {
  const end = Date.now() + timeout;
  for (;;) {
    const view = await gameView(page);
    if (view && done(view)) return true;
    if (Date.now() > end) return false;
    await page.waitForTimeout(50);
  }
}

/// From Home: "Šarvátka", then the side `faction` ("Hussites" or "Crusaders"), by clicks (or taps,
/// with a touch `pointer`).
export async function startSkirmish(page, faction = "Hussites", pointer = mousePointer(page)) {
  let target = await waitForTarget(page, button("SkirmishButtonDown"), "skirmish button on Home", 40000);
  await clickTarget(page, target.view, target.found, pointer);
  target = await waitForTarget(page, button(faction + "ButtonDown"), "faction button");
  await clickTarget(page, target.view, target.found, pointer);
}

/// Plays the battle on screen to its end with the mouse: on the player's turn the first card of the
/// hand is dragged onto the player's slot, the fight button and the duel's result are clicked.
/// `events.dragging(view, card)` runs before each drag, `events.dragged(view, card)` once the game
/// has the card in the slot; `events.pointer` is the pointer to play with (the mouse by default).
/// Returns the moves made; throws when the Summary does not come within `timeout`.
export async function playBattle(page, events = {}, timeout = 240000) {
  const pointer = events.pointer || mousePointer(page);
  const moves = {cards: 0, fights: 0, results: 0};
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const view = await gameView(page);
    if (view && view.scene === "4 Summary") return moves;
    const battle = view && !view.fading ? view.battle : null;
    if (battle && battle.fight) {
      await clickTarget(page, view, battle.fight, pointer);
      if (await changes(page, (next) => !next.battle || !next.battle.fight)) ++moves.fights;
    } else if (battle && battle.result) {
      await clickTarget(page, view, battle.result, pointer);
      if (await changes(page, (next) => !next.battle || !next.battle.result)) ++moves.results;
    } else if (battle && battle.state === "PlayerTurn" && battle.slot && battle.slot.empty && battle.hand.length) {
      const card = battle.hand[0];
      if (events.dragging) await events.dragging(view, card);
      await dragTarget(page, view, card, battle.slot, 12, pointer);
      if (await changes(page, (next) => !next.battle || !next.battle.slot.empty)) {
        ++moves.cards;
        if (events.dragged) await events.dragged(view, card);
      }
    }
    await page.waitForTimeout(150);
  }
  throw new Error("the battle did not reach its Summary in " + timeout / 1000 + " s (moves " + JSON.stringify(moves) + ")");
}
