// Serves the browser build (build/web/page) on 127.0.0.1 and prints its address.
//   node tools/web/serve.mjs [PORT]      (default 8080; 0 picks a free port)
// Only files inside the page folder are served, by their own names. The program, its scripts and
// the page go gzip-compressed to a browser that takes it, as any web server would send them; the
// data files hold pictures and sounds compressed already and go as they are, with their length.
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
      const gzip = compressed.has(path.extname(file)) && /\bgzip\b/.test(req.headers["accept-encoding"] || "");
      res.writeHead(200, {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        ...(gzip ? { "Content-Encoding": "gzip", Vary: "Accept-Encoding" } : { "Content-Length": st.size }),
        "Cache-Control": "no-cache",
      });
      if (req.method === "HEAD") res.end();
      else if (gzip) fs.createReadStream(file).pipe(zlib.createGzip({ level: 9 })).pipe(res);
      else fs.createReadStream(file).pipe(res);
    });
  });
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
