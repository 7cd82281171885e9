// Between Python's str and a converter's bytes, without the GIL where the
// interpreter allows it.
#include "text_codec.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Fills *charset from the interpreter's codec of that name; the bytes it
// leaves undefined become U+FFFD.  The codec must give the bytes below 128
// their ASCII characters and the others characters from 128 on.
bool LoadCharset(const char* codec, SingleByteCharset* charset) {
  char bytes[256];
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  PyObject* text = PyUnicode_Decode(bytes, 256, codec, "replace");
  if (text == nullptr) return false;
  if (PyUnicode_GET_LENGTH(text) != 256) {
    Py_DECREF(text);
    PyErr_Format(PyExc_RuntimeError, "codec %s is not one byte a character", codec);
    return false;
  }
  charset->ByteOf.clear();
  for (int i = 0; i < 256; ++i) {
    const char32_t c = PyUnicode_READ_CHAR(text, i);
    // FillStr copies text of characters below 128 as it is.
    if (i < 128 ? c != static_cast<char32_t>(i) : c < 128) {
      Py_DECREF(text);
      PyErr_Format(PyExc_RuntimeError, "codec %s does not keep ASCII apart", codec);
      return false;
    }
    charset->CodePoint[i] = c;
    if (i >= 128 && c != kReplacement) {
      charset->ByteOf.emplace_back(c, static_cast<unsigned char>(i));
    }
  }
  Py_DECREF(text);
  std::sort(charset->ByteOf.begin(), charset->ByteOf.end());
  return true;
}

// The number of bytes of the valid UTF-8 sequence that starts s (n bytes
// left, n > 0), its character in *c; 0 when no valid sequence starts there
// (overlong forms, surrogates, characters above U+10FFFF, cut short).
size_t ReadUtf8(const unsigned char* s, size_t n, char32_t* c) {
  const unsigned char lead = s[0];
  if (lead < 0x80) {
    *c = lead;
    return 1;
  }
  auto follows = [&](size_t i, unsigned char low, unsigned char high) {
    return i < n && s[i] >= low && s[i] <= high;
  };
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) {
    if (!follows(1, 0x80, 0xBF)) return 0;
    *c = (char32_t{lead} & 0x1F) << 6 | (s[1] & 0x3F);
    return 2;
  }
  if (lead < 0xF0) {
    if (!follows(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) ||
        !follows(2, 0x80, 0xBF)) {
      return 0;
    }
    *c = (char32_t{lead} & 0x0F) << 12 | char32_t{s[1] & 0x3Fu} << 6 | (s[2] & 0x3F);
    return 3;
  }
  if (lead < 0xF5) {
    if (!follows(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) ||
        !follows(2, 0x80, 0xBF) || !follows(3, 0x80, 0xBF)) {
      return 0;
    }
    *c = (char32_t{lead} & 0x07) << 18 | char32_t{s[1] & 0x3Fu} << 12 |
         char32_t{s[2] & 0x3Fu} << 6 | (s[3] & 0x3F);
    return 4;
  }
  return 0;
}

// Characters looked at together where a text is mostly ASCII, as most of
// a page is: few enough to stay in registers, and written so that the
// compiler turns each loop over them into a few vector instructions.
constexpr size_t kRun = 16;

// True when the kRun units at s are all below 128.
template <typename Unit>
bool AsciiRun(const Unit* s) {
  Unit units[kRun];
  std::memcpy(units, s, sizeof units);
  Unit any = 0;
  for (size_t k = 0; k < kRun; ++k) any |= units[k];
  return any < 0x80;
}

// Copies the kRun units at from, all below 128, to the kRun units at to.
template <typename From, typename To>
void CopyAsciiRun(const From* from, To* to) {
  From units[kRun];
  std::memcpy(units, from, sizeof units);
  To copied[kRun];
  for (size_t k = 0; k < kRun; ++k) copied[k] = static_cast<To>(units[k]);
  std::memcpy(to, copied, sizeof copied);
}

// Writes the UTF-8 of the characters s[0..n) at out, a surrogate as
// U+FFFD; returns the end of what was written.
template <typename Unit>
char* WriteUtf8(const Unit* s, size_t n, char* out) {
  for (size_t i = 0; i < n; ++i) {
    if (i + kRun <= n && AsciiRun(s + i)) {
      CopyAsciiRun(s + i, out);
      out += kRun;
      i += kRun - 1;
      continue;
    }
    char32_t c = s[i];
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
      continue;
    }
    if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | c >> 6);
    } else {
      if (c >= 0xD800 && c <= 0xDFFF) c = kReplacement;
      if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | c >> 12);
      } else {
        *out++ = static_cast<char>(0xF0 | c >> 18);
        *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
      }
      *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Appends the characters s[0..n) to *out in charset, a character it lacks
// as its numeric reference.
template <typename Unit>
void WriteCodePage(const Unit* s, size_t n, const SingleByteCharset& charset,
                   std::string* out) {
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = s[i];
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
      continue;
    }
    auto found = std::lower_bound(charset.ByteOf.begin(), charset.ByteOf.end(),
                                  std::make_pair(c, static_cast<unsigned char>(0)));
    if (found != charset.ByteOf.end() && found->first == c) {
      out->push_back(static_cast<char>(found->second));
    } else {
      char reference[16] = "&#";
      char* end = std::to_chars(reference + 2, reference + sizeof reference - 1,
                                static_cast<uint32_t>(c)).ptr;
      *end++ = ';';
      out->append(reference, end);
    }
  }
}

const SingleByteCharset& CodePageOf(TextCharset charset, const CodePages& pages) {
  return charset == TextCharset::Windows1252 ? pages.Windows1252 : pages.Cp437;
}

// Writes the characters of valid UTF-8 text into units.
template <typename Unit>
void FillFromUtf8(std::string_view text, Unit* units) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    if (i + kRun <= n && AsciiRun(s + i)) {
      CopyAsciiRun(s + i, units);
      units += kRun;
      i += kRun;
      continue;
    }
    char32_t c;
    i += ReadUtf8(s + i, n - i, &c);
    *units++ = static_cast<Unit>(c);
  }
}

// Writes the characters of code page text into units.
template <typename Unit>
void FillFromCodePage(std::string_view text, const SingleByteCharset& charset,
                      Unit* units) {
  for (const char byte : text) {
    *units++ = static_cast<Unit>(charset.CodePoint[static_cast<unsigned char>(byte)]);
  }
}

}  // namespace

bool LoadCodePages(CodePages* pages) {
  return LoadCharset("cp437", &pages->Cp437) &&
         LoadCharset("cp1252", &pages->Windows1252);
}

bool TakeStr(PyObject* str, StrCharacters* characters) {
#if PY_VERSION_HEX < 0x030C0000
  // Interpreters before 3.12 may still hold a str in its old form.
  if (PyUnicode_READY(str) != 0) return false;
#endif
  characters->Kind = PyUnicode_KIND(str);
  characters->Data = PyUnicode_DATA(str);
  characters->Length = static_cast<size_t>(PyUnicode_GET_LENGTH(str));
  characters->Ascii = PyUnicode_IS_ASCII(str);
  return true;
}

void EncodeStr(const StrCharacters& characters, TextCharset charset,
               const CodePages& pages, EncodedInput* input) {
  const size_t n = characters.Length;
  if (charset != TextCharset::Utf8) {
    std::string& out = input->CodePageText;
    out.clear();
    if (characters.Ascii) {
      out.assign(static_cast<const char*>(characters.Data), n);
    } else {
      out.reserve(n + n / 8);
      const SingleByteCharset& page = CodePageOf(charset, pages);
      switch (characters.Kind) {
        case PyUnicode_1BYTE_KIND:
          WriteCodePage(static_cast<const Py_UCS1*>(characters.Data), n, page, &out);
          break;
        case PyUnicode_2BYTE_KIND:
          WriteCodePage(static_cast<const Py_UCS2*>(characters.Data), n, page, &out);
          break;
        default:
          WriteCodePage(static_cast<const Py_UCS4*>(characters.Data), n, page, &out);
          break;
      }
    }
    input->Bytes = out;
    return;
  }
  // Bytes per character at most: an ASCII str's are its characters; a
  // character below 256 takes two, below 65536 three.
  const size_t most = characters.Ascii ? 1 : std::min(characters.Kind + 1, 4);
  const size_t mark = sizeof kByteOrderMark - 1;
  // Not filled first: memory the encoding does not reach stays untouched.
  input->Buffer.reset(new char[mark + most * n]);
  char* out = input->Buffer.get();
  std::memcpy(out, kByteOrderMark, mark);
  char* end = out + mark;
  if (characters.Ascii) {
    std::memcpy(end, characters.Data, n);
    end += n;
  } else {
    switch (characters.Kind) {
      case PyUnicode_1BYTE_KIND:
        end = WriteUtf8(static_cast<const Py_UCS1*>(characters.Data), n, end);
        break;
      case PyUnicode_2BYTE_KIND:
        end = WriteUtf8(static_cast<const Py_UCS2*>(characters.Data), n, end);
        break;
      default:
        end = WriteUtf8(static_cast<const Py_UCS4*>(characters.Data), n, end);
        break;
    }
  }
  input->Bytes = std::string_view(out, static_cast<size_t>(end - out));
}

TextShape MeasureText(std::string_view text, TextCharset charset,
                      const CodePages& pages) {
  TextShape shape;
  if (charset != TextCharset::Utf8) {
    const SingleByteCharset& page = CodePageOf(charset, pages);
    shape.Length = text.size();
    for (const char byte : text) {
      shape.Largest = std::max(shape.Largest,
                               page.CodePoint[static_cast<unsigned char>(byte)]);
    }
    return shape;
  }
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (i + kRun <= n && AsciiRun(s + i)) {
      i += kRun;
      shape.Length += kRun;
      continue;
    }
    char32_t c;
    const size_t taken = ReadUtf8(s + i, n - i, &c);
    if (taken == 0) {
      shape.Valid = false;
      return shape;
    }
    i += taken;
    ++shape.Length;
    shape.Largest = std::max(shape.Largest, c);
  }
  return shape;
}

PyObject* NewStr(std::string_view text, const TextShape& shape) {
  if (!shape.Valid) {
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()),
                                "replace");
  }
  return PyUnicode_New(static_cast<Py_ssize_t>(shape.Length),
                       static_cast<Py_UCS4>(shape.Largest));
}

void FillStr(std::string_view text, TextCharset charset, const CodePages& pages,
             const TextShape& shape, PyObject* str) {
  if (!shape.Valid) return;
  void* data = PyUnicode_DATA(str);
  // Both code pages keep ASCII as it is and give every byte from 128 on a
  // character from 128 on, as UTF-8 does: text of characters below 128
  // is its own characters.
  if (shape.Largest < 0x80) {
    std::memcpy(data, text.data(), text.size());
    return;
  }
  const int kind = PyUnicode_KIND(str);
  if (charset == TextCharset::Utf8) {
    if (kind == PyUnicode_1BYTE_KIND) {
      FillFromUtf8(text, static_cast<Py_UCS1*>(data));
    } else if (kind == PyUnicode_2BYTE_KIND) {
      FillFromUtf8(text, static_cast<Py_UCS2*>(data));
    } else {
      FillFromUtf8(text, static_cast<Py_UCS4*>(data));
    }
    return;
  }
  const SingleByteCharset& page = CodePageOf(charset, pages);
  if (kind == PyUnicode_1BYTE_KIND) {
    FillFromCodePage(text, page, static_cast<Py_UCS1*>(data));
  } else if (kind == PyUnicode_2BYTE_KIND) {
    FillFromCodePage(text, page, static_cast<Py_UCS2*>(data));
  } else {
    FillFromCodePage(text, page, static_cast<Py_UCS4*>(data));
  }
}
