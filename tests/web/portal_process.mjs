// A portal-server of a test's own, serving the built page and the portal's services on one loopback
// origin, with the game's application and one player. It can be killed at any moment and started
// again on the same port and database; its services are also called directly, as another client.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

export const player = {nick: "honza", password: "kalich-heslo"};

function run(server, args, input) {
  const result = spawnSync(server, args, {input, encoding: "utf8"});
  if (result.status !== 0) throw new Error(`portal-server ${args[0]} ${args[1]}: ${result.stderr}`);
}

export class PortalProcess {
  /// `site` is the built page; `server` the portal-server executable.
  constructor(site, server) {
    this.site = site;
    this.server = server;
    this.folder = fs.mkdtempSync(path.join(os.tmpdir(), "chalice-portal-"));
    this.db = "sqlite:" + path.join(this.folder, "portal.db");
    // The definitions' name carries a hash of their content.
    const bundle = fs.readdirSync(path.join(site, "content")).find((name) => /^definitions\.[0-9a-f]+\.json$/.test(name));
    if (!bundle) throw new Error("no definitions in " + path.join(site, "content"));
    const definitions = JSON.parse(fs.readFileSync(path.join(site, "content", bundle), "utf8"));
    this.appUuid = JSON.parse(definitions.definitions["portal_deployment.json"]).applicationUuid;
    fs.writeFileSync(path.join(this.folder, "signing-value"), "1234567\n");
    run(server, ["app", "add", "--db", this.db, "--uuid", this.appUuid, "--name", "Kalich", "--version", "1.0",
                 "--max-slots", "3", "--signing-value-file", path.join(this.folder, "signing-value")]);
    run(server, ["user", "add", "--db", this.db, "--nick", player.nick], player.password + "\n");
    this.port = 0;
    this.child = null;
    this.log = "";
  }

  get origin() { return `http://127.0.0.1:${this.port}/`; }

  /// Starts the server (on the port it had before, if any) and resolves once it accepts connections.
  async start() {
    const child = spawn(this.server, ["serve", "--db", this.db, "--listen", `127.0.0.1:${this.port}`,
                                      "--lockout-base-seconds", "1", "--web-root", this.site],
                        {stdio: ["ignore", "pipe", "pipe"]});
    this.child = child;
    this.log = "";
    const ready = new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error("portal-server did not say it was ready:\n" + this.log)), 15000);
      const read = (chunk) => {
        this.log += chunk;
        const found = /ready on http:\/\/127\.0\.0\.1:(\d+)/.exec(this.log);
        if (found) { clearTimeout(timer); this.port = Number(found[1]); resolve(); }
      };
      child.stdout.on("data", read);
      child.stderr.on("data", read);
      child.on("exit", (code) => { clearTimeout(timer); reject(new Error(`portal-server ended (${code}):\n${this.log}`)); });
    });
    await ready;
  }

  /// Ends the server at once, as a crash would (SIGKILL), and resolves once it is gone.
  async kill() {
    const child = this.child;
    if (!child || child.exitCode !== null || child.signalCode !== null) return;
    const gone = new Promise((resolve) => child.once("exit", resolve));
    child.kill("SIGKILL");
    await gone;
    this.child = null;
  }

  async stop() {
    await this.kill();
    fs.rmSync(this.folder, {recursive: true, force: true});
  }

  /// One service call with the portal's JSON envelope; the reply's data record.
  async call(service, targetURI, data) {
    const envelope = {version: 3, headers: [], bodies: [{targetURI, responseURI: "/1", data: [data]}]};
    const reply = await fetch(`${this.origin}rest/${service}/amfJson`, {
      method: "POST", headers: {"Content-Type": "application/json"}, body: JSON.stringify(envelope)});
    if (!reply.ok) throw new Error(`${service}.${targetURI}: HTTP ${reply.status}`);
    return (await reply.json()).bodies[0].data[0];
  }

  /// A session of its own, logged in as the player.
  async signIn() {
    const created = await this.call("Token", "createToken",
      {appUuid: this.appUuid, posterEnabled: false, closeButtonEnabled: false, controllerEnabled: false});
    const token = created.flashvars.token;
    const login = await this.call("Token", "login", {token, login: player.nick, password: player.password});
    if (login.status !== "success") throw new Error("the player cannot log in: " + JSON.stringify(login));
    return token;
  }

  /// What cloud slot `slot` holds for the player: {metadata, state} (state decoded), or null.
  async slot(slot = 0, name = "state name") {
    const token = await this.signIn();
    const slots = await this.call("AppState", "getAppStates", {token});
    const summary = (slots.slots || []).find((entry) => entry.slotNumber === slot);
    if (!summary) return null;
    const loaded = await this.call("AppState", "loadAppState", {token, slotNumber: slot, resourceName: name});
    if (loaded.status !== "OK") return {metadata: summary.metadata, state: null};
    return {metadata: summary.metadata, state: Buffer.from(loaded.state, "base64").toString("utf8")};
  }
}
