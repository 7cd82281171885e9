# Writes the C++ source that builds an init file into the library:
#   cmake -DINPUT=data/KALMOTEX.INI -DOUTPUT=built_in_init_text.cc -P embed_init_file.cmake
# The file's bytes become an array, so that any byte it holds survives; the
# source is rewritten whenever the file changes.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
set(text "// Made by the build from the shipped init file: its bytes, built into the
// library so that converters find them wherever it is installed.
#include <cstddef>
#include <string_view>

#include \"config/config.h\"

namespace {

// The file's bytes, then a 0 so that an empty file still gives an array.
const unsigned char kInitBytes[] = {
${bytes}0};

}  // namespace

std::string_view BuiltInInitText() {
  return std::string_view(reinterpret_cast<const char*>(kInitBytes), ${size});
}
")
file(WRITE "${OUTPUT}" "${text}")
