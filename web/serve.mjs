// Serves a folder on 127.0.0.1 (the built site): `node web/serve.mjs FOLDER [PORT]`. Only the
// files inside the folder are served; nothing else is reachable. A file with a precompressed
// copy beside it (FILE.br, FILE.gz) is sent as that copy to a browser that accepts its encoding,
// as a static host configured for them does.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';

const root = resolve(process.argv[2] ?? 'build-web/site');
const port = Number(process.argv[3] ?? 8080);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

// `onServe(path, bytes)`, when given, hears of every file sent and its bytes on the wire.
export function serve(folder, listenPort, onServe) {
  const base = resolve(folder);
  const server = createServer((request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url ?? '/', 'http://127.0.0.1').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    let size;
    try {
      const stat = statSync(file);
      if (!stat.isFile()) throw new Error('not a file');
      size = stat.size;
    } catch {
      response.writeHead(404, { 'content-type': 'text/plain; charset=utf-8' }).end('Не найдено\n');
      return;
    }
    const accepted = String(request.headers['accept-encoding'] ?? '');
    let sent = file;
    let encoding;
    for (const [suffix, name] of [['.br', 'br'], ['.gz', 'gzip']]) {
      if (encoding || !new RegExp(`\\b${name}\\b`).test(accepted)) continue;
      try {
        const stat = statSync(file + suffix);
        if (!stat.isFile()) continue;
        sent = file + suffix;
        size = stat.size;
        encoding = name;
      } catch {
        // no such copy
      }
    }
    response.writeHead(200, {
      'content-type': types[extname(file)] ?? 'application/octet-stream',
      'content-length': size,
      'cache-control': 'no-cache',
      vary: 'accept-encoding',
      ...(encoding ? { 'content-encoding': encoding } : {}),
    });
    onServe?.(path, size);
    createReadStream(sent).pipe(response);
  });
  return new Promise((resolveListen, reject) => {
    server.once('error', reject);
    server.listen(listenPort, '127.0.0.1', () => resolveListen(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  serve(root, port).then(
    (server) => console.log(`run: the page is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`),
    (error) => {
      console.error(`run: cannot serve on 127.0.0.1:${port}: ${error.message}`);
      process.exit(1);
    },
  );
}
