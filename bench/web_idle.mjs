// The page at rest in headless Chromium: processor time over SECONDS of wall time, of the
// page's main thread (the program) and of the whole browser, as table rows.
// Usage: node web_idle.mjs PAGE_DIR CHROMIUM SERVE_MJS SECONDS
import {readFileSync, readdirSync} from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {createRequire} from 'node:module';

const [pageDir, chromium, serveModule, seconds = '10'] = process.argv.slice(2);
const require = createRequire(path.join(process.env.NODE_PATH, 'x.js'));
const puppeteer = require('puppeteer-core');
const {serveOnFree} = await import(pathToFileURL(serveModule).href);
const sleep = ms => new Promise(r => setTimeout(r, ms));

// Processor seconds of a process and everything it started, from /proc.
function treeSeconds(root) {
  const hz = 100;
  const children = new Map();
  const ticks = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  const walk = pid => {
    total += ticks.get(pid) || 0;
    for (const c of children.get(pid) || []) walk(c);
  };
  walk(root);
  return total / hz;
}

const server = await serveOnFree(pageDir, [18169, 18168, 18167, 18166, 18165]);
const port = server.address().port;
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--disable-dev-shm-usage', '--mute-audio'],
});
try {
  const pid = browser.process().pid;
  const wallAndTree = async () => {
    const [tree0, t0] = [treeSeconds(pid), performance.now()];
    await sleep(Number(seconds) * 1000);
    return 100 * (treeSeconds(pid) - tree0) / ((performance.now() - t0) / 1000);
  };
  const row = (label, value) => console.log(`| ${label} | < 1 % | ${value.toPrecision(3)} % | ${value.toFixed(2)} |`);
  // What the browser costs with an empty page, to tell its own work from the page's.
  const blank = await browser.newPage();
  await blank.goto('about:blank');
  await sleep(1000);
  const browserAlone = await wallAndTree();
  await blank.close();

  const page = await browser.newPage();
  await page.setViewport({width: 1000, height: 900});
  await page.goto(`http://127.0.0.1:${port}/`, {waitUntil: 'load'});
  await page.waitForFunction(
    () => typeof Module !== 'undefined' && Module._chessrec_screen_text &&
      Module.UTF8ToString(Module._chessrec_screen_text()).includes('Curr Linenum'),
    {timeout: 30000});
  // One move first, so the page rests after use: its pictures drawn, its bell rung.
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return {x: b.left, y: b.top, w: b.width, h: b.height};
  });
  const input = await page.createCDPSession();
  const mouse = (type, sx, sy, buttons) => input.send('Input.dispatchMouseEvent', {
    type, x: r.x + sx * r.w / 640, y: r.y + sy * r.h / 200, buttons, button: type === 'mouseMoved' ? 'none' : 'left',
    clickCount: 1});
  for (const [type, y, buttons] of [['mouseMoved', 162, 0], ['mousePressed', 162, 1], ['mouseMoved', 137, 1],
    ['mouseMoved', 112, 1], ['mouseReleased', 112, 0]]) {
    await mouse(type, 270, y, buttons);
    await sleep(100);
  }
  // The engine compiles the program's code again, optimised, in the first seconds after the load.
  await sleep(5000);
  const withPage = await wallAndTree();
  // Then the page's own thread, by the browser's count of its busy time.
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
  const [page0, t0] = [await busy(), performance.now()];
  await sleep(Number(seconds) * 1000);
  const pageShare = 100 * (await busy() - page0) / ((performance.now() - t0) / 1000);
  row(`page at rest, its main thread: processor / wall over ${seconds} s`, pageShare);
  row(`page at rest, the whole browser less an empty page's: processor / wall over ${seconds} s`,
    Math.max(0, withPage - browserAlone));
  console.log(`| (headless browser with an empty page: processor / wall) | - | ${browserAlone.toPrecision(3)} % | - |`);
} finally {
  await browser.close();
  server.close();
}
