// File set and per-file pipeline: the file-name and string library, the input
// reader, the per-file conversion driver with its scanner, and the file-set
// walk.
#ifndef KALMOTEX_FILES_FILES_H_
#define KALMOTEX_FILES_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "diag/diag.h"

struct OsFile;
struct TagKey;

// ---------------------------------------------------------------------------
// Library routines.  Positions are 1-based; flags are -1 (true) and 0.

// Completes and checks a file specification in drive:\dir\8.3 form.
// Stores the completed, upper-case specification in *result; *status is 0
// (valid), -1 (invalid), 1 (drive not available) or 2 (directory part
// missing).  Wildcards pass through unchanged.
void EXTFSPEC(const std::string& spec, const std::string& defaultExt,
              std::string* result, int16_t* status);

// Start of the last occurrence of find in text, 0 when there is none.
void RINSTR(const std::string& text, const std::string& find, int* position);

// Replaces every occurrence of find in *text by repl, never searching the
// inserted text again.  *replaced is -1 when a replacement was made; *error is
// -1 when find is empty.
void REPLACST(std::string* text, const std::string& find,
              const std::string& repl, int16_t* replaced, int16_t* error);

// Locates field n (from 1) of text split at delim: *start is its position,
// *length its length, 0 when there are fewer fields, -1 when delim is empty
// or n is below 1.
void EXTRACT(const std::string& text, const std::string& delim, int n,
             int* start, int* length);

// n as the console prints an integer: a blank (or "-") before the digits and
// one blank after them (" 5 ", "-3 ").
std::string ConsoleNumber(long n);

// n / 2 rounded to the nearest integer, a half going to the even neighbour.
int HalfToEven(int n);

// Removes blanks from the left, the right or both ends.
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);
std::string Trim(const std::string& text);

// ASCII upper case of text.
std::string UpperCase(const std::string& text);

// Bytes of the run of plain ASCII (bytes below 80) at the start of text,
// looked at eight at a time: most text is plain ASCII.
size_t AsciiRunLength(std::string_view text);

// Appends the UTF-8 form of codePoint (at most 10FFFF, surrogates excluded
// by the caller) to *out.
void AppendUtf8(uint32_t codePoint, std::string* out);

// ---------------------------------------------------------------------------
// Input decoding (/UTF8): the bytes of an input turned into UTF-8 text,
// block by block, before the reader classifies and cuts them.

struct CharsetConverter;

// How the bytes of an input are read.
enum class InputCharset {
  Utf8,         // UTF-8; a byte outside a valid sequence is read as windows-1252
  Utf16Le,      // UTF-16, low byte first
  Utf16Be,      // UTF-16, high byte first
  Windows1252,  // one byte per character (also ISO-8859-1 and US-ASCII)
  System,       // another charset, through the system's converter
};

// Decoding state of one input; a new input starts from InputDecoder().
struct InputDecoder {
  InputCharset Charset = InputCharset::Utf8;  // chosen by StartInputDecoder
  CharsetConverter* Converter = nullptr;      // open converter for System
  size_t MarkLeft = 0;     // bytes of a byte-order mark still to be dropped
  std::string Carry;       // bytes of a character cut by the end of a block
  std::string Work;        // Carry and the next block joined (reused space)
};

// The Unicode code point of byte as windows-1252 reads it; the five bytes it
// leaves undefined (81 8D 8F 90 9D) give FFFD.
uint32_t Windows1252CodePoint(unsigned char byte);

// Finds the next charset named by "<meta charset=X>" or by "<meta
// http-equiv=Content-Type content="...; charset=X">" (any case, quotes
// optional, comments passed over) in the first 1024 bytes of
// bytes[0..count), searching from *from (0 at first) on; a tag that does not
// end within those bytes counts for nothing.  Stores the name in *name and
// the place behind its tag in *from.  Returns false when there is no more.
bool NextMetaCharset(const char* bytes, size_t count, size_t* from,
                     std::string* name);

// Chooses from the first block of an input (raw bytes) how it is read: a
// UTF-8 byte-order mark gives UTF-8 and a UTF-16 mark (FF FE, FE FF) UTF-16
// of that byte order, the mark being dropped; else the charset of a meta
// tag when it is known (ISO-8859-1, Latin-1 and US-ASCII read as
// windows-1252; a name that is not a plain charset name, one the system
// does not know, or one that does not read ASCII as ASCII is passed over);
// else UTF-8.
void StartInputDecoder(const char* firstBlock, size_t count,
                       InputDecoder* decoder);

// Appends the UTF-8 text of the next block to *out.  The bytes of a
// character cut by the block's end wait for the next block; when last, they
// are decoded as they are (a cut UTF-8 sequence as windows-1252 bytes, a cut
// UTF-16 unit or an unpaired surrogate as FFFD).  Bytes that are not
// characters never stop the decoding: they give windows-1252 characters
// (UTF-8) or FFFD (the other charsets).
void DecodeInputBlock(const char* block, size_t count, bool last,
                      InputDecoder* decoder, std::string* out);

// Releases what the decoder holds (the system's converter).
void EndInputDecoder(InputDecoder* decoder);

// ---------------------------------------------------------------------------
// Input reader.

// ReadLine results.
constexpr int LineEndCrLf = 1;
constexpr int LineEndCr = 2;
constexpr int LineEndLf = 3;
constexpr int LineEndCrCr = 6;
constexpr int LineEndNone = 7;
// Under /HTML5 only: a piece of a line too long to be held at once; the line
// goes on in what the next call hands out, and the end of the piece is no
// line end.
constexpr int LineGoesOn = 8;
constexpr int ReadEmptyFile = 0;
constexpr int ReadEndOfData = -1;
constexpr int ReadEscape = -27;
constexpr int ReadLineTooLong = -100;

// Longest line the reader hands out, and its block size.
constexpr int MaxLineLength = 24000;
constexpr int ReadBlockSize = 4096;
// Under /HTML5 a line has no length limit: once this much of it waits
// without a line end, the reader hands out a piece (LineGoesOn).
constexpr size_t LinePieceLimit = 16384;

// Reader state of the input being read; reset by OpenReader.
struct ReaderState {
  OsFile* File = nullptr;     // the open input, nullptr when it could not be read
  bool FailureNoted = false;  // the read-error note was given for this file
  int64_t FileSize = 0;       // length of the input in bytes
  int64_t BytesLeft = 0;      // bytes not yet read from the file
  int64_t BytesRead = 0;      // bytes read so far
  std::string ReadBuffer;     // unread text, plus text handed out before BufferPos
  size_t BufferPos = 0;       // 1-based position of the next character; 0: empty
  size_t Scanned = 0;         // characters from BufferPos on known to hold no CR or LF
  bool EmptyPending = false;  // the last line handed out was the buffer's
                              // rest: the buffer is emptied at the next call
  bool TranslateOn = false;   // blocks go through FilterTable()
  bool DecodeOn = false;      // blocks are decoded to UTF-8 (/UTF8)
  bool Pieces = false;        // /HTML5: long lines go out in pieces, and
                              // the byte before a line handed out after a
                              // line end stays in the buffer (see
                              // ReadLineInPlace)
  InputDecoder Decoder;       // decoding state while DecodeOn
  int LineEnd = LineEndNone;  // kind of line end of the line just handed out
  int ProgressRow = 0;        // console position of the progress figure;
  int ProgressColumn = 0;     // column 0 means no figure
};

// Scanner state of the input being converted; reset by ResetScanner.
struct ScannerState {
  std::string TagText;        // text of the tag or comment being gathered
  bool InTag = false;         // a tag has started, its ">" not met yet
  bool InComment = false;     // a comment has started, its "-->" not met yet
  bool SeenTagStart = false;  // a "<" was met: text before it is dropped
  std::string Expanded;       // the current line when its tabs were expanded
  std::string FixScratch;     // space FixTabsAndBackspaces works in
  bool SqueezeLine = false;   // runs of blanks of the current line become one
                              // (it started outside preformatted text)
  bool LineGoesOn = false;    // the last segment was a piece of a line that
                              // goes on (/HTML5)
  bool JoinPending = false;   // the last line ended outside preformatted
                              // text: its line end is a blank in front of
                              // the next line (/HTML5)
  bool RestIsText = false;    // in preformatted text an unknown "<" made the
                              // rest of the current line text
  bool RunAtEnd = false;      // the last segment ended in a run of text
};

// The input side of one conversion.
struct FilesRecord {
  ReaderState Reader;
  ScannerState Scanner;
  int FileKind = 0;             // class of the input: 1 plain text, 2 HTML, 3 skip
  char BlockBytes[ReadBlockSize];  // one block read from the input
};

// The input record of the conversion that runs on this thread (see
// driver/records.h).
[[gnu::tls_model("initial-exec")]] extern constinit thread_local FilesRecord*
    ActiveFiles;
inline ReaderState& Reader() { return ActiveFiles->Reader; }
inline ScannerState& Scanner() { return ActiveFiles->Scanner; }
inline int& FileKind() { return ActiveFiles->FileKind; }

// Starts reading file (translated through FilterTable() when translate).
// With Settings().Utf8 every block, after the filter table, is decoded to
// UTF-8 (StartInputDecoder on the first block), so that classification, the
// line-length limit and the lines see the decoded text.
void OpenReader(OsFile* file, bool translate);

// Reads the next line without its line end.  Returns a code above 0 for a
// line, ReadEmptyFile, ReadEscape, ReadLineTooLong or another value of 0 or
// less at the end of the data.
int ReadLine(std::string* line);

// ReadLine without copying the line: stores where it stands in the reader's
// buffer in *data and its length in *size.  The bytes may be changed in
// place and stay valid up to the next call.  Under /HTML5 the result may
// also be LineGoesOn, and a line handed out after a line end has the last
// byte of that line end right before it, which may be written too.
int ReadLineInPlace(char** data, size_t* size);

// Where to cut a piece off the size bytes of a long line at text (size at
// least LinePieceLimit): the length of the piece, at most LinePieceLimit,
// above 0.  The cut never splits a tag name, an entity, a "-->", a run of
// blanks or a UTF-8 character: it comes after the last ">", else after the
// last blank or tab that a byte other than those follows, else before a
// "<" or "&" close to the limit, else at a character boundary.
size_t LinePieceLength(const char* text, size_t size);

// Type code of a first block: "HTM", "WHO", "GIF", "BMP", "JPG", "WAV",
// "MID", "AU", "ZIP", "EXE", "PDF", "DCR" or "BIN".
std::string DetectFileType(const std::string& block);

// Sets FileKind() from the first block and issues the classification note.
// Under /HTML5 every input that DetectFileType calls "WHO" is HTML.
void ClassifyInput(const std::string& block);

// ---------------------------------------------------------------------------
// Per-file conversion driver.

extern std::string CurrentInputFile;  // the file being converted
extern std::string CurrentListFile;   // the @ list file being walked, or ""
extern int FilesConverted;            // files converted to the end in this run
extern bool EscAborted;               // the last file was ended by Esc

// How ConvertDocument ended.
enum class DocumentEnd {
  Finished,  // the input was read and converted to its end
  Skipped,   // the input was classified as one to skip: reading stopped
  Escaped,   // Esc ended the reading; everything stays as it was
};

// Converts the open input into OutputFile() from the state every input
// starts from (rendering, scanner and table state reset; the site notes
// channel, when site notes are on, already open): reads it line by line
// and, at its end, finishes the last line, the open blocks, a table left
// open and the site notes.  Closes no file.
DocumentEnd ConvertDocument(OsFile* input);

// Converts one input file (full upper-case name).  Returns false when Esc
// ended the reading, true otherwise (converted or skipped).
bool ConvertFile(const std::string& path);

// True when a run passes over the input path without a word: its name
// ends with the output extension, or it is the log file.
bool PassedOverSilently(const std::string& path);

// One input converted in memory by a worker thread of a run, ahead of its
// turn, for EmitConvertedFile to show and write when its turn comes.
struct FileConversion {
  std::string Path;         // the input (full upper-case name)
  std::string ListFile;     // CurrentListFile when the walk handed it on
  bool Opened = false;      // the input could be opened for reading
  bool Skipped = false;     // classified as one to skip: no output stays
  bool ReadToEnd = false;   // every byte of a non-empty input was read
  int Kind = 0;             // FileKind() it found; 0 when none was found
  std::string Console;      // the console text from the size line on
  size_t SizeLineEnd = 0;   // where the size line ends in Console
  std::string Output;       // the output's bytes, until written ahead
  DiagRecord Diag;          // the file's messages, not shown yet
  // The output written ahead into a file without a name, or nullptr.  It
  // gets its name at the file's turn, or vanishes when closed unnamed.
  OsFile* Unnamed = nullptr;
};

// The part of ConvertFile that reads only the input: converts
// conversion->Path into conversion->Output with the records bound to the
// calling thread, whose console is to be captured into conversion->Console
// and whose keyboard is to be silent.  Its messages stay in
// conversion->Diag.
void ConvertFileInMemory(FileConversion* conversion);

// Writes the output of a converted input ahead of its turn into a file
// without a name beside out, its output name, so that its turn only has to
// name it.  Does nothing for a skipped input or when out exists already
// (its turn writes it in place then, as it always would be).
void WriteConversionAhead(const std::string& out, FileConversion* conversion);

// ConvertFile for an input that a worker converts in memory: reports,
// checks and names exactly as ConvertFile, then waits for the conversion
// (awaitConversion, which returns false when Esc was pressed meanwhile)
// and shows its console text and messages, writes its output and counts
// it.  On Esc, nothing of this file is written and the result is false.
bool EmitConvertedFile(FileConversion* conversion,
                       bool (*awaitConversion)(FileConversion* conversion));

// True when text (beginning with "<") begins with a known tag name, with or
// without "/", or with a comment opener.  Under /HTML5 today's elements are
// known too, and a name may end in a self-closing mark ("<br/>").
bool IsKnownTag(const std::string& text);

// Expands tabs to the next column 1 + 8k and resolves backspace overstrikes
// in *line; *scratch is space to work in, its text left undefined.
void FixTabsAndBackspaces(std::string* line, std::string* scratch);

// The line scanner: cuts one input line of an HTML file into text runs
// (EmitTextRun) and tags (HandleTag), carrying tags and comments over lines.
// The line counts as ended by CR LF.
void ScanHtmlLine(std::string line);

// ScanHtmlLine for a segment as ReadLineInPlace hands it out: the size bytes
// at data, which it may change in place, and the line end after them
// (lineEnd, a ReadLine result above 0).  Under /HTML5 a line end outside
// preformatted text is read as one blank, written into the byte before the
// next segment (which must be the caller's to write), and a segment that
// LineGoesOn follows is continued by the next one as if they were one.
void ScanHtmlSegment(char* data, size_t size, int lineEnd);

// Empties the scanner state (start of a file).
void ResetScanner();

// The warning for a comment that does not end.
extern const char MismatchedCommentNote[];

// The output file name for the input path (full upper-case name), from
// OutputSpec, CopyPath and OutputExtension: the input's name with its
// extension replaced (or added), beside the input or in CopyPath; or the
// given output name, completed unless it is a device name such as "CON:".
std::string OutputNameFor(const std::string& path);

// A file size right-aligned in 10 columns with commas between thousands
// (12345 gives "    12,345"); longer sizes are not cut.
std::string FileSizeField(int64_t size);

// IsKnownTag applied to text from position start (0-based) on, without
// copying the rest of the text.
bool IsKnownTagAt(const std::string& text, size_t start);

// Test seam: when set, the scanner hands its text runs, tags and line ends
// (EndLine with endItem false) to these functions instead of the rendering
// engine.  nullptr goes back to the rendering engine.
enum class EndMode;
// NamedTag, when set, takes the tags whose name the scanner has read itself,
// with that name, instead of Tag.
struct ScannerHooks {
  void (*TextRun)(const std::string& text) = nullptr;
  void (*Tag)(const std::string& tagText) = nullptr;
  void (*LineEnd)(EndMode mode) = nullptr;
  void (*NamedTag)(const std::string& tagText, const TagKey& key) = nullptr;
};
void SetScannerHooks(const ScannerHooks* hooks);

// ---------------------------------------------------------------------------
// File-set walk.

// The completed specification: EXTFSPEC(spec, "") whatever its status.
std::string NormalizeSpec(const std::string& spec);

// Expands spec (wildcards, "(" list ")", "@" list file) and converts every
// accepted file.  Returns false when a conversion was aborted with Esc.
bool WalkFileSet(std::string* spec, bool listsAllowed, int include,
                 int exclude);

// A run that converts its files side by side: while set, the walk hands
// every accepted file to handFile instead of ConvertFile, and calls settle
// before it prints a line (with an empty name) and before it searches a
// specification or reads a list file (with that name), so that the files
// handed on before are written first where it matters.  settle returns
// false when Esc was pressed meanwhile; the walk then stops.  Both nullptr:
// files are converted as they are found.
void SetWalkDelegates(bool (*handFile)(const std::string& path),
                      bool (*settle)(const std::string& name));

// Test seam: while hook is set, the walk hands every accepted file to it
// instead of ConvertFile (a false result stops the walk like Esc).  nullptr
// goes back to ConvertFile.
void SetConvertFileHookForTests(bool (*hook)(const std::string& path));

#endif  // KALMOTEX_FILES_FILES_H_
