// The page as a phone uses it, in headless Chromium (tests/web/chromium.js):
//   - offline: after one visit the service worker serves the game; with the network off and the server
//     gone the page reloads, plays the two-launch script (buzzing at each fence burst and cloner's wake)
//     and keeps its progress;
//   - update: a newer build on the server is fetched in the background and takes over only at the next
//     start, never in the running game, and the progress stays;
//   - touch, as phones send it (touch emulation, Input.dispatchTouchEvent): a finger's drag aims and
//     launches; a second finger while the first is down changes nothing; a tap presses a button; the
//     browser's own gestures stay off the canvas; the game sits inside the screen's safe area;
//   - a generated 100-ball course sent in the page's address starts.
//
//   node phone_test.js BUILD_WEB_DIR NATIVE_MOWBALL TWO_LAUNCH_INPUT
// Prints one FAIL line per failed check; exits 1 if any.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const chromium = require('./chromium');

const [webDir, mowball, inputFile] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mowball-phone-'));
const twoLaunches = 'frames=400&trace=events&trace-ignore=OnPassClosestBall&input=' +
                    encodeURIComponent(fs.readFileSync(inputFile, 'utf8'));
const twoLaunchesEnd = 'mowball web: 400 frames, scene course1, money 6.00';
let failures = 0;
function check(ok, what, detail = '') {
  if (!ok) { failures++; console.log(`FAIL: ${what}${detail ? ': ' + String(detail).slice(0, 1500) : ''}`); }
  return ok;
}
const ended = (lines) => lines.filter((l) => l.startsWith('mowball web: ') && l.includes(' frames, scene ')).join(' | ');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const seen = (page, line) => (page.lines.includes(line) ? Promise.resolve(line) : page.waitFor(line));

async function offline() {
  const browser = await chromium.start(webDir);
  const page = await browser.newPage({ logVibrate: true });
  await page.open('frames=30');
  await seen(page, 'mowball: kept for offline play');
  await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  browser.stopServer();
  let lines = await page.open(twoLaunches);
  check(lines.includes(twoLaunchesEnd), 'offline, the page should play the two launches', ended(lines) || lines.slice(-5).join(' | '));
  // A buzz at every fence burst and every cloner's wake, of their own lengths.
  const count = (re) => lines.filter((l) => re.test(l)).length;
  const bursts = count(/^frame \d+ OnFenceBreak$/), wakes = count(/^frame \d+ OnClonerBallHit /);
  check(bursts > 0 && wakes > 0, 'the two launches should burst a fence and wake a cloner ball');
  check(count(/^mowball test: vibrate 40$/) === bursts && count(/^mowball test: vibrate 25$/) === wakes &&
        count(/^mowball test: vibrate/) === bursts + wakes,
        `one buzz per fence burst (${bursts}) and per cloner's wake (${wakes})`, lines.filter((l) => l.includes('vibrate')).join(' '));
  await page.storeFlushed();
  lines = await page.open('frames=31');
  check(/^mowball web: 31 frames, scene .*, money 6\.00$/.test(ended(lines)), 'offline, the reloaded page should keep 6.00', ended(lines));
  await browser.close();
}

async function update() {
  const served = path.join(work, 'served');
  fs.cpSync(webDir, served, { recursive: true });
  const oldBuild = /const build = '([^']*)'/.exec(fs.readFileSync(path.join(served, 'sw.js'), 'utf8'))[1];
  const browser = await chromium.start(served);
  const page = await browser.newPage();
  await page.open('frames=30');
  await seen(page, 'mowball: kept for offline play');
  let lines = await page.open(twoLaunches);
  check(lines.includes(twoLaunchesEnd), 'the cached page should play the two launches', ended(lines));
  await page.storeFlushed();
  // A new build on the server: another id in the page and the worker.
  for (const f of ['index.html', 'sw.js']) {
    const file = path.join(served, f);
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replaceAll(oldBuild, 'newer-build'));
  }
  // This start runs the build it has; the newer one arrives during the game and waits.
  lines = await page.open('frames=300');
  await page.evaluate('navigator.serviceWorker.getRegistration().then(r => new Promise(ok => { const w = () => r.waiting ? ok() : setTimeout(w, 20); w(); }))');
  await sleep(300);
  const builds = page.lines.filter((l) => l.startsWith('mowball: build '));
  check(builds.length === 1 && builds[0] === 'mowball: build ' + oldBuild, 'the running game should stay on its build while the newer one waits', builds.join(' | '));
  check(/^mowball web: 300 frames/.test(ended(page.lines)), 'the running game should play to its end', ended(page.lines));
  // The next start takes the newer build before any level runs, with the progress kept.
  lines = await page.open('frames=31');
  const order = lines.filter((l) => l.startsWith('mowball: build ') || l === 'mowball: taking the newer build');
  check(order.join(' | ') === 'mowball: taking the newer build | mowball: build newer-build',
        'the next start should take the newer build and reload on it', order.join(' | '));
  check(/^mowball web: 31 frames, scene .*, money 6\.00$/.test(ended(lines)), 'the newer build should keep 6.00', ended(lines));
  await browser.close();
}

// Touch points in CSS pixels of the 540 x 960 page; `id` tells the fingers apart. Each event lists the
// fingers down after it; a touchEnd lifts them all.
function touch(page, type, points) {
  return page.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
}

async function drag(page, id, from, to, steps, others = []) {
  await touch(page, 'touchStart', [[from[0], from[1], id], ...others]);
  for (let i = 1; i <= steps; i++) {
    await sleep(40);
    await touch(page, 'touchMove', [[from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps, id], ...others]);
  }
  await sleep(40);
}

async function touchPlay() {
  const browser = await chromium.start(webDir);
  const page = await browser.newPage({ touch: true });
  const insets = await page.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 40, bottom: 24 } }).then(() => true, () => false);
  const record = '/tmp/touch.txt';
  page.open(`frames=1000000&trace=events&trace-ignore=OnPassClosestBall&record=${record}`, { wait: false });
  await page.waitFor(/^frame \d+ interface Tutorial Panel shows$/);
  if (insets) {
    const rect = await page.evaluate('JSON.stringify(document.getElementById("canvas").getBoundingClientRect())');
    const r = JSON.parse(rect);
    check(r.top === 40 && r.bottom === 960 - 24, 'the game should fill the screen inside its safe area', rect);
  } else {
    console.log('phone: this Chromium cannot emulate safe-area insets; that check is skipped');
  }
  // Every touch the browser sees: its own gestures must have been stopped on the canvas.
  await page.evaluate(`window.touchesLeftToTheBrowser = 0;
    for (const t of ['touchstart', 'touchmove']) addEventListener(t, (e) => { if (!e.defaultPrevented) window.touchesLeftToTheBrowser++; });`);
  const offset = insets ? 40 : 0, height = insets ? 960 - 40 - 24 : 960;  // the canvas, in CSS pixels
  // First launch: one finger drags right and lifts. Each drag starts near the left edge: the aim's
  // first turn of a drag counts from where the pointer was before, the screen's corner on a phone.
  await drag(page, 1, [5, 500 + offset], [20, 500 + offset], 3);
  const firstShot = page.waitFor(/^frame \d+ OnFirstShot$/);
  await touch(page, 'touchEnd', []);
  await firstShot;
  await sleep(5500);  // the camera hands the aim to the ball closest to the goal
  // Second launch: while the first finger is down a second one lands, sweeps and lifts.
  await drag(page, 1, [5, 500 + offset], [7, 500 + offset], 2);
  await drag(page, 2, [60, 200 + offset], [500, 260 + offset], 4, [[7, 500 + offset, 1]]);
  // The protocol lifts every finger with the touchEnd: the first finger's release launches.
  const secondShot = page.waitFor(/^frame \d+ OnFirstShot$/);
  await touch(page, 'touchEnd', []);
  await secondShot;
  await sleep(2000);
  check(await page.evaluate('window.touchesLeftToTheBrowser') === 0, 'every touch on the canvas should be kept from the browser\'s gestures');
  check(await page.evaluate('JSON.stringify([scrollX, scrollY, visualViewport.scale])') === '[0,0,1]', 'the page should neither scroll nor zoom');
  check(page.lines.includes('mowball: screen kept on'), 'the page should keep the screen on while playing');
  const recorded = await page.evaluate(`FS.readFile('${record}', { encoding: 'utf8' })`);
  if (process.env.MOWBALL_BROWSER_ECHO) console.error(recorded);
  const pageTrace = page.lines.filter((l) => l.startsWith('frame '));
  await browser.close();

  // The fingers became the engine's pointers on its 1080 x 1920 screen: the first finger pointer 0
  // each time, the second pointer 1.
  const events = recorded.split('\n').filter((l) => /^f\d+ /.test(l)).map((l) => l.split(' '));
  const ofPointer = (id) => events.filter((e) => (e[4] || '0') === String(id)).map((e) => `${e[1]} ${Math.round(e[2])} ${Math.round(e[3])}`);  // the browser's touch points are fractions
  const y = 2 * (height - 500);
  const expected0 = [`press 10 ${y}`, `move 20 ${y}`, `move 30 ${y}`, `move 40 ${y}`, `release 40 ${y}`,
                     `press 10 ${y}`, `move 12 ${y}`, `move 14 ${y}`, `release 14 ${y}`];
  check(ofPointer(0).join(', ') === expected0.join(', '), 'the first finger should be pointer 0, press, drag and release', ofPointer(0).join(', '));
  check(ofPointer(1).length === 6 && ofPointer(1)[0] === `press 120 ${2 * (height - 200)}`, 'the second finger should be pointer 1', ofPointer(1).join(', '));
  // Played again natively, with and without the second finger: the same game, and the page's.
  const last = Number(events[events.length - 1][0].slice(1));
  const withSecond = path.join(work, 'touch.txt'), withoutSecond = path.join(work, 'touch-one.txt');
  fs.writeFileSync(withSecond, recorded);
  fs.writeFileSync(withoutSecond, recorded.split('\n').filter((l) => !/^f\d+ (press|move|release) \S+ \S+ 1$/.test(l)).join('\n'));
  const replay = (file) => execFileSync(mowball, ['--headless', '--input', file, '--frames', String(last + 400), '--store', path.join(work, path.basename(file) + '.db'),
    '--trace', 'events', '--trace-ignore', 'OnPassClosestBall'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).split('\n').filter((l) => l.startsWith('frame '));
  const both = replay(withSecond), one = replay(withoutSecond);
  check(both.some((l) => / OnClonerBallHit /.test(l)), 'the replayed touch play should wake a cloner ball', both.join(' | '));
  check(both.join('\n') === one.join('\n'), 'the second finger should change nothing', both.filter((l, i) => l !== one[i]).slice(0, 3).join(' | '));
  const names = (t) => t.map((l) => l.replace(/^frame \d+ /, ''));
  check(names(pageTrace).join('\n') === names(both).slice(0, pageTrace.length).join('\n') && pageTrace.length > 10,
        'the page should have played what its recording replays', names(pageTrace).slice(-3).join(' | '));
}

async function buttons() {
  const browser = await chromium.start(webDir);
  const page = await browser.newPage({ touch: true });
  await page.open(twoLaunches);  // 6.00 earned: the shop opens when the course starts again
  await page.storeFlushed();
  page.open('frames=1000000&trace=events&trace-ignore=OnPassClosestBall', { wait: false });
  await page.waitFor(/^frame \d+ interface Upgrade Panel /);
  await sleep(600);  // the panel's pop-in
  const pressed = page.waitFor(/^frame \d+ OnIncomeUpgrade$/);
  const timeout = sleep(5000).then(() => 'none');
  await touch(page, 'touchStart', [[375, 395, 7]]);
  await sleep(80);
  await touch(page, 'touchEnd', []);
  check(await Promise.race([pressed, timeout]) !== 'none', 'a tap on the shop\'s income button should buy the upgrade',
        page.lines.filter((l) => / (button|interface) /.test(l)).join(' | '));
  await browser.close();
}

async function crowd() {
  const course = execFileSync('python3', [path.join(__dirname, 'crowd_course.py'), '100'], { encoding: 'utf8' });
  const browser = await chromium.start(webDir);
  const page = await browser.newPage();
  // The course goes after the #: in the query its 32 kB would be more than a server takes.
  const lines = await page.open('frames=60&trace=events&trace-ignore=OnPassClosestBall#scene-text=' + encodeURIComponent(course));
  check(/^mowball web: 60 frames, scene scene, money /.test(ended(lines)), 'the 100-ball course sent in the address should start and run',
        lines.filter((l) => !l.startsWith('frame ')).slice(-4).join(' | '));
  check(lines.filter((l) => / OnNewBallCreated Clone/.test(l)).length >= 100, 'its 100 clones should announce themselves');
  await browser.close();
}

(async () => {
  const guard = setTimeout(() => { console.log('FAIL: the phone checks did not finish (hang guard)'); process.exit(1); }, 10 * 60 * 1000);
  for (const [name, run] of [['offline', offline], ['update', update], ['touch', touchPlay], ['buttons', buttons], ['crowd', crowd]]) {
    if (process.argv.includes('--only') && !process.argv.includes(name)) continue;
    try {
      await run();
    } catch (e) {
      check(false, name, e.stack || String(e));
    }
    console.log(`phone: ${name} checked`);
  }
  clearTimeout(guard);
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failures ? 1 : 0);
})();
