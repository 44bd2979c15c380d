// A study worker: one module of its own, started from a Blob after the
// module's script. It runs one shard of the study and hands back the shard
// folder's files; the page joins the shards.
'use strict';

self.onmessage = async (event) => {
  const { wasm, task, index, count } = event.data;
  try {
    const module = await FlarvikModule({ wasmBinary: wasm, print: () => {}, printErr: () => {} });
    const result = module.runShard(task, index, count, (done, total) => {
      self.postMessage({ index, progress: done, total });
    });
    if (result.error !== undefined) {
      self.postMessage({ index, error: result.error });
      return;
    }
    const buffers = Object.values(result.files).map((bytes) => bytes.buffer);
    self.postMessage({ index, files: result.files }, buffers);
  } catch (e) {
    self.postMessage({ index, error: String(e && e.message ? e.message : e) });
  }
};
