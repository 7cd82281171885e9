/* A C program built against an installed KALMOTEX: converts the page in
 * the file argv[2] with the option words argv[1] and prints the text, then
 * each warning line after "W:", then the message that invalid options
 * give in brackets. */
#include <stdio.h>
#include <stdlib.h>

#include <kalmotex/c.h>

static char* ReadWholeFile(const char* path, size_t* length) {
  FILE* file = fopen(path, "rb");
  char* bytes = NULL;
  size_t size = 0;
  size_t room = 0;
  if (file == NULL) return NULL;
  for (;;) {
    if (size == room) {
      char* larger = realloc(bytes, room * 2 + 4096);
      if (larger == NULL) break;
      bytes = larger;
      room = room * 2 + 4096;
    }
    size_t got = fread(bytes + size, 1, room - size, file);
    if (got == 0) break;
    size += got;
  }
  fclose(file);
  *length = size;
  return bytes;
}

int main(int argc, char** argv) {
  char* error = NULL;
  size_t length = 0;
  size_t i;
  kalmotex_converter_t* converter;
  kalmotex_result_t* result;
  char* page;
  const char* text;
  if (argc != 3) return 2;
  page = ReadWholeFile(argv[2], &length);
  if (page == NULL) return 2;
  converter = kalmotex_converter_create(argv[1], &error);
  if (converter == NULL) {
    printf("create: %s\n", error);
    kalmotex_free(error);
    return 1;
  }
  result = kalmotex_convert(converter, page, length, &error);
  if (result == NULL) {
    printf("convert: %s\n", error);
    kalmotex_free(error);
    return 1;
  }
  text = kalmotex_result_text(result, &length);
  fwrite(text, 1, length, stdout);
  for (i = 0; i < kalmotex_result_warning_count(result); ++i) {
    printf("W:%s\n", kalmotex_result_warning(result, i));
  }
  kalmotex_result_destroy(result);
  kalmotex_converter_destroy(converter);
  free(page);
  if (kalmotex_converter_create("/BORDER=X", &error) == NULL) {
    printf("[%s]", error);
    kalmotex_free(error);
  }
  return 0;
}
