// Debian's chromium under puppeteer-core for the page's tests: headless,
// with no network of its own and a fresh profile, opening the page from the
// disk (file://) without --allow-file-access-from-files; downloads go to a
// folder of the test's.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

async function OpenPage(pageDir, { width = 1100, height = 900 } = {}) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'flarvik-web-'));
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(work, 'profile')}`,
    `--window-size=${width},${height}`];
  // Chromium refuses to run as root with its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.FLARVIK_CHROMIUM || '/usr/bin/chromium', args, headless: true,
  });
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  await page.setViewport({ width, height });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto('file://' + path.resolve(pageDir, 'index.html'));
  await page.waitForFunction(() => document.body.dataset.ready !== undefined, { timeout: 30000 });
  const ready = await page.evaluate(() => document.body.dataset.ready);
  if (ready !== '1') throw new Error('the page did not start: ' + ready + ' ' + problems.join('; '));
  return {
    browser, page, work, downloads, problems,
    async close() {
      await browser.close();
      fs.rmSync(work, { recursive: true, force: true });
    },
  };
}

// Waits for a file of that name in the downloads folder and gives its bytes.
async function Downloaded(downloads, name, timeoutMs = 15000) {
  const file = path.join(downloads, name);
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.crdownload')) {
      const bytes = fs.readFileSync(file);
      fs.rmSync(file);
      return bytes;
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no download ${name}`);
}

module.exports = { OpenPage, Downloaded };
