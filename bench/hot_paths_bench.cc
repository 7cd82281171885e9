// Microbenchmarks of the routines every conversion spends its time in: the
// line scanner, entity decoding, the line builder and cell formatting.  Built
// with -DKALMOTEX_BENCH=ON; never part of the test command.
#include <benchmark/benchmark.h>

#include <string>

#include "config/config.h"
#include "files/files.h"
#include "platform/platform.h"
#include "render/render.h"
#include "tables/tables.h"

namespace {

// Builds words pieces of text: pieces 0, 7, 14 and so on carry an entity, so Paragraph(8) holds
// two entities among 78 bytes.
std::string Paragraph(int words) {
  std::string text;
  for (int i = 0; i < words; ++i) text += i % 7 == 0 ? "word&amp; " : "plain words ";
  return text;
}

// Puts settings, entity table, line builder and scanner back at their starting state before each
// benchmark, and opens an output only when none is open yet, so that benchmarks run in one process
// share one.
void StartFile() {
  SetDefaultSettings();
  ComputeDerivedSettings();
  UseBuiltInEntities();
  ResetRenderState();
  ResetScanner();
  if (OutputFile() == nullptr) OutputFile() = OpenFileCreate("NUL:", false);
}

void BM_ScanHtmlLine(benchmark::State& state) {
  StartFile();
  std::string line = "<P>" + Paragraph(8) + "<B>bold</B> <A HREF=\"x.htm\">link</A> tail";
  for (auto _ : state) ScanHtmlLine(line);
  state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_ScanHtmlLine);

void BM_DecodeEntities(benchmark::State& state) {
  StartFile();
  std::string text = Paragraph(20) + "&lt;tag&gt; &copy; &nbsp; &#169; &amp";
  for (auto _ : state) benchmark::DoNotOptimize(DecodeEntities(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_DecodeEntities);

void BM_AddTextWrapping(benchmark::State& state) {
  StartFile();
  std::string text = Paragraph(10);
  // The same text is added again each iteration, so the builder keeps wrapping into lines already
  // started.
  for (auto _ : state) AddText(text);
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_AddTextWrapping);

void BM_FormatCellLine(benchmark::State& state) {
  StartFile();
  std::string cell = Paragraph(30);
  // The inner loop runs until text is empty, so each iteration starts from a fresh copy of cell.
  for (auto _ : state) {
    std::string text = cell;
    while (!text.empty()) benchmark::DoNotOptimize(FormatCellLine(&text, 20, AlignJustify, AlignLeft));
  }
  state.SetBytesProcessed(state.iterations() * cell.size());
}
BENCHMARK(BM_FormatCellLine);

}  // namespace
