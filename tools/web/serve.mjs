// A static server for the page on 127.0.0.1 only: node serve.mjs DIR [PORT] [EXTRA_DIR]
// Serves the plain files inside DIR (and, under /extra/, inside EXTRA_DIR): a path or a link that
// leads out of them is refused, anything but a plain file (a folder, a FIFO, a device) is not
// found, and a request that does not come in whole within a time limit is dropped.
import {createServer} from 'node:http';
import {constants} from 'node:fs';
import {lstat, open, readlink, realpath} from 'node:fs/promises';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

const inside = (base, file) => file === base || file.startsWith(base + path.sep);

// The bytes of a plain file inside base, or the status that refuses it. Opening never waits: a
// FIFO or a device is not opened at all, and one put in place of the file meanwhile is opened
// without waiting for a writer and then refused.
async function plainFileInside(base, file) {
  let realBase, real, seen;
  try {
    realBase = await realpath(base);
    real = await realpath(file);
    if (!inside(realBase, real)) return 403;
    seen = await lstat(real);
    if (!seen.isFile()) return 404;
  } catch {
    return 404;
  }
  let handle;
  try {
    handle = await open(real, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW | constants.O_NOCTTY);
  } catch {
    return 404;
  }
  try {
    const st = await handle.stat();
    if (!st.isFile() || st.ino !== seen.ino || st.dev !== seen.dev) return 404;
    // The file opened, wherever a folder on its way was moved meanwhile (where /proc tells).
    const opened = await readlink(`/proc/self/fd/${handle.fd}`).catch(() => real);
    if (!inside(realBase, opened)) return 403;
    return await handle.readFile();
  } catch {
    return 404;
  } finally {
    await handle.close();
  }
}

// timeoutMs: how long a request may take to come in, and a connection may stay idle.
export function serve(root, port, extra, {timeoutMs = 10000} = {}) {
  const roots = {'/': path.resolve(root)};
  const guards = new WeakMap();
  if (extra) roots['/extra/'] = path.resolve(extra);
  const server = createServer({
    requestTimeout: timeoutMs,
    headersTimeout: timeoutMs,
    connectionsCheckingInterval: Math.max(10, Math.min(1000, timeoutMs / 4)),
  }, async (req, res) => {
    // A whole request came in: its connection's guard waits again once it is answered.
    const guard = guards.get(req.socket);
    if (guard) {
      guard.stop();
      res.once('finish', guard.start);
    }
    let url;
    try {
      url = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    const prefix = url.startsWith('/extra/') && roots['/extra/'] ? '/extra/' : '/';
    const base = roots[prefix];
    let file = path.resolve(base, '.' + path.posix.normalize('/' + url.slice(prefix.length)));
    if (!inside(base, file)) {
      res.writeHead(403).end();
      return;
    }
    if (file === base) file = path.join(base, 'index.html');
    const body = await plainFileInside(base, file);
    if (typeof body === 'number') {
      res.writeHead(body).end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store'});
    res.end(body);
  });
  // A connection that goes quiet, before its request or while a response is taken, is closed.
  server.setTimeout(timeoutMs);
  // Node's own limits have let a half-sent request keep its connection open under load: each
  // connection is dropped by a timer of its own unless a whole request comes in within the limit.
  server.on('connection', socket => {
    let timer;
    const guard = {
      start: () => {
        clearTimeout(timer);
        // An answer may finish after its connection closed: nothing is left to guard.
        if (!socket.destroyed) timer = setTimeout(() => socket.destroy(), timeoutMs);
      },
      stop: () => clearTimeout(timer),
    };
    guards.set(socket, guard);
    socket.once('close', guard.stop);
    guard.start();
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// The first of ports that is free: other runs may hold some of them.
export async function serveOnFree(root, ports, extra) {
  for (const port of ports) {
    try {
      return await serve(root, port, extra);
    } catch (e) {
      if (e.code !== 'EADDRINUSE') throw e;
    }
  }
  throw new Error(`none of the ports ${ports[0]}..${ports[ports.length - 1]} is free`);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir, port = '8080'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(2);
  }
  serve(dir, Number(port)).then(
    server => console.log(`chessrec: the page is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`),
    err => {
      console.error(`chessrec: cannot serve on 127.0.0.1:${port}: ${err.message}`);
      process.exit(1);
    });
}
