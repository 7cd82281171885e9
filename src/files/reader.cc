// The input reader: reads the input in blocks of at most 4096 bytes,
// translates them through the filter table when asked, has the first block
// classified, and hands the text out line by line whatever its line ends,
// with a progress figure on the console and Esc polled once per line.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/config.h"
#include "diag/diag.h"
#include "files/files.h"
#include "files/tag_name_reader.h"
#include "platform/platform.h"
#include "render/render.h"

namespace {

// The first CR or LF of buffer at or after from, or npos.
size_t FindLineEnd(const std::string& buffer, size_t from) {
  const size_t end =
      FindEitherByteFrom(buffer.data(), buffer.size(), from, '\r', '\n');
  return end < buffer.size() ? end : std::string::npos;
}

// The end-of-file mark of old text files.
constexpr char kEndOfFileMark = 26;
// The key that aborts the run.
constexpr int kEscKey = 27;
// Result of RefillBuffer when a block was added.
constexpr int kRefilled = 1;


std::string Note(const std::string& text) { return std::string(1, '\0') + text; }

// The filter table is usable once it holds a byte for every input byte.
bool FilterTableReady() { return FilterTable().size() >= 256; }

// BytesRead as a whole percentage of FileSize, a half going to the even
// neighbour.
int64_t PercentRead() {
  ReaderState& reader = Reader();
  int64_t scaled = reader.BytesRead * 100;
  int64_t percent = scaled / reader.FileSize;
  int64_t twiceRest = 2 * (scaled % reader.FileSize);
  if (twiceRest > reader.FileSize ||
      (twiceRest == reader.FileSize && percent % 2 == 1)) {
    ++percent;
  }
  return percent;
}

void ShowProgress() {
  ReaderState& reader = Reader();
  if (reader.ProgressColumn <= 0) return;
  char figure[16];
  std::snprintf(figure, sizeof figure, "(%3d%%)",
                static_cast<int>(PercentRead()));
  ConsoleMoveCursor(reader.ProgressRow, reader.ProgressColumn);
  PrintInColor(figure, 9);
}

// Reads up to count bytes into ActiveFiles->BlockBytes, going on after short reads.
// Stores in *failed whether the file reported a read error.
long ReadBlock(long count, bool* failed) {
  long got = 0;
  *failed = false;
  while (got < count) {
    long piece = ReadFileBytes(Reader().File, ActiveFiles->BlockBytes + got, count - got);
    if (piece <= 0) {
      *failed = piece < 0;
      break;
    }
    got += piece;
  }
  return got;
}

// Bytes of a UTF-8 byte-order mark at the start of the first block that
// /HTML5 drops when the block is not decoded (decoding drops it itself).
size_t LeadingMarkLength(long got) {
  const ReaderState& reader = Reader();
  if (!reader.Pieces || reader.DecodeOn || got < 3) return 0;
  return std::memcmp(ActiveFiles->BlockBytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

// Hands out the next piece of a line that has no line end within
// LinePieceLimit bytes: from, the piece's start in the buffer, and
// unread, the bytes from there on, all free of line ends.
void HandOutPiece(size_t from, size_t unread, size_t* lineStart,
                  size_t* lineLength) {
  ReaderState& reader = Reader();
  const size_t length =
      LinePieceLength(reader.ReadBuffer.data() + from, unread);
  *lineStart = from;
  *lineLength = length;
  reader.BufferPos = from + length + 1;
  reader.Scanned = unread - length;
  reader.LineEnd = LineGoesOn;
}

// Adds the next block to the buffer, dropping the text already handed out.
// Returns kRefilled, or the code ReadLine is to return: ReadEndOfData when
// nothing is left, ReadLineTooLong when the unread text reaches the limit.
int RefillBuffer() {
  ReaderState& reader = Reader();
  ShowProgress();
  if (reader.BytesLeft == 0) {
    ShowProgress();
    return ReadEndOfData;
  }
  long wanted = static_cast<long>(
      reader.BytesLeft < ReadBlockSize ? reader.BytesLeft : ReadBlockSize);
  bool failed = false;
  long got = ReadBlock(wanted, &failed);
  if (reader.TranslateOn && FilterTableReady()) {
    for (long i = 0; i < got; ++i) {
      ActiveFiles->BlockBytes[i] = FilterTable()[static_cast<unsigned char>(ActiveFiles->BlockBytes[i])];
    }
  }

  // Under /HTML5 one byte handed out already stays in front of the unread
  // text: the scanner may write the blank that a line end reads as there.
  size_t keptBefore = 0;
  if (reader.BufferPos > 0) {
    size_t handedOut = reader.BufferPos - 1;
    if (handedOut > reader.ReadBuffer.size()) handedOut = reader.ReadBuffer.size();
    if (reader.Pieces && handedOut > 0) keptBefore = 1;
    reader.ReadBuffer.erase(0, handedOut - keptBefore);
  } else {
    reader.ReadBuffer.clear();
  }
  const size_t skipped = reader.BytesRead == 0 ? LeadingMarkLength(got) : 0;
  if (reader.DecodeOn) {
    if (reader.BytesRead == 0) {
      StartInputDecoder(ActiveFiles->BlockBytes, static_cast<size_t>(got), &reader.Decoder);
    }
    // A short read ends the data (below), so it is the last block too.
    const bool last = got < wanted || reader.BytesLeft == got;
    DecodeInputBlock(ActiveFiles->BlockBytes, static_cast<size_t>(got), last,
                     &reader.Decoder, &reader.ReadBuffer);
    if (last) EndInputDecoder(&reader.Decoder);
  } else {
    reader.ReadBuffer.append(ActiveFiles->BlockBytes + skipped,
                             static_cast<size_t>(got) - skipped);
  }
  reader.BufferPos = 1 + keptBefore;
  if (!reader.Pieces &&
      reader.ReadBuffer.size() >= static_cast<size_t>(MaxLineLength)) {
    ShowRemark(
        "  (Warning...  No EOL within first 24000 characters.  Skipping...)");
    return ReadLineTooLong;
  }
  // The first block is read into an empty buffer: nothing is kept before it.
  if (reader.BytesRead == 0 && got > 0) ClassifyInput(reader.ReadBuffer);
  reader.BytesRead += got;
  reader.BytesLeft -= got;
  if (got < wanted) {
    // The file ended early or failed: what was read is handed out, then the
    // data ends instead of asking the file again and again.
    reader.BytesLeft = 0;
    if (failed) Warn(Note("  Read error.  Output may be incomplete."));
  }
  return kRefilled;
}

}  // namespace

void OpenReader(OsFile* file, bool translate) {
  ReaderState& reader = Reader();
  // A file left unfinished (Esc, a line too long) may hold a converter.
  EndInputDecoder(&reader.Decoder);
  reader = ReaderState();
  reader.File = file;
  int64_t length = file != nullptr ? FileLength(file) : -1;
  if (length < 0) {
    reader.File = nullptr;
    length = 0;
  }
  reader.FileSize = reader.BytesLeft = length;
  reader.TranslateOn = translate;
  reader.DecodeOn = Settings().Utf8;
  reader.Pieces = Settings().Html5;
  if (ConsoleCursorColumn() > 1) {
    reader.ProgressRow = ConsoleCursorRow();
    reader.ProgressColumn = ConsoleCursorColumn();
  }
}

int ReadLine(std::string* line) {
  char* data = nullptr;
  size_t size = 0;
  const int result = ReadLineInPlace(&data, &size);
  if (result > 0) {
    line->assign(data, size);
  } else {
    line->clear();
  }
  return result;
}

int ReadLineInPlace(char** data, size_t* size) {
  ReaderState& reader = Reader();
  *data = nullptr;
  *size = 0;
  if (reader.EmptyPending) {
    // The last line was the buffer's rest, handed out in place.
    reader.EmptyPending = false;
    reader.ReadBuffer.clear();
    reader.BufferPos = 0;
  }
  if (reader.File == nullptr) {
    // An input that could not be opened or measured gives no data.
    if (!reader.FailureNoted) {
      reader.FailureNoted = true;
      Warn(Note("  Read error.  Output may be incomplete."));
    }
    return ReadEndOfData;
  }
  if (reader.FileSize == 0) {
    ShowRemark("Empty file.  Skipping...");
    return ReadEmptyFile;
  }
  if (PollKey() == kEscKey) {
    if (reader.ProgressColumn > 0) ConsoleWrite("\n");
    ConsoleWrite("Escape pressed.  Aborting...\n");
    return ReadEscape;
  }
  reader.LineEnd = LineEndNone;
  if (reader.ReadBuffer.empty()) {
    int refill = RefillBuffer();
    if (refill != kRefilled) return refill;
  }

  std::string& buffer = reader.ReadBuffer;
  size_t lineStart = 0;
  size_t lineLength = 0;
  for (;;) {
    const size_t length = buffer.size();
    const size_t pos = reader.BufferPos;
    if (length > 0 && length == pos && buffer[length - 1] == kEndOfFileMark) {
      ShowProgress();
      return ReadEndOfData;
    }
    if (length < pos && reader.BytesLeft == 0) {
      ShowProgress();
      return ReadEndOfData;
    }
    // A line end is never judged near the end of a block while more data
    // follows, so that CR LF split by a block boundary stays one line end.
    if (length < pos + 3 && reader.BytesLeft > 0) {
      int refill = RefillBuffer();
      if (refill != kRefilled) return refill;
      continue;
    }
    const size_t from = pos - 1;
    size_t end = FindLineEnd(buffer, from + reader.Scanned);
    if (end == std::string::npos) {
      if (reader.BytesLeft > 0) {
        if (reader.Pieces && length - from >= LinePieceLimit) {
          HandOutPiece(from, length - from, &lineStart, &lineLength);
          break;
        }
        reader.Scanned = length - from;
        int refill = RefillBuffer();
        if (refill != kRefilled) return refill;
        continue;
      }
      lineStart = from;
      lineLength = length - from;
      reader.EmptyPending = true;
      reader.Scanned = 0;
      break;
    }
    if (end + 3 >= length && reader.BytesLeft > 0) {
      reader.Scanned = end - from;
      int refill = RefillBuffer();
      if (refill != kRefilled) return refill;
      continue;
    }

    size_t endLength = 1;
    if (buffer[end] == '\n') {
      reader.LineEnd = LineEndLf;
    } else if (end + 1 == length) {
      reader.LineEnd = LineEndCr;
    } else if (buffer[end + 1] == '\n') {
      reader.LineEnd = LineEndCrLf;
      endLength = 2;
    } else if (buffer[end + 1] == '\r') {
      reader.LineEnd = LineEndCrCr;
      endLength = (end + 2 < length && buffer[end + 2] == '\n') ? 3 : 2;
    } else {
      reader.LineEnd = LineEndCr;
    }
    lineStart = from;
    lineLength = end - from;
    reader.BufferPos = end + 1 + endLength;
    reader.Scanned = 0;
    break;
  }
  char* const start = buffer.data() + lineStart;
  if (lineLength > 0 && start[lineLength - 1] == kEndOfFileMark &&
      reader.LineEnd != LineGoesOn) {
    --lineLength;
  }
  *data = start;
  *size = lineLength;
  return reader.LineEnd;
}
