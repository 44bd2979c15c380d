# Sourced by run.sh and test.sh: installs the Debian packages of the given
# lists that are missing (apt-get update once, then one install; through sudo
# when not root) and configures and builds with the CMake presets.

# flarvik_missing_packages LIST...: the packages of the lists (files in
# scripts/) that are not installed.
flarvik_missing_packages() {
  local list pkg
  for list in "$@"; do
    grep -Ev '^\s*(#|$)' "$FLARVIK_ROOT/scripts/$list"
  done | while read -r pkg; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$pkg"
    fi
  done
}

# flarvik_install_packages [LIST...]: installs what the lists name and is
# missing; scripts/packages.txt when no list is given.
flarvik_install_packages() {
  local missing
  [ $# -eq 0 ] && set -- packages.txt
  missing=$(flarvik_missing_packages "$@" | tr '\n' ' ')
  [ -z "${missing// /}" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "These Debian packages are missing: $missing"
      echo "Install them as root (apt-get install $missing), or install sudo, and run again."
      exit 1
    fi
    sudo="sudo"
  fi
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
}

# flarvik_build PRESET [cmake-args...]: configures with the configure preset
# and builds its build preset (see CMakePresets.json).
flarvik_build() {
  local preset=$1; shift
  # A new tree is made for Ninja, which runs the compilations of every target
  # side by side (Make finishes one library before the next one starts); a
  # tree that exists keeps the generator it was made with.
  if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
    export CMAKE_GENERATOR=Ninja
  fi
  (cd "$FLARVIK_ROOT" && cmake --preset "$preset" "$@" && cmake --build --preset "$preset" -j "$(nproc)")
}
