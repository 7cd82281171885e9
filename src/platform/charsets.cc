// The system's charset converters (iconv), always converting to UTF-8.
#include <errno.h>
#include <iconv.h>

#include <cstddef>
#include <string>

#include "platform/platform.h"

struct CharsetConverter {
  iconv_t Handle;  // open descriptor, from the charset to UTF-8
};

namespace {

// UTF-8 output is written through a stack buffer of this size; a character
// takes at most 4 bytes, and iconv reports E2BIG when the buffer is full.
constexpr size_t kOutputChunk = 1024;

}  // namespace

CharsetConverter* OpenCharsetConverter(const std::string& charset) {
  iconv_t handle = iconv_open("UTF-8", charset.c_str());
  if (handle == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return new CharsetConverter{handle};
}

int ConvertCharset(CharsetConverter* converter, const char* bytes,
                   size_t count, size_t* used, std::string* out) {
  char* input = const_cast<char*>(bytes);
  size_t inputLeft = count;
  int status = 0;
  for (;;) {
    char chunk[kOutputChunk];
    char* output = chunk;
    size_t outputLeft = sizeof chunk;
    const size_t result =
        iconv(converter->Handle, &input, &inputLeft, &output, &outputLeft);
    out->append(chunk, sizeof chunk - outputLeft);
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    status = errno == EINVAL ? 1 : 2;
    break;
  }
  *used = count - inputLeft;
  return status;
}

void CloseCharsetConverter(CharsetConverter* converter) {
  if (converter == nullptr) return;
  iconv_close(converter->Handle);
  delete converter;
}
