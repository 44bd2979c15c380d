"""The type stubs of the compiled part name what it holds."""
import ast
import os

import flarvik
from flarvik import _core

STUB = os.path.join(os.path.dirname(flarvik.__file__), "_core.pyi")


def stubbed():
    """{name: set of member names} of the stub's classes, and its functions under None."""
    tree = ast.parse(open(STUB, encoding="utf-8").read())
    names = {None: set()}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names[node.name] = {n.name if hasattr(n, "name") else n.target.id for n in node.body
                                if isinstance(n, (ast.FunctionDef, ast.AnnAssign))}
        elif isinstance(node, ast.FunctionDef):
            names[None].add(node.name)
    return names


def test_the_stubs_cover_the_compiled_module():
    assert os.path.exists(os.path.join(os.path.dirname(STUB), "py.typed"))
    stubs = stubbed()
    public = {n for n in dir(_core) if not n.startswith("_")}
    functions = {n for n in public if callable(getattr(_core, n)) and not isinstance(getattr(_core, n), type)}
    assert functions == stubs[None]
    for cls in (flarvik.Board, flarvik.Settings):
        members = {n for n in vars(cls) if not n.startswith("_")}
        assert members <= stubs[cls.__name__], members - stubs[cls.__name__]
