// The extension module kalmotex._kalmotex: the library's Converter as a
// Python class.  A conversion runs without the GIL, and so do the encoding
// of a str and the measure of the text, so that threads convert side by
// side; each Python Converter serialises its own calls, as one library
// Converter must not be used by two threads at a time.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/library.h"
#include "kalmotex/kalmotex.h"
#include "text_codec.h"

namespace py = pybind11;

namespace {

const char kDefaultOptions[] = "/UTF8 /HTML5 /LF";

// The code pages converters write outside /UTF8: filled when the module is
// loaded, read-only afterwards.
CodePages g_codePages;

// The bytes of one input, held while the GIL is released: a bytes object is
// immutable and is read in place; a bytearray or memoryview may change under
// another thread, so its bytes are copied first.
struct InputBytes {
  std::string copy;
  std::string_view view;
};

// Fills *input from a bytes-like object and returns true; returns false for
// any other type.  Raises TypeError for a buffer that is not one row of
// bytes side by side.
bool TakeBytes(py::handle html, InputBytes* input) {
  if (PyBytes_Check(html.ptr())) {
    input->view = std::string_view(PyBytes_AS_STRING(html.ptr()),
                                   PyBytes_GET_SIZE(html.ptr()));
    return true;
  }
  if (!PyByteArray_Check(html.ptr()) && !PyMemoryView_Check(html.ptr())) {
    return false;
  }
  py::buffer_info buffer = py::reinterpret_borrow<py::buffer>(html).request();
  if (buffer.itemsize != 1 || buffer.ndim != 1 ||
      buffer.strides[0] != 1) {
    throw py::type_error("html must be a contiguous buffer of bytes");
  }
  input->copy.assign(static_cast<const char*>(buffer.ptr),
                     static_cast<size_t>(buffer.size));
  input->view = input->copy;
  return true;
}

[[noreturn]] void RefuseType(py::handle html, const char* wanted) {
  throw py::type_error(std::string("html must be ") + wanted + ", not " +
                       std::string(py::str(html.get_type().attr("__name__"))));
}

// The str of text in charset, measured beforehand; called with the GIL,
// which is let go while the characters are written.
py::str TextAsStr(std::string_view text, TextCharset charset,
                  const TextShape& shape) {
  PyObject* str = NewStr(text, shape);
  if (str == nullptr) throw py::error_already_set();
  {
    py::gil_scoped_release release;
    FillStr(text, charset, g_codePages, shape, str);
  }
  return py::reinterpret_steal<py::str>(str);
}

class PyConverter {
 public:
  explicit PyConverter(const std::string& options)
      : options_(options),
        converter_(options),
        charset_(kalmotex::ConverterAccess::Charset(converter_)) {}

  py::bytes ConvertBytes(py::handle html) {
    InputBytes input;
    if (!TakeBytes(html, &input)) RefuseType(html, "bytes");
    std::string text;
    {
      py::gil_scoped_release release;
      text = Run(input.view);
    }
    return py::bytes(text);
  }

  py::str Convert(py::handle html) {
    const bool isStr = PyUnicode_Check(html.ptr());
    StrCharacters characters;
    InputBytes input;
    if (isStr) {
      if (!TakeStr(html.ptr(), &characters)) throw py::error_already_set();
    } else if (!TakeBytes(html, &input)) {
      RefuseType(html, "str or bytes");
    }
    // Encoding, conversion and the measure of the text need no interpreter
    // state: only the str object is made with the GIL held.
    std::string text;
    TextShape shape;
    {
      py::gil_scoped_release release;
      EncodedInput encoded;
      if (isStr) {
        EncodeStr(characters, charset_, g_codePages, &encoded);
        input.view = encoded.Bytes;
      }
      text = Run(input.view);
      shape = MeasureText(text, charset_, g_codePages);
    }
    return TextAsStr(text, charset_, shape);
  }

  std::vector<py::str> LastWarnings() {
    std::vector<std::string> lines;
    {
      py::gil_scoped_release release;
      std::lock_guard<std::mutex> lock(mutex_);
      lines = warnings_;
    }
    std::vector<py::str> texts;
    for (const std::string& line : lines) {
      texts.push_back(
          TextAsStr(line, charset_, MeasureText(line, charset_, g_codePages)));
    }
    return texts;
  }

  const std::string& Options() const { return options_; }

 private:
  // Converts; called without the GIL.  The result's warnings become the
  // last warnings of this converter.
  std::string Run(std::string_view html) {
    std::lock_guard<std::mutex> lock(mutex_);
    kalmotex::Result result = converter_.Convert(html);
    warnings_ = std::move(result.warnings);
    return std::move(result.text);
  }

  std::string options_;
  kalmotex::Converter converter_;
  TextCharset charset_;                 // of the text and the warnings
  std::mutex mutex_;                    // held while converter_ converts
  std::vector<std::string> warnings_;   // of the last conversion
};

const char kConverterDoc[] = R"doc(Converter(options="/UTF8 /HTML5 /LF")

A converter reads its option words once, as the kalmotex command reads its
command line (/WIDTH=72, /BORDER=S, /I<file>, /-I ...), and converts any
number of documents with them.  With neither /I<file> nor /-I the
settings of the init file shipped with KALMOTEX apply: they are built into
the module, which reads no init file unless /I<file> names one.  Words
that only make sense for a run of the command (file names, wildcards,
lists, /COPY=, /LOG=) are refused.

Raises OptionsError (a ValueError) with the command's message when the
words cannot make a converter.  A converter may be shared between threads;
its conversions then take turns.  Different converters convert at once.

A converter pickles, and copies (copy.copy, copy.deepcopy), as its option
words: the new one is made from them where it is unpickled (an init file
that /I<file> names is read there) and starts without last warnings.)doc";

const char kConvertDoc[] = R"doc(convert(html) -> str

Converts one document and returns its text, decoded from the character set
the converter writes: UTF-8 under /UTF8, windows-1252 under /CP3 (its
entity texts are written for Windows), code page 437 otherwise.  html is
str or bytes (bytearray and memoryview too).  A str is converted as the
characters it holds, whatever charset the page declares: under /UTF8 as
UTF-8, in a code page as its bytes, a character the code page lacks as its
numeric reference "&#N;".  Raises TypeError for other types.)doc";

const char kConvertBytesDoc[] = R"doc(convert_bytes(html) -> bytes

Converts one document given as bytes (bytearray and memoryview too) and
returns exactly the bytes the kalmotex command writes to its output file
for that input and these options.  Raises TypeError for other types.)doc";

}  // namespace

PYBIND11_MODULE(_kalmotex, module) {
  // The docstrings open with the Python signatures.
  py::options docstrings;
  docstrings.disable_function_signatures();
  module.doc() = "The conversion library of KALMOTEX; use the package kalmotex.";
  module.attr("__version__") = KALMOTEX_VERSION;
  if (!LoadCodePages(&g_codePages)) throw py::error_already_set();

  py::register_exception<kalmotex::OptionsError>(module, "OptionsError",
                                                 PyExc_ValueError);
  module.attr("OptionsError").attr("__doc__") =
      "Option words that cannot make a converter; the message is the "
      "kalmotex command's own.";

  py::class_<PyConverter>(module, "Converter", kConverterDoc)
      .def(py::init<const std::string&>(), py::arg("options") = kDefaultOptions)
      .def("convert", &PyConverter::Convert, py::arg("html"), kConvertDoc)
      .def("convert_bytes", &PyConverter::ConvertBytes, py::arg("html"),
           kConvertBytesDoc)
      .def_property_readonly(
          "last_warnings", &PyConverter::LastWarnings,
          "The warning lines the console shows for the last document "
          "converted (a list of str; empty before the first).")
      .def_property_readonly("options", &PyConverter::Options,
                             "The option words the converter was made with.")
      .def("__repr__",
           [](const PyConverter& self) {
             return "kalmotex.Converter(" +
                    std::string(py::repr(py::str(self.Options()))) + ")";
           })
      .def(py::pickle(
          [](const PyConverter& self) { return py::make_tuple(self.Options()); },
          [](const py::tuple& state) {
            if (state.size() != 1 || !py::isinstance<py::str>(state[0])) {
              throw py::type_error("a Converter's state is its options string");
            }
            return std::make_unique<PyConverter>(state[0].cast<std::string>());
          }));
}
