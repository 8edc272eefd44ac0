// A small static server for the browser tests: the built page with its precompressed siblings,
// and /rest/ passed on to a portal-server when one is given. Loopback only.
//   node static_server.mjs SITE_DIR [--port N] [--rest-port N]   prints "listening on http://127.0.0.1:PORT/"
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".json": "application/json", ".png": "image/png", ".ogg": "audio/ogg", ".svg": "image/svg+xml", ".ttf": "font/ttf",
};

export function startStaticServer(root, {restPort = 0, port = 0} = {}) {
  const base = path.resolve(root);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://127.0.0.1");
    if (url.pathname.startsWith("/rest/")) {
      if (!restPort) { response.writeHead(404, {"Content-Type": "application/json"}); response.end('{"error":"no portal here"}'); return; }
      const upstream = http.request({host: "127.0.0.1", port: restPort, path: url.pathname, method: request.method,
                                     headers: {...request.headers, host: "127.0.0.1:" + restPort}}, (reply) => {
        response.writeHead(reply.statusCode, reply.headers);
        reply.pipe(response);
      });
      upstream.on("error", () => { response.writeHead(502); response.end(); });
      request.pipe(upstream);
      return;
    }
    let file = path.join(base, decodeURIComponent(url.pathname));
    if (!file.startsWith(base)) { response.writeHead(404); response.end(); return; }
    if (file.endsWith("/")) file = path.join(file, "index.html");
    fs.stat(file, (error, info) => {
      if (error || !info.isFile()) { response.writeHead(404); response.end("missing"); return; }
      const headers = {"Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache"};
      let send = file;
      if (/\bbr\b/.test(request.headers["accept-encoding"] || "") && fs.existsSync(file + ".br")) {
        send = file + ".br";
        headers["Content-Encoding"] = "br";
        headers["Vary"] = "Accept-Encoding";
      }
      headers["Content-Length"] = fs.statSync(send).size;
      response.writeHead(200, headers);
      if (request.method === "HEAD") { response.end(); return; }
      fs.createReadStream(send).pipe(response);
    });
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const option = (name) => { const at = process.argv.indexOf(name); return at > 0 ? Number(process.argv[at + 1]) : 0; };
  startStaticServer(process.argv[2], {restPort: option("--rest-port"), port: option("--port")})
    .then((server) => console.log("listening on http://127.0.0.1:" + server.address().port + "/"));
}
