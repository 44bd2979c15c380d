"""progress= of a study: a callback as given, or True for a progress bar
(tqdm's when it is installed, else a line on the standard error)."""
import sys


class _Line:
    """A bar without tqdm: one line rewritten in place."""

    def __init__(self, unit):
        self.unit = unit

    def __call__(self, done, total):
        sys.stderr.write(f"\r{done}/{total} {self.unit}")
        if done >= total:
            sys.stderr.write("\n")
        sys.stderr.flush()

    def close(self):
        pass


class _Bar:
    """tqdm's bar, drawn from the first report on, when the total is known
    (a bar made before would first show "0 runs [00:00, ? runs/s]")."""

    def __init__(self, tqdm, unit):
        self.tqdm = tqdm
        self.unit = unit
        self.bar = None

    def __call__(self, done, total):
        if self.bar is None:
            self.bar = self.tqdm(unit=f" {self.unit}", desc="flarvik study", total=total)
        elif self.bar.total != total:
            self.bar.total = total
        self.bar.update(done - self.bar.n)

    def close(self):
        if self.bar is not None:
            self.bar.close()


class Progress:
    """A context manager: the callable to hand the study (or None), closed at the end."""

    def __init__(self, progress, unit="runs"):
        self.shown = None
        self.callback = progress
        if progress is True:
            try:
                from tqdm.auto import tqdm
            except ImportError:
                self.shown = _Line(unit)
            else:
                self.shown = _Bar(tqdm, unit)
            self.callback = self.shown
        elif progress is False:
            self.callback = None
        elif progress is not None and not callable(progress):
            raise TypeError(f"progress must be True, False, None or progress(done, total), not {progress!r}")

    def __enter__(self):
        return self.callback

    def __exit__(self, *raised):
        if self.shown is not None:
            self.shown.close()
        return False
