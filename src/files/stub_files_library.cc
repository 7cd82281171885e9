// Placeholder bodies until the library, reader and walk are written.
#include "files/files.h"
void EXTFSPEC(const std::string& s, const std::string&, std::string* r, int16_t* st) { *r = s; *st = 0; }
// The position is 1-based and 0 means none: for t "a\b" and f "\" rfind gives 1, so *p is 2.
void RINSTR(const std::string& t, const std::string& f, int* p) { auto q = t.rfind(f); *p = q == std::string::npos ? 0 : int(q) + 1; }
void REPLACST(std::string*, const std::string&, const std::string&, int16_t* r, int16_t* e) { *r = 0; *e = 0; }
void EXTRACT(const std::string&, const std::string&, int, int* s, int* l) { *s = 1; *l = 0; }
// A number that is not negative gets a blank where a minus sign would stand, and every number gets
// a trailing blank: 5 gives " 5 ", -5 gives "-5 ".
std::string ConsoleNumber(long n) { return (n < 0 ? "" : " ") + std::to_string(n) + " "; }
int HalfToEven(int n) { return n / 2; }
std::string TrimLeft(const std::string& t) { return t; }
std::string TrimRight(const std::string& t) { return t; }
std::string Trim(const std::string& t) { return t; }
std::string UpperCase(const std::string& t) { return t; }
int FileKind = 2;
void OpenReader(OsFile*, bool) {}
// Reports the end of data on the first call, so a caller's read loop takes no lines.
int ReadLine(std::string*) { return ReadEndOfData; }
std::string DetectFileType(const std::string&) { return "HTM"; }
void ClassifyInput(const std::string&) {}
std::string NormalizeSpec(const std::string& s) { return s; }
// Returns true, the value that lets a run go on.
bool WalkFileSet(std::string*, bool, int, int) { return true; }
