# Sourced by run.sh and test.sh: installs the Debian packages that are missing
# (apt-get update once, then one install; through sudo when not root) and
# configures and builds a build folder.

flarvik_missing_packages() {
  local pkg
  grep -Ev '^\s*(#|$)' "$FLARVIK_ROOT/scripts/packages.txt" | while read -r pkg; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$pkg"
    fi
  done
}

flarvik_install_packages() {
  local missing
  missing=$(flarvik_missing_packages | tr '\n' ' ')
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

# flarvik_build DIR cmake-args...: configure (first time) and build.
flarvik_build() {
  local dir=$1; shift
  cmake -S "$FLARVIK_ROOT" -B "$FLARVIK_ROOT/$dir" "$@"
  cmake --build "$FLARVIK_ROOT/$dir" -j "$(nproc)"
}
