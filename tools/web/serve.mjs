// A static server for the page on 127.0.0.1 only: node serve.mjs DIR [PORT] [EXTRA_DIR]
// Serves the files of DIR (and, under /extra/, of EXTRA_DIR); never a path outside them.
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

export function serve(root, port, extra) {
  const roots = {'/': path.resolve(root)};
  if (extra) roots['/extra/'] = path.resolve(extra);
  const server = createServer(async (req, res) => {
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
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    if (file === base) file = path.join(base, 'index.html');
    try {
      const body = await readFile(file);
      res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store'});
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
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
