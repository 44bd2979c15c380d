#!/usr/bin/env bash
# check-python-deb.sh BUILD_DIR VERSION PYTHON: builds the Debian packages of
# a configured and built tree with CPack, has lintian check python3-flarvik
# (no error, no warning), checks its control data and file list, installs it
# into a throw-away root with dpkg, imports the installed module there with
# the interpreter it was built for, runs a board and removes it again, byte
# code included.
set -euo pipefail
build=$1
version=$2
python=$3
fail() { echo "python package: FAIL: $*"; exit 1; }
for tool in cpack dpkg dpkg-deb lintian; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/packages-test.txt)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/python3-flarvik_"$version"_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no python3-flarvik_${version}_*.deb in $(ls "$work/out")"
echo "python package: $(basename "$deb")"

lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports an error or a warning"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = python3-flarvik ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), expected $version"
depends=$(field Depends)
for dependency in python3 python3-numpy libc6 libstdc++6; do
  [[ "$depends" == *"$dependency"* ]] || fail "Depends lacks $dependency: $depends"
done
synopsis=$(field Description | head -n1)
[ "$synopsis" = "Python module of the Flarvik fire and evacuation simulation" ] || fail "synopsis: $synopsis"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$work/files"
folder=/usr/lib/python3/dist-packages/flarvik
for path in $folder/__init__.py $folder/_study.py $folder/_core.pyi $folder/py.typed \
    /usr/share/doc/python3-flarvik/python.md /usr/share/doc/python3-flarvik/study-folder.md; do
  grep -qx "$path" "$work/files" || fail "$path is not in the package"
done
grep -q "^$folder/_core\.cpython-.*\.so$" "$work/files" || fail "no compiled module in $folder"
if grep -Eq '^/usr/(bin|share/applications)/' "$work/files"; then
  fail "the programs' files are in the Python package"
fi

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The removal script runs outside the root, told where it is by DPKG_ROOT.
dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }

got=$(cd "$work" && env -i PATH=/usr/bin:/bin PYTHONPATH="$root$folder/.." "$python" -c '
import flarvik
result = flarvik.run(flarvik.Board.from_text(b"111\r\n130\r\n111\r\n"), flarvik.Settings(exit_seek=100), 2, seed=1)
print(flarvik.__file__, flarvik.__version__, result.to_csv().splitlines()[-1])')
[ "$got" = "$root$folder/__init__.py $version 2,0,0,0,1" ] || fail "the installed module says: $got"
echo "python package: imported $got"
[ -d "$root$folder/__pycache__" ] || fail "the import left no byte code to remove"

dpkg --root="$root" --force-script-chrootless -r python3-flarvik >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r"; }
left=""
[ -d "$root/usr" ] && left=$(find "$root/usr" -type f | head -n3)
[ -z "$left" ] || fail "left after removal: $left"
echo "python package: passed"
