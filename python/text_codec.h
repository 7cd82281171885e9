// Between Python's str and the bytes a converter reads and writes: a str's
// characters encoded in the converter's character set, and a converter's
// text measured and written into a str.  Every routine here works on plain
// memory and needs no GIL, so that threads encode and decode side by side;
// only the making of the str object itself (MakeStr) holds it.
#ifndef KALMOTEX_PYTHON_TEXT_CODEC_H_
#define KALMOTEX_PYTHON_TEXT_CODEC_H_

#include <Python.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/library.h"

// A character set of one byte per character.
struct SingleByteCharset {
  // The character each byte stands for; U+FFFD for a byte the set leaves
  // undefined.
  char32_t CodePoint[256];
  // (character, byte) for every byte from 128 on that stands for a
  // character, sorted by character.
  std::vector<std::pair<char32_t, unsigned char>> ByteOf;
};

// The two code pages a converter writes outside /UTF8, filled once when the
// module is loaded (from the interpreter's own codecs, with the GIL).
struct CodePages {
  SingleByteCharset Cp437;
  SingleByteCharset Windows1252;
};

// Fills *pages from the interpreter's codecs cp437 and cp1252.  Returns
// false with a Python exception set when a codec is missing.
bool LoadCodePages(CodePages* pages);

// A str's characters as the interpreter stores them, one, two or four
// bytes each.  Taken with the GIL (TakeStr); read without it, since a str
// never changes and the caller holds a reference for the whole call.
struct StrCharacters {
  int Kind = PyUnicode_1BYTE_KIND;  // bytes per character
  const void* Data = nullptr;
  size_t Length = 0;                // in characters
  bool Ascii = false;               // every character below 128
};

// Fills *characters from a str.  Returns false with a Python exception set
// when the str cannot be read.
bool TakeStr(PyObject* str, StrCharacters* characters);

// A document as the converter is to read it.
struct EncodedInput {
  std::unique_ptr<char[]> Buffer;  // UTF-8: room for the worst case
  std::string CodePageText;        // code page text, grown as it is written
  std::string_view Bytes;          // the document, in one of the two
};

// Encodes a str for a converter that writes charset: under UTF-8 a
// byte-order mark and the str's UTF-8 (a lone surrogate as U+FFFD), so that
// the converter reads it as UTF-8 whatever charset the page declares; in a
// code page each character's byte, or its numeric reference "&#N;" when
// the code page lacks it.  One pass over the characters, without the GIL.
void EncodeStr(const StrCharacters& characters, TextCharset charset,
               const CodePages& pages, EncodedInput* input);

// What a converter's text becomes as a str.
struct TextShape {
  size_t Length = 0;      // characters
  char32_t Largest = 0;   // the largest character
  bool Valid = true;      // false when UTF-8 text holds a faulty sequence
};

// Measures text in charset (one pass, without the GIL).
TextShape MeasureText(std::string_view text, TextCharset charset,
                      const CodePages& pages);

// A new str for text in charset, shape being MeasureText's answer for it:
// its characters still to be written by FillStr, unless the text holds a
// faulty UTF-8 sequence: then the str is whole, each faulty sequence as
// U+FFFD.  Needs the GIL; returns nullptr with a Python exception set when
// memory runs out.
PyObject* NewStr(std::string_view text, const TextShape& shape);

// Writes the characters of text into str, made by NewStr for it.  Needs no
// GIL while nothing else can reach str.
void FillStr(std::string_view text, TextCharset charset, const CodePages& pages,
             const TextShape& shape, PyObject* str);

#endif  // KALMOTEX_PYTHON_TEXT_CODEC_H_
