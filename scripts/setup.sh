# Shared by scripts/run and scripts/test: installs what a fresh Debian 12
# machine lacks, then configures and builds a tree. Sourced, not run.
set -euo pipefail

QUORVEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# What building and running the browser and the tool takes (scripts/run).
QUORVEL_RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev
  qt6-base-private-dev libwayland-dev qt6-wayland
  fonts-liberation2 qt6-translations-l10n
  libsqlite3-dev
)
# The Windows build and its tests (scripts/windows-build): MinGW-w64 with
# posix threads, GoogleTest's sources, Wine, and what the portable .zip and
# the Qt build from Debian's source take.
QUORVEL_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  googletest wine wine64 zip unzip nsis dpkg-dev perl
)
# What the tests take besides (scripts/test): GoogleTest, the format check,
# virtual displays and the tools that look at them, the window manager and
# the compositor, the package's checks, the corpus comparison, the
# screen-reader test, the damaged discs, and the Windows build.
QUORVEL_TEST_PACKAGES=(
  libgtest-dev clang-format
  xvfb xauth xdotool xclip imagemagick x11-utils
  dpkg-dev file lintian appstream desktop-file-utils xdg-utils man-db bash-completion
  python3-dbfread sqlite3
  weston openbox
  at-spi2-core python3-pyatspi dbus-x11 orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  fuse3 libfuse3-dev
  "${QUORVEL_WINDOWS_PACKAGES[@]}"
)

# quorvel_install_packages [PACKAGE...]: installs those of the packages named
# that are missing.
quorvel_install_packages() {
  local missing=()
  for p in "$@"; do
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

# quorvel_configure DIR [cmake options...]
quorvel_configure() {
  local dir="$1"; shift
  cmake -S "$QUORVEL_ROOT" -B "$QUORVEL_ROOT/$dir" -G Ninja "$@" >/dev/null
}

# quorvel_build DIR [cmake options...]: configures DIR and builds everything.
quorvel_build() {
  quorvel_configure "$@"
  cmake --build "$QUORVEL_ROOT/$1" -j "$(nproc)"
}
