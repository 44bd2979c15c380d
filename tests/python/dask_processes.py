"""A Dask cluster of real processes on this machine: one dask-scheduler and
some dask-worker processes on the loopback address with free ports, each
stopped by its process id. For the tests and the benchmarks."""
import ctypes
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on right now."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _end_with_parent():
    # Runs in the child before it starts: should the test process die without
    # stopping its cluster, the kernel ends the cluster's processes too.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def _dask_command(name):
    # The scripts beside the interpreter that runs us, run by that interpreter,
    # so the workers import the same numpy, Dask and flarvik.
    script = os.path.join(os.path.dirname(os.path.realpath(sys.executable)), name)
    if not os.path.exists(script):
        script = os.path.join("/usr/bin", name)
    return [sys.executable, script]


class DaskProcesses:
    """dask-scheduler and `workers` dask-worker processes of `threads` threads each.

    Use as a context manager; `address` is the scheduler's, `workers` the
    worker processes (subprocess.Popen), `kill_worker(i)` ends one at once.
    """

    def __init__(self, workers=2, threads=1, start_timeout=60):
        self.count = workers
        self.threads = threads
        self.start_timeout = start_timeout
        self.folder = tempfile.TemporaryDirectory(prefix="flarvik-dask-")
        self.scheduler = None
        self.workers = []
        self.address = None

    def _start(self, name, args):
        log = open(os.path.join(self.folder.name, name + ".log"), "wb")
        # The processes run in a folder of their own: the module path made absolute.
        path = os.pathsep.join(os.path.abspath(p) for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p)
        env = dict(os.environ, PYTHONPATH=path, DASK_DISTRIBUTED__ADMIN__TICK__LIMIT="30s")
        return subprocess.Popen(_dask_command(args[0]) + args[1:], stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT, cwd=self.folder.name, env=env,
                                preexec_fn=_end_with_parent)

    def start(self):
        port = free_port()
        self.address = f"tcp://127.0.0.1:{port}"
        self.scheduler = self._start("scheduler", [
            "dask-scheduler", "--host", "127.0.0.1", "--port", str(port), "--no-dashboard",
            "--no-show"])
        for k in range(self.count):
            self.workers.append(self._start(f"worker{k + 1}", [
                "dask-worker", self.address, "--host", "127.0.0.1", "--worker-port", str(free_port()),
                "--nthreads", str(self.threads), "--nworkers", "1", "--no-nanny", "--no-dashboard",
                "--name", f"worker{k + 1}", "--local-directory", self.folder.name,
                "--death-timeout", "60"]))
        self.wait_for_workers(self.count)
        return self

    def wait_for_workers(self, count):
        """Waits until the scheduler knows `count` workers."""
        from distributed import Client

        deadline = time.monotonic() + self.start_timeout
        with Client(self.address, timeout=self.start_timeout, set_as_default=False) as client:
            while len(client.scheduler_info()["workers"]) < count:
                for process in [self.scheduler, *self.workers]:
                    if process.poll() is not None and process in self.alive_expected():
                        raise RuntimeError(f"a Dask process ended at start-up:\n{self.logs()}")
                if time.monotonic() > deadline:
                    raise TimeoutError(f"{count} Dask workers did not come up:\n{self.logs()}")
                time.sleep(0.1)

    def alive_expected(self):
        return [self.scheduler, *[w for w in self.workers if not getattr(w, "killed", False)]]

    def kill_worker(self, k):
        """Ends worker process k (from 0) at once, as a crash would."""
        worker = self.workers[k]
        worker.killed = True
        os.kill(worker.pid, signal.SIGKILL)
        worker.wait(timeout=30)

    def logs(self):
        texts = []
        for name in sorted(os.listdir(self.folder.name)):
            if name.endswith(".log"):
                with open(os.path.join(self.folder.name, name), "rb") as f:
                    texts.append(f"== {name}\n" + f.read().decode(errors="replace")[-4000:])
        return "\n".join(texts)

    def stop(self):
        # Workers first, so none reconnects to a scheduler going down.
        for process in [*self.workers, self.scheduler]:
            if process is None or process.poll() is not None:
                continue
            os.kill(process.pid, signal.SIGTERM)
        for process in [*self.workers, self.scheduler]:
            if process is None:
                continue
            try:
                process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                os.kill(process.pid, signal.SIGKILL)
                process.wait(timeout=15)
        self.folder.cleanup()

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.stop()
            raise

    def __exit__(self, *exc):
        self.stop()
