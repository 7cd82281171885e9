// KALMOTEX as a library: HTML bytes in, plain text bytes out, in memory.
//
// A Converter holds the settings read from its option words and everything a
// conversion writes to; converters share nothing mutable, so any number of
// them may convert at once in different threads.  One Converter must not be
// used by two threads at the same time.
//
// The option words, their values and their defaults are those of the
// command; kalmotex(1) lists them.
#ifndef KALMOTEX_KALMOTEX_H_
#define KALMOTEX_KALMOTEX_H_

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kalmotex {

// Thrown by the Converter constructor when the option words cannot make a
// converter: an unknown or invalid option, a word that only makes sense for
// a run of the command (an input or output name, a wildcard, a list, an
// @list file, /Cpath, /COPY=, /LOG=, a help word), or an init, filter or
// lookup file that cannot be read.  what() is the message the command shows
// for the same words.
class OptionsError : public std::runtime_error {
 public:
  explicit OptionsError(const std::string& message)
      : std::runtime_error(message) {}
};

// What one conversion gives.
struct Result {
  // The bytes the command writes to the output file for the same input and
  // options (line ends CR LF, or LF with /LF).
  std::string text;
  // The warning and note lines the console shows for this document, in
  // order, without line ends (warnings only with /WARNINGS, as on the
  // console).
  std::vector<std::string> warnings;
};

class Converter {
 public:
  // Reads option words as the command line does ("/WIDTH=72 /UTF8"): an
  // init file named by /I<file> is read (/I/dir/file.ini with an absolute
  // path), /-I reads none, and with neither the settings of the init file
  // shipped with KALMOTEX apply, built into the library, so that they are
  // the same wherever it is installed.  The KALMOTEX environment variable is
  // not read.  Throws OptionsError.
  explicit Converter(std::string_view options = "");
  ~Converter();
  Converter(Converter&&) noexcept;
  Converter& operator=(Converter&&) noexcept;
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts one HTML (or plain text) document.  Any bytes give a result;
  // each conversion starts afresh, so earlier documents never change it.
  // Throws std::bad_alloc when memory runs out, std::runtime_error when
  // a table too large for memory cannot be spilled to a temporary file, and
  // std::logic_error when this converter was moved from.
  Result Convert(std::string_view html);

 private:
  friend struct ConverterAccess;  // the library's own packaging code
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kalmotex

#endif  // KALMOTEX_KALMOTEX_H_
