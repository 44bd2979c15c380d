// The engine in WebAssembly (node) against the native program, side by
// side: the Google Benchmark programs of bench/core, the native build of
// flarvik_bench_engine_speed (the same loops under the same names, timed
// as the WebAssembly one is) and its WebAssembly build, in rounds that take
// turns so that a change of the machine's load falls on all of them. Gives
// per loop the median and least time per generation of each and the ratio
// of WebAssembly to native (medians), against the targets: 2.5 on the open
// floor, 3 on each example board.
//   node bench/web/compare-wasm.js RELEASE_TREE WEB_TREE EXAMPLES [ROUNDS]
'use strict';
const { execFileSync } = require('child_process');
const os = require('os');
const path = require('path');

const [release, web, examples, roundsText] = process.argv.slice(2);
if (!release || !web || !examples) {
  console.error('usage: compare-wasm.js RELEASE_TREE WEB_TREE EXAMPLES [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsText || 3);

const googleBenchmarks = [
  [path.join(release, 'bench/core/flarvik_bench_core'), '^BM_(Restore|Generation)/0$'],
  [path.join(release, 'bench/core/flarvik_bench_extended'), '^BM_ExtendedGeneration/0$'],
  [path.join(release, 'bench/core/flarvik_bench_examples'), 'BM_ExampleGeneration'],
];
const nativeMirror = path.join(release, 'bench/web/flarvik_bench_engine_speed');
const wasmMirror = path.join(web, 'bench/web/flarvik_bench_engine_speed.js');

// name -> { google: [us], native: [us], wasm: [us] }: every repetition of
// Google Benchmark, the median of each round of the others; and the least
// time seen of each.
const samples = new Map();
const least = new Map();
function Add(kind, name, us, leastUs = us) {
  if (!samples.has(name)) {
    samples.set(name, { google: [], native: [], wasm: [] });
    least.set(name, { google: Infinity, native: Infinity, wasm: Infinity });
  }
  samples.get(name)[kind].push(us);
  least.get(name)[kind] = Math.min(least.get(name)[kind], leastUs);
}

function RunGoogle() {
  for (const [program, filter] of googleBenchmarks) {
    const json = JSON.parse(execFileSync(program, [`--benchmark_filter=${filter}`, '--benchmark_repetitions=5',
      '--benchmark_format=json'], { stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 64 << 20 }).toString());
    const scale = { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 };
    for (const b of json.benchmarks) {
      if (b.run_type !== 'iteration') continue;
      Add('google', b.run_name.replace(/\/min_time:.*$/, ''), b.real_time * scale[b.time_unit]);
    }
  }
}

function RunMirror(kind, command, args) {
  const out = execFileSync(command, [...args, '--samples', '5', examples], { stdio: ['ignore', 'pipe', 'inherit'] });
  for (const line of out.toString().trim().split('\n')) {
    const [name, median, leastUs] = line.split('\t');
    Add(kind, name, Number(median), Number(leastUs));
  }
}

function Median(values) {
  const v = [...values].sort((a, b) => a - b);
  if (v.length === 0) return NaN;
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}

const loadBefore = os.loadavg();
for (let r = 0; r < rounds; ++r) {
  RunGoogle();
  RunMirror('native', nativeMirror, []);
  RunMirror('wasm', 'node', [wasmMirror]);
}
const loadAfter = os.loadavg();

const fixed = (v, d = 3) => (Number.isFinite(v) ? v.toFixed(d) : '-');
console.log(`${os.cpus()[0].model}, ${os.cpus().length} cores; ${rounds} rounds; node ${process.version}; ` +
  `load ${loadBefore.map((v) => v.toFixed(2)).join(' ')} before, ${loadAfter.map((v) => v.toFixed(2)).join(' ')} after`);
console.log('times per generation in microseconds: median (least)');
console.log(['loop', 'Google Benchmark', 'native', 'WebAssembly', 'wasm/Google', 'wasm/native', 'target'].join('\t'));
let missed = 0;
for (const [name, s] of samples) {
  const target = name.startsWith('BM_ExampleGeneration') ? 3 : name === 'BM_Generation/0' ? 2.5 : null;
  const ratio = Median(s.wasm) / Median(s.google);
  const ratioMirror = Median(s.wasm) / Median(s.native);
  const shown = (kind) => `${fixed(Median(s[kind]))} (${fixed(least.get(name)[kind])})`;
  const met = target === null ? '' : Math.max(ratio, ratioMirror) <= target ? `<= ${target} met` : `<= ${target} MISSED`;
  if (met.endsWith('MISSED')) missed += 1;
  console.log([name, shown('google'), shown('native'), shown('wasm'), fixed(ratio, 2), fixed(ratioMirror, 2),
    met].join('\t'));
}
// The open floor without the restore that every iteration of its loop does.
const restore = samples.get('BM_Restore/0');
const generation = samples.get('BM_Generation/0');
if (restore && generation) {
  const net = (kind) => Median(generation[kind]) - Median(restore[kind]);
  console.log(`open floor less the restore: Google ${fixed(net('google'))}, native ${fixed(net('native'))}, ` +
    `WebAssembly ${fixed(net('wasm'))}; wasm/Google ${fixed(net('wasm') / net('google'), 2)}`);
}
process.exit(missed > 0 ? 1 : 0);
