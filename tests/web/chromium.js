// Headless Chromium for the web build's tests and measurements, driven over the DevTools protocol on a
// pipe (no extra packages), with a folder served on localhost by this process.
//
//   const browser = await chromium.start(root, { width, height });
//   const page = await browser.newPage({ touch, noIndexedDB, cpuThrottle });
//   const lines = await page.run('frames=30');   // navigates, waits for the game's last console line
//   ... browser.stopServer(); await browser.close();
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// The lines after which the page does nothing more: its run ended, or it could not run.
function isLastLine(text) {
  return text === 'mowball: finished' || text.startsWith('mowball: stopped') || text === 'mowball: no WebGL2' ||
         text.startsWith('The game stopped');
}

function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function start(root, { width = 540, height = 960 } = {}) {
  const server = await serve(root);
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
  let closing = false;
  chromium.stderr.on('data', (d) => { chromiumLog += d; });
  chromium.on('exit', (code) => {
    if (!closing) { console.error(`chromium exited (${code}) early:\n${chromiumLog.slice(-3000)}`); process.exit(1); }
  });
  const toBrowser = chromium.stdio[3], fromBrowser = chromium.stdio[4];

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

  async function newPage({ touch = false, noIndexedDB = false, cpuThrottle = 1, logVibrate = false } = {}) {
    const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
    const page = { sessionId, lines: [], failedLoad: null };
    let waiters = [];
    const echo = process.env.MOWBALL_BROWSER_ECHO;
    const add = (text) => {
      page.lines.push(text);
      if (echo) console.error(text);
      waiters = waiters.filter((w) => !(w.test(text) && (w.resolve(text), true)));
    };
    listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        add(m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' '));
      } else if (m.method === 'Runtime.exceptionThrown') {
        add('exception: ' + JSON.stringify(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text));
        add('mowball: stopped (exception)');
      } else if (m.method === 'Network.responseReceived' && m.params.type === 'Document' && m.params.response.status >= 400) {
        // A page the server refused never runs the game: say so instead of waiting for it.
        add(`mowball: stopped (the server answered ${m.params.response.status} for the page)`);
      } else if (m.method === 'Network.loadingFailed' && m.params.type === 'Document' && !m.params.canceled) {
        add(`mowball: stopped (the page did not load: ${m.params.errorText})`);
      }
    });
    page.send = (method, params) => send(method, params, sessionId);
    /// Resolves with the first console line from now on that matches `pattern` (a string, RegExp or test).
    page.waitFor = (pattern) => new Promise((resolve) => {
      const test = typeof pattern === 'string' ? (t) => t === pattern
        : typeof pattern === 'function' ? pattern : (t) => pattern.test(t);
      waiters.push({ test, resolve });
    });
    page.evaluate = async (expression) => {
      const r = await page.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
      if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
      return r.result.value;
    };
    /// Opens index.html with `address` (the options after ?, and after # if any); with `wait`, resolves
    /// with the page's console lines once the game's run has ended.
    page.open = async (address, { wait = true } = {}) => {
      page.lines = [];
      const done = wait ? page.waitFor(isLastLine) : null;
      await page.send('Page.navigate', { url: `http://localhost:${port}/index.html?${address}` });
      if (done) await done;
      return page.lines;
    };
    /// Waits until the last flush of the stored progress has reached IndexedDB.
    page.storeFlushed = () => page.evaluate(
      'new Promise(r => { const w = () => Module.mowballStoreFlushing() ? setTimeout(w, 10) : r(); w(); })');
    if (noIndexedDB)
      await page.send('Page.addScriptToEvaluateOnNewDocument', { source: "Object.defineProperty(window, 'indexedDB', { value: undefined })" });
    if (logVibrate)  // every buzz the page asks for, on the console
      await page.send('Page.addScriptToEvaluateOnNewDocument', {
        source: "Object.defineProperty(navigator, 'vibrate', { value: (ms) => { console.log('mowball test: vibrate ' + ms); return true; } })" });
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Network.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: touch });
    if (touch) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    if (cpuThrottle !== 1) await page.send('Emulation.setCPUThrottlingRate', { rate: cpuThrottle });
    return page;
  }

  return {
    port,
    send,
    newPage,
    /// Stops serving: from now on only what the browser keeps can load.
    stopServer() { server.close(); server.closeAllConnections(); },
    async close() {
      closing = true;
      const exited = new Promise((resolve) => chromium.once('exit', resolve));
      send('Browser.close').catch(() => {});
      await exited;
      server.close();
      server.closeAllConnections();
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
    },
  };
}

module.exports = { start };
