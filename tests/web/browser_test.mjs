// The page in headless Chromium, driven with real input events (CDP), checked against the
// headless host's pictures and files of the same steps.
// Usage: node browser_test.mjs PAGE_DIR REFERENCE_DIR CHROMIUM SERVE_MJS
import {cp, readFile, rm, writeFile} from 'node:fs/promises';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {createRequire} from 'node:module';

const [pageDir, refDir, chromium, serveModule] = process.argv.slice(2);
const require = createRequire(path.join(process.env.NODE_PATH, 'x.js'));
const puppeteer = require('puppeteer-core');
const {serveOnFree} = await import(pathToFileURL(serveModule).href);

let failures = 0, passes = 0;
function check(ok, what, detail = '') {
  if (ok) {
    ++passes;
    console.log(`ok: ${what}`);
  } else {
    ++failures;
    console.log(`FAILED: ${what}${detail ? ': ' + detail : ''}`);
  }
}
const sleep = ms => new Promise(r => setTimeout(r, ms));

// CHESSREC_WEB_TEST_PORT=N: the ten ports from N, for runs that must keep to their own.
const firstPort = Number(process.env.CHESSREC_WEB_TEST_PORT || 18160);
const server = await serveOnFree(pageDir, Array.from({length: 10}, (_, i) => firstPort + i), refDir);
const port = server.address().port;
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--no-sandbox', '--disable-dev-shm-usage', '--mute-audio'],
});

// Screen pixel (sx, sy) of the 640 x 200 screen to the page's CSS pixels.
class Screen {
  constructor(page) {
    this.page = page;
  }
  async open(url, viewport = {width: 1000, height: 900}) {
    this.page.on('pageerror', e => console.log('page error:', e.message));
    await this.page.setViewport(viewport);
    await this.page.goto(url, {waitUntil: 'load'});
    await this.ready();
  }
  async ready() {
    await this.page.waitForFunction(
      () => typeof Module !== 'undefined' && Module.calledRun && Module._chessrec_screen_text &&
        Module.UTF8ToString(Module._chessrec_screen_text()).includes('Curr Linenum'),
      {timeout: 30000});
    this.rect = await this.page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return {x: r.left, y: r.top, w: r.width, h: r.height};
    });
    this.cdp = await this.page.createCDPSession();
    this.buttons = 0;
  }
  point(sx, sy) {
    return {x: this.rect.x + (sx + 0.5) * this.rect.w / 640, y: this.rect.y + (sy + 0.5) * this.rect.h / 200};
  }
  // One mouse event; buttons as a bit mask (1 left, 2 right). Not awaited when burst.
  mouse(type, sx, sy, buttons, button = 'none') {
    const p = this.point(sx, sy);
    return this.cdp.send('Input.dispatchMouseEvent', {type, x: p.x, y: p.y, buttons, button, clickCount: 1});
  }
  // Fingers on the screen, through the DevTools protocol as a touch screen gives them.
  touch(type, ...at) {
    return this.cdp.send('Input.dispatchTouchEvent',
      {type, touchPoints: at.map(([sx, sy], id) => ({...this.point(sx, sy), id, radiusX: 2, radiusY: 2}))});
  }
  async tap(sx, sy, holdMs = 60) {
    await this.touch('touchStart', [sx, sy]);
    await sleep(holdMs);
    await this.touch('touchEnd');
    await sleep(300);
  }
  // A finger dragged square by square, as the mouse drag goes; `others` fingers come along.
  async touchDrag(from, to, others = []) {
    await this.touch('touchStart', from, ...others);
    await sleep(60);
    const steps = Math.max(Math.abs(to[0] - from[0]) / 60, Math.abs(to[1] - from[1]) / 25) * 2;
    for (let i = 1; i <= steps; ++i) {
      await this.touch('touchMove', [Math.round(from[0] + (to[0] - from[0]) * i / steps),
        Math.round(from[1] + (to[1] - from[1]) * i / steps)], ...others);
      await sleep(40);
    }
    await this.touch('touchEnd');
    await sleep(300);
  }
  async move(sx, sy) {
    await this.mouse('mouseMoved', sx, sy, 0);
    await sleep(60);
  }
  // A drag square by square, with the browser's turn between every step.
  async drag(from, to) {
    await this.move(...from);
    await this.mouse('mousePressed', ...from, 1, 'left');
    await sleep(60);
    const steps = Math.max(Math.abs(to[0] - from[0]) / 60, Math.abs(to[1] - from[1]) / 25) * 2;
    for (let i = 1; i <= steps; ++i) {
      await this.mouse('mouseMoved', Math.round(from[0] + (to[0] - from[0]) * i / steps),
        Math.round(from[1] + (to[1] - from[1]) * i / steps), 1, 'left');
      await sleep(40);
    }
    await this.mouse('mouseReleased', ...to, 0, 'left');
    await sleep(300);
  }
  async keys(text) {
    await this.page.evaluate(() => document.getElementById('screen').focus());
    for (const k of text) {
      await this.page.keyboard.press(k);
      await sleep(20);
    }
  }
  text() {
    return this.page.evaluate(() => Module.UTF8ToString(Module._chessrec_screen_text()));
  }
  async waitText(fragment, present = true) {
    await this.page.waitForFunction(
      (f, want) => Module.UTF8ToString(Module._chessrec_screen_text()).includes(f) === want,
      {timeout: 15000}, fragment, present);
  }
  // How many pixels of the canvas differ from the reference picture, once it has settled.
  async differsFrom(picture, settleMs = 400) {
    await sleep(settleMs);
    return this.page.evaluate(async url => {
      const image = new Image();
      image.src = url;
      await image.decode();
      const scratch = document.createElement('canvas');
      scratch.width = 640;
      scratch.height = 200;
      const context = scratch.getContext('2d');
      context.drawImage(image, 0, 0);
      const want = context.getImageData(0, 0, 640, 200).data;
      const have = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 200).data;
      let differ = 0, first = -1;
      for (let i = 0; i < want.length; i += 4) {
        if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) {
          if (first < 0) first = i / 4;
          ++differ;
        }
      }
      return differ ? `${differ} pixels differ, the first at (${first % 640}, ${Math.floor(first / 640)})` : '';
    }, picture.startsWith('data:') ? picture : `/extra/${picture}`);
  }
  async same(picture, what) {
    const diff = await this.differsFrom(picture);
    check(diff === '', what, diff);
  }
  // A file of the page's games folder.
  bytesOf(name) {
    return this.page.evaluate(n => Array.from(FS.readFile(n)), name).then(Buffer.from);
  }
  nodeNumber() {
    return this.text().then(t => (t.match(/Curr NodeNum:\s+(\d+)/) || [])[1]);
  }
  // What the analysis form shows: {eval, depth, line}, the rows of the line joined with blanks.
  form() {
    return this.text().then(analysisForm);
  }
  // Waits, within limitMs, until test(form, arg) holds (test is sent to the page as its text);
  // the form then, or at the end of the wait.
  async formShows(test, arg = null, limitMs = 60000) {
    const holds = `(${test})((${analysisForm})(Module.UTF8ToString(Module._chessrec_screen_text())), ${JSON.stringify(arg)})`;
    await this.page.waitForFunction(holds, {timeout: limitMs, polling: 100}).catch(() => {});
    return this.form();
  }
}

// The analysis form's rows in a text dump of the screen: the panel is the columns right of the
// board, the line the rows between "Best line:" and "Record line:".
function analysisForm(text) {
  const rows = text.split('\n').map(l => l.slice(60).trim());
  const value = label => (rows.find(r => r.startsWith(label)) || '').slice(label.length).trim();
  const from = rows.indexOf('Best line:'), to = rows.findIndex(r => r.startsWith('Record line:'));
  return {eval: value('Eval:'), depth: value('Depth:'), line: from < 0 || to < 0 ? '' : rows.slice(from + 1, to).join(' ').trim()};
}

// The form shows an evaluation (from White's side: +0.32, -1.05, 0.00 for even, #3, #-2), a depth
// and a line starting with `first` (a move number).
const evaluated = (f, first) => /^([+-]\d+\.\d\d|0\.00|#-?\d+)$/.test(f.eval) && /^[1-9]\d*$/.test(f.depth) &&
  f.line.startsWith(first);

const square = (file, rank) => [60 * (file - 1) + 30, 25 * (8 - rank) + 12];
const panel = [540, 190];

try {
  // Play, save, and look at the help.
  const page = await browser.newPage();
  const s = new Screen(page);
  await s.open(`http://127.0.0.1:${port}/`);
  const look = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const r = c.getBoundingClientRect();
    return {rendering: getComputedStyle(c).imageRendering, shape: r.width / r.height, focused: document.activeElement === c};
  });
  check(look.rendering === 'pixelated' && Math.abs(look.shape - 4 / 3) < 0.01 && look.focused,
    'the screen is shown at 4:3 with sharp pixels and has the keyboard', JSON.stringify(look));
  await s.drag(square(5, 2), square(5, 4));
  await s.drag(square(5, 7), square(5, 5));
  await s.same('moves.png', 'e2-e4 and e7-e5 dragged show what the headless host shows');
  await s.move(...panel);
  await s.keys('SWEBTEST');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => [...document.getElementById('games').options].some(o => o.value === 'WEBTEST'),
    {timeout: 15000});
  await s.same('saved.png', 'the saved game shows as in the headless host');
  // The game as the page's download gives it, by a name in any case.
  const zip = Buffer.from(await page.evaluate(() => {
    const sizeAt = Module._malloc(4);
    const at = withString('webtest', name => Module._chessrec_game_zip(name, sizeAt));
    const size = Module.HEAP32[sizeAt >> 2];
    Module._free(sizeAt);
    return Array.from(Module.HEAPU8.slice(at, at + size));
  }));
  const gam = await readFile(path.join(refDir, 'WEBTEST.GAM'));
  const hbd = await readFile(path.join(refDir, 'WEBTEST.HBD'));
  check(zip.includes(gam) && zip.includes(hbd) && zip.includes(Buffer.from('WEBTEST.GAM')),
    'the downloaded zip holds the very GAM and HBD files the headless host saves');
  const pgn = await readFile(path.join(refDir, 'WEBTEST.PGN'), 'latin1').catch(() => null);
  if (pgn !== null) {
    const exported = await page.evaluate(() => answer(withString('WEBTEST', n => Module._chessrec_game_pgn(n))));
    check(exported === pgn, 'the PGN the page exports is what chessrec-pgn writes for the same game', exported);
  }
  await s.keys('?');
  await s.same('help.png', 'the help viewer opens');
  await s.keys('q');
  await s.same('back.png', 'the help viewer closes onto the board as it was');
  // The move listing on the printer lands in the page's printer box.
  await s.keys('D0');
  await page.keyboard.press('Enter');
  await s.keys('P');
  await page.keyboard.press('Enter');
  await sleep(1200);
  await page.keyboard.press('Space');
  await sleep(1200);
  await page.keyboard.press('Space');
  await s.same('printed.png', 'the screen after printing shows as in the headless host');
  const printed = await page.evaluate(() => document.getElementById('printer').value);
  const printout = await readFile(path.join(refDir, 'printout.txt'), 'latin1');
  check(printed === printout, 'the printer box holds what the headless host prints', JSON.stringify(printed));

  // A reload keeps the game; loading it shows the same board.
  await page.reload({waitUntil: 'load'});
  await s.ready();
  const listed = await page.evaluate(() => [...document.getElementById('games').options].map(o => o.value));
  check(listed.includes('WEBTEST'), 'the saved game is still there after a reload', listed.join(','));
  await s.move(...panel);
  await s.keys('GWEBTEST');
  await page.keyboard.press('Enter');
  await s.waitText('Curr NodeNum:   1');
  await s.same('loaded.png', 'the game loaded after the reload shows as in the headless host');
  await page.close();

  // The gesture table, each on a fresh page with nothing kept.
  const context = await browser.createBrowserContext();
  const fresh = async (within = context, viewport = undefined) => {
    const p = await within.newPage();
    const g = new Screen(p);
    await g.open(`http://127.0.0.1:${port}/`, viewport);
    return g;
  };
  {
    // Text pasted into the page is typed into the move entry while it is open, and into nothing
    // while it is closed (a pasted letter is no command).
    const g = await fresh();
    const paste = text => g.page.evaluate(t => {
      const data = new DataTransfer();
      data.setData('text/plain', t);
      document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
    }, text);
    await g.move(...panel);
    await paste('S');
    await sleep(300);
    await g.keys(['Enter']);
    await sleep(300);
    await paste('1. e4 e5\n2. Nf3 Nc6');
    await sleep(300);
    await g.keys(['Enter']);
    await g.waitText('Curr NodeNum:   4').then(() => check(true, 'a scoresheet line pasted into the move entry is played'),
      () => check(false, 'a scoresheet line pasted into the move entry is played'));
    await g.page.close();
  }
  {
    // The move list beside the screen says what the headless host's pane says, and a click on a
    // move there reaches the same screen as the keys that step back to it.
    const g = await fresh();
    const listed = () => g.page.evaluate(() => [...document.querySelectorAll('#pane .row')]
      .map(r => [...r.children].map(n => n.classList.contains('current') ? `[${n.textContent}]` : n.textContent).join('') + '\n')
      .join(''));
    const type = async moves => {
      await g.move(...panel);
      await g.keys(['Enter', ...moves, 'Enter']);
      await sleep(300);
    };
    await type('e4 e5 Nf3 Nc6 Bb5 a6');
    await g.keys('BBBBV');
    await type('d4 exd4 Qxd4');
    const current = move => g.page.waitForFunction(m => document.querySelector('#pane .current')?.textContent === m,
      {timeout: 15000}, move).catch(() => {});
    await current('Qxd4');
    const want = await readFile(path.join(refDir, 'listed.txt'), 'utf8');
    let shown = await listed();
    check(shown === want, 'the page\'s move list shows the line in SAN with its variation, as the headless host lists it', shown);
    await g.same('listed.png', 'the screen beside the list shows as in the headless host');
    const d4 = await g.page.evaluateHandle(() => [...document.querySelectorAll('#pane button')].find(b => b.textContent === 'd4'));
    await d4.click();
    await current('d4');
    await g.same('stepped.png', 'a click on a move in the list reaches the screen the keys B B reach');
    shown = await listed();
    const stepped = await readFile(path.join(refDir, 'stepped.txt'), 'utf8');
    check(shown === stepped, 'the list marks the move clicked as the current one', shown);
    check(await g.page.evaluate(() => document.activeElement === document.getElementById('screen')),
      'after a click on the list the keys go to the screen again');
    await g.page.close();
  }
  {
    // A game longer than the list is tall: the current move stays in view, at the end and back
    // at the start.
    const g = await fresh();
    await g.move(...panel);
    await g.keys(['Enter', ...'Nf3 Nf6 Ng1 Ng8 '.repeat(20).trim(), 'Enter']);
    const inView = async move => {
      await g.page.waitForFunction(m => document.querySelector('#pane .current')?.textContent === m, {timeout: 15000},
        move).catch(() => {});
      return g.page.evaluate(() => {
        const list = document.getElementById('pane-moves'), current = list.querySelector('.current');
        const l = list.getBoundingClientRect(), c = current ? current.getBoundingClientRect() : null;
        return {scrolled: list.scrollTop, shown: !!c && c.top >= l.top - 0.5 && c.bottom <= l.bottom + 0.5,
          rows: list.children.length, tall: list.scrollHeight > list.clientHeight};
      });
    };
    const atNode = n => g.page.waitForFunction(
      w => (Module.UTF8ToString(Module._chessrec_screen_text()).match(/Curr NodeNum:\s+(\d+)/) || [])[1] === w,
      {timeout: 30000}, n);
    await atNode('80');
    let seen = await inView('Ng8');
    check(seen.tall && seen.scrolled > 0 && seen.shown, 'the last move of a long game is kept in view', JSON.stringify(seen));
    await (await g.page.$('#pane-moves button')).click();
    await atNode('1');
    seen = await inView('Nf3');
    check(seen.scrolled === 0 && seen.shown, 'back at the first move the list shows it', JSON.stringify(seen));
    await g.page.close();
  }
  {
    // A: the engine, npm's stockfish in a Web Worker, evaluates the position shown, follows a
    // move and a line change, and stops when the form is left; E records its line as a new line.
    const g = await fresh();
    const errors = [];
    g.page.on('pageerror', e => errors.push(e.message));
    await g.page.evaluate(() => {
      window.engineMessages = 0;
      const Started = Worker;
      window.Worker = class extends Started {
        constructor(...args) {
          super(...args);
          this.addEventListener('message', () => ++window.engineMessages);
        }
      };
    });
    await g.move(...panel);
    await g.keys(['Enter', ...'e4 e5', 'Enter']);
    await g.waitText('Curr NodeNum:   2');
    await g.keys('A');
    let form = await g.formShows(evaluated, '2. ');
    check(evaluated(form, '2. '), "A shows the engine's evaluation, its depth and its line from the position shown",
      JSON.stringify(form));
    await g.keys(['Enter', ...'Nf3', 'Enter']);
    form = await g.formShows(evaluated, '2... ');
    check(evaluated(form, '2... '), 'the form follows a move played', JSON.stringify(form));
    await g.keys('E');
    await g.page.waitForFunction(() => [...document.querySelectorAll('#pane .row')].some(r => r.textContent === 'Line 1'),
      {timeout: 15000}).catch(() => {});
    const node = Number(await g.nodeNumber());
    const listed = await g.page.evaluate(() => [...document.querySelectorAll('#pane .row')].map(r => r.textContent));
    const current = await g.page.evaluate(() => document.querySelectorAll('#pane .current').length);
    check(node > 4 && listed.includes('Line 1') && /^1\.\s+e4\s+e5$/.test(listed[2]) && /^2\.\s+Nf3\s+\S+$/.test(listed[3]) &&
      listed.length >= 5 && current === 1,
    "E records the engine's line from the position shown as line 1, which the move list shows",
    `node ${node}: ${listed.join(' | ')}`);
    // The end of the line recorded is the position shown now.
    const next = `${Math.floor(node / 2) + 1}${node % 2 ? '... ' : '. '}`;
    form = await g.formShows(evaluated, next);
    check(evaluated(form, next), 'the form follows to the end of the line recorded', JSON.stringify(form));
    await g.keys('A');
    await g.waitText('Help:');
    await sleep(500);
    const stopped = await g.page.evaluate(() => window.engineMessages);
    await sleep(1500);
    const later = await g.page.evaluate(() => window.engineMessages);
    check(stopped > 0 && later === stopped, 'A again leaves the form and the engine says nothing more',
      `${stopped} messages, then ${later}`);
    check(errors.length === 0, 'the page runs on without a fault beside its engine', errors.join('; '));
    await g.page.close();
  }
  // A phone held upright: touch, its keyboard, the page in portrait.
  const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
  {
    const g = await fresh(context, phone);
    const layout = await g.page.evaluate(() => {
      const r = id => document.getElementById(id).getBoundingClientRect();
      return {scroll: document.documentElement.scrollWidth, width: innerWidth, screen: r('screen').width,
        below: r('pane').top >= r('screen').bottom && r('controls').top >= r('pane').bottom};
    });
    check(layout.scroll <= layout.width && Math.abs(layout.screen - layout.width) < 1 && layout.below,
      'in portrait the screen takes the full width, the rest stacks below it, nothing scrolls sideways',
      JSON.stringify(layout));
    await g.touchDrag(square(5, 2), square(5, 4));
    check(await g.nodeNumber() === '1', 'a touch drag records one move', await g.nodeNumber());
    await g.same('e4.png', 'a touch drag e2-e4 leaves the screen as the mouse drag does');
    // The key row: keys a phone's keyboard lacks, read though no pointer hovers over the panel.
    const button = async key => {
      const at = await g.page.evaluate(k => {
        const r = document.querySelector(`#keyrow button[data-key="${k}"]`).getBoundingClientRect();
        return {x: r.left + r.width / 2, y: r.top + r.height / 2};
      }, key);
      await g.cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{...at, id: 0}]});
      await g.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
      await sleep(300);
    };
    await button('B');
    await g.waitText('Curr NodeNum:   0').then(() => check(true, 'the key row\'s B steps back'),
      () => check(false, 'the key row\'s B steps back'));
    await button('F');
    await g.same('e4.png', 'the key row\'s F steps on again');
    // Two fingers move nothing; nor does a drag a second finger joins.
    await g.touchDrag(square(4, 2), square(4, 4), [square(1, 5)]);
    await g.touch('touchStart', square(5, 7));
    await g.touch('touchMove', square(5, 6));
    await sleep(60);
    await g.touch('touchMove', square(5, 6), square(2, 3));
    await g.touch('touchMove', square(5, 5), square(2, 4));
    await sleep(60);
    await g.touch('touchEnd');
    await sleep(400);
    // The browser taking a touch over (a scroll, a gesture of its own) cancels it.
    await g.touch('touchStart', square(7, 1));
    await g.touch('touchMove', square(7, 2));
    await sleep(60);
    await g.touch('touchMove', square(6, 3));
    await sleep(60);
    await g.cdp.send('Input.dispatchTouchEvent', {type: 'touchCancel', touchPoints: []});
    await sleep(400);
    check(await g.nodeNumber() === '1', 'two fingers, at the start or joining a drag, or a touch the browser takes over move no piece',
      await g.nodeNumber());
    await g.same('e4.png', 'after two fingers the board is as it was');

    // A tap on "Save Game: S" gives a text field the keyboard types into; Enter saves.
    const typing = () => g.page.evaluate(() => document.activeElement === document.getElementById('keys'));
    await g.tap(620, 99);
    await g.page.waitForFunction(() => document.activeElement === document.getElementById('keys'), {timeout: 15000})
      .catch(() => {});
    check(await typing(), 'a tap on "Save Game: S" asks for a name and focuses a text field');
    await g.cdp.send('Input.insertText', {text: 'PHONEX'});
    await sleep(200);
    await g.cdp.send('Input.insertText', {text: ''});
    await g.page.evaluate(() => {
      const f = document.getElementById('keys');
      // A phone's Backspace: the field loses a character, no key comes.
      f.value = f.value.slice(0, -1);
      f.dispatchEvent(new InputEvent('input', {inputType: 'deleteContentBackward'}));
    });
    await g.page.keyboard.press('Enter');
    await g.page.waitForFunction(() => [...document.getElementById('games').options].some(o => o.value === 'PHONE'),
      {timeout: 15000}).catch(() => {});
    const games = await g.page.evaluate(() => [...document.getElementById('games').options].map(o => o.value));
    check(games.includes('PHONE'), 'text inserted there, a Backspace and Enter save the game under that name', games.join(','));
    await g.waitText('Curr Linenum');
    await sleep(300);
    check(!await typing(), 'back on the board the text field lets go of the keyboard');

    // A long press is the right button: the notes, typed into through the field, left by Ctrl+Q.
    await g.tap(...square(4, 4), 800);
    await g.waitText('*'.repeat(16)).then(() => check(true, 'a long press on the board opens the notes'),
      () => check(false, 'a long press on the board opens the notes'));
    check(await typing(), 'the notes have the text field');
    await g.cdp.send('Input.insertText', {text: 'cafe'});
    await g.waitText('cafe').then(() => check(true, 'text inserted in the field is typed into the notes'),
      () => check(false, 'text inserted in the field is typed into the notes'));
    await button('q');
    await g.waitText('Curr Linenum').then(() => check(true, 'the key row\'s Ctrl+Q leaves the notes'),
      () => check(false, 'the key row\'s Ctrl+Q leaves the notes'));
    await g.page.close();
  }
  {
    // Fast drag-release: the last motion and the release arrive together.
    const g = await fresh();
    await g.move(...square(5, 2));
    await g.mouse('mousePressed', ...square(5, 2), 1, 'left');
    await sleep(60);
    await g.mouse('mouseMoved', ...square(5, 3), 1, 'left');
    await sleep(60);
    await Promise.all([g.mouse('mouseMoved', ...square(5, 4), 1, 'left'),
      g.mouse('mouseReleased', ...square(5, 4), 0, 'left')]);
    await sleep(400);
    check(await g.nodeNumber() === '1', 'a fast drag-release records one move', await g.nodeNumber());
    await g.same('e4.png', 'a fast drag-release records the full move e2-e4');
    await g.page.close();
  }
  {
    // A drag let go below the canvas, off the board: nothing moves.
    const g = await fresh();
    await g.move(...square(5, 2));
    await g.mouse('mousePressed', ...square(5, 2), 1, 'left');
    await sleep(60);
    await g.mouse('mouseMoved', ...square(5, 1), 1, 'left');
    await sleep(60);
    await Promise.all([g.mouse('mouseMoved', 270, 215, 1, 'left'), g.mouse('mouseReleased', 270, 215, 0, 'left')]);
    await sleep(100);
    await g.mouse('mouseMoved', ...square(5, 1), 0);
    await sleep(400);
    check(await g.nodeNumber() === '0', 'a drag let go outside the screen records nothing', await g.nodeNumber());
    await g.same('start.png', 'a drag let go outside the screen leaves the board as it was');
    await g.page.close();
  }
  {
    // A quick click on a panel letter runs its command.
    const g = await fresh();
    await g.move(620, 50);
    await Promise.all([g.mouse('mousePressed', 620, 50, 1, 'left'), g.mouse('mouseReleased', 620, 50, 0, 'left')]);
    await g.waitText('Curr Linenum', false).then(() => check(true, 'a quick click on "Help:" opens the help'),
      () => check(false, 'a quick click on "Help:" opens the help'));
    await g.keys('q');
    await g.waitText('Curr Linenum');
    check(await g.nodeNumber() === '0', 'the click ran the help once and nothing else', await g.nodeNumber());
    await g.page.close();
  }
  {
    // A right click on the board opens the notes.
    const g = await fresh();
    await g.move(...square(4, 4));
    await Promise.all([g.mouse('mousePressed', ...square(4, 4), 2, 'right'),
      g.mouse('mouseReleased', ...square(4, 4), 0, 'right')]);
    await g.waitText('There is no').then(() => check(true, 'a quick right click on the board opens the notes'),
      () => check(false, 'a quick right click on the board opens the notes'));
    await g.page.close();
  }
  {
    // The browser failing to store the folder is an I/O error of the error table; the retry
    // stores it.
    const g = await fresh();
    const menuKept = await g.page.evaluate(() => {
      const e = new MouseEvent('contextmenu', {bubbles: true, cancelable: true, button: 2});
      return document.getElementById('screen').dispatchEvent(e);
    });
    check(menuKept === false, "the right button does not open the browser's menu over the screen");
    await g.page.evaluate(() => {
      const store = FS.syncfs;
      FS.syncfs = (populate, done) => {
        FS.syncfs = store;
        done(new Error('storage refused'));
      };
    });
    await g.move(...panel);
    await g.keys('SFAILING');
    await g.page.keyboard.press('Enter');
    await g.waitText('Device I/O error').then(() => check(true, 'a failed store shows "Device I/O error"'),
      () => check(false, 'a failed store shows "Device I/O error"'));
    // The message stays five seconds, then the store is tried again.
    await g.waitText('Device I/O error', false);
    await sleep(1000);
    await g.page.reload({waitUntil: 'load'});
    await g.ready();
    const kept = await g.page.evaluate(() => [...document.getElementById('games').options].map(o => o.value));
    check(kept.includes('FAILING'), 'the retry after a failed store keeps the game over a reload', kept.join(','));
    await g.page.close();
  }
  {
    // Open game: a game's two files from the computer, in any case, load as the saved game does.
    const g = await fresh();
    const upload = await g.page.$('#upload');
    await upload.uploadFile(path.join(refDir, 'upload.gam'), path.join(refDir, 'Upload.Hbd'), path.join(refDir, 'notes.txt'));
    await g.page.waitForFunction(() => [...document.getElementById('games').options].some(o => o.value === 'UPLOAD'),
      {timeout: 15000});
    const said = await g.page.evaluate(() => document.getElementById('status').textContent);
    check(/notes\.txt: only a game's \.GAM and \.HBD files/.test(said), 'a file that is no game file is refused', said);
    await g.move(...panel);
    await g.keys('GUPLOAD');
    await g.page.keyboard.press('Enter');
    await g.waitText('Curr NodeNum:   1');
    await g.same('loaded.png', 'a game opened from the computer loads as the saved one');
    await g.page.close();
  }
  if (pgn !== null) {
    // Open game with PGN files: the page's program imports them between its frames, under a
    // name made from the file's; the games load as the same moves played do.
    const g = await fresh();
    const errors = [];
    g.page.on('pageerror', e => errors.push(e.message));
    const dialogs = [];
    const answers = [];
    g.page.on('dialog', d => {
      dialogs.push(d.message());
      const a = answers.shift();
      if (a === undefined || a === false) d.dismiss();
      else d.accept(a === true ? undefined : a);
    });
    const status = () => g.page.evaluate(() => document.getElementById('status').textContent);
    const open = async (...files) => {
      await g.page.evaluate(() => { document.getElementById('status').textContent = ''; });
      await (await g.page.$('#upload')).uploadFile(...files.map(f => path.join(refDir, f)));
      await g.page.waitForFunction(() => /^Opened|: /.test(document.getElementById('status').textContent),
        {timeout: 60000});
      return status();
    };
    // Loaded with G; after a reload the game comes from what the browser stored.
    const load = async (name, reload = true) => {
      if (reload) {
        await g.page.reload({waitUntil: 'load'});
        await g.ready();
      }
      await g.move(...panel);
      await g.keys('G' + name);
      await g.page.keyboard.press('Enter');
      await g.waitText('Curr NodeNum:   1');
      await g.same('loaded.png', `${name}, imported from a PGN file, loads as the same moves played and saved`);
    };
    let said = await open('e4 e5 game.pgn');
    check(said === 'Opened as E4E5GAME: load it with G', 'a PGN file is opened as a game named for the file', said);
    const kept = await g.page.evaluate(() => ['GAM', 'HBD'].map(x => Array.from(FS.readFile('E4E5GAME.' + x))));
    check(Buffer.from(kept[0]).equals(gam) && Buffer.from(kept[1]).equals(hbd),
      'the game imported from the export of a saved game has that game\'s very GAM and HBD bytes');
    // Right after the import, on the same page: the program goes on as before it.
    await load('E4E5GAME', false);

    said = await open('broken.pgn');
    check(/^broken\.pgn: game 1, move 2\. Ke3 .*not a legal move/.test(said), 'a PGN file with an illegal move is refused with its reason', said);
    const listed = await g.page.evaluate(() => [...document.getElementById('games').options].map(o => o.value));
    check(!listed.includes('BROKEN'), 'a refused PGN file leaves no game behind', listed.join(','));

    answers.push('2');
    said = await open('Two games.pgn');
    check(/holds 2 games/.test(dialogs.at(-1)) && /1\. First - Game/.test(dialogs.at(-1)),
      'a file of several games asks which one, naming them', dialogs.at(-1));
    check(said === 'Opened as TWOGAMES: load it with G', 'the game chosen is opened', said);
    await load('TWOGAMES');

    // A number that names none of its games opens none, whatever it is.
    for (const [typed, why] of [['0', 'there is no game 0: it holds 2'], ['3', 'there is no game 3: it holds 2'],
                                ['99', 'there is no game 99: it holds 2']]) {
      answers.push(typed);
      said = await open('Two games.pgn');
      check(said === `Two games.pgn: ${why}`, `game ${typed} of a file of two is refused with its number`, said);
    }

    answers.push(false);
    said = await open('e4 e5 game.pgn');
    check(/E4E5GAME is already here/.test(dialogs.at(-1)) && said === 'e4 e5 game.pgn: not opened, a game E4E5GAME is already here',
      'a PGN file whose game name is taken asks first and keeps the game when told no', said);
    answers.push('1', true);
    said = await open('Two games.pgn');
    const replaced = await g.page.evaluate(() => Array.from(FS.readFile('TWOGAMES.GAM')));
    check(said === 'Opened as TWOGAMES: load it with G' && /TWOGAMES is already here/.test(dialogs.at(-1)) &&
      !Buffer.from(replaced).equals(gam), 'told yes, the game of that name is replaced by the game chosen', said);

    // All the games of a collection: named as chessrec-pgn --all names them, the bad one reported
    // while the others come in, the summary shown.
    const games = () => g.page.evaluate(() => [...document.getElementById('games').options].map(o => o.value));
    const summary = 'Club night.pgn: 2 of 3 games imported as CLUB0001 to CLUB0003; not imported: 2\n' +
      'game 2 (Bad - Move), move 2. Ke3 (line 9 of the file): "Ke3" is not a legal move';
    answers.push('all');
    said = await open('Club night.pgn');
    check(/all: every game, as CLUB0001 to CLUB0003/.test(dialogs.at(-1)), 'a file of several games offers all of them',
      dialogs.at(-1));
    const names = await games();
    check(said === summary && names.includes('CLUB0001') && names.includes('CLUB0003') && !names.includes('CLUB0002'),
      'all: the good games come in under their numbers, the bad one is reported by number and reason',
      said + ' / ' + names.join(','));
    check((await g.bytesOf('CLUB0003.GAM')).equals(gam) && (await g.bytesOf('CLUB0003.HBD')).equals(hbd),
      'the third game of the file is the game named for its number');
    await load('CLUB0003');
    // A kept game under a name of the collection, other than the file's game of that number.
    await g.page.evaluate((gamBytes, hbdBytes) => {
      FS.writeFile('CLUB0001.GAM', new Uint8Array(gamBytes));
      FS.writeFile('CLUB0001.HBD', new Uint8Array(hbdBytes));
    }, [...gam], [...hbd]);
    answers.push('all', false);
    said = await open('Club night.pgn');
    check(/The games CLUB0001, CLUB0003 are already here/.test(dialogs.at(-1)) &&
      said.startsWith('Club night.pgn: 0 of 3 games imported; not imported: 1, 2, 3\ngame 1: a game CLUB0001 is already here') &&
      (await g.bytesOf('CLUB0001.GAM')).equals(gam) && (await g.bytesOf('CLUB0001.HBD')).equals(hbd),
    'all again asks about the games already there and, told no, keeps them', dialogs.at(-1) + ' / ' + said);
    answers.push('all', true);
    said = await open('Club night.pgn');
    check(said === summary && !(await g.bytesOf('CLUB0001.GAM')).equals(gam),
      'told yes, all replaces the games of those names', said);

    await g.keys('?');
    await g.waitText('Curr Linenum', false);
    await g.keys('q');
    await g.waitText('Curr Linenum');
    check(errors.length === 0, 'the page runs on without a fault after every import', errors.join('; '));
    const folder = await g.page.evaluate(() => FS.readdir('.'));
    check(!folder.some(f => f.startsWith('.chessrec-import')), 'no working folder of an import is left in the games folder',
      folder.join(','));
    await g.page.close();
  }
  if (pgn !== null) {
    // What the page brings in waits while a dialogue is open and lands when the program is back
    // on its board; a game's files replace it together or not at all; choices made one after
    // another land in that order; the folder is stored one store at a time, never during a write.
    // A context of its own: the folder starts empty.
    const own = await browser.createBrowserContext();
    const g = await fresh(own);
    const errors = [];
    g.page.on('pageerror', e => errors.push(e.message));
    const dialogs = [];
    g.page.on('dialog', d => {
      dialogs.push(d.message());
      d.accept();
    });
    await g.page.evaluate(() => {
      const watch = window.storeWatch = {stores: 0, inFlight: 0, most: 0, writesDuring: []};
      const store = FS.syncfs;
      FS.syncfs = (populate, done) => {
        ++watch.stores;
        watch.most = Math.max(watch.most, ++watch.inFlight);
        store.call(FS, populate, err => {
          --watch.inFlight;
          done(err);
        });
      };
      for (const op of ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'mknod', 'truncate', 'ftruncate']) {
        const f = FS[op];
        FS[op] = function (...args) {
          if (watch.inFlight) watch.writesDuring.push(op);
          return f.apply(this, args);
        };
      }
    });
    const status = () => g.page.evaluate(() => document.getElementById('status').textContent);
    // The status is cleared first, so that what settles is this choice's word, never the last one's.
    const choose = async (...files) => {
      await g.page.evaluate(() => { document.getElementById('status').textContent = ''; });
      return (await g.page.$('#upload')).uploadFile(...files.map(f => path.join(refDir, f)));
    };
    const settled = async () => {
      await g.page.waitForFunction(() => /^Opened|: /.test(document.getElementById('status').textContent),
        {timeout: 60000});
      return status();
    };
    const there = name => g.page.evaluate(n => FS.analyzePath(n).exists, name);

    await choose('upload.gam', 'Upload.Hbd');
    let said = await settled();
    check(said === 'Opened as UPLOAD: load it with G', "a game's two files are opened together", said);
    await g.move(...panel);
    await g.keys('GUPLOAD');
    await g.page.keyboard.press('Enter');
    await g.waitText('Curr NodeNum:   1');
    await g.move(...square(4, 4));
    await Promise.all([g.mouse('mousePressed', ...square(4, 4), 2, 'right'),
      g.mouse('mouseReleased', ...square(4, 4), 0, 'right')]);
    await g.waitText('*'.repeat(16));
    await choose('later game.pgn');
    await sleep(1500);
    said = await status();
    check(said === 'Opening later game.pgn when the dialogue on the screen is closed ...' && !await there('LATERGAM.GAM'),
      'a PGN file opened while the notes are open waits: nothing is written', said);
    await g.keys('ab');
    await g.page.keyboard.down('Control');
    await g.page.keyboard.press('q');
    await g.page.keyboard.up('Control');
    said = await settled();
    const listed = await g.page.evaluate(() => [...document.getElementById('games').options].map(o => o.value));
    check(said === 'Opened as LATERGAM: load it with G' && listed.includes('LATERGAM') && await there('LATERGAM.GAM'),
      'the waiting import lands once Ctrl+Q has left the notes', said + ' / ' + listed.join(','));
    check(await there('UPLOAD/TXT00001.DAT'), 'the notes typed meanwhile are in their own game\'s folder');

    await choose('lone/upload.gam');
    said = await settled();
    check(said === 'upload.gam: not opened, a game opens from its .GAM and .HBD files chosen together' &&
      (await g.bytesOf('UPLOAD.GAM')).equals(gam) && (await g.bytesOf('UPLOAD.HBD')).equals(hbd),
    "one file of a game alone is refused and the game's own pair stays as it was", said);
    await choose('bad name.gam', 'bad name.hbd');
    said = await settled();
    const folder = await g.page.evaluate(() => FS.readdir('.'));
    check(said === 'bad name.gam: not opened, its name is not a game name' && !folder.some(f => /^BAD|~$/i.test(f)),
      'two files under a name no game may have are refused and leave nothing', said + ' / ' + folder.join(','));
    await choose('upload.gam', 'Upload.Hbd');
    said = await settled();
    check(said === 'Opened as UPLOAD: load it with G' && /UPLOAD is already here/.test(dialogs.at(-1)) &&
      !await there('UPLOAD'), "told yes, a game's two files replace the game of that name and its notes", said);

    // Two choices in a row, the second before the first has landed: the second finds the
    // first's game there and, told yes, replaces it.
    const asked = dialogs.length;
    // Every word of the status line is kept: one said only for a moment is not missed.
    await g.page.evaluate(() => {
      const line = document.getElementById('status');
      window.statusSaid = [];
      new MutationObserver(() => window.statusSaid.push(line.textContent))
        .observe(line, {childList: true, characterData: true, subtree: true});
    });
    await choose('e4 e5 game.pgn');
    await choose('other/E4E5Game.pgn');
    // The second says it is opening, is asked about the name the first took, says so again, and lands.
    await g.page.waitForFunction(() => {
      const opening = window.statusSaid.flatMap((t, i) => t.startsWith('Opening E4E5Game') ? [i] : []);
      return opening.length >= 2 && window.statusSaid.slice(opening.at(-1) + 1).some(t => /^Opened|: /.test(t));
    }, {timeout: 60000});
    said = await status();
    check(said === 'Opened as E4E5GAME: load it with G' && dialogs.length === asked + 1 &&
      /E4E5GAME is already here\. Replace it with E4E5Game\.pgn\?/.test(dialogs.at(-1)) &&
      !(await g.bytesOf('E4E5GAME.GAM')).equals(gam), 'two imports chosen in a row both land, in the order chosen',
    said + ' / ' + dialogs.slice(asked).join(' | '));

    const watch = await g.page.evaluate(() => window.storeWatch);
    check(watch.stores >= 5 && watch.most === 1 && watch.writesDuring.length === 0,
      'the folder is stored once per opening, one store at a time and never during a write', JSON.stringify(watch));
    check(errors.length === 0, 'the page runs on without a fault', errors.join('; '));
    await own.close();
  }
  await context.close();

  // A page whose engine cannot run says why in the form, and goes on; each on a copy of the page
  // that lacks one of the engine's files, served by a server of its own.
  for (const [lacking, said] of [['engine/stockfish.js', 'engine/stockfish.js is not there (HTTP 404)'],
    ['engine/stockfish-engine.js', 'its worker failed: stockfish-engine.js did not load'],
    ['engine/stockfish.wasm', 'its worker failed: HTTP 404']]) {
    const copy = path.join(path.dirname(refDir), 'page-lacking');
    await rm(copy, {recursive: true, force: true});
    await cp(pageDir, copy, {recursive: true});
    await rm(path.join(copy, lacking));
    const lame = await serveOnFree(copy, Array.from({length: 10}, (_, i) => firstPort + i), refDir);
    const own = await browser.createBrowserContext();
    const g = new Screen(await own.newPage());
    try {
      await g.open(`http://127.0.0.1:${lame.address().port}/`);
      await g.move(...panel);
      await g.keys('A');
      const bare = text => text.replace(/\s/g, '');
      const form = await g.formShows(`(f, said) => f.line.replace(/\\s/g, '').includes(said)`, bare(said), 20000);
      check(bare(form.line).includes(bare(said)) && form.eval === '-', `without ${lacking} the form says why`,
        JSON.stringify(form));
      await g.keys(['Enter', ...'e4', 'Enter']);
      await g.waitText('Curr NodeNum:   1').then(() => check(true, `without ${lacking} the page goes on`),
        () => check(false, `without ${lacking} the page goes on`));
    } finally {
      await own.close();
      lame.close();
      lame.closeAllConnections();
    }
  }

  {
    // Installable and offline, on a copy of the page that gets a new version, from a server of
    // its own that goes away in the end.
    const copy = path.join(path.dirname(refDir), 'page-versions');
    await rm(copy, {recursive: true, force: true});
    await cp(pageDir, copy, {recursive: true});
    const versions = await serveOnFree(copy, Array.from({length: 10}, (_, i) => firstPort + i), refDir);
    const own = await browser.createBrowserContext();
    const g = new Screen(await own.newPage());
    await g.open(`http://127.0.0.1:${versions.address().port}/`, phone);
    const manifest = await g.page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const response = await fetch(link.href);
      const body = await response.json();
      const icons = await Promise.all((body.icons || []).map(async icon => {
        const image = new Image();
        image.src = new URL(icon.src, link.href).href;
        await image.decode();
        return {sizes: icon.sizes, type: icon.type, drawn: `${image.naturalWidth}x${image.naturalHeight}`};
      }));
      return {type: response.headers.get('content-type'), name: body.name, display: body.display,
        theme: body.theme_color, start: body.start_url, icons};
    }).catch(e => ({error: e.message}));
    check(manifest.type === 'application/manifest+json' && manifest.name === 'chessrec' &&
      manifest.display === 'standalone' && /^#[0-9a-f]{6}$/i.test(manifest.theme) && manifest.start &&
      manifest.icons.length >= 2 && manifest.icons.every(i => i.sizes === i.drawn && i.type === 'image/png') &&
      manifest.icons.some(i => i.sizes === '512x512'),
    'the manifest is served and valid: name, standalone, theme colour, icons of the sizes it says', JSON.stringify(manifest));
    const storage = await g.page.evaluate(async () =>
      ({persisted: await navigator.storage.persisted(), said: document.getElementById('status').textContent}));
    check(storage.persisted || storage.said === 'The browser may clear the games kept here when space runs short, so download the ones to keep',
      'the page asks to keep its storage and says when the browser will not', JSON.stringify(storage));
    const controlled = () => g.page.evaluate(() => !!navigator.serviceWorker.controller);
    await g.page.waitForFunction(() => !!navigator.serviceWorker.controller, {timeout: 15000}).catch(() => {});
    check(await controlled(), 'after one visit a service worker controls the page');
    const kept = () => g.page.evaluate(() => caches.keys());
    const first = await kept();
    check(first.length === 1, 'one version of the page is kept', first.join(','));
    // A new build: another worker, another page.
    const worker = path.join(copy, 'service-worker.js');
    await writeFile(worker, (await readFile(worker, 'utf8')).replace(/const version = '[^']*'/, "const version = 'next'"));
    const html = path.join(copy, 'index.html');
    await writeFile(html, (await readFile(html, 'utf8')).replace('<title>', '<meta name="build" content="next"><title>'));
    await g.page.reload({waitUntil: 'load'});
    await g.ready();
    let now = [];
    for (let i = 0; i < 100 && (now = await kept()).join() !== 'chessrec-next'; ++i) await sleep(150);
    check(now.join() === 'chessrec-next', 'a visit with a network takes up a new version in place of the kept one',
      first.join() + ' -> ' + now.join());
    await g.page.reload({waitUntil: 'load'});
    await g.ready();
    check(await g.page.evaluate(() => !!document.querySelector('meta[name="build"][content="next"]')),
      'the start after that shows the new version');
    const start = 'data:image/png;base64,' + (await readFile(path.join(refDir, 'start.png'))).toString('base64');
    versions.close();
    versions.closeAllConnections();
    await g.cdp.send('Network.emulateNetworkConditions', {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    await g.page.reload({waitUntil: 'load'});
    try {
      await g.ready();
      check(await controlled(), 'offline, the page is served by its service worker');
      await g.same(start, 'reloaded offline, the page starts and shows the board');
      await g.move(...panel);
      await g.keys('A');
      const form = await g.formShows(evaluated, '1. ');
      check(evaluated(form, '1. '), "offline, the engine runs from the files the service worker keeps",
        JSON.stringify(form));
    } catch (e) {
      check(false, 'reloaded offline, the page starts and shows the board', e.message);
    }
    await own.close();
  }
} catch (e) {
  check(false, 'the browser session ran to its end', e.stack || String(e));
} finally {
  await browser.close();
  if (server.listening) server.close();
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
