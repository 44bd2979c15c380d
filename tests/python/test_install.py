"""cmake --install puts an importable package into the platform module folder
of the install prefix."""
import os
import subprocess
import sys


def test_the_installed_package_imports_on_its_own(tmp_path):
    build = os.environ["FLARVIK_BUILD_DIR"]
    prefix = tmp_path / "prefix"
    script = os.path.join(os.path.dirname(__file__), "..", "..", "python", "module_folder.py")
    folder = subprocess.run([sys.executable, script, str(prefix)], check=True, capture_output=True,
                            text=True).stdout.strip()
    subprocess.run([os.environ["CMAKE_COMMAND"], "--install", build, "--component", "python",
                    "--prefix", str(prefix)], check=True, capture_output=True)
    installed = prefix / folder / "flarvik"
    source = os.path.join(os.path.dirname(__file__), "..", "..", "python", "flarvik")
    assert sorted(p.name.split(".")[0] for p in installed.iterdir()) == sorted(
        ["_core"] + [name.split(".")[0] for name in os.listdir(source) if name != "__pycache__"])
    env = {"PATH": "/usr/bin:/bin", "PYTHONPATH": str(prefix / folder), "PYTHONDONTWRITEBYTECODE": "1"}
    shown = subprocess.run(
        [sys.executable, "-c", "import flarvik; print(flarvik.__file__); print(flarvik.run(flarvik.Board(4, 4)).seed > 0)"],
        cwd=tmp_path, env=env, check=True, capture_output=True, text=True).stdout.split()
    assert shown == [str(installed / "__init__.py"), "True"]
