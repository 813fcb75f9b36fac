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
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

BUILD_PACKAGES=(g++ cmake make libgtest-dev libbenchmark-dev)

configure_and_build() {
  step "configuring" cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  step "building" cmake --build build -j"$(nproc)"
}
