// The page: the window's panel, menu and board view on the module's
// session. Every rule of the board, the editing, the undo, the files, the
// dialogs' checks and the run is the C++ below (PageSession); this script
// wires the page's controls and events to it, draws, and paces the run.
'use strict';

// The speeds of the window's "Tempo przebiegu": the pause after each
// generation, and how often the board is drawn.
const RunSpeeds = [
  { caption: 'Zwykła (9 × 10 ms)', pauseMs: 90 },
  { caption: 'Szybsza (3 × 10 ms)', pauseMs: 30 },
  { caption: 'Szybka (1 × 1 ms)', pauseMs: 1 },
  { caption: 'Najszybsza (bez przerwy, obraz co 10 pokoleń)', pauseMs: 0 },
  { caption: 'Wolna (9 × 40 ms)', pauseMs: 360 },
  { caption: 'Bardzo wolna (9 × 120 ms)', pauseMs: 1080 },
];
// Time given to generations in one frame of the browser, so that the page
// keeps answering at every speed.
const FrameBudgetMs = 12;
// The live chart follows every frame while it shows every generation; past
// ChartPoints generations it shows that many points and is drawn anew at
// most every ChartIntervalMs: a run of a million generations would
// otherwise take longer to chart in every frame than to run.
const ChartIntervalMs = 250;
const ChartPoints = 2000;

const $ = (id) => document.getElementById(id);

class Page {
  constructor(module, wasm) {
    this.module = module;
    this.session = new module.PageSession();
    this.view = new BoardView($('BoardCanvas'), module, this.session);
    this.study = new PageStudy(module, wasm);
    this.speed = 0;
    this.paused = false;
    this.stepping = false;
    this.due = 0;
    this.lastFrame = 0;
    // The statistics of every generation of the run: four numbers each.
    this.figures = new Int32Array(4 * 1024);
    this.figureCount = 0;
    this.chartDrawn = 0;
    this.chart = null;
    this.touch = null;
    this.pointerDown = false;
  }

  start() {
    this.wireMenu();
    this.wirePanel();
    this.wireBoard();
    this.wireKeys();
    this.makeChart();
    this.view.draw();
    this.showStatistics();
    requestAnimationFrame((t) => this.frame(t));
    document.body.dataset.ready = '1';
  }

  // --- state shown
  generationsText() { return $('Edit4').value; }
  seedText() { return $('SeedEdit').value.trim(); }
  clockSeconds() { return Math.floor(Date.now() / 1000) >>> 0; }
  running() { return this.session.status().running; }

  showStatistics() {
    const t = this.session.statistics();
    $('Edit1').value = String(t.people);
    $('Edit2').value = String(t.dead);
    $('Edit3').value = String(t.crushed);
    $('Edit5').value = String(t.rescued);
    const s = this.session.status();
    $('GenerationCounter').textContent = s.running
      ? `Pokolenie ${s.generation} z ${s.count}` + (this.paused ? ' (przebieg wstrzymany)' : '')
      : s.generation > 0 ? `Pokolenie ${s.generation} (przebieg zakończony)` : 'Pokolenie 0';
    $('Button2').textContent = s.running ? 'STOP' : 'START';
    $('Wstrzymaj1').setAttribute('aria-checked', this.paused ? 'true' : 'false');
  }

  redraw() {
    this.view.draw();
    this.showStatistics();
  }

  // --- menu
  wireMenu() {
    const menus = document.querySelectorAll('.menu-title[data-menu]');
    const closeAll = () => document.querySelectorAll('.menu-items.open').forEach((m) => m.classList.remove('open'));
    for (const title of menus) {
      title.addEventListener('click', (e) => {
        const items = $(title.dataset.menu);
        const wasOpen = items.classList.contains('open');
        closeAll();
        if (!wasOpen) items.classList.add('open');
        e.stopPropagation();
      });
    }
    document.addEventListener('click', closeAll);
    const on = (id, handler) => $(id).addEventListener('click', (e) => {
      closeAll();
      e.stopPropagation();
      this.guard(handler);
    });

    on('Nowaplansza1', () => { this.session.newBoard(); this.changed(); });
    on('Zapiszplansz1', () => this.saveBoard());
    on('Wczytajplansz1', () => $('OpenDialog1').click());
    $('OpenDialog1').addEventListener('change', () => this.guard(() => this.loadChosenFile()));
    on('Koniecpracy1', () => this.quit());
    on('Cofnij1', () => { if (this.session.undo()) this.redraw(); });
    on('Ponow1', () => { if (this.session.redo()) this.redraw(); });
    on('Rozmiarplanszy1', async () => { if (await SizeDialog(this.session)) this.changed(); });
    on('Parametryewolucji1', () => FireDialog(this.session));
    on('Parametrykomrki1', () => PeopleDialog(this.session));
    on('Parametryprogramu1', async () => { if (await ColorsDialog(this.session)) this.view.draw(); });
    on('Modelruchu1', () => MovementDialog(this.session, this.module, this.running()));
    on('Powieksz1', () => this.view.zoomIn());
    on('Pomniejsz1', () => this.view.zoomOut());
    on('Zwykla1', () => this.view.zoomReset());
    on('Wstrzymaj1', () => this.setPaused(!this.paused));
    on('Krok1', () => this.step());
    on('Badanie1', () => StudyDialog(this));
    on('Pomoc1', () => MessageBox('Flarvik', 'O programie...'));

    const speeds = $('Tempo1');
    RunSpeeds.forEach((speed, k) => {
      const item = document.createElement('button');
      item.textContent = speed.caption;
      item.setAttribute('role', 'menuitemradio');
      item.id = `Tempo1-${k}`;
      item.addEventListener('click', (e) => {
        closeAll();
        e.stopPropagation();
        this.speed = k;
        this.markSpeed();
      });
      speeds.append(item);
    });
    this.markSpeed();

    const examples = $('Examples1');
    for (const example of FlarvikCore.examples) {
      const item = document.createElement('button');
      item.textContent = example.name;
      item.addEventListener('click', (e) => {
        closeAll();
        e.stopPropagation();
        this.guard(() => this.loadBytes(DecodeBase64(example.bytes), example.name));
      });
      examples.append(item);
    }
  }

  markSpeed() {
    document.querySelectorAll('#Tempo1 button').forEach((b, k) => b.setAttribute('aria-checked', k === this.speed));
  }

  // An error that escapes a handler is reported, and the page goes on.
  async guard(handler) {
    try {
      await handler();
    } catch (e) {
      await ShowError(String(e && e.message ? e.message : e));
    }
  }

  changed() {
    this.session.record();
    this.redraw();
  }

  async loadChosenFile() {
    const input = $('OpenDialog1');
    const file = input.files && input.files[0];
    input.value = '';
    if (!file) return;
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      await ShowError(`Cannot open file ${file.name}`);
      return;
    }
    await this.loadBytes(bytes, file.name);
  }

  async loadBytes(bytes, name) {
    const problem = this.session.loadBoard(bytes, name);
    // Counted when the load has been decided, for whoever waits on it.
    document.body.dataset.loads = String(Number(document.body.dataset.loads || 0) + 1);
    if (problem) {
      await ShowError(problem);
      return;
    }
    this.changed();
  }

  saveBoard() {
    const bytes = this.session.saveBoard();
    const link = document.createElement('a');
    link.download = 'plansza.txt';
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  quit() {
    // A page cannot end the browser: the run stops and the page says so.
    this.study.cancel();
    this.ended = true;
    document.body.textContent = '';
    const p = document.createElement('p');
    p.id = 'Ended';
    p.textContent = 'Flarvik zakończył pracę. Odśwież stronę, by zacząć od nowa.';
    document.body.append(p);
    window.close();
  }

  // --- panel
  wirePanel() {
    $('Button2').addEventListener('click', () => this.guard(() => this.pressStart()));
    $('Button1').addEventListener('click', () => { this.session.resetStatistics(); this.showStatistics(); });
    $('Button3').addEventListener('click', () => {
      $('Button3').textContent = $('Button3').textContent === 'Ogień' ? 'Ściany' : 'Ogień';
    });
    $('Button4').addEventListener('click', () => this.quit());
  }

  async pressStart() {
    const wasRunning = this.running();
    const problem = this.session.pressStart(this.generationsText(), this.seedText(), this.clockSeconds());
    if (problem) {
      this.showStatistics();
      await ShowError(problem);
      return;
    }
    if (!wasRunning) {
      this.due = 0;
      this.figureCount = 0;
      $('SeedShown').textContent = `(ziarno ${this.session.status().seed})`;
      this.updateChart(true);
    }
    this.showStatistics();
  }

  setPaused(paused) {
    this.paused = paused;
    this.showStatistics();
  }

  // One more generation of the run, then held.
  step() {
    this.paused = true;
    if (this.running()) this.advance(1);
    this.redraw();
  }

  // --- the run, paced frame by frame
  frame(now) {
    if (this.ended) return;
    const elapsed = this.lastFrame ? Math.min(now - this.lastFrame, 250) : 0;
    this.lastFrame = now;
    if (this.running() && !this.paused && Modal.open === 0) {
      const speed = RunSpeeds[this.speed];
      const start = performance.now();
      if (speed.pauseMs === 0) {
        let chunk = 4;
        while (this.running() && performance.now() - start < FrameBudgetMs) {
          this.advance(chunk);
          chunk = Math.min(chunk * 2, 256);
        }
      } else {
        this.due += elapsed / speed.pauseMs;
        let n = Math.floor(this.due);
        this.due -= n;
        while (n > 0 && this.running() && performance.now() - start < FrameBudgetMs) {
          this.advance(1);
          --n;
        }
        if (n > 0) this.due = 0;  // too slow a machine: the run goes on at what it manages
      }
      this.redraw();
      this.updateChart();
    }
    requestAnimationFrame((t) => this.frame(t));
  }

  advance(generations) {
    const wasRunning = this.running();
    const status = this.session.advance(generations);
    this.keepFigures(status.advanced);
    if (wasRunning && !status.running) {
      this.paused = false;
      this.redraw();
      this.updateChart(true);
    }
  }

  makeChart() {
    const box = $('RunChart');
    if (typeof uPlot === 'undefined') return;
    this.chart = new uPlot({
      title: 'Statystyki po kolejnych pokoleniach',
      width: 420,
      height: 260,
      scales: { x: { time: false } },
      axes: [{ label: 'pokolenie' }, { label: 'liczba ludzi' }],
      series: [{ label: 'pokolenie' },
        { label: 'na planszy', stroke: '#0000ff', width: 2 },
        { label: 'zmarli w pożarze', stroke: '#ff0000', width: 2 },
        { label: 'zmiażdżeni', stroke: '#808080', width: 2 },
        { label: 'uratowani', stroke: '#008000', width: 2 }],
    }, [[], [], [], [], []], box);
    const link = document.createElement('a');
    link.id = 'ChartCsv';
    link.textContent = 'Pobierz liczby (CSV)';
    link.download = 'pokolenia.csv';
    link.href = '#';
    link.addEventListener('click', () => { link.href = URL.createObjectURL(new Blob([this.chartCsv()])); });
    box.after(link);
  }

  keepFigures(advanced) {
    const end = 4 * this.figureCount + advanced.length;
    if (end > this.figures.length) {
      const grown = new Int32Array(Math.max(end, 2 * this.figures.length));
      grown.set(this.figures.subarray(0, 4 * this.figureCount));
      this.figures = grown;
    }
    this.figures.set(advanced, 4 * this.figureCount);
    this.figureCount += advanced.length / 4;
  }

  // The statistics of every generation of the run, as flarvik-batch prints them.
  chartCsv() {
    const lines = ['generation,people,dead,crushed,rescued'];
    const f = this.figures;
    for (let k = 0; k < this.figureCount; ++k) {
      lines.push(`${k + 1},${f[4 * k]},${f[4 * k + 1]},${f[4 * k + 2]},${f[4 * k + 3]}`);
    }
    return lines.join('\n') + '\n';
  }

  // The chart of the run: every generation, or every n-th and the last of
  // a long run, drawn then only when its interval is over unless `now`.
  updateChart(now = false) {
    if (!this.chart) return;
    const time = performance.now();
    const count = this.figureCount;
    if (!now && count > ChartPoints && time - this.chartDrawn < ChartIntervalMs) return;
    this.chartDrawn = time;
    const step = Math.max(1, Math.ceil(count / ChartPoints));
    const columns = [[], [], [], [], []];
    for (let k = 0; k < count; k += step) this.chartPoint(columns, k);
    if (count > 0 && (count - 1) % step !== 0) this.chartPoint(columns, count - 1);
    this.chart.setData(columns);
  }

  chartPoint(columns, k) {
    columns[0].push(k + 1);
    for (let s = 0; s < 4; ++s) columns[s + 1].push(this.figures[4 * k + s]);
  }

  // --- the board view's mouse and touch
  wireBoard() {
    const canvas = $('BoardCanvas');
    const cellOf = (e) => {
      const box = canvas.getBoundingClientRect();
      return this.view.cellAt(e.clientX - box.left, e.clientY - box.top);
    };
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('pointerdown', (e) => {
      if (Modal.open > 0) return;
      canvas.setPointerCapture(e.pointerId);
      $('StringGrid1').focus();
      e.preventDefault();
      const [c, r] = cellOf(e);
      if (e.pointerType === 'touch') {
        // A long press is the right button; a touch that moves or lifts
        // sooner is the left one.
        this.touch = { c, r, id: e.pointerId, timer: setTimeout(() => this.touchPress(1), 500) };
        return;
      }
      const button = e.button === 2 ? 1 : e.button === 1 ? 2 : e.button === 0 ? 0 : -1;
      if (button < 0) return;
      this.press(c, r, button);
    });
    canvas.addEventListener('pointermove', (e) => {
      const [c, r] = cellOf(e);
      if (this.touch && this.touch.id === e.pointerId) {
        if (c === this.touch.c && r === this.touch.r) return;
        this.touchPress(0);
      }
      if (this.session.pointerMove(c, r)) this.view.draw();
    });
    const release = (e) => {
      if (this.touch && this.touch.id === e.pointerId) this.touchPress(0);
      this.session.pointerRelease();
      if (this.pointerDown) {
        this.pointerDown = false;
        this.session.record();
      }
    };
    canvas.addEventListener('pointerup', release);
    canvas.addEventListener('pointercancel', release);
  }

  touchPress(button) {
    const t = this.touch;
    if (!t) return;
    clearTimeout(t.timer);
    this.touch = null;
    this.press(t.c, t.r, button);
  }

  press(c, r, button) {
    this.pointerDown = true;
    if (this.session.pointerPress(c, r, button, $('Button3').textContent)) this.view.draw();
  }

  wireKeys() {
    document.addEventListener('keydown', (e) => {
      if (Modal.open > 0 || e.target instanceof HTMLInputElement) return;
      const ctrl = e.ctrlKey || e.metaKey;
      if (ctrl && (e.key === 'z' || e.key === 'Z') && !e.shiftKey) {
        e.preventDefault();
        if (this.session.undo()) this.redraw();
      } else if (ctrl && (e.key === 'y' || (e.shiftKey && (e.key === 'z' || e.key === 'Z')))) {
        e.preventDefault();
        if (this.session.redo()) this.redraw();
      } else if (ctrl && (e.key === '+' || e.key === '=')) {
        e.preventDefault();
        this.view.zoomIn();
      } else if (ctrl && e.key === '-') {
        e.preventDefault();
        this.view.zoomOut();
      } else if (ctrl && e.key === '0') {
        e.preventDefault();
        this.view.zoomReset();
      } else if (ctrl && e.key === ' ') {
        e.preventDefault();
        this.setPaused(!this.paused);
      } else if (ctrl && e.key === '.') {
        e.preventDefault();
        this.step();
      }
    });
  }
}

// The module from the embedded script and WebAssembly: nothing is fetched.
async function StartPage() {
  const wasm = DecodeBase64(FlarvikCore.wasm);
  const factory = new Function(FlarvikCore.source + '\nreturn FlarvikModule;')();
  const module = await factory({ wasmBinary: wasm, print: () => {}, printErr: (t) => console.warn(t) });
  window.FlarvikPage = new Page(module, wasm);
  window.FlarvikPage.start();
}

StartPage().catch((e) => {
  document.body.dataset.ready = 'failed';
  const p = document.createElement('p');
  p.id = 'LoadError';
  p.textContent = 'Nie udało się uruchomić programu: ' + String(e && e.message ? e.message : e);
  document.body.prepend(p);
});
