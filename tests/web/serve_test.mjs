// The page's server: it serves the plain files inside its folder and nothing else, and no request
// keeps it waiting: not a FIFO, not a client that sends half a request or nothing.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {connect} from 'node:net';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const {serve} = await import(path.join(here, '../../tools/web/serve.mjs'));

const timeoutMs = 300;

// A page folder with a secret beside it, and the server on a free port.
async function site(t) {
  const top = mkdtempSync(path.join(tmpdir(), 'chessrec-serve-'));
  const page = path.join(top, 'page');
  mkdirSync(path.join(page, 'sub'), {recursive: true});
  writeFileSync(path.join(page, 'index.html'), 'the page');
  writeFileSync(path.join(page, 'sub', 'a.txt'), 'inside');
  writeFileSync(path.join(top, 'secret.txt'), 'outside');
  mkdirSync(path.join(top, 'secrets'));
  writeFileSync(path.join(top, 'secrets', 'b.txt'), 'outside too');
  const server = await serve(page, 0, undefined, {timeoutMs});
  t.after(() => {
    server.close();
    server.closeAllConnections();
    rmSync(top, {recursive: true, force: true});
  });
  const get = async name => {
    const res = await fetch(`http://127.0.0.1:${server.address().port}/${name}`, {signal: AbortSignal.timeout(5000)});
    return {status: res.status, body: await res.text()};
  };
  return {top, page, port: server.address().port, get};
}

test('plain files inside are served; links out, folders, FIFOs and devices are not', async t => {
  const {top, page, get} = await site(t);
  symlinkSync(path.join(top, 'secret.txt'), path.join(page, 'out.txt'));
  symlinkSync(path.join(top, 'secrets'), path.join(page, 'outdir'));
  symlinkSync('/dev/zero', path.join(page, 'zero'));
  symlinkSync('sub/a.txt', path.join(page, 'in.txt'));
  execFileSync('mkfifo', [path.join(page, 'fifo')]);
  let device = true;
  try {
    execFileSync('mknod', [path.join(page, 'null'), 'c', '1', '3'], {stdio: 'ignore'});
  } catch {
    device = false;  // not allowed here: the link to a device stands for it
  }
  const cases = [
    ['', 200, 'the page'],
    ['sub/a.txt', 200, 'inside'],
    ['in.txt', 200, 'inside'],  // a link that stays inside
    ['out.txt', 403, ''],
    ['outdir/b.txt', 403, ''],
    ['zero', 403, ''],
    ['..%2Fsecret.txt', 404, ''],  // a path that climbs out stays inside
    ['sub', 404, ''],
    ['fifo', 404, ''],
    ['missing.txt', 404, ''],
    ...(device ? [['null', 404, '']] : []),
  ];
  for (const [name, status, body] of cases) {
    assert.deepEqual(await get(name), {status, body}, name);
  }
});

test('requests for a FIFO, many at once, leave the server answering', async t => {
  const {page, get} = await site(t);
  execFileSync('mkfifo', [path.join(page, 'fifo')]);
  const answers = await Promise.all(Array.from({length: 16}, () => get('fifo')));
  assert.ok(answers.every(a => a.status === 404));
  assert.deepEqual(await get('index.html'), {status: 200, body: 'the page'});
});

// How long the server keeps a connection that sends what is given, then nothing more. Counted in
// turns of a short timer, not read off the clock: a test process held up by a busy machine counts
// the hold-up once, and a close that came meanwhile is seen before the next turn.
const turnMs = 50;
function heldFor(port, sent) {
  return new Promise((resolve, reject) => {
    let turns = 0, closed = false, last = Date.now(), longest = 0;
    const socket = connect(port, '127.0.0.1', () => socket.write(sent));
    // The server may answer "408 Request Timeout" before it closes: unread, that answer would
    // keep the close from ever being seen here.
    socket.resume();
    socket.on('error', () => {});
    socket.on('close', () => { closed = true; });
    const turn = () => {
      const now = Date.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (closed) return resolve(turns * turnMs);
      if (++turns > 20 * timeoutMs / turnMs) {
        socket.destroy();
        return reject(new Error(`the connection was kept open: ${JSON.stringify(sent)} ` +
                                `(the longest wait between two turns of ${turnMs} ms: ${longest} ms)`));
      }
      setTimeout(turn, turnMs);
    };
    setTimeout(turn, turnMs);
  });
}

test('a client that sends nothing or half a request is dropped in time', async t => {
  const {port, get} = await site(t);
  for (const sent of ['', 'GET /index.html HTTP/1.1\r\nHost: x\r\n']) {
    assert.ok(await heldFor(port, sent) < 10 * timeoutMs, JSON.stringify(sent));
  }
  assert.deepEqual(await get('index.html'), {status: 200, body: 'the page'});
});
