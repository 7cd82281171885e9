// Decodes fuzzer-made bytes as /UTF8 reads an input, reads them through the
// reader under /UTF8, and decodes the character references of the result.
// The first byte chooses where the blocks are cut; the rest is the input.
// Checks that the decoded text and every line are valid UTF-8, that the cuts
// do not change the text, and that every reference decodes without running
// away.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/config.h"
#include "files/files.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// Decodes bytes[0..size) in blocks of blockSize bytes, the first block
// (which chooses the charset) being at least firstBlock bytes long.
std::string DecodeInBlocks(const uint8_t* bytes, size_t size, size_t firstBlock,
                           size_t blockSize) {
  InputDecoder decoder;
  const char* text = reinterpret_cast<const char*>(bytes);
  size_t first = firstBlock < size ? firstBlock : size;
  StartInputDecoder(text, first, &decoder);
  std::string out;
  size_t at = 0;
  size_t length = first;
  for (;;) {
    const bool last = at + length >= size;
    DecodeInputBlock(text + at, length, last, &decoder, &out);
    at += length;
    if (last) break;
    length = size - at < blockSize ? size - at : blockSize;
  }
  EndInputDecoder(&decoder);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Cuts anywhere from 1 to 16 bytes apart after a first block that holds
  // the byte-order mark and the whole meta window, as the reader's does.
  const size_t blockSize = 1 + data[0] % 16;
  const uint8_t* input = data + 1;
  const size_t inputSize = size - 1;
  const std::string whole = DecodeInBlocks(input, inputSize, inputSize, 1);
  if (!IsValidUtf8(whole)) abort();
  if (DecodeInBlocks(input, inputSize, 1024, blockSize) != whole) abort();

  ResetForNextInput();
  Settings().Utf8 = true;
  // Read where they stand, as a file in memory.
  OsFile* file = OpenMemoryInput(
      std::string_view(reinterpret_cast<const char*>(input), inputSize));
  if (file == nullptr) abort();
  OpenReader(file, false);
  std::string line;
  while (ReadLine(&line) > 0) {
    if (line.size() >= static_cast<size_t>(MaxLineLength)) abort();
    if (!IsValidUtf8(line)) abort();
  }
  CloseFile(file);

  UseBuiltInEntities();
  const std::string decoded = DecodeEntities(whole);
  // A reference never grows into more than a few bytes per character.
  if (decoded.size() > 4 * whole.size() + 16) abort();
  if (!IsValidUtf8(decoded)) abort();
  return 0;
}
