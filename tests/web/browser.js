// Drives headless Chromium for the web build's tests and measurements, over the DevTools protocol on a
// pipe (no extra packages). Serves build-web/ on localhost itself, opens the page with the given
// address query, collects the console, and waits for the page's "mowball: finished" line.
//
//   node browser.js BUILD_WEB_DIR OUT_DIR QUERY [--reload-query QUERY2] [--size WxH] [--no-indexeddb]
//                   [--press X,Y,MS]
//
// Writes OUT_DIR/console.txt (the first page's console lines), OUT_DIR/screen.png (its last frame),
// and with --reload-query, OUT_DIR/reload.txt: the console of the same browser profile reloading the
// page with QUERY2 (progress kept in IndexedDB shows there). --no-indexeddb hides IndexedDB from the
// page, as a browser in private mode may. --press holds the page's sound until a gesture, as phones
// do (headless Chromium would play at once), and MS milliseconds after the first frame presses the
// mouse at X,Y (page pixels) for 0.2 s; the console gets the page's sound state just before the press
// ("mowball: sound before the press: suspended").
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const [root, outDir, query, ...rest] = process.argv.slice(2);
const option = (name) => { const i = rest.indexOf(name); return i >= 0 ? rest[i + 1] : undefined; };
const reloadQuery = option('--reload-query');
const pressAt = option('--press')?.split(',').map(Number);
// Every audio context starts suspended and waits for the page to resume it.
const lockedSound = `{ const Real = window.AudioContext;
  window.AudioContext = class extends Real { constructor(...a) { super(...a); this.suspend(); } }; }`;
const [width, height] = (option('--size') || '540x960').split('x').map(Number);
// A page that never finishes (a crash inside the browser) must not hold the suite forever.
const hangGuardMs = 10 * 60 * 1000;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  const file = path.join(root, name === '/' ? 'index.html' : path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(data);
  });
});

function fail(message) {
  console.error('browser.js: ' + message);
  process.exit(1);
}

server.listen(0, '127.0.0.1', async () => {
  const port = server.address().port;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mowball-chromium-'));
  const flags = [
    '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--user-data-dir=' + profile, '--remote-debugging-pipe',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio', '--hide-scrollbars',
    `--window-size=${width},${height}`, '--force-device-scale-factor=1',
  ];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const chromium = spawn(process.env.CHROMIUM || 'chromium', flags.concat(['about:blank']),
                         { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let chromiumLog = '';
  chromium.stderr.on('data', (d) => { chromiumLog += d; });
  chromium.on('exit', (code) => { if (!finishedAll) fail(`chromium exited (${code}) early:\n${chromiumLog.slice(-3000)}`); });
  const toBrowser = chromium.stdio[3], fromBrowser = chromium.stdio[4];
  let finishedAll = false;

  let nextId = 1;
  const pending = new Map();
  const listeners = [];
  let buffer = Buffer.alloc(0);
  fromBrowser.on('data', (chunk) => {
    buffer = Buffer.concat([buffer, chunk]);
    let end;
    while ((end = buffer.indexOf(0)) >= 0) {
      const message = JSON.parse(buffer.subarray(0, end).toString());
      buffer = buffer.subarray(end + 1);
      if (message.id && pending.has(message.id)) {
        const { resolve, reject } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(JSON.stringify(message.error))); else resolve(message.result);
      } else if (message.method) {
        for (const l of listeners) l(message);
      }
    }
  });
  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  });

  const guard = setTimeout(() => fail('the page did not finish (hang guard)'), hangGuardMs);
  try {
    const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
    let lines = [];
    let finished = null;
    listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        lines.push(text);
        if (process.env.MOWBALL_BROWSER_ECHO) console.error(text);
        if (pressAt && text.startsWith('mowball: first frame')) setTimeout(() => press().catch((e) => fail(e.stack || String(e))), pressAt[2]);
        if (text === 'mowball: finished' || text.startsWith('mowball: stopped') || text === 'mowball: no WebGL2' || text.startsWith('The game stopped')) finished && finished();
      } else if (m.method === 'Runtime.exceptionThrown') {
        lines.push('exception: ' + JSON.stringify(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text));
        if (process.env.MOWBALL_BROWSER_ECHO) console.error(lines[lines.length - 1]);
        finished && finished();
      }
    });
    const press = async () => {
      await send('Runtime.evaluate', {
        expression: "console.log('mowball: sound before the press: ' + (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'))" }, sessionId);
      const mouse = (type) => send('Input.dispatchMouseEvent',
                                   { type, x: pressAt[0], y: pressAt[1], button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 }, sessionId);
      await mouse('mousePressed');
      await new Promise((r) => setTimeout(r, 200));
      await mouse('mouseReleased');
    };
    if (pressAt) await send('Page.addScriptToEvaluateOnNewDocument', { source: lockedSound }, sessionId);
    if (rest.includes('--no-indexeddb'))
      await send('Page.addScriptToEvaluateOnNewDocument',
                 { source: "Object.defineProperty(window, 'indexedDB', { value: undefined })" }, sessionId);
    await send('Runtime.enable', {}, sessionId);
    await send('Page.enable', {}, sessionId);
    await send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false }, sessionId);

    const run = async (q, file) => {
      lines = [];
      const done = new Promise((resolve) => { finished = resolve; });
      await send('Page.navigate', { url: `http://localhost:${port}/index.html?${q}` }, sessionId);
      await done;
      fs.writeFileSync(path.join(outDir, file), lines.join('\n') + '\n');
    };
    await run(query, 'console.txt');
    // Two animation frames, so the last frame drawn is on screen when the picture is taken.
    await send('Runtime.evaluate', { expression: 'new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))', awaitPromise: true }, sessionId);
    const shot = await send('Page.captureScreenshot', { format: 'png' }, sessionId);
    fs.writeFileSync(path.join(outDir, 'screen.png'), Buffer.from(shot.data, 'base64'));
    if (reloadQuery !== undefined) {
      // The stored progress must be in IndexedDB before the page goes: wait for the last flush.
      await send('Runtime.evaluate', {
        expression: 'new Promise(r => { const w = () => Module.mowballStoreFlushing() ? setTimeout(w, 10) : r(); w(); })',
        awaitPromise: true }, sessionId);
      await run(reloadQuery, 'reload.txt');
    }
  } catch (e) {
    fail(e.stack || String(e));
  }
  clearTimeout(guard);
  finishedAll = true;
  const exited = new Promise((resolve) => chromium.once('exit', resolve));
  send('Browser.close').catch(() => {});
  await exited;
  server.close();
  fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
});
