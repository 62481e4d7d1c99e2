// Serves the browser build (build/web/page) on 127.0.0.1 and prints its address.
//   node tools/web/serve.mjs [PORT]      (default 8080; 0 picks a free port)
// Only files inside the page folder are served, by their own names. The program, its scripts and
// the page go gzip-compressed to a browser that takes it, as any web server would send them; the
// data files hold pictures and sounds compressed already and go as they are, with their length.
// Each answer carries an ETag, so a browser checking a copy it has gets a bodiless 304.
// The server notes what it sent (server.sent), so a test can see what a visit downloaded, and
// can hold a file back (server.hold).
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};

const compressed = new Set([".html", ".js", ".mjs", ".wasm", ".json", ".webmanifest"]);

export function servePage(folder, port = 8080) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://host").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(root, "." + name);
    if (!file.startsWith(root + path.sep) || (req.method !== "GET" && req.method !== "HEAD")) {
      res.writeHead(404).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404).end();
        return;
      }
      const gzip = !held.has(name) && compressed.has(path.extname(file)) && /\bgzip\b/.test(req.headers["accept-encoding"] || "");
      // A browser that has this copy asks whether it is still the one (no-cache) and is told so.
      const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${gzip ? "-gz" : ""}"`;
      if (req.headers["if-none-match"] === etag) {
        res.writeHead(304, { ETag: etag, "Cache-Control": "no-cache" }).end();
        return;
      }
      res.writeHead(200, {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        ...(gzip ? { "Content-Encoding": "gzip", Vary: "Accept-Encoding" } : { "Content-Length": st.size }),
        "Cache-Control": "no-cache",
        ETag: etag,
      });
      if (req.method === "HEAD") {
        res.end();
        return;
      }
      const hold = held.get(name);
      if (hold) {
        // The first bytes now, the rest once the test lets the file go.
        res.write(fs.readFileSync(file).subarray(0, hold.bytes));
        hold.gone.then(() => {
          fs.createReadStream(file, { start: hold.bytes }).pipe(res);
          server.sent.push({ name, bytes: st.size });
        });
        return;
      }
      const body = gzip ? fs.createReadStream(file).pipe(zlib.createGzip({ level: 9 })) : fs.createReadStream(file);
      let bytes = 0;
      body.on("data", (chunk) => { bytes += chunk.length; });
      body.on("end", () => server.sent.push({ name, bytes }));
      body.pipe(res);
    });
  });
  // What went out: a page's name and its bytes on the line, for each answer sent whole.
  server.sent = [];
  // A test holds a file back as a slow line would: its first `bytes` go out at once, the rest
  // when the function returned is called.
  const held = new Map();
  server.hold = (name, bytes) => {
    let go;
    held.set(name, { bytes, gone: new Promise((resolve) => { go = resolve; }) });
    return () => { held.delete(name); go(); };
  };
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const folder = path.join(here, "..", "..", "build", "web", "page");
  const port = process.argv[2] === undefined ? 8080 : Number(process.argv[2]);
  if (!fs.existsSync(path.join(folder, "index.html"))) {
    console.error(`no browser build in ${folder}: tools/web/build makes it`);
    process.exit(1);
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`the port is a number from 0 to 65535, not "${process.argv[2]}"`);
    process.exit(2);
  }
  const server = await servePage(folder, port).catch((e) => {
    console.error(e.code === "EADDRINUSE" ? `port ${port} is taken; ./play --web PORT picks another` : e.message);
    process.exit(1);
  });
  console.log(`Glimmora is at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops the server)`);
}
