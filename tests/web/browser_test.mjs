// The web build in headless Chromium, as a player on a phone meets it: the privacy policy on
// the first launch, a tap on ACCEPT, TAP TO PLAY and a finger held for three seconds (the
// runner moves forward), a reload (the policy stays accepted, the store holds what it held),
// the page hidden and shown (background and back), the WebGL context lost and restored (the
// game draws again); no page error and no console error from start to end.
//
//   node tests/web/browser_test.mjs URL SCREENSHOT.png [TIMINGS.json]
// NODE_PATH must reach puppeteer-core (.ci/run installs tests/web/package-lock.json under build/).
import { createRequire } from 'node:module';
import fs from 'node:fs';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');
const [url, screenshot, timingsFile] = process.argv.slice(2);

const failures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new', args });
const page = await browser.newPage();
await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
const problems = [];
page.on('pageerror', (e) => problems.push('page error: ' + e.message));
page.on('console', (m) => { if (m.type() === 'error') problems.push('console error: ' + m.text()); });

const scene = () => page.evaluate(() => window.tummytrek.dumpScene());
const prefs = () => page.evaluate(() => window.tummytrek.dumpPrefs());
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Every active node of the scene dump, with the chain of active parents.
function activeNodes(dump) {
  const out = [];
  const walk = (n) => { if (!n.active) return; out.push(n); (n.children || []).forEach(walk); };
  dump.scenes.forEach((s) => s.roots.forEach(walk));
  return out;
}
const findText = (dump, text) => activeNodes(dump).find((n) => n.text === text && n.rect);
const findName = (dump, name) => activeNodes(dump).find((n) => n.name === name);

async function waitFor(what, probe, timeoutMs = 15000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const found = await probe();
    if (found) { check(true, what); return found; }
    if (Date.now() > until) { check(false, what + ' (timed out)'); return null; }
    await sleep(100);
  }
}

// A finger on the middle of a widget's rectangle (CSS pixels of the page).
async function touchAt(rect, holdMs = 80) {
  const [x, y, w, h] = rect;
  const box = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.left, r.top]; });
  const cx = box[0] + x + w / 2, cy = box[1] + y + h / 2;
  await page.touchscreen.touchStart(cx, cy);
  await sleep(holdMs);
  await page.touchscreen.touchEnd();
}

async function load() {
  await page.goto(url, { waitUntil: 'load' });
  await page.evaluate(() => window.tummytrek.ready);
}

// --- First launch: the policy, ACCEPT ----------------------------------------------------
await load();
const accept = await waitFor('the privacy policy shows on the first launch', async () => findText(await scene(), 'ACCEPT'));
if (accept) await touchAt(accept.rect);
const play = await waitFor('the start panel shows after ACCEPT', async () => findText(await scene(), 'TAP TO PLAY'), 30000);

// --- TAP TO PLAY, a finger held for three seconds: the runner moves forward --------------
const runnerZ = (dump) => { const p = findName(dump, 'Player'); return p && p.position ? p.position[2] : null; };
if (play) {
  await touchAt(play.rect);
  await sleep(500);
  const before = runnerZ(await scene());
  const box = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height * 0.7]; });
  await page.touchscreen.touchStart(box[0], box[1]);
  for (let i = 0; i < 30; ++i) {  // a finger held still for three seconds (a tiny drift, as a real one)
    await sleep(100);
    await page.touchscreen.touchMove(box[0] + (i % 2), box[1]);
  }
  const after = runnerZ(await scene());
  await page.touchscreen.touchEnd();
  check(before !== null && after !== null && after > before + 1, `the runner moves forward while the finger is held (z ${before} -> ${after})`);
}
await page.screenshot({ path: screenshot });
await page.evaluate(() => new Promise((r) => setTimeout(r, 500)));  // the store's sync settles
const stored = await prefs();

// --- Reload: the policy stays accepted, the store holds what it held ----------------------
await load();
await sleep(1500);
const again = await scene();
check(!findText(again, 'ACCEPT'), 'the policy does not show again after a reload');
const reloaded = await prefs();
const missing = Object.keys(stored).filter((k) => JSON.stringify(stored[k]) !== JSON.stringify(reloaded[k]));
check(Object.keys(stored).length > 0 && missing.length === 0, 'the store still holds what it held' + (missing.length ? ': ' + missing.join(', ') : ''));

// --- Hidden and shown: background and back ------------------------------------------------
await page.evaluate(() => {
  Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
  Object.defineProperty(document, 'hidden', { value: true, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
});
await sleep(300);
await page.evaluate(() => {
  Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
  Object.defineProperty(document, 'hidden', { value: false, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
});
await sleep(1000);
const lifecycle = await page.evaluate(() => window.tummytrek.lifecycle());
check(lifecycle.backgrounds >= 1 && lifecycle.foregrounds >= 1, `the game went to the background and back (${JSON.stringify(lifecycle)})`);

// --- WebGL context lost and restored: the game draws again --------------------------------
const drawnBefore = await page.evaluate(() => window.tummytrek.lifecycle().frames);
await page.evaluate(() => {
  const gl = document.getElementById('canvas').getContext('webgl2');
  const ext = gl.getExtension('WEBGL_lose_context');
  ext.loseContext();
  return new Promise((r) => setTimeout(() => { ext.restoreContext(); setTimeout(r, 1500); }, 300));
});
const pixels = await page.evaluate(() => {
  const c = document.getElementById('canvas');
  const copy = document.createElement('canvas');
  copy.width = 8; copy.height = 8;
  return new Promise((r) => requestAnimationFrame(() => {
    copy.getContext('2d').drawImage(c, 0, 0, 8, 8);
    r(Array.from(copy.getContext('2d').getImageData(0, 0, 8, 8).data));
  }));
});
const lit = pixels.filter((v, i) => i % 4 !== 3 && v > 16).length;
const drawnAfter = await page.evaluate(() => window.tummytrek.lifecycle().frames);
check(drawnAfter > drawnBefore && lit > 20, `the game draws again after the context came back (${lit} lit samples)`);

// --- A second tab plays without saving and says so; an unknown option in the address -------
async function openPage(address) {
  const other = await browser.newPage();
  await other.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  other.on('pageerror', (e) => problems.push('page error (' + address + '): ' + e.message));
  other.on('console', (m) => { if (m.type() === 'error') problems.push('console error (' + address + '): ' + m.text()); });
  await other.goto(address, { waitUntil: 'load' });
  await sleep(1500);  // a refused address loads the page once more
  await other.evaluate(() => window.tummytrek.ready);
  const message = await other.$eval('#message', (m) => (m.hidden ? '' : m.innerText));
  const saving = await other.evaluate(() => window.tummytrek.saving);
  return { other, message, saving };
}
{
  const { other, message, saving } = await openPage(url);
  check(!saving && /another tab/.test(message), `a second tab plays without saving and says so ("${message}")`);
  await other.close();
}
await page.close();
{
  const { other, message } = await openPage(url + '?bogus=1');
  check(/unknown option "--bogus"/.test(message) && /started without the options/.test(message),
    `an unknown option in the address: one message, and the game starts ("${message.replace(/\n/g, ' / ')}")`);
  await other.close();
}

check(problems.length === 0, 'no page error and no console error' + (problems.length ? ':\n  ' + problems.join('\n  ') : ''));
await browser.close();
if (failures.length) { console.log(`browser test: ${failures.length} check(s) failed`); process.exit(1); }
console.log('browser test: every check passed');
