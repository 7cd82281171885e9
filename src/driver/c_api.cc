// The C interface: the C++ converter behind opaque handles, every exception
// caught at the boundary and turned into a message.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "kalmotex/c.h"
#include "kalmotex/kalmotex.h"

struct kalmotex_converter_t {
  kalmotex::Converter Converter;
};

struct kalmotex_result_t {
  kalmotex::Result Result;
};

namespace {

// Stores a copy of message in *errptr (when errptr is not NULL), freeing
// the message it held.  When even the copy cannot be allocated, *errptr is
// NULL: the NULL result still tells the failure.
void StoreError(const char* message, char** errptr) {
  if (errptr == nullptr) return;
  std::free(*errptr);
  const size_t length = std::strlen(message);
  *errptr = static_cast<char*>(std::malloc(length + 1));
  if (*errptr != nullptr) std::memcpy(*errptr, message, length + 1);
}

}  // namespace

kalmotex_converter_t* kalmotex_converter_create(const char* options,
                                                char** errptr) {
  try {
    return new kalmotex_converter_t{
        kalmotex::Converter(options == nullptr ? "" : options)};
  } catch (const std::exception& e) {
    StoreError(e.what(), errptr);
  } catch (...) {
    StoreError("unknown error", errptr);
  }
  return nullptr;
}

void kalmotex_converter_destroy(kalmotex_converter_t* converter) {
  delete converter;
}

kalmotex_result_t* kalmotex_convert(kalmotex_converter_t* converter,
                                    const char* html, size_t length,
                                    char** errptr) {
  if (converter == nullptr) {
    StoreError("no converter", errptr);
    return nullptr;
  }
  if (html == nullptr && length != 0) {
    StoreError("no input bytes", errptr);
    return nullptr;
  }
  try {
    const std::string_view bytes =
        length == 0 ? std::string_view() : std::string_view(html, length);
    return new kalmotex_result_t{converter->Converter.Convert(bytes)};
  } catch (const std::exception& e) {
    StoreError(e.what(), errptr);
  } catch (...) {
    StoreError("unknown error", errptr);
  }
  return nullptr;
}

const char* kalmotex_result_text(const kalmotex_result_t* result,
                                 size_t* length) {
  if (length != nullptr) *length = result->Result.text.size();
  return result->Result.text.c_str();
}

size_t kalmotex_result_warning_count(const kalmotex_result_t* result) {
  return result->Result.warnings.size();
}

const char* kalmotex_result_warning(const kalmotex_result_t* result,
                                    size_t index) {
  if (index >= result->Result.warnings.size()) return nullptr;
  return result->Result.warnings[index].c_str();
}

void kalmotex_result_destroy(kalmotex_result_t* result) { delete result; }

void kalmotex_free(void* ptr) { std::free(ptr); }
