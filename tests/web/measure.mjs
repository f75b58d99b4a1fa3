// The web build's figures for the README, in headless Chromium with software WebGL:
// the first frame's time after navigation start (median of 5 cold loads, each in a fresh
// browser profile, and of 5 warm reloads), and the frame times of steady play (10 s with a
// finger held down on a level).
//
//   node tests/web/measure.mjs URL
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');
const url = process.argv[2];
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

async function open(profile) {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new', args, userDataDir: profile });
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  return { browser, page };
}
async function firstFrame(page) {
  await page.evaluate(() => window.tummytrek.ready);
  for (;;) {
    const t = await page.evaluate(() => window.tummytrek.firstFrame);
    if (t !== undefined) return t;
    await sleep(20);
  }
}

const cold = [], warm = [];
let last;
for (let i = 0; i < 5; ++i) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tt-measure-'));
  const { browser, page } = await open(profile);
  await page.goto(url);
  cold.push(await firstFrame(page));
  if (i < 4) { await browser.close(); fs.rmSync(profile, { recursive: true, force: true }); }
  else last = { browser, page, profile };
}
const { browser, page, profile } = last;
for (let i = 0; i < 5; ++i) {
  await page.reload();
  warm.push(await firstFrame(page));
}

// Steady play: past the policy and the start panel, a finger held on the level for 10 s.
const scene = () => page.evaluate(() => window.tummytrek.dumpScene());
const find = (dump, text) => {
  let hit = null;
  const walk = (n) => { if (!n.active || hit) return; if (n.text === text && n.rect) hit = n; (n.children || []).forEach(walk); };
  dump.scenes.forEach((s) => s.roots.forEach(walk));
  return hit;
};
const tap = async (rect) => {
  const [x, y, w, h] = rect;
  await page.touchscreen.touchStart(x + w / 2 + (390 - (await page.$eval('#canvas', (c) => c.clientWidth))) / 2, y + h / 2);
  await sleep(80);
  await page.touchscreen.touchEnd();
};
for (const label of ['ACCEPT', 'TAP TO PLAY']) {
  for (let i = 0; i < 100; ++i) { const n = find(await scene(), label); if (n) { await tap(n.rect); break; } await sleep(100); }
  await sleep(500);
}
await page.touchscreen.touchStart(195, 600);
const framesBefore = (await page.evaluate(() => window.tummytrek.lifecycle())).frames;
const wallStart = Date.now();
await sleep(10000);
const framesAfter = (await page.evaluate(() => window.tummytrek.lifecycle())).frames;
const wall = (Date.now() - wallStart) / 1000;
const times = (await page.evaluate(() => window.tummytrek.frameTimes())).slice(-(framesAfter - framesBefore));
await page.touchscreen.touchEnd();
await browser.close();
fs.rmSync(profile, { recursive: true, force: true });

const sorted = [...times].sort((a, b) => a - b);
const result = {
  firstFrameMs: { cold: cold.map(Math.round), coldMedian: Math.round(median(cold)), warm: warm.map(Math.round), warmMedian: Math.round(median(warm)) },
  steadyPlay: { frames: times.length, framesPerSecond: +(times.length / wall).toFixed(1),
    frameWorkMs: { median: +median(times).toFixed(2), p95: +sorted[Math.floor(sorted.length * 0.95)].toFixed(2), worst: +sorted[sorted.length - 1].toFixed(2) } },
};
console.log(JSON.stringify(result, null, 2));
