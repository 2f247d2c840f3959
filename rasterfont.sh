#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine: installs what is missing, builds, and then
#   ./rasterfont.sh run     starts the program
#   ./rasterfont.sh test    runs every test
#   ./rasterfont.sh bench   runs the benchmarks (not part of the tests)
#   ./rasterfont.sh package builds the Debian package and checks it (build/package/package/*.deb)
#   ./rasterfont.sh fuzz    runs each fuzz target for a minute (or the seconds given, and only
#                           the targets named after them)
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  g++ cmake ninja-build pkg-config python3
  libfreetype-dev libfontconfig-dev fontconfig libpng-dev
  qt6-base-dev qt6-translations-l10n
  libgtest-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra xfonts-terminus fonts-noto-color-emoji fonts-wqy-microhei
  xvfb xauth desktop-file-utils appstream dpkg-dev
  gcc-avr avr-libc binutils-avr avra simavr xfonts-utils otf2bdf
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

# LVGL's converter lv_font_conv (npm), which the tests make reference fonts with, in build/tools.
install_lv_font_conv() {
  [ -x build/tools/node_modules/.bin/lv_font_conv ] && return
  echo "Installing lv_font_conv into build/tools"
  npm install --silent --no-save --no-audit --no-fund --prefix build/tools lv_font_conv@1.5.3 > /dev/null
}

build() {
  cmake --preset default > /dev/null
  cmake --build --preset default
}

command="${1:-run}"
[ "$command" = fuzz ] && packages+=(clang libclang-rt-14-dev)
# Node.js and npm for lv_font_conv, unless the machine has them from elsewhere.
if [ "$command" = test ] && ! command -v npm > /dev/null; then packages+=(nodejs npm); fi
install_missing
case "$command" in
  run)
    build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      cli=build/default/cli/rasterfont-cli
      cat <<TXT
No display here, so the window cannot open. Either start it on a virtual display:
  xvfb-run -a build/default/app/rasterfont
or use the headless tool, for example:
  $cli render --font "DejaVu Sans" --format cpp -o font.cpp
Doing that now with the start values:
TXT
      mkdir -p build/demo
      "$cli" render --format cpp -o build/demo/font.cpp --backup
      echo "Wrote build/demo/font.cpp and its table file build/demo/font.cpp.bak"
      exit 0
    fi
    exec build/default/app/rasterfont
    ;;
  test)
    install_lv_font_conv
    build
    ctest --preset default
    ;;
  bench)
    cmake --preset bench > /dev/null
    cmake --build --preset bench
    bin=build/bench
    sans=/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
    dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
    "$bin/bench/engine_bench"
    echo "--- rasterfont-cli render at start values, whole process (median of paired runs)"
    "$bin/bench/process_bench" 41 cli_font_file "$bin/cli/rasterfont-cli" render \
      --font-file "$sans" -o "$out/a.cpp" -- plain_c "$bin/bench/plain_render" "$sans" "$out/b.txt"
    "$bin/bench/process_bench" 41 cli_fontconfig "$bin/cli/rasterfont-cli" render \
      --font "DejaVu Sans" -o "$out/a.cpp" -- plain_c "$bin/bench/plain_render" "$dejavu" "$out/b.txt"
    "$bin/bench/process_bench" 41 cli_gfx "$bin/cli/rasterfont-cli" render \
      --font-file "$sans" --format gfx -o "$out/a.h" -- plain_c "$bin/bench/plain_render" "$sans" "$out/b.txt"
    echo "--- rasterfont-cli build of the start values' project against render with the same settings"
    "$bin/cli/rasterfont-cli" init "$out/start.rfont" --font-file "$sans" 2> /dev/null
    "$bin/bench/process_bench" 41 build_project "$bin/cli/rasterfont-cli" build "$out/start.rfont" -o "$out/a.cpp" \
      -- render "$bin/cli/rasterfont-cli" render --font-file "$sans" -o "$out/b.cpp"
    echo "--- rasterfont-cli render at the largest shape (codes 0-255, FONT_Y 255, FONT_X_MAX 256, SIZE 180)"
    "$bin/bench/process_bench" 11 cli_largest "$bin/cli/rasterfont-cli" render --font-file "$sans" \
      --range 0-255 --height 255 --max-width 256 --size 180 --format txt -o "$out/a.txt" \
      -- plain_c "$bin/bench/plain_render" "$sans" "$out/b.txt"
    echo "--- a Unicode set of 4,096 characters (3,608 CJK) to bdf, against a plain FreeType loop over them"
    wqy=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
    "$bin/bench/process_bench" 21 cli_set_bdf "$bin/cli/rasterfont-cli" render --font-file "$wqy" --size 16px \
      --height 16 --max-width 16 --codepage unicode --range U+0020-U+007E --range U+0391-U+03C9 --range U+0400-U+045F \
      --range U+2190-U+21FF --range U+2500-U+257F --range U+4E00-U+5C17 --format bdf -o "$out/set.bdf" \
      -- plain_set_loop "$bin/bench/plain_set_render" "$wqy" 16 "$out/set.txt" 20-7E 391-3C9 400-45F 2190-21FF \
      2500-257F 4E00-5C17
    echo "--- an LVGL font of 959 characters (Latin, Greek, Cyrillic, arrows, box drawing) at 16 px: this"
    echo "    program's whole render against lv_font_conv's conversion of the same font and characters (target >= 20x)"
    lv=build/tools/node_modules/.bin/lv_font_conv
    if [ -x "$lv" ]; then
      "$bin/bench/process_bench" 5 cli_lvgl "$bin/cli/rasterfont-cli" render --font-file "$dejavu" --size 16px \
        --height 19 --max-width 24 --codepage unicode --range U+0020-U+007E --range U+00A0-U+017F --range U+0370-U+03FF \
        --range U+0400-U+04FF --range U+2190-U+21FF --range U+2500-U+257F --format lvgl -o "$out/ours.c" \
        -- lv_font_conv "$lv" --size 16 --bpp 1 --format lvgl --no-compress --font "$dejavu" -r 0x20-0x7E -r 0xA0-0x17F \
        -r 0x370-0x3FF -r 0x400-0x4FF -r 0x2190-0x21FF -r 0x2500-0x257F --lv-font-name theirs -o "$out/theirs.c"
    else
      echo "lv_font_conv is not installed (./rasterfont.sh test installs it into build/tools)"
    fi
    echo "--- the extreme: SIZE 255 at 2400 dpi, bold and italic (glyphs of 8500 pixels, far larger than any"
    echo "    cell, swept whole for what the cell cuts), against the largest shape at 96 dpi (target <= 0.7 s)"
    "$bin/bench/process_bench" 11 cli_extreme "$bin/cli/rasterfont-cli" render --font-file "$dejavu" --size 255 \
      --dpi 2400 --bold --italic --range 0-255 --height 255 --max-width 256 --format txt -o "$out/e.txt" \
      -- cli_largest_96dpi "$bin/cli/rasterfont-cli" render --font-file "$dejavu" --size 180 --range 0-255 \
      --height 255 --max-width 256 --format txt -o "$out/l.txt"
    echo "--- against the peers and floors (built from ../shared/peers when it is there)"
    if [ -x "$bin/bench/fontconvert96" ]; then
      map="$out/cp1251.map"
      python3 -c "
lines = ['REGISTRY: microsoft', 'ENCODING: cp1251']
for c in range(32, 256):
    u = '\x98' if c == 0x98 else bytes([c]).decode('cp1251', 'replace')
    lines.append('0x%02X 0x%04X' % (c, ord(u)))
print('\n'.join(lines))" > "$map"
      cli="$bin/cli/rasterfont-cli"
      for size in 12 48; do
        cell=(--height 19 --max-width 24)
        [ "$size" = 48 ] && cell=(--height 80 --max-width 80)
        "$bin/bench/process_bench" 31 "gfx_${size}pt" "$cli" render --font-file "$dejavu" --size "$size" \
          --range 32-126 "${cell[@]}" --format gfx -- fontconvert "$bin/bench/fontconvert96" "$dejavu" "$size" 32 126
        "$bin/bench/process_bench" 31 "bdf_${size}pt" "$cli" render --font-file "$dejavu" --size "$size" \
          --range 32-255 "${cell[@]}" --format bdf -- otf2bdf:exit8 "$(command -v otf2bdf)" -p "$size" -r 96 -m "$map" "$dejavu"
      done
      # The atomic save's own cost: the same jobs written to a file (aside, fdatasync, renamed
      # into place) against standard output.
      for format in gfx bdf; do
        job=(render --font-file "$dejavu" --size 12 --range 32-126 --height 19 --max-width 24 --format "$format")
        "$bin/bench/process_bench" 31 "${format}_12pt_to_a_file" "$cli" "${job[@]}" -o "$out/saved.$format" \
          -- to_standard_output "$cli" "${job[@]}"
      done
      "$bin/bench/process_bench" 9 render_largest "$cli" render --font-file "$dejavu" --size 180 --range 0-255 \
        --height 255 --max-width 256 --format txt -o "$out/w.txt" -- probe_wide "$bin/bench/probe-wide" "$dejavu" \
        180 0 255 255 256 "$out/p.txt"
      cmp -s "$out/w.txt" "$out/p.txt" && echo "byte-identical to the floor" || echo "DIFFERS from the floor"
      # The cost of each cell pixel beyond a million: the same job at 256 cells of 64 x 64
      # (1.05 M pixels) and of 255 x 256 (16.7 M), the difference over the pixels between.
      small=$("$bin/bench/process_bench" 11 ours "$cli" render --font-file "$dejavu" --size 180 --range 0-255 \
        --height 64 --max-width 64 --format txt -o "$out/s.txt" -- floor "$bin/bench/probe-wide" "$dejavu" \
        180 0 255 64 64 "$out/ps.txt")
      large=$("$bin/bench/process_bench" 11 ours "$cli" render --font-file "$dejavu" --size 180 --range 0-255 \
        --height 255 --max-width 256 --format txt -o "$out/l.txt" -- floor "$bin/bench/probe-wide" "$dejavu" \
        180 0 255 255 256 "$out/pl.txt")
      for who in ours floor; do
        printf '%s\n%s\n' "$small" "$large" | awk -v who="$who" '$1 == who && $2 == "median" { t[n++] = $3 }
          END { printf "linear cost, %s: %.2f ns per cell pixel above 1 M pixels\n", who,
                (t[1] - t[0]) * 1e6 / (256 * 255 * 256 - 256 * 64 * 64) }'
      done
      "$bin/bench/process_bench" 11 convert_largest "$cli" convert "$out/w.txt" --format txt -o "$out/c.txt" \
        -- table_copy "$bin/bench/table-copy" "$out/w.txt" "$out/t.txt"
    else
      echo "skipped: no peers at ../shared/peers"
    fi
    echo "--- the UTF-8 decoder of the c and gfx headers"
    "$bin/bench/decoder_bench"
    bench/decoder_flash.sh "$bin/cli/rasterfont-cli" tests/data/example/table.txt cp1251 koi8-r cp866 cp1252
    echo "--- the window, offscreen"
    QT_QPA_PLATFORM=offscreen "$bin/bench/ui_bench"
    ;;
  package)
    cmake --workflow --preset package
    packaging/check-package.sh
    ;;
  fuzz)
    # ./rasterfont.sh fuzz [SECONDS] [TARGET...]: each target in turn (all by default), new
    # inputs kept under build/fuzz/work. Rendering has the tight limits that every setting must
    # keep: a run of seconds or hundreds of megabytes is a finding.
    cmake --preset fuzz > /dev/null
    cmake --build --preset fuzz
    seconds="${2:-60}"
    shift $(( $# > 1 ? 2 : $# ))
    # ASan keeps freed memory in quarantine (256 MB by default), which the memory limit would
    # count against the target after a few large exports; a small one leaves the live memory.
    export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32}"
    for target in "${@:-decimal table_file cli_args font_file render_settings project history font_matches}"; do
      for t in $target; do
        limits=(-timeout=10 -rss_limit_mb=2048)
        [ "$t" = render_settings ] && limits=(-timeout=5 -rss_limit_mb=384)
        mkdir -p "build/fuzz/work/$t"
        "build/fuzz/fuzz/fuzz_$t" "build/fuzz/work/$t" "fuzz/corpus/$t" \
          -max_total_time="$seconds" "${limits[@]}" -artifact_prefix=build/fuzz/
      done
    done
    ;;
  *)
    echo "usage: $0 [run|test|bench|package|fuzz [SECONDS]]" >&2
    exit 2
    ;;
esac
