# Shared by scripts/run and scripts/test: installs what a fresh Debian 12
# machine lacks, then configures and builds a tree. Sourced, not run.
set -euo pipefail

QUORVEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUORVEL_PACKAGES=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev
  libgtest-dev
  fonts-liberation2 xvfb xauth xdotool imagemagick
  dpkg-dev file lintian appstream desktop-file-utils man-db bash-completion
  python3-dbfread
  qt6-base-private-dev libwayland-dev qt6-wayland weston openbox x11-utils
  at-spi2-core python3-pyatspi dbus-x11 orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
)

quorvel_install_packages() {
  local missing=()
  for p in "${QUORVEL_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages: ${missing[*]}; install them as root (apt-get install), then run again." >&2
      exit 1
    fi
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# quorvel_build DIR [cmake options...]
quorvel_build() {
  local dir="$1"; shift
  cmake -S "$QUORVEL_ROOT" -B "$QUORVEL_ROOT/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$QUORVEL_ROOT/$dir" -j "$(nproc)"
}
