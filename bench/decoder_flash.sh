#!/bin/sh
# The AVR flash the UTF-8 decoder of a c header costs: one program decodes a string with it,
# the other copies the string's bytes instead; avr-size gives each one's flash (text + data),
# and the difference is the decoder's. A third program takes the codes one at a time with
# NAME_utf8_next, as a drawing loop does. Usage: decoder_flash.sh RASTERFONT-CLI TABLEFILE PAGE...
cli="$1"; table="$2"; shift 2
command -v avr-gcc > /dev/null || { echo "avr-gcc is not installed (Debian package gcc-avr)"; exit 1; }
out=$(mktemp -d); trap 'rm -rf "$out"' EXIT
cat > "$out/use.c" << 'PROGRAM'
#include "font.h"
volatile uint8_t sink;
const char *volatile text = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
int main(void) {
  uint8_t codes[16];
#if defined(DECODER) && defined(ONE_AT_A_TIME)
  size_t n = 0;
  const char *t = text;
  for (int code; n < sizeof codes && (code = font_utf8_next(&t)) >= 0;) codes[n++] = (uint8_t)code;
#elif defined(DECODER)
  size_t n = font_utf8_decode(text, codes, sizeof codes);
#else
  size_t n = 0;
  const char *t = text;
  while (n < sizeof codes && t[n]) { codes[n] = (uint8_t)t[n]; ++n; }
#endif
  for (size_t i = 0; i < n; ++i) sink = codes[i];
  return 0;
}
PROGRAM
flash() { avr-size "$1" | awk 'NR == 2 { print $1 + $2 }'; }
for page in "$@"; do
  "$cli" convert "$table" --format c --codepage "$page" --utf8-decoder --name font -o "$out/font.h" || exit 1
  avr-gcc -mmcu=atmega328p -Os -I"$out" "$out/use.c" -o "$out/plain.elf" || exit 1
  avr-gcc -mmcu=atmega328p -Os -DDECODER -I"$out" "$out/use.c" -o "$out/decoder.elf" || exit 1
  avr-gcc -mmcu=atmega328p -Os -DDECODER -DONE_AT_A_TIME -I"$out" "$out/use.c" -o "$out/next.elf" || exit 1
  tables=0
  for size in $(avr-nm -S "$out/decoder.elf" | awk '/font_utf8_(upper|window)/ { print $2 }'); do
    tables=$(( tables + 0x$size ))
  done
  echo "utf8 decoder, $page, ATmega328P -Os: $(( $(flash "$out/decoder.elf") - $(flash "$out/plain.elf") )) bytes of flash ($tables of tables; called a code at a time: $(( $(flash "$out/next.elf") - $(flash "$out/plain.elf") )))"
done
