// Placeholder bodies until the per-file driver is written.
#include "files/files.h"
std::string CurrentInputFile;
int FilesConverted = 0;
bool EscAborted = false;
bool ConvertFile(const std::string&) { return true; }
bool IsKnownTag(const std::string&) { return false; }
void FixTabsAndBackspaces(std::string*) {}
void ScanHtmlLine(std::string) {}
void ResetScanner() {}
