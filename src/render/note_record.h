// The site-note record of the notes file.
//
// One text line per note, in the order the notes were recorded:
//
//   <number in decimal>,"<note text>"<CR><LF>
//
// for example 1,"http://www.example.com/a.htm".  The text is read back as
// everything between the first double quote after the comma and the last
// double quote of the line, so a text that holds double quotes itself comes
// back whole.  A text never holds a line end (tags are gathered from input
// lines without their line ends); should one reach a record all the same, it
// is written as a blank so that every record stays on one line.
#ifndef KALMOTEX_RENDER_NOTE_RECORD_H_
#define KALMOTEX_RENDER_NOTE_RECORD_H_

#include <string>

// The record of note number with text, without its line end.
std::string FormatNoteRecord(int number, const std::string& text);

// Splits one record line (without its line end) into *number and *text.
// Returns false when the line is not a record.
bool ParseNoteRecord(const std::string& line, int* number, std::string* text);

#endif  // KALMOTEX_RENDER_NOTE_RECORD_H_
