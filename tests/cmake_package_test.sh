#!/bin/sh
# The CMake package as a firmware project uses it: installed, moved elsewhere (its files find
# everything from their own place), found with find_package, and rasterfont_add_font writing a
# font at build time that the program prints as rasterfont-cli build writes it. Built again
# with nothing changed, nothing is written; with the project touched, the font is. Fonts of one
# name for two boards, and two variants of one font, each get their own file; a font file in a
# folder whose name holds a semicolon is one dependency.
# Usage: cmake_package_test.sh BUILD_DIR SAMPLE_DIR [INSTALLED_PREFIX] [AVR_SAMPLE_DIR]
set -eu
build="$1"; sample="$2"; installed="${3:-}"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
if [ -z "$installed" ]; then
  cmake --install "$build" --prefix "$work/installed" > "$work/install.log" || fail "install: $(cat "$work/install.log")"
  mv "$work/installed" "$work/moved"
  installed="$work/moved"
fi
cp -r "$sample" "$work/sample"
cmake -S "$work/sample" -B "$work/sample-build" -G Ninja -DCMAKE_PREFIX_PATH="$installed" > "$work/configure.log" 2>&1 \
  || fail "configure: $(cat "$work/configure.log")"
cmake --build "$work/sample-build" > "$work/build.log" 2>&1 || fail "build: $(cat "$work/build.log")"
"$work/sample-build/show_digits" > "$work/shown.txt" || fail "the program did not run"
"$installed/bin/rasterfont-cli" build "$work/sample/digits.rfont" -o "$work/expected.h" 2> /dev/null
cmp -s "$work/expected.h" "$work/sample-build/rasterfont/show_digits/digits.h" || fail "the font is not what build writes"
head -2 "$work/shown.txt" | tail -1 | grep -q '^#' || fail "the correction of glyph 48 is not in the font"
"$installed/bin/rasterfont-cli" build "$work/sample/digits_u8g2.rfont" -o "$work/expected_u8g2.h" 2> /dev/null
cmp -s "$work/expected_u8g2.h" "$work/sample-build/rasterfont/show_digits/digits_u8g2.h" || fail "the u8g2 font is not what build writes"
[ "$(grep -c '^[0-9]' "$work/shown.txt")" = 10 ] || fail "ten digits expected"
# Projects of one name for two boards, and menu.small / menu.large for one program: each its own.
[ "$("$work/sample-build/boards/board_a")" = 64 ] || fail "board A does not have its own menu font"
[ "$("$work/sample-build/boards/board_b")" = 65 ] || fail "board B does not have its own menu font"
[ "$("$work/sample-build/boards/variants")" = "8 10" ] || fail "the two variants of one font were not both written"
cmake --build "$work/sample-build" > "$work/again.log" 2>&1
grep -q "no work to do" "$work/again.log" || fail "built again with nothing changed: $(cat "$work/again.log")"
sleep 1; touch "$work/sample/digits.rfont"
cmake --build "$work/sample-build" > "$work/touched.log" 2>&1
grep -q "Writing the font" "$work/touched.log" || fail "the touched project wrote no font: $(cat "$work/touched.log")"
# The font file in a folder whose name holds a semicolon, named with blanks after it: a dependency.
touch "$work/sample/boards/semi;colon/icons.bdf"
cmake --build "$work/sample-build" > "$work/font-touched.log" 2>&1 || fail "build after the font changed: $(cat "$work/font-touched.log")"
[ "$(grep -c "Writing the font" "$work/font-touched.log")" = 4 ] || fail "the changed font file rewrote $(grep -c "Writing the font" "$work/font-touched.log") of 4 fonts"
# Two projects writing one file for one program: refused at configure time, naming both.
mkdir "$work/clash"
cat > "$work/clash/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(clash LANGUAGES C)
find_package(rasterfont 0.1 REQUIRED)
add_executable(clash "$work/sample/boards/board.c")
rasterfont_add_font(clash PROJECT "$work/sample/boards/boardA/menu.rfont")
rasterfont_add_font(clash PROJECT "$work/sample/boards/boardB/menu.rfont")
CMAKE
if cmake -S "$work/clash" -B "$work/clash-build" -G Ninja -DCMAKE_PREFIX_PATH="$installed" > "$work/clash.log" 2>&1; then
  fail "two projects writing one file were configured"
fi
tr -d ' \n' < "$work/clash.log" | grep -qF "which$work/sample/boards/boardA/menu.rfontwritesalready" || fail "the clash does not name both projects: $(cat "$work/clash.log")"
# A cross build: the AVR firmware through a toolchain file finds the package (architecture
# independent) and its host program, and its flash holds the font the project makes.
avr="${4:-}"
if [ -n "$avr" ]; then
  command -v avr-gcc > /dev/null || fail "avr-gcc is not installed (apt-get install gcc-avr avr-libc binutils-avr)"
  cp -r "$avr" "$work/avr"
  cmake -S "$work/avr" -B "$work/avr-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/avr/avr-gcc.cmake" \
    -DCMAKE_PREFIX_PATH="$installed" > "$work/avr-configure.log" 2>&1 || fail "AVR configure: $(cat "$work/avr-configure.log")"
  cmake --build "$work/avr-build" > "$work/avr-build.log" 2>&1 || fail "AVR build: $(cat "$work/avr-build.log")"
  elf="$work/avr-build/firmware.elf"
  avr-objdump -f "$elf" | grep -q "architecture: avr" || fail "firmware.elf is no AVR program"
  avr-objcopy -O binary -j .text -j .data "$elf" "$work/flash.bin" || fail "avr-objcopy could not read firmware.elf"
  cc -I"$work/avr-build/rasterfont/firmware" -o "$work/bitmap_bytes" "$work/avr/bitmap_bytes.c" || fail "the header does not compile on the host"
  for part in widths bitmap; do
    "$work/bitmap_bytes" "$part" > "$work/$part.bin"
    python3 -c "import sys; sys.exit(open(sys.argv[2],'rb').read() not in open(sys.argv[1],'rb').read())" \
      "$work/flash.bin" "$work/$part.bin" || fail "the firmware's flash does not hold the font's $part"
  done
  # Without the package, CMake's own message.
  if cmake -S "$work/avr" -B "$work/avr-none" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/avr/avr-gcc.cmake" \
      > "$work/avr-none.log" 2>&1; then
    fail "configured without the package"
  fi
  grep -q 'Could not find a package configuration file provided by "rasterfont"' "$work/avr-none.log" \
    || fail "no CMake message for the missing package: $(cat "$work/avr-none.log")"
fi
echo "cmake package: the sample built its font from an installed, moved package"
