# Shared set-up for ./play and ./check: install missing Debian packages, configure and build.
# Sourced, not run.

GLOAMRUSH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# How many compile and test jobs run at once, and how many threads the asset generator composes
# music on: every core unless GLOAMRUSH_JOBS says fewer. Exported, so tests that generate follow it.
GLOAMRUSH_JOBS="${GLOAMRUSH_JOBS:-$(nproc)}"
if ! [[ "$GLOAMRUSH_JOBS" =~ ^[1-9][0-9]*$ ]]; then
  echo "GLOAMRUSH_JOBS must be a whole number of at least 1, not '$GLOAMRUSH_JOBS'" >&2
  exit 2
fi
export GLOAMRUSH_JOBS

# Every library the CMake files find or link, by the package that holds its headers and link
# library, not left to arrive as another's dependency.
GLOAMRUSH_PACKAGES=(
  g++ cmake pkg-config make
  libglfw3-dev libsdl2-dev libgl-dev libopengl-dev libglx-dev libglu1-mesa-dev libgl1-mesa-dri
  libopenal-dev libpng-dev zlib1g-dev libminizip-dev
  libogg-dev libvorbis-dev libstb-dev
  fonts-dejavu-core fonts-dejavu-extra fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxrandr-dev
  xvfb xauth xdotool
)

# The leak checker's options for every sanitizer run. Thread-local storage is not scanned: GCC 12's
# leak checker can crash at exit while it walks the TLS of Mesa's driver threads, failing a test that
# passed. Our code keeps nothing in thread-local storage; what the loader keeps there is suppressed.
GLOAMRUSH_LSAN_OPTIONS="suppressions=$GLOAMRUSH_ROOT/tests/lsan.supp:print_suppressions=0:use_tls=0"

missing_packages() {
  local package
  for package in "${GLOAMRUSH_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      printf '%s ' "$package"
    fi
  done
}

ensure_packages() {
  local missing
  missing="$(missing_packages)"
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo=(sudo -n)
    else
      echo "These Debian packages are missing and I cannot install them without root:" >&2
      echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
      return 1
    fi
  fi
  "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends $missing
}

# configure_and_build BUILD_DIR CMAKE_ARGS...
# The job count reaches the asset tool the build runs through the exported environment, so a new
# count neither configures again nor makes the packs again.
configure_and_build() {
  local build_dir="$1"
  shift
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$GLOAMRUSH_ROOT" -B "$build_dir" "$@" || return 1
  fi
  cmake --build "$build_dir" -j "$GLOAMRUSH_JOBS"
}
