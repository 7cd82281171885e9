// What the code that packages the library (the Python module) may know of
// it beyond the public header.
#ifndef KALMOTEX_DRIVER_LIBRARY_H_
#define KALMOTEX_DRIVER_LIBRARY_H_

namespace kalmotex {
class Converter;
}

// The character sets a converter writes its text in.
enum class TextCharset {
  Utf8,         // under /UTF8
  CodePage437,  // the console's code page: /CP1 and /CP2
  Windows1252,  // /CP3: the entity texts for Windows
};

namespace kalmotex {

// What the packaging code may learn of a converter beyond the public
// interface.
struct ConverterAccess {
  // The character set of the converter's text and warning lines.  Border
  // characters are code page 437 bytes outside /UTF8 whatever the code page.
  static TextCharset Charset(const Converter& converter);
};

}  // namespace kalmotex

#endif  // KALMOTEX_DRIVER_LIBRARY_H_
