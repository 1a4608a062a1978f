// A static file server for the browser build, on loopback only.
//   node tools/web/serve.mjs FOLDER [PORT]      serves FOLDER at http://127.0.0.1:PORT/ (default 8080)
// Imported by test.mjs, which also serves its scripts folder under /scripts/.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".png": "image/png",
};

// roots: { "/": folder, "/scripts/": folder }. Only files inside a root are served: the decoded path is
// resolved against the root and refused when it leaves it.
export function serve(roots, port = 0) {
  const server = http.createServer((req, res) => {
    let urlPath;
    try {
      urlPath = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (urlPath.endsWith("/")) urlPath += "index.html";
    const prefix = Object.keys(roots).sort((a, b) => b.length - a.length).find((p) => urlPath.startsWith(p));
    if (!prefix || req.method !== "GET") {
      res.writeHead(404).end();
      return;
    }
    const root = path.resolve(roots[prefix]);
    const file = path.resolve(root, "." + urlPath.slice(prefix.length - 1));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Content-Length": st.size,
        "Cache-Control": "no-store",
      });
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || "build-web/app";
  const server = await serve({ "/": folder }, Number(process.argv[3] || 8080));
  console.log(`serving ${folder} at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
}
