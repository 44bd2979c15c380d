// The page's speed in Debian's chromium, headless, opened from the disk:
// boards of 100 x 100 run at the fastest speed with each movement model,
// drawn as the page draws them. Gives the generations per second, the
// frames drawn per second, and how soon the page's thread handled the
// pointer moves sent to it during the run (from an event's creation to its
// handler), beside the same with no run, with the machine's load.
//   NODE_PATH=build/web/npm/node_modules node bench/web/page-speed.js PAGE_DIR [--classic N] [--extended N] BOARD...
// The boards of the core benchmarks: flarvik_bench_engine_speed
// --save-board open-floor FILE (2,000 people, 30 % burning: all of them
// dead or out within 40 generations) and --save-board serpentine FILE
// (1,200 people in one-cell corridors, walking for thousands of generations).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { OpenPage } = require('../../tests/web/browser');

const args = process.argv.slice(2);
const pageDir = args.shift();
const counts = { classic: 5000, extended: 1000 };
const boards = [];
while (args.length > 0) {
  const arg = args.shift();
  if (arg === '--classic' || arg === '--extended') counts[arg.slice(2)] = Number(args.shift());
  else boards.push(arg);
}
if (!pageDir || boards.length === 0 || !(counts.classic > 0) || !(counts.extended > 0)) {
  console.error('usage: page-speed.js PAGE_DIR [--classic N] [--extended N] BOARD...');
  process.exit(2);
}

function Quantile(sorted, q) {
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

// The pointer moves' delays with no run, as a baseline.
async function IdleDelays(page) {
  await page.evaluate(() => {
    window.IdleProbe = [];
    document.addEventListener('pointermove', (e) => IdleProbe.push(performance.now() - e.timeStamp));
  });
  const box = await (await page.$('#Panel1')).boundingBox();
  for (let k = 0; k < 50; ++k) {
    await page.mouse.move(box.x + 20 + (k % 20) * 10, box.y + 30);
    await new Promise((r) => setTimeout(r, 20));
  }
  const delays = (await page.evaluate(() => IdleProbe)).sort((a, b) => a - b);
  return { median: Quantile(delays, 0.5), max: delays[delays.length - 1] };
}

async function Measure(page, boardFile, model, generations) {
  await page.evaluate((m) => {
    const problem = FlarvikPage.session.setMovement(m, FlarvikPage.session.movementValues());
    if (problem) throw new Error(problem);
  }, model);
  const input = await page.$('#OpenDialog1');
  const loads = await page.evaluate(() => Number(document.body.dataset.loads || 0));
  await input.uploadFile(boardFile);
  await page.waitForFunction((n) => Number(document.body.dataset.loads || 0) > n, {}, loads);
  await page.evaluate(() => document.getElementById('Tempo1-3').click());  // the fastest speed
  await page.$eval('#Edit4', (e, v) => { e.value = v; }, String(generations));
  await page.$eval('#SeedEdit', (e) => { e.value = '1'; });
  // Probes: frames, the pointer moves' delays, the end of the run.
  await page.evaluate(() => {
    const probe = { frames: 0, delays: [], start: 0, end: 0 };
    window.SpeedProbe = probe;
    const count = () => {
      probe.frames += 1;
      if (!probe.end) requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
    document.addEventListener('pointermove', (e) => {
      if (probe.start && !probe.end) probe.delays.push(performance.now() - e.timeStamp);
    });
    const button = document.getElementById('Button2');
    new MutationObserver(() => {
      if (button.textContent === 'START' && probe.start && !probe.end) probe.end = performance.now();
    }).observe(button, { childList: true, characterData: true, subtree: true });
    button.addEventListener('click', () => { probe.start = performance.now(); probe.frames = 0; }, { capture: true });
  });
  await page.click('#Button2');
  // The pointer goes to and fro over the panel while the run goes on.
  const box = await (await page.$('#Panel1')).boundingBox();
  let k = 0;
  while (!(await page.evaluate(() => SpeedProbe.end > 0))) {
    await page.mouse.move(box.x + 20 + (k % 20) * 10, box.y + 20);
    k += 1;
    await new Promise((r) => setTimeout(r, 20));
  }
  const probe = await page.evaluate(() => ({ ...SpeedProbe, status: FlarvikPage.session.status() }));
  if (probe.status.generation !== generations) throw new Error(`the run ended at ${probe.status.generation}`);
  const seconds = (probe.end - probe.start) / 1000;
  const delays = probe.delays.sort((a, b) => a - b);
  return {
    board: path.basename(boardFile),
    model,
    generations,
    seconds,
    perSecond: generations / seconds,
    framesPerSecond: probe.frames / seconds,
    moves: delays.length,
    delayMedian: Quantile(delays, 0.5),
    delayMax: delays[delays.length - 1],
  };
}

async function Main() {
  const session = await OpenPage(pageDir, { width: 1400, height: 1100 });
  try {
    const load = os.loadavg().map((v) => v.toFixed(2)).join(' ');
    const idle = await IdleDelays(session.page);
    const rows = [];
    for (const board of boards) {
      for (const model of ['classic', 'extended']) rows.push(await Measure(session.page, board, model, counts[model]));
    }
    console.log(`chromium ${await session.browser.version()}, ${os.cpus().length} cores, load before ${load}, ` +
      `after ${os.loadavg().map((v) => v.toFixed(2)).join(' ')}`);
    console.log(`pointer moves with no run: delay median ${idle.median.toFixed(1)} ms, max ${idle.max.toFixed(1)} ms`);
    console.log('board\tmodel\tgenerations\tseconds\tgenerations/s\tframes/s\tpointer moves\tdelay median ms\tdelay max ms');
    const ms = (v) => (Number.isFinite(v) ? v.toFixed(1) : '-');
    for (const r of rows) {
      console.log([r.board, r.model, r.generations, r.seconds.toFixed(2), r.perSecond.toFixed(0),
        r.framesPerSecond.toFixed(1), r.moves, ms(r.delayMedian), ms(r.delayMax)].join('\t'));
    }
    if (session.problems.length) console.log('page problems: ' + session.problems.join('; '));
  } finally {
    await session.close();
  }
}

Main().catch((e) => {
  console.error(e);
  process.exit(1);
});
