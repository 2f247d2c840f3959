#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine: installs what is missing, builds, and then
#   ./rasterfont.sh run     starts the program
#   ./rasterfont.sh test    runs every test
#   ./rasterfont.sh bench   runs the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  g++ cmake ninja-build pkg-config
  libfreetype-dev libfontconfig-dev
  qt6-base-dev
  libgtest-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth
)

install_missing() {
  local missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

build() {
  cmake --preset default > /dev/null
  cmake --build --preset default
}

command="${1:-run}"
install_missing
case "$command" in
  run)
    build
    cli=build/default/cli/rasterfont-cli
    "$cli" --help
    out=build/demo
    mkdir -p "$out"
    "$cli" render --format cpp -o "$out/font.cpp" --backup
    echo "Rendered the start values (Arial 12 pt, codes 32-255, 12 rows) to $out/font.cpp" \
      "and its table file $out/font.cpp.bak"
    ;;
  test)
    build
    ctest --preset default
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
