"""Prints where a package's compiled modules go for an install prefix,
relative to that prefix: the interpreter's platform module folder."""
import os
import sys
import sysconfig

prefix = os.path.normpath(sys.argv[1])
schemes = sysconfig.get_scheme_names()
if prefix == "/usr" and "deb_system" in schemes:
    folder = sysconfig.get_path("platlib", "deb_system")
else:
    folder = sysconfig.get_path("platlib")
if not folder.startswith(prefix.rstrip("/") + "/"):
    folder = sysconfig.get_path("platlib", "posix_prefix", vars={"base": prefix, "platbase": prefix})
print(os.path.relpath(folder, prefix))
