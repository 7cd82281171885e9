// The width-aware layout under /UTF8.  The input's bytes are first held to
// the promises of the text measure (cuts that never split a character and
// always move on, measures that add up however the text is split); then the
// input is converted as a document under /UTF8 with fuzzer-chosen option
// words: the first byte says how many of the following bytes pick words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/config.h"
#include "files/files.h"
#include "fuzz_support.h"
#include "render/render.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

void CheckTextMeasure(std::string_view text) {
  const size_t columns = TextColumns(text);
  Require(columns <= text.size());
  // Any split at a character boundary measures the same in two parts, and
  // the measure of a growing text agrees with a fresh one.
  size_t half = FitColumns(text, columns / 2);
  Require(half <= text.size());
  Require(TextColumns(text.substr(0, half)) + TextColumns(text.substr(half)) ==
          columns);
  // The first half may end inside a character that the second completes.
  ColumnMark mark;
  GrowingTextColumns(text.substr(0, text.size() / 2), &mark);
  Require(GrowingTextColumns(text, &mark) == columns);
  // Cutting the text into lines of a few columns, at least a character
  // each, always moves on and never makes a piece wider than its room
  // unless it holds one character only.
  const size_t room = text.empty() ? 1 : static_cast<unsigned char>(text[0]) % 5;
  size_t at = 0;
  while (at < text.size()) {
    std::string_view rest = text.substr(at);
    size_t used = 0;
    size_t taken = FitColumns(rest, room, &used);
    Require(taken <= rest.size() && used <= room);
    Require(TextColumns(rest.substr(0, taken)) == used);
    size_t first = FirstCharLength(rest);
    Require(first > 0 && first <= rest.size());
    if (taken < first) taken = first;
    Require(PreviousCharStart(text, at + taken) >= at);
    at += taken;
  }
  // A piece put over a line of blanks keeps the line's width.
  std::string line(room + 2, ' ');
  OverlayColumns(&line, 1, room, text);
  Require(TextColumns(line) == room + 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetForNextInput();
  Settings().Utf8 = true;
  CheckTextMeasure(std::string_view(reinterpret_cast<const char*>(data), size));

  size_t chosen = size > 0 ? data[0] % 8 : 0;
  if (chosen + 1 > size) chosen = size > 0 ? size - 1 : 0;
  const uint8_t* words = size > 0 ? data + 1 : data;
  if (!ApplyFuzzOptions("/UTF8 " + ChooseOptionWords(words, chosen))) return 0;
  size_t skip = size > 0 ? chosen + 1 : 0;
  WriteWholeFile("T.HTM", data + skip, size - skip);
  ConvertFile(NormalizeSpec("T.HTM"));
  return 0;
}
