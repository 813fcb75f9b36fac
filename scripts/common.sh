# Shared by run.sh and test.sh: install what is missing, then configure and build.

# Runs one named step; on failure says which step failed and stops.
step() {
  local name=$1; shift
  echo "==> $name"
  if ! "$@"; then
    echo "$SCRIPT: $name failed" >&2
    exit 1
  fi
}

install_missing() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  local sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# To build the programs, the tests and the benchmarks.
BUILD_PACKAGES=(g++ cmake make libgtest-dev libbenchmark-dev qt6-base-dev qt6-svg-dev fonts-dejavu-core)
# To drive the desktop program in a private X server, for the tests and the screenshot.
DESKTOP_TEST_PACKAGES=(xvfb xdotool xclip openbox x11-utils desktop-file-utils)

configure_and_build() {
  step "configuring" cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  step "building" cmake --build build -j"$(nproc)"
}
