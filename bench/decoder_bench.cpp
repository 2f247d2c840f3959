// The UTF-8 decoder the c and gfx headers carry, as a firmware's host build compiles it: UTF-8
// text turned into the font's codes, in bytes of input per second. The headers are written at
// build time by rasterfont-cli itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "decoder_cp1251.h"
#include "decoder_koi8r.h"
#include "decoder_set224.h"

namespace {

// About a megabyte of text of a kind: Russian prose with Latin and digits, or plain ASCII.
std::string sampleText(bool russian) {
  const std::string line = russian ? "Съешь же ещё этих мягких французских булок, да выпей чаю. Temp 21.5 \u00B0C, \u2116 7\n"
                                   : "The quick brown fox jumps over the lazy dog. Temp 21.5 C, no. 7\n";
  std::string text;
  while (text.size() < (1u << 20)) text += line;
  return text;
}

template <std::size_t (*Decode)(const char*, std::uint8_t*, std::size_t)>
void decode(benchmark::State& state) {
  const std::string text = sampleText(state.range(0) != 0);
  std::vector<std::uint8_t> codes(text.size());
  for (auto _ : state) {
    const std::size_t n = Decode(text.c_str(), codes.data(), codes.size());
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void russianOrAscii(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("russian")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(decode<cp1251_utf8_decode>)->Name("utf8_decode/cp1251")->Apply(russianOrAscii);
BENCHMARK(decode<koi8r_utf8_decode>)->Name("utf8_decode/koi8-r")->Apply(russianOrAscii);
BENCHMARK(decode<set224_utf8_decode>)->Name("utf8_decode/set224")->Apply(russianOrAscii);

BENCHMARK_MAIN();
