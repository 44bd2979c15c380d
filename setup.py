"""pip install . : the Python module built by CMake (the core, the study
library and the bindings; no Qt, no programs) for the interpreter running
pip, and the package around it. Needs CMake 3.25, a C++20 compiler and
pybind11 (the pip package, or Debian's pybind11-dev)."""
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


def version():
    with open(os.path.join(HERE, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(Flarvik VERSION ([0-9.]+)", f.read()).group(1)


def jobs():
    """CMAKE_BUILD_PARALLEL_LEVEL when set, else every CPU this process may use."""
    given = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL")
    if given:
        return given
    return str(len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1)


class CMakeBuild(build_ext):
    """Builds the target flarvik_python and puts the compiled module where
    setuptools packs it."""

    def build_extension(self, ext):
        tree = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        define = {
            "CMAKE_BUILD_TYPE": "Release",
            "FLARVIK_BUILD_UI": "OFF",
            "FLARVIK_BUILD_BENCH": "OFF",
            "FLARVIK_BUILD_PYTHON": "ON",
            "BUILD_TESTING": "OFF",
            "Python_EXECUTABLE": sys.executable,
        }
        try:
            import pybind11
        except ImportError:
            pass  # CMake looks for Debian's pybind11-dev
        else:
            define["pybind11_DIR"] = pybind11.get_cmake_dir()
        configure = ["cmake", "-S", HERE, "-B", tree] + [f"-D{k}={v}" for k, v in define.items()]
        if shutil.which("ninja") and not os.path.exists(os.path.join(tree, "CMakeCache.txt")):
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", tree, "--target", "flarvik_python", "--parallel", jobs()], check=True)
        built = os.path.join(tree, "python", "flarvik")
        compiled = [name for name in os.listdir(built) if name.startswith("_core.") and name.endswith(".so")]
        if len(compiled) != 1:
            raise RuntimeError(f"the CMake build left {compiled or 'no compiled module'} in {built}")
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(built, compiled[0]), target)


# setuptools writes the package's metadata (flarvik.egg-info) beside
# setup.py unless told where: into the build folder, beside its own build
# files, so that pip install . leaves the source tree as it was.
METADATA = os.path.join("build", "python-metadata")
os.makedirs(os.path.join(HERE, METADATA), exist_ok=True)

setup(
    version=version(),
    packages=["flarvik"],
    package_dir={"flarvik": "python/flarvik"},
    package_data={"flarvik": ["py.typed", "_core.pyi"]},
    ext_modules=[Extension("flarvik._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
    options={"egg_info": {"egg_base": METADATA}},
)
