// "Badanie planszy" in the page: R runs of the board on all cores, a Web
// Worker per core, each running a shard of the study as flarvik-batch
// --shard would; the page joins the shards with the study library's merge
// and shows the headline figures, the evacuation curve and the runs as CSV.
'use strict';

function DecodeBase64(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let k = 0; k < binary.length; ++k) bytes[k] = binary.charCodeAt(k);
  return bytes;
}

// A number as a person reads it here: a decimal comma.
function Decimal(value, digits) {
  return value.toFixed(digits).replace('.', ',');
}

function Percent(interval) {
  if (interval.count === 0) return '–';
  const p = (v) => Decimal(100 * v, 1);
  return `${p(interval.mean)} % (${p(interval.low)}–${p(interval.high)} %)`;
}

function Generations(interval) {
  if (interval.count === 0) return '–';
  return `${Decimal(interval.mean, 1)} (${Decimal(interval.low, 1)}–${Decimal(interval.high, 1)})`;
}

class PageStudy {
  constructor(module, wasm) {
    this.module = module;
    this.wasm = wasm;
    this.workers = [];
    this.workerUrl = URL.createObjectURL(
      new Blob([FlarvikCore.source, '\n', FlarvikCore.worker], { type: 'text/javascript' }));
  }

  cancel() {
    for (const w of this.workers) w.terminate();
    this.workers = [];
  }

  // Runs the task's study of `runs` runs on `threads` workers;
  // onProgress(done, total).
  run(task, runs, threads, onProgress) {
    this.cancel();
    const count = Math.max(1, Math.min(threads, runs));
    return new Promise((resolve) => {
      const shards = new Array(count);
      const done = new Array(count).fill(0);
      let finished = 0;
      let failed = false;
      for (let k = 0; k < count; ++k) {
        const worker = new Worker(this.workerUrl);
        this.workers.push(worker);
        worker.onmessage = (event) => {
          const m = event.data;
          if (m.progress !== undefined) {
            done[m.index - 1] = m.progress;
            onProgress(done.reduce((a, b) => a + b, 0), runs);
            return;
          }
          worker.terminate();
          if (failed) return;
          if (m.error !== undefined) {
            failed = true;
            this.cancel();
            resolve({ error: m.error });
            return;
          }
          shards[m.index - 1] = m.files;
          if (++finished === count) {
            this.workers = [];
            resolve(this.module.mergeShards(shards));
          }
        };
        worker.onerror = (e) => {
          if (failed) return;
          failed = true;
          this.cancel();
          resolve({ error: e.message || 'błąd wątku badania' });
        };
        worker.postMessage({ wasm: this.wasm, task, index: k + 1, count });
      }
    });
  }
}

// The study dialog: its fields, the start, the progress and the outcome.
async function StudyDialog(page) {
  const threads = navigator.hardwareConcurrency || 2;
  const fields = {};
  let output = null;
  let progress = null;
  let startButton = null;
  let running = false;
  const pressed = ShowModal('Badanie planszy', (body) => {
    fields.runs = Field(body, 'Liczba przebiegów:', '20', 'StudyRuns');
    fields.generations = Field(body, 'Liczba pokoleń:', page.generationsText(), 'StudyGenerations');
    fields.seed = Field(body, 'Pierwsze ziarno:', page.seedText() || String(page.clockSeconds()), 'StudySeed');
    const note = document.createElement('p');
    note.className = 'note';
    note.textContent = `Przebiegi idą w ${threads} wątkach przeglądarki, w tle; plansza i ustawienia są te, ` +
      'z którymi ruszyłby START.';
    startButton = document.createElement('button');
    startButton.type = 'button';
    startButton.className = 'push';
    startButton.id = 'StudyStart';
    startButton.textContent = 'Uruchom badanie';
    progress = document.createElement('progress');
    progress.id = 'StudyProgress';
    progress.value = 0;
    output = document.createElement('div');
    output.id = 'StudyOutcome';
    body.append(note, startButton, progress, output);
    startButton.addEventListener('click', async () => {
      if (running) return;
      // flarvik-batch's own option parser checks the numbers.
      const task = page.session.studyTask({
        boardName: 'plansza.txt', runs: fields.runs.value.trim(), generations: fields.generations.value.trim(),
        seed: fields.seed.value.trim(),
      });
      if (task.error !== undefined) {
        output.textContent = task.error;
        return;
      }
      const runs = Number(fields.runs.value);
      running = true;
      startButton.disabled = true;
      output.textContent = 'Badanie trwa…';
      document.body.dataset.study = 'running';
      const started = performance.now();
      const result = await page.study.run(task, runs, threads, (done, total) => {
        progress.max = total;
        progress.value = done;
      });
      running = false;
      startButton.disabled = false;
      ShowStudyOutcome(output, result, runs, (performance.now() - started) / 1000);
      document.body.dataset.study = result.error !== undefined ? 'failed' : 'done';
    });
    return fields.runs;
  }, { okText: 'Zamknij', cancelText: '', id: 'StudyDialog' });
  await pressed;
  page.study.cancel();
}

function ShowStudyOutcome(output, result, runs, seconds) {
  output.textContent = '';
  if (result.error !== undefined) {
    output.textContent = 'Badanie nie powiodło się: ' + result.error;
    return;
  }
  const h = result.headline;
  const table = document.createElement('table');
  table.id = 'StudyHeadline';
  const rows = [
    ['Uratowani', Percent(h.rescuedShare)],
    ['Zmarli w pożarze i zmiażdżeni', Percent(h.deadShare)],
    ['Czas wyjścia wszystkich ocalałych [pokolenia]', Generations(h.clearTime)],
    ['Przebiegi ucięte', String(h.censored)],
    ['Przebiegi', String(h.runs)],
  ];
  for (const [name, value] of rows) {
    const tr = table.insertRow();
    const th = document.createElement('th');
    th.textContent = name;
    tr.append(th);
    tr.insertCell().textContent = value;
  }
  const caption = document.createElement('p');
  caption.className = 'note';
  caption.textContent = `Średnio na przebieg; w nawiasach 95 % przedział ufności średniej. ` +
    `${runs} przebiegów w ${Decimal(seconds, 1)} s.`;
  output.append(table, caption);

  const curve = result.curve;
  if (curve.mean.length > 0 && typeof uPlot !== 'undefined') {
    const chart = document.createElement('div');
    chart.id = 'StudyCurve';
    output.append(chart);
    const x = curve.mean.map((_, k) => k + 1);
    new uPlot({
      title: 'Krzywa ewakuacji: udział uratowanych',
      width: 420, height: 220,
      scales: { x: { time: false }, y: { range: [0, 1] } },
      axes: [{ label: 'pokolenie' },
        { label: 'udział uratowanych', values: (u, v) => v.map((t) => String(Number(t.toFixed(2))).replace('.', ',')) }],
      series: [{ label: 'pokolenie' }, { label: 'średnio', stroke: '#1f5fbf', width: 2 },
        { label: '5. centyl', stroke: '#9ab', dash: [4, 3] }, { label: '95. centyl', stroke: '#9ab', dash: [4, 3] }],
    }, [x, curve.mean, curve.p5, curve.p95], chart);
  }

  const csv = result.files['runs.csv'];
  const link = document.createElement('a');
  link.id = 'StudyCsv';
  link.download = 'runs.csv';
  link.href = URL.createObjectURL(new Blob([csv], { type: 'text/csv' }));
  link.textContent = 'Pobierz przebiegi (CSV)';
  const command = document.createElement('p');
  command.className = 'note';
  command.textContent = 'To samo badanie w wierszu poleceń (plansza zapisana jako plansza.txt): ' + result.command;
  output.append(link, command);
}
