// The public C++ interface: a converter reads its options once into records
// of its own, then converts documents in memory with the same routines as
// the command, its records bound to the converting thread, its console text
// captured and its keyboard silent.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "config/config.h"
#include "driver/library.h"
#include "driver/records.h"
#include "kalmotex/kalmotex.h"
#include "platform/platform.h"

namespace {

// Sends this thread's console text to a sink while it lives.
class ConsoleCapture {
 public:
  explicit ConsoleCapture(std::string* sink) : previous_(CaptureConsole(sink)) {}
  ~ConsoleCapture() { CaptureConsole(previous_); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

 private:
  std::string* previous_;
};

// Keeps this thread from looking at the keyboard while it lives.
class KeyboardSilence {
 public:
  KeyboardSilence() : previous_(KeyboardSilent) { KeyboardSilent = true; }
  ~KeyboardSilence() { KeyboardSilent = previous_; }
  KeyboardSilence(const KeyboardSilence&) = delete;
  KeyboardSilence& operator=(const KeyboardSilence&) = delete;

 private:
  bool previous_;
};

// The files of one conversion, closed when it ends, however it ends.
struct ConversionFiles {
  OsFile* Input = nullptr;
  ~ConversionFiles() {
    CloseFile(Input);
    CloseFile(OutputFile());
    OutputFile() = nullptr;
    CloseFile(ActiveRender->NotesChannel);
    ActiveRender->NotesChannel = nullptr;
    CloseTableFile();
    ActiveDiag->WarningSink = nullptr;
  }
};

}  // namespace

namespace kalmotex {

struct Converter::State {
  ConversionRecords Records;
  std::string Console;  // the console text of a conversion, never shown
};

Converter::Converter(std::string_view options) : state_(new State) {
  RecordsBinding binding(&state_->Records);
  ConsoleCapture capture(&state_->Console);
  SetDefaultSettings();
  std::string text;
  std::string error;
  if (!GatherConverterOptionText(std::string(options), &text, &error) ||
      !ApplyConverterOptionText(text, &error)) {
    throw OptionsError(error);
  }
  // Work files stay in memory: a converter creates no file.
  state_->Records.Render.WorkInMemory = true;
  state_->Records.CellStore.Limit = SIZE_MAX;
  state_->Console.clear();
}

TextCharset ConverterAccess::Charset(const Converter& converter) {
  const SettingsRecord& settings = converter.state_->Records.Settings;
  if (settings.Utf8) return TextCharset::Utf8;
  return settings.CodePage == 3 ? TextCharset::Windows1252
                                : TextCharset::CodePage437;
}

Converter::~Converter() = default;
Converter::Converter(Converter&&) noexcept = default;
Converter& Converter::operator=(Converter&&) noexcept = default;

Result Converter::Convert(std::string_view html) {
  if (state_ == nullptr) {
    throw std::logic_error("kalmotex::Converter::Convert on a moved-from converter");
  }
  Result result;
  State& state = *state_;
  RecordsBinding binding(&state.Records);
  ConsoleCapture capture(&state.Console);
  KeyboardSilence silence;
  ClearWarnings();
  ConversionFiles files;
  ActiveDiag->WarningSink = &result.warnings;
  // The text of a page is mostly shorter than its markup.
  result.text.reserve(html.size() / 2 + 64);
  files.Input = OpenMemoryInput(html);
  OutputFile() = OpenMemoryOutput(&result.text);
  SetFileLineEnd(OutputFile(), Settings().LineFeedOnly);
  if (AnyNoteMode()) OpenNotesFile();
  const DocumentEnd end = ConvertDocument(files.Input);
  if (end != DocumentEnd::Finished && AnyNoteMode()) FinishSiteNotes();
  CloseFile(OutputFile());
  OutputFile() = nullptr;
  FlushWarnings();
  // An input classified as one to skip leaves no output, as in a run.
  if (end != DocumentEnd::Finished) result.text.clear();
  state.Console.clear();
  return result;
}

}  // namespace kalmotex
