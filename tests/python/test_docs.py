"""The walk-through of docs/python.md runs as written, block after block."""
import os
import re

import pytest

from support import run_batch

DOC = os.path.join(os.path.dirname(__file__), "..", "..", "docs", "python.md")


def test_the_walk_through_runs_and_draws_the_curve(tmp_path, monkeypatch):
    pytest.importorskip("matplotlib")
    with open(DOC, encoding="utf-8") as f:
        blocks = re.findall(r"```python\n(.*?)```", f.read(), re.S)
    assert blocks
    monkeypatch.chdir(tmp_path)
    cells = {}
    for block in blocks:
        exec(compile(block, DOC, "exec"), cells)
    picture = tmp_path / "evacuation.png"
    assert picture.read_bytes().startswith(b"\x89PNG") and picture.stat().st_size > 20000
    # The run it shows is the batch program's run.
    settings = cells["settings"]
    status, out, _ = run_batch("office.txt", "-g", 150, "-s", 42, *settings.batch_args())
    assert status == 0 and out == cells["result"].to_csv()
