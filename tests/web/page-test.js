// The page in Debian's chromium, opened from the disk: a room drawn with
// the mouse, run, and the statistics of every generation compared with
// flarvik-batch's for the same board and seed (both movement models);
// boards loaded and saved byte for byte, a bad board refused with the
// window's message; the study in Web Workers compared with flarvik-batch
// --out while the page's thread goes on handling input; a dialog's
// refusal; touch (a long press is the right button), pause and single
// step, the speeds, zoom, the seed field and undo; and a screenshot
// checked for the board's colours.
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

async function StartRun(generations, seed) {
  await page.click('#Button1');  // Zeruj statystyki
  await page.$eval('#Edit4', (e, v) => { e.value = v; }, String(generations));
  await page.$eval('#SeedEdit', (e, v) => { e.value = v; }, String(seed));
  await page.click('#Button2');
}

async function RunEnd() {
  await page.waitForFunction(() => document.getElementById('Button2').textContent === 'START' &&
    !FlarvikPage.session.status().running, { timeout: 60000 });
  await page.click('#ChartCsv');
  return Downloaded(session.downloads, 'pokolenia.csv');
}

async function Run(generations, seed) {
  await StartRun(generations, seed);
  return RunEnd();
}

async function Status() {
  return page.evaluate(() => FlarvikPage.session.status());
}

async function ChooseSpeed(k) {
  await Menu('widok1', `Tempo1-${k}`);
  assert.equal(await page.$eval(`#Tempo1-${k}`, (b) => b.getAttribute('aria-checked')), 'true');
}

async function LoadExample(name) {
  const file = path.join(examples, name);
  await LoadFile(file);
  const cols = fs.readFileSync(file, 'latin1').split(/\r?\n/)[0].length;
  await page.waitForFunction((n) => FlarvikPage.session.cols() === n, {}, cols);
  return file;
}

async function ChooseModel(model) {
  await Menu('ruch1', 'Modelruchu1');
  await page.waitForSelector('#MovementDialog[open]');
  await page.click(`#MovementDialog input[value="${model}"]`);
  await page.click('#MovementDialog .BitBtn2');
  await page.waitForFunction(() => !document.querySelector('#MovementDialog'));
  assert.equal(await page.evaluate(() => FlarvikPage.session.movementModel()), model);
}

// The board's lines as saved, without their CR LF.
async function BoardLines() {
  return (await SaveBoard()).toString('latin1').split('\r\n').slice(0, -1);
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

test('the study in Web Workers gives flarvik-batch --out\'s runs, and the page goes on handling input meanwhile',
  async () => {
    const board = await LoadExample('office-two-exits.txt');
    await ChooseModel('classic');
    // Settings of the dialogs go into the study as their options.
    await Menu('opcje1', 'Parametrykomrki1');
    await page.waitForSelector('#Form4[open]');
    await page.$eval('#Form4-Edit1', (e) => { e.value = '80'; });
    await page.$eval('#Form4-CheckBox1', (e) => { e.checked = true; });
    await page.click('#Form4 .BitBtn2');
    await page.waitForFunction(() => !document.querySelector('#Form4'));
    await Menu('analiza1', 'Badanie1');
    await page.waitForSelector('#StudyDialog[open]');
    const fill = async (runs, generations, seed) => {
      await page.$eval('#StudyRuns', (e, v) => { e.value = v; }, runs);
      await page.$eval('#StudyGenerations', (e, v) => { e.value = v; }, generations);
      await page.$eval('#StudySeed', (e, v) => { e.value = v; }, seed);
    };
    // flarvik-batch's option parser refuses what it would refuse.
    for (const [runs, generations, seed] of [['0', '30', '1'], ['24', '-3', '1'], ['24', '30', '4294967296'],
      ['24', 'x', '1']]) {
      await fill(runs, generations, seed);
      await page.click('#StudyStart');
      assert.equal(await page.$eval('#StudyOutcome', (e) => e.textContent), 'Błędna  wartość liczbowa',
        `${runs} ${generations} ${seed}`);
    }
    await fill('24', '30', '900');
    await page.click('#StudyStart');
    await page.waitForFunction(() => document.body.dataset.study === 'done' || document.body.dataset.study === 'failed',
      { timeout: 120000 });
    assert.equal(await page.evaluate(() => document.body.dataset.study), 'done',
      await page.$eval('#StudyOutcome', (e) => e.textContent));
    await page.click('#StudyCsv');
    const runs = await Downloaded(session.downloads, 'runs.csv');
    const out = path.join(session.work, 'study');
    execFileSync(batch, [board, '-g', '30', '-r', '24', '-s', '900', '--exit-seek', '80', '--group', '--out', out],
      { stdio: 'ignore' });
    assert.deepEqual(runs, fs.readFileSync(path.join(out, 'runs.csv')));
    const headline = await page.$eval('#StudyHeadline', (t) => t.textContent);
    assert.match(headline, /Uratowani\d/);
    assert.match(await page.$eval('#StudyOutcome', (e) => e.textContent),
      /flarvik-batch plansza\.txt -g 30 -r 24 -s 900 --exit-seek 80 --group --out badanie/);

    // A long study: the page's thread handles the pointer and draws frames
    // while the workers run it; closing the dialog stops them.
    await fill('100000', '300', '1');
    await page.evaluate(() => {
      window.Probe = { delays: [], frames: 0, on: true };
      document.addEventListener('pointermove', (e) => Probe.delays.push(performance.now() - e.timeStamp));
      const count = () => { if (Probe.on) { Probe.frames += 1; requestAnimationFrame(count); } };
      requestAnimationFrame(count);
    });
    await page.click('#StudyStart');
    await page.waitForFunction(() => document.getElementById('StudyProgress').value > 0, { timeout: 30000 });
    const progressBefore = await page.$eval('#StudyProgress', (e) => e.value);
    const started = Date.now();
    for (let k = 0; Date.now() - started < 1500; ++k) {
      await page.mouse.move(40 + (k % 10) * 5, 40);
      await new Promise((r) => setTimeout(r, 25));
    }
    const probe = await page.evaluate(() => { Probe.on = false; return Probe; });
    const progressAfter = await page.$eval('#StudyProgress', (e) => e.value);
    assert.ok(progressAfter > progressBefore, 'the study went on');
    assert.ok(probe.delays.length >= 10, `pointer moves handled: ${probe.delays.length}`);
    assert.ok(Math.max(...probe.delays) < 500, `the longest wait of a pointer move: ${Math.max(...probe.delays)} ms`);
    assert.ok(probe.frames >= 10, `frames drawn: ${probe.frames}`);
    await page.click('#StudyDialog .BitBtn2');
    await page.waitForFunction(() => !document.querySelector('#StudyDialog'));
    assert.equal(await page.evaluate(() => FlarvikPage.study.workers.length), 0, 'no worker left');
    // The people settings back to the defaults for the tests after this one.
    await Menu('opcje1', 'Parametrykomrki1');
    await page.waitForSelector('#Form4[open]');
    await page.$eval('#Form4-Edit1', (e) => { e.value = '50'; });
    await page.$eval('#Form4-CheckBox1', (e) => { e.checked = false; });
    await page.click('#Form4 .BitBtn2');
    await page.waitForFunction(() => !document.querySelector('#Form4'));
  });

test('pause holds the run, a single step runs one generation, and the run ends as flarvik-batch runs it',
  async () => {
    const board = await LoadExample('hall-narrow-door.txt');
    await ChooseModel('classic');
    const expected = Batch([board, '-g', '40', '-s', '31']).toString().trim().split('\n');
    await ChooseSpeed(5);  // "Bardzo wolna": a generation every 1080 ms
    await StartRun(40, 31);
    await page.keyboard.down('Control');
    await page.keyboard.press('Space');
    await page.keyboard.up('Control');
    const held = (await Status()).generation;
    assert.ok(held <= 1, `held at ${held}`);
    assert.equal(await page.$eval('#Wstrzymaj1', (e) => e.getAttribute('aria-checked')), 'true');
    assert.match(await page.$eval('#GenerationCounter', (e) => e.textContent), /\(przebieg wstrzymany\)$/);
    await new Promise((r) => setTimeout(r, 1300));
    assert.equal((await Status()).generation, held, 'nothing runs while held');
    await Menu('widok1', 'Krok1');
    await Menu('widok1', 'Krok1');
    await page.keyboard.down('Control');
    await page.keyboard.press('Period');
    await page.keyboard.up('Control');
    const status = await Status();
    assert.equal(status.generation, held + 3);
    assert.ok(status.running);
    const shown = await page.evaluate(() => ['Edit1', 'Edit2', 'Edit3', 'Edit5'].map((id) =>
      document.getElementById(id).value));
    const [, people, dead, crushed, rescued] = expected[held + 3].split(',');
    assert.deepEqual(shown, [people, dead, crushed, rescued], 'the statistics after the steps');
    // Going on at the slowest speed: a generation a second at most.
    await Menu('widok1', 'Wstrzymaj1');
    assert.equal(await page.$eval('#Wstrzymaj1', (e) => e.getAttribute('aria-checked')), 'false');
    await new Promise((r) => setTimeout(r, 600));
    assert.ok((await Status()).generation <= held + 4);
    await ChooseSpeed(3);
    assert.equal(await page.$eval('#Tempo1-5', (e) => e.getAttribute('aria-checked')), 'false');
    const csv = await RunEnd();
    assert.deepEqual(csv.toString().trim().split('\n'), expected);
  });

test('zoom changes the cells\' size, within its bounds, and the mouse still finds its cell', async () => {
  await Menu('opcje1', 'Rozmiarplanszy1');
  await FillAndOk('Form3', { 'Form3-Edit1': '20', 'Form3-Edit2': '10' });
  const pitch = () => page.evaluate(() => FlarvikPage.view.pitch);
  const width = () => page.$eval('#BoardCanvas', (c) => c.width);
  const key = async (name) => {
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    await page.keyboard.down('Control');
    await page.keyboard.press(name);
    await page.keyboard.up('Control');
  };
  assert.equal(await pitch(), 9);
  await key('Equal');
  assert.equal(await pitch(), 13);
  await Menu('widok1', 'Powieksz1');
  assert.equal(await pitch(), 17);
  assert.equal(await width(), 20 * 17);
  await Click(5, 3);
  await Click(18, 8, 'right');
  await Menu('widok1', 'Pomniejsz1');
  assert.equal(await pitch(), 13);
  await key('Minus');
  assert.equal(await pitch(), 9);
  for (let k = 0; k < 8; ++k) await key('Minus');
  assert.equal(await pitch(), 3, 'the smallest cells: two pixels');
  await Click(7, 2);
  await Menu('widok1', 'Zwykla1');
  assert.equal(await pitch(), 9);
  for (let k = 0; k < 10; ++k) await Menu('widok1', 'Powieksz1');
  assert.equal(await pitch(), 33, 'the largest cells: 32 pixels');
  await key('Digit0');
  assert.equal(await pitch(), 9);
  const lines = await BoardLines();
  assert.equal(lines[3][5], '2');
  assert.equal(lines[8][18], '3');
  assert.equal(lines[2][7], '2');
  assert.equal(lines.join('').replace(/[01]/g, '').length, 3, 'nothing else drawn');
});

test('the seed field: a number repeats a run, an empty field takes the clock, anything else is refused',
  async () => {
    const board = await LoadExample('maze.txt');
    await ChooseModel('classic');
    await ChooseSpeed(3);
    // Each run from the board as loaded (a run leaves the board as it ends).
    const first = await Run(30, 123);
    await LoadExample('maze.txt');
    assert.deepEqual(await Run(30, 123), first);
    assert.deepEqual(first, Batch([board, '-g', '30', '-s', '123']));
    assert.equal(await page.$eval('#SeedShown', (e) => e.textContent), '(ziarno 123)');
    await LoadExample('maze.txt');
    const before = Math.floor(Date.now() / 1000);
    const clocked = await Run(30, '');
    const after = Math.floor(Date.now() / 1000);
    const seed = Number((await page.$eval('#SeedShown', (e) => e.textContent)).match(/^\(ziarno (\d+)\)$/)[1]);
    assert.ok(seed >= before - 1 && seed <= after + 1, `seed ${seed} from the clock ${before}..${after}`);
    assert.equal((await Status()).seed, seed);
    assert.deepEqual(clocked, Batch([board, '-g', '30', '-s', String(seed)]));
    for (const bad of ['12x', '4294967296', '-1']) {
      await StartRun(30, bad);
      assert.deepEqual(await TakeMessage(), {
        caption: 'Flarvik', text: 'Ziarno to liczba całkowita od 0 do 4294967295; puste pole: ziarno z zegara.',
      }, bad);
      assert.equal((await Status()).running, false, bad);
    }
  });

test('undo and redo step through the edits by menu and keys, and do nothing during a run', async () => {
  await Menu('opcje1', 'Rozmiarplanszy1');
  await FillAndOk('Form3', { 'Form3-Edit1': '12', 'Form3-Edit2': '8' });
  const blank = await BoardLines();
  await page.click('#Button3');  // walls
  await Drag([4, 1], [4, 6]);
  await page.click('#Button3');  // fire
  const walled = await BoardLines();
  await Click(8, 4);
  const fired = await BoardLines();
  await Click(9, 5, 'right');
  const peopled = await BoardLines();
  assert.notDeepEqual(walled, blank);
  const key = async (name, shift = false) => {
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    await page.keyboard.down('Control');
    if (shift) await page.keyboard.down('Shift');
    await page.keyboard.press(name);
    if (shift) await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
  };
  await Menu('edycja1', 'Cofnij1');
  assert.deepEqual(await BoardLines(), fired);
  await key('KeyZ');
  assert.deepEqual(await BoardLines(), walled);
  await key('KeyZ');
  assert.deepEqual(await BoardLines(), blank);
  await key('KeyY');
  assert.deepEqual(await BoardLines(), walled);
  await key('KeyZ', true);
  assert.deepEqual(await BoardLines(), fired);
  await Menu('edycja1', 'Ponow1');
  assert.deepEqual(await BoardLines(), peopled);
  // "Nowa plansza" is a step of its own.
  await Menu('plik1', 'Nowaplansza1');
  assert.deepEqual(await BoardLines(), blank);
  await key('KeyZ');
  assert.deepEqual(await BoardLines(), peopled);
  // During a run nothing is undone.
  await ChooseSpeed(5);
  await StartRun(1000, 1);
  await key('KeyZ');
  await Menu('edycja1', 'Cofnij1');
  assert.deepEqual(await page.evaluate(() => [FlarvikPage.session.undo(), FlarvikPage.session.canUndo()]),
    [false, false]);
  assert.deepEqual(await BoardLines(), peopled);
  await page.click('#Button2');  // STOP
  await page.waitForFunction(() => !FlarvikPage.session.status().running);
  await ChooseSpeed(3);
});

test('touch: a tap is the left button, a long press the right one, and a drag draws', async () => {
  // A touch screen for this test; the page starts anew with it.
  await page.setViewport({ width: 1100, height: 900, hasTouch: true });
  await page.waitForFunction(() => document.body.dataset.ready === '1', { timeout: 30000 });
  await Menu('opcje1', 'Rozmiarplanszy1');
  await FillAndOk('Form3', { 'Form3-Edit1': '12', 'Form3-Edit2': '8' });
  const tap = async (c, r) => {
    const [x, y] = await CellPoint(c, r);
    await page.touchscreen.tap(x, y);
  };
  await tap(3, 3);
  await tap(6, 2);
  await tap(6, 2);  // a second tap puts the fire out
  const [x, y] = await CellPoint(5, 5);
  await page.touchscreen.touchStart(x, y);
  await new Promise((r) => setTimeout(r, 800));
  await page.touchscreen.touchEnd();
  const [x0, y0] = await CellPoint(1, 6);
  const [x1, y1] = await CellPoint(6, 6);
  await page.touchscreen.touchStart(x0, y0);
  for (let k = 1; k <= 10; ++k) await page.touchscreen.touchMove(x0 + (x1 - x0) * k / 10, y0);
  await page.touchscreen.touchEnd();
  await page.waitForFunction(() => !FlarvikPage.touch);
  const lines = await BoardLines();
  assert.equal(lines[3][3], '2', 'a tap: fire');
  assert.equal(lines[2][6], '0', 'a second tap: none');
  assert.equal(lines[5][5], '3', 'a long press: a person');
  assert.equal(lines[6].slice(1, 7), '222222', 'a drag: a row of fire');
  assert.equal(lines.join('').replace(/[01]/g, '').length, 8, 'nothing else drawn');
  // The drag is one step of undo.
  await Menu('edycja1', 'Cofnij1');
  assert.equal((await BoardLines())[6].slice(1, 7), '000000');
  await page.setViewport({ width: 1100, height: 900, hasTouch: false });
  await page.waitForFunction(() => document.body.dataset.ready === '1', { timeout: 30000 });
  assert.deepEqual(session.problems, []);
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
