// The integrative container: the page's side of the game's bridge, and the player's sign-in
// against the portal server's services (POST /rest/{Service}/amfJson with the JSON envelope).
"use strict";
var Module = window.Module = window.Module || {};

// Development switches (start scene, autoplayer, seed, side, bridge trace, target server). They
// never come from the page's address, where any link could set them: a link must not start the
// autoplayer over a player's campaign or trace a session to the console. They are read from the
// "chalice-development" key of localStorage, which only a script of this origin can write (the
// browser tests, a developer in the console), in the form of a query: "scene=0 Demo&verbose".
const Development = (function () {
  let text = "";
  try { text = localStorage.getItem("chalice-development") || ""; } catch (e) { /* private mode */ }
  if (text) console.warn("Development switches are on: " + text);
  return new URLSearchParams(text);
})();

const Portal = (function () {
  // The portal's services are always the page's own origin's: sign-in sends the player's password.
  const restBase = "rest";
  const targetServer = (Development.get("server") || "PRODUCTION").toUpperCase();
  const state = {
    appUuid: "",
    token: "",
    config: null,     // the data element of getAppConfig's reply
    nick: "",
    verbose: Development.has("verbose"),
    targetServer,
  };

  async function call(service, targetURI, data) {
    const envelope = {version: 3, headers: [], bodies: [{targetURI, responseURI: "/1", data: [data]}]};
    const reply = await fetch(restBase + "/" + service + "/amfJson", {
      method: "POST",
      headers: {"Content-Type": "application/json"},
      body: JSON.stringify(envelope),
    });
    if (!reply.ok) throw new Error("HTTP " + reply.status);
    const json = await reply.json();
    const first = json && json.bodies && json.bodies[0] && json.bodies[0].data && json.bodies[0].data[0];
    if (!first) throw new Error("the reply has no data");
    return first;
  }

  async function refreshConfig() {
    if (!state.token) return;
    try {
      state.config = await call("AppConfig", "getAppConfig", {token: state.token});
    } catch (error) {
      console.info("Portal: no configuration (" + error.message + ")");
    }
  }

  return {
    state,
    /// Opens a session for the game's application; the game reads its token when it starts.
    async createSession(appUuid) {
      state.appUuid = appUuid;
      try {
        const data = await call("Token", "createToken",
          {appUuid, posterEnabled: false, closeButtonEnabled: false, controllerEnabled: false});
        state.token = (data.flashvars && data.flashvars.token) || "";
        await refreshConfig();
      } catch (error) {
        console.info("Portal: not reachable, playing as a guest (" + error.message + ")");
      }
      return state.token !== "";
    },
    /// Signs the player in with the session token; resolves to "ok", "wrong" or "offline".
    async signIn(nick, password) {
      if (!state.token && !(await this.createSession(state.appUuid))) return "offline";
      let data;
      try {
        data = await call("Token", "login", {token: state.token, login: nick, password});
      } catch (error) {
        return "offline";
      }
      if (data.status !== "success") return "wrong";
      state.nick = nick;
      await refreshConfig();
      return "ok";
    },
    available() { return state.token !== ""; },
  };
})();

// Outward calls of the game. Each answers at once with text.
function trace(line) { if (Portal.state.verbose) console.info(line); }

window.GetToken = function () {
  trace("Integrative Container: GetToken()");
  return Portal.state.token;
};

window.GetTargetServer = function () {
  trace("Integrative Container: GetTargetServer()");
  return Portal.state.targetServer || "PRODUCTION";
};

window.GetAppConfig = function () {
  trace("Integrative Container: GetAppConfig()");
  return Portal.state.config ? JSON.stringify(Portal.state.config) : "";
};

window.ShowContestForm = function (score) {
  trace("Integrative Container: ShowContestForm(" + score + ")");
  window.chalicePage.showContestForm(parseInt(score, 10) || 0);
  return "";
};

window.VantorAppReady = function () {
  trace("Integrative Container: VantorAppReady()");
  window.chalicePage.gameReady();
  return "";
};
