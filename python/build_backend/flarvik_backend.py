"""The build backend of pyproject.toml: scikit-build-core where it is
installed (FLARVIK_BUILD_BACKEND=setuptools declines it), else setuptools
with setup.py's CMake step. Both build the same CMake target."""
import os

try:
    if os.environ.get("FLARVIK_BUILD_BACKEND") == "setuptools":
        raise ImportError
    from scikit_build_core.build import *  # noqa: F401,F403
except ImportError:
    from setuptools.build_meta import *  # noqa: F401,F403
