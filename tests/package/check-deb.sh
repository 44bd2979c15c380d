#!/usr/bin/env bash
# check-deb.sh BUILD_DIR VERSION: builds the Debian package of a configured
# and built tree with CPack, has lintian check it (no error, no warning),
# checks its control data and file list, validates the desktop entry, the
# AppStream metadata and the manual pages it holds, installs it into a
# throw-away root with dpkg, runs the installed flarvik-batch there (a study
# too, and the installed flarvik-report on it) and removes the package again.
set -euo pipefail
build=$1
version=$2
fail() { echo "package: FAIL: $*"; exit 1; }
for tool in cpack dpkg dpkg-deb lintian desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/packages-test.txt)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- Build.
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/flarvik_"$version"_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no flarvik_${version}_*.deb in $(ls "$work/out")"
echo "package: $(basename "$deb")"

# --- Lintian: information tags are left (see packaging/README.md).
lintian --fail-on error,warning "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports an error or a warning"

# --- Control data and file list.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = flarvik ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), expected $version"
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6widgets6 libqt6charts6 libqt6svg6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$work/files"
for path in /usr/bin/flarvik /usr/bin/flarvik-batch /usr/bin/flarvik-report /usr/bin/flarvik-import \
    /usr/bin/flarvik-search /usr/share/man/man1/flarvik-search.1.gz /usr/share/doc/flarvik/docs/search.md \
    /usr/share/applications/flarvik.desktop /usr/share/metainfo/org.flarvik.flarvik.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/flarvik.svg /usr/share/icons/hicolor/48x48/apps/flarvik.png \
    /usr/share/man/man1/flarvik.1.gz /usr/share/man/man1/flarvik-batch.1.gz /usr/share/man/man1/flarvik-report.1.gz \
    /usr/share/man/man1/flarvik-import.1.gz /usr/share/flarvik/examples/plans/flat.png \
    /usr/share/doc/flarvik/copyright /usr/share/doc/flarvik/changelog.gz \
    /usr/share/doc/flarvik/README.md /usr/share/doc/flarvik/docs/window.png \
    /usr/share/doc/flarvik/docs/study-folder.md /usr/share/doc/flarvik/docs/studies.md \
    /usr/share/doc/flarvik/docs/python.md \
    /usr/share/doc/flarvik/examples/slurm/study-array.sh /usr/share/doc/flarvik/examples/slurm/submit-study.sh \
    /usr/share/flarvik/web/index.html /usr/share/flarvik/web/flarvik-core.js /usr/share/flarvik/web/page.js \
    /usr/share/flarvik/web/uPlot.iife.min.js; do
  grep -qx "$path" "$work/files" || fail "$path is not in the package"
done
# Its own synopsis first, once.
synopsis=$(field Description | head -n1)
[ "$synopsis" = "simulation of a fire in a floor plan and of people escaping" ] || fail "synopsis: $synopsis"
examples=$(grep -c '^/usr/share/flarvik/examples/.*\.txt$' "$work/files" || true)
[ "$examples" -ge 5 ] || fail "$examples example boards in the package"

# --- Install into a throw-away root (its own dpkg database; the libraries
# come from this machine, so the dependencies are not installed there).
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
dpkg --root="$root" -L flarvik >/dev/null || fail "dpkg does not list the installed package"

got=$("$root/usr/bin/flarvik-batch" --version)
[ "$got" = "flarvik-batch $version" ] || fail "installed flarvik-batch --version: $got"
echo "package: installed $got"
rows=$("$root/usr/bin/flarvik-batch" "$root/usr/share/flarvik/examples/maze.txt" -g 10 -s 1 | wc -l)
[ "$rows" -eq 11 ] || fail "the installed flarvik-batch printed $rows lines for an installed example"

# A study of an installed example and its report, by the installed programs.
"$root/usr/bin/flarvik-batch" "$root/usr/share/flarvik/examples/maze.txt" -g 10 -s 1 -r 3 --out "$work/study" 2>/dev/null ||
  fail "the installed flarvik-batch could not write a study"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/flarvik-report" "$work/study" >/dev/null 2>&1 ||
  fail "the installed flarvik-report could not report on it"
[ -s "$work/study/report.html" ] || fail "the installed flarvik-report wrote no report.html"

desktop-file-validate "$root/usr/share/applications/flarvik.desktop" || fail "desktop entry"
grep -qx 'Exec=flarvik %f' "$root/usr/share/applications/flarvik.desktop" || fail "the desktop entry passes no file"
# Every page names the other two under SEE ALSO, and the paths it gives
# are installed.
for page in flarvik flarvik-batch flarvik-report; do
  LC_ALL=C MANWIDTH=200 man -l "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null >"$work/$page.txt"
  for other in flarvik flarvik-batch flarvik-report; do
    [ "$other" = "$page" ] && continue
    sed -n '/^SEE ALSO/,/^[A-Z]/p' "$work/$page.txt" | grep -q "$other(1)" ||
      fail "$page(1) does not name $other(1) under SEE ALSO"
  done
  while read -r named; do
    [ -e "$root$named" ] || fail "$page(1) names $named, which is not installed"
  done < <(grep -oE '/usr/share/([a-z]+/)?flarvik/[A-Za-z/.-]*' "$work/$page.txt" | sed 's/[.]$//' | sort -u)
done
# The installed window program answers on the terminal without a display.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/flarvik" --version)" = "flarvik $version" ] ||
  fail "flarvik --version"
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/flarvik" --help | grep -q '^Usage: flarvik \[FILE\]' || fail "flarvik --help"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.flarvik.flarvik.metainfo.xml" || fail "AppStream metadata"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# --- Remove it again: nothing of it may be left.
dpkg --root="$root" -r flarvik >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r"; }
left=""
[ -d "$root/usr" ] && left=$(find "$root/usr" -type f | head -n3)
[ -z "$left" ] || fail "left after removal: $left"
echo "package: passed"
