// The page in Debian's chromium, opened from the disk: a room drawn with
// the mouse, run, and the statistics of every generation compared with
// flarvik-batch's for the same board and seed (both movement models);
// boards loaded and saved byte for byte, a bad board refused with the
// window's message; the study in Web Workers compared with flarvik-batch
// --out; a dialog's refusal; and a screenshot checked for the board's
// colours.
//   FLARVIK_PAGE=build/web/page FLARVIK_BATCH=.../flarvik-batch FLARVIK_EXAMPLES=examples node --test page-test.js
'use strict';
const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { OpenPage, Downloaded } = require('./browser');
const { ReadPng, CountColor } = require('./png');

const pageDir = process.env.FLARVIK_PAGE;
const batch = process.env.FLARVIK_BATCH;
const examples = process.env.FLARVIK_EXAMPLES;
let session;
let page;

before(async () => {
  session = await OpenPage(pageDir);
  page = session.page;
});
after(async () => {
  if (session) await session.close();
});

// --- helpers
async function Menu(title, item) {
  await page.click(`.menu-title[data-menu="${title}"]`);
  // An item of a submenu shows when the pointer is on the submenu's name.
  const submenu = await page.$eval('#' + item, (e) => {
    const s = e.closest('.submenu');
    return s ? '#' + s.querySelector('.menu-items').id : null;
  });
  if (submenu) await page.hover(`.submenu:has(> ${submenu}) > span`);
  if (process.env.FLARVIK_SHOTS) await page.screenshot({ path: `${process.env.FLARVIK_SHOTS}/${item}.png` });
  await page.click('#' + item);
}

async function FillAndOk(dialog, values) {
  await page.waitForSelector(`#${dialog}[open]`);
  for (const [id, value] of Object.entries(values)) {
    await page.$eval('#' + id, (e, v) => { e.value = v; }, value);
  }
  await page.click(`#${dialog} .BitBtn2`);
  await page.waitForFunction((d) => !document.querySelector(`#${d}`), {}, dialog);
}

// The text and caption of the message box on screen, closed with OK.
async function TakeMessage() {
  await page.waitForSelector('#MessageBox[open]');
  const shown = await page.$eval('#MessageBox', (d) => ({
    caption: d.querySelector('.caption').textContent, text: d.querySelector('.message').textContent,
  }));
  await page.click('#MessageBox .BitBtn2');
  await page.waitForFunction(() => !document.querySelector('#MessageBox'));
  return shown;
}

async function CellPoint(c, r) {
  const box = await (await page.$('#BoardCanvas')).boundingBox();
  const pitch = await page.evaluate(() => FlarvikPage.view.pitch);
  return [box.x + c * pitch + pitch / 2, box.y + r * pitch + pitch / 2];
}

async function Click(c, r, button = 'left') {
  const [x, y] = await CellPoint(c, r);
  await page.mouse.click(x, y, { button });
}

async function Drag(from, to, button = 'left') {
  const [x0, y0] = await CellPoint(...from);
  const [x1, y1] = await CellPoint(...to);
  await page.mouse.move(x0, y0);
  await page.mouse.down({ button });
  await page.mouse.move(x1, y1, { steps: 4 * (Math.abs(to[0] - from[0]) + Math.abs(to[1] - from[1])) });
  await page.mouse.up({ button });
}

async function SaveBoard() {
  await Menu('plik1', 'Zapiszplansz1');
  return Downloaded(session.downloads, 'plansza.txt');
}

async function LoadFile(file) {
  const loads = await page.evaluate(() => Number(document.body.dataset.loads || 0));
  const input = await page.$('#OpenDialog1');
  await input.uploadFile(file);
  await page.waitForFunction((n) => Number(document.body.dataset.loads || 0) > n, {}, loads);
}

async function Run(generations, seed) {
  await page.click('#Button1');  // Zeruj statystyki
  await page.$eval('#Edit4', (e, v) => { e.value = v; }, String(generations));
  await page.$eval('#SeedEdit', (e, v) => { e.value = v; }, String(seed));
  await page.click('#Button2');
  await page.waitForFunction(() => document.getElementById('Button2').textContent === 'START' &&
    !FlarvikPage.session.status().running, { timeout: 60000 });
  await page.click('#ChartCsv');
  return Downloaded(session.downloads, 'pokolenia.csv');
}

function Batch(args) {
  return execFileSync(batch, args, { stdio: ['ignore', 'pipe', 'ignore'] });
}

function BoardFile(bytes, name) {
  const file = path.join(session.work, name);
  fs.writeFileSync(file, bytes);
  return file;
}

// --- tests
test('a room drawn with the mouse runs generation by generation as flarvik-batch runs it', async () => {
  await Menu('opcje1', 'Rozmiarplanszy1');
  await FillAndOk('Form3', { 'Form3-Edit1': '24', 'Form3-Edit2': '16' });
  await Menu('widok1', 'Tempo1-3');  // the fastest speed
  await page.click('#Button3');
  assert.equal(await page.$eval('#Button3', (b) => b.textContent), 'Ściany');
  await Drag([8, 1], [8, 11]);        // a wall with a gap below
  await Drag([9, 6], [15, 6]);        // and one across
  await page.click('#Button3');
  assert.equal(await page.$eval('#Button3', (b) => b.textContent), 'Ogień');
  await Click(0, 7);                   // an exit on the left
  await Click(23, 3, 'right');         // and on the right: any button on the frame
  await Click(20, 12);                 // fire
  await Click(21, 12);
  await Click(20, 13);
  await Drag([2, 3], [6, 3], 'right'); // a row of people
  await Click(3, 10, 'right');
  await Click(12, 3, 'right');
  await Click(17, 9, 'right');
  await Click(17, 9, 'right');         // a second press takes the person away
  await Click(18, 9, 'middle');        // the middle button edits nothing inside
  const board = await SaveBoard();
  const text = board.toString('latin1');
  assert.match(text, /^1{24}\r\n/);
  assert.equal(text.split('\r\n').length, 17, 'sixteen lines, each with CR LF');
  assert.equal(text.split('\r\n')[7][0], '0', 'the exit opened on the left');
  assert.equal(text.split('\r\n')[3][23], '0', 'the exit opened on the right');
  assert.equal((text.match(/3/g) || []).length, 7, 'seven people');
  assert.equal((text.match(/2/g) || []).length, 3, 'three burning cells');
  const file = BoardFile(board, 'room.txt');

  const classic = await Run(70, 4242);
  assert.equal(classic.toString(), Batch([file, '-g', '70', '-s', '4242']).toString());
  assert.equal(classic.toString().split('\n').length, 72);

  // The extended model, chosen in its dialog.
  await Menu('ruch1', 'Modelruchu1');
  await page.waitForSelector('#MovementDialog[open]');
  await page.click('#MovementDialog input[value="extended"]');
  await page.$eval('#Movement-friction', (e) => { e.value = '0,5'; });
  await page.click('#MovementDialog .BitBtn2');
  await page.waitForFunction(() => !document.querySelector('#MovementDialog'));
  assert.equal(await page.evaluate(() => FlarvikPage.session.movementModel()), 'extended');
  // The run goes on the board as it stands: the one the first run left.
  const left = BoardFile(await SaveBoard(), 'left.txt');
  // The classic run left burned people; a board file keeps none, so the
  // comparison starts from the file as loaded.
  await LoadFile(left);
  const extended = await Run(60, 77);
  assert.equal(extended.toString(), Batch([left, '-g', '60', '-s', '77', '--model', 'extended', '--friction', '0.5']).toString());

  // The first run left nobody and a fire that stays as it is, so the load
  // and the second run changed nothing, and made no step: undo goes back
  // to the board as drawn, redo to the board as it is.
  const before = await SaveBoard();
  assert.deepEqual(before, fs.readFileSync(left));
  await Menu('edycja1', 'Cofnij1');
  assert.deepEqual(await SaveBoard(), board);
  await Menu('edycja1', 'Ponow1');
  assert.deepEqual(await SaveBoard(), before);
  assert.deepEqual(session.problems, []);
});

test('boards load and save byte for byte; a bad board is refused with the message and changes nothing', async () => {
  for (const name of ['maze.txt', 'office-two-exits.txt']) {
    const file = path.join(examples, name);
    await LoadFile(file);
    await page.waitForFunction((cols) => FlarvikPage.session.cols() === cols, {},
      fs.readFileSync(file, 'latin1').split(/\r?\n/)[0].length);
    assert.deepEqual(await SaveBoard(), fs.readFileSync(file), name);
  }
  const kept = await SaveBoard();
  const bad = BoardFile('11111\r\n10001\r\n101\r\n11111\r\n', 'short-line.txt');
  await LoadFile(bad);
  const message = await TakeMessage();
  assert.equal(message.caption, 'Flarvik');
  let expected = '';
  try {
    Batch([bad, '-g', '1', '-s', '1']);
  } catch (e) {
    expected = execFileSync('sh', ['-c', `"${batch}" "${bad}" -g 1 -s 1 2>&1 || true`]).toString();
  }
  // flarvik-batch names the file by its path, the page by its name.
  const reason = expected.trim().replace(/^flarvik-batch: /, '').replace(bad, 'short-line.txt');
  // The error report's full stop follows a last character above '.' only.
  assert.equal(message.text, reason.charCodeAt(reason.length - 1) > 46 ? reason + '.' : reason);
  assert.deepEqual(await SaveBoard(), kept, 'the board is as it was');
});

test('a dialog refuses a bad value as the window does, keeping the values before it', async () => {
  await Menu('opcje1', 'Parametryewolucji1');
  await FillAndOk('Form2', { 'Form2-Edit1': '2', 'Form2-Edit2': '-1', 'Form2-Edit3': '7', 'Form2-Edit4': '8' });
  assert.deepEqual(await TakeMessage(), { caption: 'Uwaga !!!', text: 'Błędna  wartość liczbowa' });
  assert.deepEqual(await page.evaluate(() => FlarvikPage.session.fireDialogShow()), ['2', '3', '3', '4']);
  await Menu('opcje1', 'Parametryewolucji1');
  await FillAndOk('Form2', { 'Form2-Edit1': '1', 'Form2-Edit2': ' 3', 'Form2-Edit3': '$3', 'Form2-Edit4': '4' });
  assert.deepEqual(await page.evaluate(() => FlarvikPage.session.fireDialogShow()), ['1', '3', '3', '4']);
});

test('the study in Web Workers gives flarvik-batch --out\'s runs', async () => {
  await LoadFile(path.join(examples, 'office-two-exits.txt'));
  await page.waitForFunction(() => FlarvikPage.session.cols() === 36);
  await Menu('ruch1', 'Modelruchu1');
  await page.waitForSelector('#MovementDialog[open]');
  await page.click('#MovementDialog input[value="classic"]');
  await page.click('#MovementDialog .BitBtn2');
  await page.waitForFunction(() => FlarvikPage.session.movementModel() === 'classic');
  await Menu('analiza1', 'Badanie1');
  await FillAndOkless();
  await page.click('#StudyStart');
  await page.waitForFunction(() => document.body.dataset.study === 'done' || document.body.dataset.study === 'failed',
    { timeout: 120000 });
  assert.equal(await page.evaluate(() => document.body.dataset.study), 'done',
    await page.$eval('#StudyOutcome', (e) => e.textContent));
  await page.click('#StudyCsv');
  const runs = await Downloaded(session.downloads, 'runs.csv');
  const out = path.join(session.work, 'study');
  execFileSync(batch, [path.join(examples, 'office-two-exits.txt'), '-g', '30', '-r', '24', '-s', '900', '--out', out],
    { stdio: 'ignore' });
  assert.deepEqual(runs, fs.readFileSync(path.join(out, 'runs.csv')));
  const headline = await page.$eval('#StudyHeadline', (t) => t.textContent);
  assert.match(headline, /Uratowani\d/);
  await page.click('#StudyDialog .BitBtn2');

  async function FillAndOkless() {
    await page.waitForSelector('#StudyDialog[open]');
    await page.$eval('#StudyRuns', (e) => { e.value = '24'; });
    await page.$eval('#StudyGenerations', (e) => { e.value = '30'; });
    await page.$eval('#StudySeed', (e) => { e.value = '900'; });
  }
});

test('a screenshot shows the board in its colours', async () => {
  await LoadFile(path.join(examples, 'corridor-rooms.txt'));
  await page.waitForFunction(() => FlarvikPage.session.cols() === 40);
  const shot = ReadPng(await page.screenshot({ type: 'png' }));
  const cell = 8 * 8;
  const count = (r, g, b) => CountColor(shot, r, g, b);
  const text = fs.readFileSync(path.join(examples, 'corridor-rooms.txt'), 'latin1');
  const cells = (ch) => (text.match(new RegExp(ch, 'g')) || []).length;
  // Every wall, fire and person cell is 8 x 8 pixels of its colour; the
  // legend adds a swatch of each.
  assert.ok(count(0x80, 0x80, 0x80) >= cells('1') * cell, 'walls in grey');
  assert.ok(count(0xFF, 0, 0) >= cells('2') * cell, 'fire in red');
  assert.ok(count(0, 0, 0xFF) >= cells('3') * cell, 'people in blue');
  assert.ok(count(0xC0, 0xC0, 0xC0) > 40 * 30 * 8, 'grid lines in light grey');
});
