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
# To drive the desktop program in a private X server, for the tests and the screenshot; dbus gives the
# tests a session bus, without which Qt's D-Bus thread leaks and the sanitized run reports it.
DESKTOP_TEST_PACKAGES=(xvfb xdotool xclip openbox x11-utils desktop-file-utils dbus)
# To measure the peak memory of the command-line program against --memory.
CLI_TEST_PACKAGES=(time)
# To build pegmoor-solve-mpi and run it over several ranks.
MPI_PACKAGES=(libopenmpi-dev openmpi-bin)
# To build the Debian package and check it as Debian's own tools do.
PACKAGE_TEST_PACKAGES=(dpkg-dev lintian appstream man-db)

configure_and_build() {
  step "configuring" cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  step "building" cmake --build build -j"$(nproc)"
}

# The same project built with AddressSanitizer and UndefinedBehaviorSanitizer, without recovery, in
# a directory of its own; the benchmarks are left out, and so is _FORTIFY_SOURCE, whose checked
# copies of the C library's functions would hide their calls from AddressSanitizer. So is MPI, whose
# library keeps memory to the end: the spread search is tested there on ranks that are threads.
SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
configure_and_build_sanitized() {
  step "configuring with sanitizers" cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPEGMOOR_BENCHMARKS=OFF -DPEGMOOR_HARDENING=OFF -DPEGMOOR_MPI=OFF -DCMAKE_CXX_FLAGS="$SANITIZE" -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE"
  step "building with sanitizers" cmake --build build-sanitize -j"$(nproc)"
}

# Every test of the sanitized build, inside a session bus of its own. A report makes the process
# fail with status 86, and the log is searched as well, for reports from programs that a test runs
# and whose status it does not look at.
run_sanitized_tests() {
  local log=build-sanitize/sanitized-tests.log
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:exitcode=86 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=86 \
    dbus-run-session -- ctest --test-dir build-sanitize --output-on-failure --output-log "$log" -j"$(nproc)" ||
    return 1
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer' "$log"; then
    grep -nE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" | head -20 >&2
    return 1
  fi
}
