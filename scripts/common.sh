# Shared by run.sh and test.sh: install what a fresh Debian machine lacks, then
# configure and build into ./build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# fonts-urw-base35: Nimbus Sans, which fontconfig offers for "Helvetica", the
# face the printed reports were laid out for (same widths).
# desktop-file-utils, shared-mime-info and libglib2.0-bin (gio): the install
# test checks the desktop entry and how the data file's type is found.
# libicu-dev and libuchardet-dev: the reader of text written elsewhere tells
# its code page by uchardet and decodes it by ICU's converters.
# libacl1-dev: a saved data file keeps the access list of the file it
# replaces (who else may read the books).
# qt6-base-private-dev: the headers of Qt's platform interface, through which
# the tests switch accessibility on headless (tests/support/AccessibleEvents.h).
# fonts-liberation2: Liberation Sans, the face of the layout tests' second
# run (tests/CMakeLists.txt); it leaves the machine's default face as it is.
# qt6-gtk-platformtheme: the GTK desktop's platform theme, under which the
# keys of the program's popups are tested once more.
packages=(g++ cmake ninja-build qt6-base-dev qt6-base-private-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev libicu-dev libuchardet-dev libacl1-dev ccache xvfb xauth poppler-utils
          fonts-dejavu-core fonts-urw-base35 fonts-liberation2 qt6-gtk-platformtheme desktop-file-utils
          shared-mime-info libglib2.0-bin)

# Needed only by scripts/fuzz.sh and bench/compare_ledger.sh, which install
# them when they run, so the ordinary build and test run stays lean.
fuzz_packages=(clang libclang-rt-14-dev)
bench_packages=(ledger libxml2-utils time bc)

# install_missing [PACKAGE...]: the given packages, or the ordinary ones.
install_missing() {
  local missing=()
  local wanted=("${packages[@]}")
  [ $# -gt 0 ] && wanted=("$@")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

# build [TARGET...]: configures ./build and builds the given targets, or
# everything (program, tests, benchmarks) when none is given. JOBS sets the
# number of parallel compiler jobs (default: one per processor);
# COINHARBOR_WERROR=ON makes every compiler warning an error (.ci/run).
build() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Several checkouts of the tree share one compiler cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCOINHARBOR_WERROR="${COINHARBOR_WERROR:-OFF}" \
        "${launcher[@]}" >/dev/null
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build build --parallel "${JOBS:-$(nproc)}" "${targets[@]}"
}

# trial_folders TARGET BINARY NAME [OUT]: for the trials run by hand, not
# by CI. BUILD_DIR (./build when unset, TARGET built there first when
# BINARY is missing) made absolute; trial_program, BINARY in it; and
# trial_out, the output folder OUT (default BUILD_DIR/NAME), made and
# emptied.
trial_folders() {
  local target=$1 binary=$2 name=$3 given=${4:-}
  if [ -z "${BUILD_DIR:-}" ]; then
    [ -x "build/$binary" ] || build "$target"
    BUILD_DIR=build
  fi
  BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
  trial_program=$BUILD_DIR/$binary
  [ -x "$trial_program" ] || { echo "missing: $trial_program (build first)"; exit 1; }
  trial_out=${given:-$BUILD_DIR/$name}
  mkdir -p "$trial_out"
  trial_out=$(cd "$trial_out" && pwd)
  rm -rf "${trial_out:?}"/*
}

# trial_screen NAME FOLDER: a screen for a trial's program on a display
# nobody else has, which the X server picks: on a display another run
# already has, this run's clicks and keys would reach that run's windows,
# and its windows ours. trial_display is its name (":N"); its process goes
# into the caller's pids.
trial_screen() {
  local said=$2/display-$1
  Xvfb -displayfd 3 -screen 0 1000x900x24 -nolisten tcp 3>"$said" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 40); do [ -s "$said" ] && break; sleep 0.25; done
  [ -s "$said" ] || { echo "Xvfb did not start for $1"; exit 1; }
  trial_display=:$(cat "$said")
}
