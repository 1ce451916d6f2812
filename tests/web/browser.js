// Runs the page once in headless Chromium (tests/web/chromium.js) for the web build's tests and
// measurements: opens it with the given address, collects the console, waits for the game's run to end.
//
//   node browser.js BUILD_WEB_DIR OUT_DIR ADDRESS [--reload-query ADDRESS2] [--size WxH] [--no-indexeddb]
//                   [--cpu-throttle RATE] [--press X,Y,MS]
//
// ADDRESS is what follows index.html? (the game's options; a # part stays in the browser). Writes
// OUT_DIR/console.txt (the first page's console lines), OUT_DIR/screen.png (its last frame), and with
// --reload-query, OUT_DIR/reload.txt: the console of the same browser profile reloading the page with
// ADDRESS2 (progress kept in IndexedDB shows there). --no-indexeddb hides IndexedDB from the page, as a
// browser in private mode may; --cpu-throttle slows Chromium's CPU by RATE, as a phone's is slower.
// --press holds the page's sound until a gesture, as phones do (headless Chromium would play at once),
// and MS milliseconds after the first frame presses the mouse at X,Y (page pixels) for 0.2 s; the
// console gets the page's sound state just before the press ("mowball: sound before the press: suspended").
'use strict';
const fs = require('fs');
const path = require('path');
const chromium = require('./chromium');

const [root, outDir, query, ...rest] = process.argv.slice(2);
const option = (name) => { const i = rest.indexOf(name); return i >= 0 ? rest[i + 1] : undefined; };
const reloadQuery = option('--reload-query');
const [width, height] = (option('--size') || '540x960').split('x').map(Number);
const pressAt = option('--press')?.split(',').map(Number);
// Every audio context starts suspended and waits for the page to resume it.
const lockedSound = `{ const Real = window.AudioContext;
  window.AudioContext = class extends Real { constructor(...a) { super(...a); this.suspend(); } }; }`;
// A page that never finishes (a crash inside the browser) must not hold the suite forever.
const hangGuardMs = 10 * 60 * 1000;

(async () => {
  const guard = setTimeout(() => { console.error('browser.js: the page did not finish (hang guard)'); process.exit(1); }, hangGuardMs);
  try {
    const browser = await chromium.start(root, { width, height });
    const page = await browser.newPage({ noIndexedDB: rest.includes('--no-indexeddb'), cpuThrottle: Number(option('--cpu-throttle') || 1) });
    if (pressAt) {
      await page.send('Page.addScriptToEvaluateOnNewDocument', { source: lockedSound });
      const press = async () => {
        await page.evaluate("console.log('mowball: sound before the press: ' + (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'))");
        const mouse = (type) => page.send('Input.dispatchMouseEvent',
                                          { type, x: pressAt[0], y: pressAt[1], button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
        await mouse('mousePressed');
        await new Promise((r) => setTimeout(r, 200));
        await mouse('mouseReleased');
      };
      page.waitFor(/^mowball: first frame/).then(() => setTimeout(() => press().catch((e) => {
        console.error('browser.js: ' + (e.stack || String(e)));
        process.exit(1);
      }), pressAt[2]));
    }
    const lines = await page.open(query);
    fs.writeFileSync(path.join(outDir, 'console.txt'), lines.join('\n') + '\n');
    // Two animation frames, so the last frame drawn is on screen when the picture is taken.
    await page.evaluate('new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))');
    const shot = await page.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(path.join(outDir, 'screen.png'), Buffer.from(shot.data, 'base64'));
    if (reloadQuery !== undefined) {
      // The stored progress must be in IndexedDB before the page goes: wait for the last flush.
      await page.storeFlushed();
      fs.writeFileSync(path.join(outDir, 'reload.txt'), (await page.open(reloadQuery)).join('\n') + '\n');
    }
    await browser.close();
  } catch (e) {
    console.error('browser.js: ' + (e.stack || String(e)));
    process.exit(1);
  }
  clearTimeout(guard);
})();
