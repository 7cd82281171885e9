// The per-file conversion driver: names the output, reports the pair of
// names, opens the files, has the input converted (ConvertDocument), and
// closes, reports and counts.
#include <cstdint>
#include <string>

#include "config/config.h"
#include "diag/diag.h"
#include "driver/driver.h"
#include "files/files.h"
#include "platform/platform.h"
#include "render/render.h"
#include "tables/tables.h"

std::string CurrentInputFile;
int FilesConverted = 0;
bool EscAborted = false;

namespace {

const int kNameColumns = 12;

const char kSameFile[] =
    "Fatal Error:  Input file and output file are the same.  Skipping.";
const char kOutputIsLog[] =
    "Fatal Error:  Output file and log file are the same.  Skipping.";
const char kOutputIsList[] =
    "Fatal Error:  Output file and list file are the same.  Skipping.";
const char kCannotOpenInput[] = "  Could not open input file.  Skipping.";
const char kCannotCreateOutput[] =
    "  Could not create output file.  Skipping.";
const char kCannotCreateNotes[] =
    "  Could not create the site notes file.  Skipping.";
const char kCannotWriteOutput[] =
    "  Could not write output file; it was removed.";

// The name of standard output as an output file.
const char kConsoleName[] = "CON:";
// The work file that holds standard input while it is converted.
const char kSpoolFileName[] = "{KALMOTE.STD";

// A note that is always shown (its first byte 0 marks it).
std::string Note(const char* text) { return std::string(1, '\0') + text; }

// The part of a name after its last "\".
std::string LastComponent(const std::string& name) {
  int slash = 0;
  RINSTR(name, "\\", &slash);
  return name.substr(slash);
}

// A name padded with blanks or cut to the width of the pair line.
std::string NameColumn(const std::string& name) {
  std::string column = name.substr(0, kNameColumns);
  column.resize(kNameColumns, ' ');
  return column;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// "CON:", "LPT1:" and the like: written as they are, never deleted.
bool IsDeviceName(const std::string& name) {
  return name.size() >= 4 && name.back() == ':';
}

// True when the two names reach one file: spelled alike, or two spellings
// of one file on disk.  An empty other name reaches nothing.
bool SameFileNamed(const std::string& name, const std::string& other) {
  return !other.empty() && (name == other || SameFile(name, other));
}

// The input is converted by nobody: the output extension, or the log file.
bool SkipSilently(const std::string& path) {
  SettingsRecord& settings = Settings();
  if (EndsWith(path, settings.OutputExtension)) return true;
  return SameFileNamed(path, settings.LogFile);
}

// True when out names the file other (a file, not a device).
bool WritesOver(const std::string& out, const std::string& other) {
  return !IsDeviceName(out) && SameFileNamed(out, other);
}

// "hh:mm:ss: INNAME       --> OUTNAME     " and the log lines.
void ReportPair(const std::string& path, const std::string& out) {
  SettingsRecord& settings = Settings();
  bool color = settings.UseColor;
  ConsoleWrite(TimeOfDayText() + ": ");
  if (color) ConsoleSetColor(15, 0);
  ConsoleWrite(NameColumn(LastComponent(path)));
  if (color) ConsoleSetColor(7, 0);
  ConsoleWrite(" --> ");
  if (color) ConsoleSetColor(15, 0);
  ConsoleWrite(NameColumn(LastComponent(out)));
  if (color) ConsoleSetColor(7, 0);
  ConsoleWrite("\n");
  if (!settings.LogFile.empty()) {
    LogLine("  " + path);
    LogLine("   --> " + out);
  }
}

// Shows a note about a file that is not converted.
void GiveUp(const char* text) {
  Warn(Note(text));
  FlushWarnings();
}

// Removes an output that is not to stay.  Only a regular file is removed:
// an output name can also lead to a device or another special file.
void DeleteOutput(const std::string& out) {
  if (!IsDeviceName(out) && FileExists(out)) DeleteFileNamed(out);
}

// Closes the output; a write that failed loses the file.  Returns false
// then, after noting it.
bool CloseOutput(const std::string& out) {
  bool written = CloseFile(OutputFile());
  OutputFile() = nullptr;
  if (written) return true;
  Warn(Note(kCannotWriteOutput));
  DeleteOutput(out);
  return false;
}

// The end of a converted input: the console line ends, closing and
// counting.
// The line end of a converted file: one more after an input that was not
// HTML.
void EndFileLine() {
  ConsoleWrite("\n");
  if (FileKind() != 2) ConsoleWrite("\n");
}

void FinishFile(OsFile* input, const std::string& out) {
  EndFileLine();
  CloseFile(input);
  bool written = CloseOutput(out);
  FlushWarnings();
  if (FileExists(TableFile)) {
    CloseTableFile();
    DeleteFileNamed(TableFile);
  }
  if (written) FilesConverted += 1;
}

// The input was classified as one to skip: nothing of it stays.
void DropFile(OsFile* input, const std::string& out) {
  if (AnyNoteMode()) FinishSiteNotes();
  CloseFile(input);
  CloseFile(OutputFile());
  OutputFile() = nullptr;
  DeleteOutput(out);
  FlushWarnings();
}

// Standard input copied into a work file, so that its size is known and it
// is read like any other input.  Returns the work file open for reading, or
// nullptr when standard input could not be read or copied (nothing is left
// behind then).
OsFile* SpoolStandardInput(const std::string& spoolName) {
  // The document arrives where the keys would: none are read from it.
  DetachKeyboard();
  OsFile* source = OpenStandardInput();
  if (source == nullptr) return nullptr;
  OsFile* spool = OpenFileCreate(spoolName, true);
  bool copied = spool != nullptr;
  char block[ReadBlockSize];
  while (copied) {
    const long got = ReadFileBytes(source, block, sizeof block);
    if (got <= 0) {
      copied = got == 0;
      break;
    }
    copied = WriteFileBytes(spool, block, static_cast<size_t>(got));
  }
  CloseFile(source);
  if (spool != nullptr) copied = CloseFile(spool) && copied;
  if (!copied) {
    if (spool != nullptr) DeleteFileNamed(spoolName);
    return nullptr;
  }
  return OpenFileRead(spoolName);
}

}  // namespace

std::string OutputNameFor(const std::string& path) {
  SettingsRecord& settings = Settings();
  const std::string& spec = settings.OutputSpec;
  bool beside = settings.CopyPath == UnsetMarker;
  std::string out;
  // "-" names standard output; so does no name at all for standard input,
  // wherever /COPY= would put files.
  if (spec == StandardStreamWord ||
      (spec.empty() && path == StandardStreamWord)) {
    return kConsoleName;
  }
  if (spec.empty()) {
    out = beside ? path : settings.CopyPath + LastComponent(path);
    int slash = 0;
    int dot = 0;
    RINSTR(out, "\\", &slash);
    RINSTR(out, ".", &dot);
    if (slash < dot) out.resize(dot - 1);
    return out + settings.OutputExtension;
  }
  if (spec.find_first_of(":\\") != std::string::npos) {
    out = spec;
  } else if (!beside) {
    out = settings.CopyPath + spec;
  } else {
    int slash = 0;
    RINSTR(path, "\\", &slash);
    out = path.substr(0, slash) + spec;
  }
  if (IsDeviceName(out)) return out;
  std::string completed;
  int16_t status = 0;
  EXTFSPEC(out, "", &completed, &status);
  return completed;
}

std::string FileSizeField(int64_t size) {
  std::string digits = std::to_string(size < 0 ? 0 : size);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  if (grouped.size() < 10) grouped.insert(0, 10 - grouped.size(), ' ');
  return grouped;
}

namespace {

// The steps before an input is opened: the silent skips, the output name,
// the pair of names on the console and in the log, and the checks that keep
// an output from destroying the input, the log or the list being read.
// Returns false when the file goes no further (the caller returns true).
bool NameAndCheck(const std::string& path, bool fromStandardInput,
                  std::string* out) {
  SettingsRecord& settings = Settings();
  EscAborted = false;
  if (!fromStandardInput && SkipSilently(path)) return false;
  CurrentInputFile = path;
  *out = OutputNameFor(path);
  ReportPair(path, *out);

  // Two spellings can name one file: an input is never opened for writing.
  // Standard input may be redirected from the very file named as output.
  if (fromStandardInput ? !IsDeviceName(*out) && SameAsStandardInput(*out)
                        : SameFileNamed(path, *out)) {
    GiveUp(kSameFile);
    return false;
  }
  // The log stays open for appending all run long, and a list file is read
  // while its entries are converted: an output written over either would
  // destroy it and get its lines mixed into the output.
  if (WritesOver(*out, settings.LogFile)) {
    GiveUp(kOutputIsLog);
    return false;
  }
  if (WritesOver(*out, CurrentListFile)) {
    GiveUp(kOutputIsList);
    return false;
  }
  return true;
}

// "  Input file size: ... bytes ", the start of the line that the progress
// figure and the end of the file complete.
std::string SizeLine(OsFile* input) {
  return "  Input file size: " + FileSizeField(FileLength(input)) + " bytes ";
}

}  // namespace

bool ConvertFile(const std::string& path) {
  SettingsRecord& settings = Settings();
  const bool fromStandardInput = path == StandardStreamWord;
  std::string out;
  if (!NameAndCheck(path, fromStandardInput, &out)) return true;
  const std::string spool = settings.TempDir + kSpoolFileName;
  OsFile* input =
      fromStandardInput ? SpoolStandardInput(spool) : OpenFileRead(path);
  if (input == nullptr) {
    GiveUp(kCannotOpenInput);
    return true;
  }
  OutputFile() = OpenFileCreate(out, false);
  if (OutputFile() == nullptr) {
    CloseFile(input);
    GiveUp(kCannotCreateOutput);
    return true;
  }
  SetFileLineEnd(OutputFile(), settings.LineFeedOnly);
  if (AnyNoteMode() && !OpenNotesFile()) {
    CloseFile(input);
    CloseFile(OutputFile());
    OutputFile() = nullptr;
    DeleteOutput(out);
    GiveUp(kCannotCreateNotes);
    return true;
  }

  if (!settings.DebugOn) ConsoleWrite(SizeLine(input));
  const DocumentEnd end = ConvertDocument(input);
  if (end == DocumentEnd::Skipped) {
    DropFile(input, out);
    if (fromStandardInput) DeleteFileNamed(spool);
    return true;
  }
  if (end == DocumentEnd::Escaped) {
    // Everything stays open; the program driver closes it on the way out.
    EscAborted = true;
    return false;
  }
  FinishFile(input, out);
  if (fromStandardInput) DeleteFileNamed(spool);
  return true;
}

bool PassedOverSilently(const std::string& path) { return SkipSilently(path); }

void ConvertFileInMemory(FileConversion* conversion) {
  OsFile* input = OpenFileRead(conversion->Path);
  conversion->Opened = input != nullptr;
  if (input == nullptr) return;
  OutputFile() = OpenMemoryOutput(&conversion->Output);
  SetFileLineEnd(OutputFile(), Settings().LineFeedOnly);
  if (AnyNoteMode()) OpenNotesFile();
  if (!Settings().DebugOn) ConsoleWrite(SizeLine(input));
  conversion->SizeLineEnd = conversion->Console.size();
  // An input that is never classified (empty, unreadable) leaves the kind
  // of the file before it in the run, which only the run knows.
  FileKind() = 0;
  // The keyboard of a worker is silent: the reading never ends with Esc.
  const DocumentEnd end = ConvertDocument(input);
  conversion->Skipped = end == DocumentEnd::Skipped;
  if (conversion->Skipped && AnyNoteMode()) FinishSiteNotes();
  const ReaderState& reader = Reader();
  conversion->ReadToEnd =
      reader.FileSize > 0 && reader.BytesRead == reader.FileSize;
  conversion->Kind = FileKind();
  CloseFile(input);
  CloseFile(OutputFile());
  OutputFile() = nullptr;
  if (conversion->Skipped) conversion->Output.clear();
  conversion->Diag = *ActiveDiag;
  ClearWarnings();
}

void WriteConversionAhead(const std::string& out, FileConversion* conversion) {
  if (!conversion->Opened || conversion->Skipped || IsDeviceName(out)) return;
  OsFile* unnamed = CreateUnnamedFileFor(out);
  if (unnamed == nullptr) return;
  if (!WriteFileBytes(unnamed, conversion->Output.data(),
                      conversion->Output.size()) ||
      !FlushFile(unnamed)) {
    CloseFile(unnamed);
    return;
  }
  conversion->Unnamed = unnamed;
  // The text is on disk now: a file waiting for its turn holds no more.
  conversion->Output.clear();
}

namespace {

// Closes the output written ahead of a file that gets no name.
struct UnnamedOutput {
  explicit UnnamedOutput(FileConversion* conversion)
      : File(conversion->Unnamed) {
    conversion->Unnamed = nullptr;
  }
  ~UnnamedOutput() { CloseFile(File); }
  // Hands the file on, named out; nullptr when it could not be named.
  OsFile* Named(const std::string& out) {
    if (File == nullptr || !LinkUnnamedFile(File, out)) return nullptr;
    OsFile* named = File;
    File = nullptr;
    return named;
  }
  OsFile* File;
};

}  // namespace

bool EmitConvertedFile(FileConversion* conversion,
                       bool (*awaitConversion)(FileConversion* conversion)) {
  const std::string& path = conversion->Path;
  std::string out;
  const std::string listFile = CurrentListFile;
  CurrentListFile = conversion->ListFile;
  const bool goOn = NameAndCheck(path, false, &out);
  CurrentListFile = listFile;
  if (!goOn) return true;
  const bool escaped = !awaitConversion(conversion);
  UnnamedOutput ahead(conversion);
  if (!conversion->Opened) {
    GiveUp(kCannotOpenInput);
    return true;
  }
  const std::string& console = conversion->Console;
  const size_t sizeLineEnd = conversion->SizeLineEnd;
  if (escaped) {
    // The reading of this file is where Esc is taken, as in a run of one
    // file after another; nothing of it is written.
    ConsoleWrite(console.substr(0, sizeLineEnd));
    if (ConsoleCursorColumn() > 1) ConsoleWrite("\n");
    ConsoleWrite("Escape pressed.  Aborting...\n");
    EscAborted = true;
    return false;
  }
  // The output written ahead takes its name now; when it cannot (the name
  // was taken meanwhile), its text is copied under the name as it stands.
  OutputFile() = conversion->Skipped ? nullptr : ahead.Named(out);
  const bool writtenAhead = OutputFile() != nullptr;
  if (!writtenAhead) OutputFile() = OpenFileCreate(out, false);
  if (OutputFile() == nullptr) {
    GiveUp(kCannotCreateOutput);
    return true;
  }
  SetFileLineEnd(OutputFile(), Settings().LineFeedOnly);
  if (conversion->Kind != 0) FileKind() = conversion->Kind;
  if (conversion->ReadToEnd && OutputIsScreen()) {
    // On a screen the figure shows where the reading ended.
    ConsoleWrite(console.substr(0, sizeLineEnd));
    PrintInColor("(100%)", 9);
    ConsoleWrite(console.substr(sizeLineEnd));
  } else {
    ConsoleWrite(console);
  }
  *ActiveDiag = conversion->Diag;
  if (conversion->Skipped) {
    CloseFile(OutputFile());
    OutputFile() = nullptr;
    DeleteOutput(out);
    FlushWarnings();
    return true;
  }
  if (ahead.File != nullptr) {
    CopyFileBytes(ahead.File, OutputFile());
  } else if (!writtenAhead) {
    WriteFileBytes(OutputFile(), conversion->Output.data(),
                   conversion->Output.size());
  }
  EndFileLine();
  const bool written = CloseOutput(out);
  FlushWarnings();
  if (written) FilesConverted += 1;
  return true;
}
