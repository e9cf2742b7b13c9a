# Shared set-up for the project's scripts: finds missing Debian packages and
# installs them when run as root, or prints the exact command otherwise.

# ensure_packages PACKAGE...
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null
    apt-get install -y -q "${missing[@]}" >/dev/null
}

# The packages every build needs.
BASE_PACKAGES=(cmake ninja-build g++ libgtest-dev libbenchmark-dev libcli11-dev libncurses-dev libcurl4-openssl-dev tmux python3)

# The Windows build and its tests under Wine, and the release package.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix googletest wine wine64)

# The instruction counts of scripts/perf.sh (callgrind and its client requests).
PERF_PACKAGES=(valgrind)

# The fuzzer's compiler and runtime (libFuzzer and the sanitizers for clang):
# Debian's default clang and the runtime that goes with it. The fuzz preset
# finds that clang (cmake/clang.cmake) and checks that its libFuzzer links.
FUZZ_PACKAGES=(clang libclang-rt-dev)

# Line and branch coverage of the tests (gcc's gcov, read by gcovr).
COVERAGE_PACKAGES=(gcovr)

# The fuzzer's reach beside the tests' (clang's source-based coverage, read by
# the llvm-profdata and llvm-cov of the clang that built it).
REACH_PACKAGES=("${FUZZ_PACKAGES[@]}" llvm)

project_root() {
    cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd
}
