// The library's own settings, for the code that packages it (the Python
// module): not part of the public header.
#ifndef KALMOTEX_DRIVER_LIBRARY_H_
#define KALMOTEX_DRIVER_LIBRARY_H_

#include <string>

namespace kalmotex {
class Converter;
}

// Names the init file that converters read when their options name none
// ("" for none).  Until this is called they read the init file built into
// the library.
void SetShippedInitFile(const std::string& path);

// The init file that converters read by default: BuiltInInitName, or the
// name SetShippedInitFile gave ("" for none).
std::string ShippedInitFile();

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
