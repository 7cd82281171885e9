// Shared set-up of the fuzz harnesses: a private working directory, standard
// input and output on /dev/null, a work directory for temporary files, and a
// reset of every global record between inputs.
#ifndef KALMOTEX_FUZZ_FUZZ_SUPPORT_H_
#define KALMOTEX_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "kalmotex/kalmotex.h"

// Once per process: chdir into a fresh directory, silence the console and
// choose the work directory.  Returns the DOS name of the working directory.
const std::string& FuzzWorkingDirectory();

// Default settings with the work directory and temporary names kept.
void ResetForNextInput();

// Applies option words as the command line would (plus the input name);
// false when the words hold an error.
bool ApplyFuzzOptions(const std::string& words);

// Writes bytes to a file in the working directory.
void WriteWholeFile(const std::string& name, const uint8_t* data, size_t size);

// Option words chosen by the bytes of a selector.
std::string ChooseOptionWords(const uint8_t* data, size_t size);

// Whether text is valid UTF-8 throughout.
bool IsValidUtf8(const std::string& text);

// The converter of option set index (0-255), made on first use from the
// words optionSet gives for it and kept; nullptr when the words are refused.
kalmotex::Converter* ConverterOfSet(uint8_t index,
                                    std::string (*optionSet)(uint8_t));

// Makes the converter of every set (ConverterOfSet) and has each convert a
// page that fills the buffers most conversions use.  Called before the
// first input, so that an input seldom leaves more memory allocated than
// it found: libFuzzer runs such an input again and looks for leaks through
// the whole heap, which cost more than the conversion.
void PrepareConverters(std::string (*optionSet)(uint8_t));

#endif  // KALMOTEX_FUZZ_FUZZ_SUPPORT_H_
