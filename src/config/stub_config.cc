// Placeholder bodies until the configuration subsystem is written.
#include "config/config.h"
#include "platform/platform.h"
// One record shared by every caller; SetDefaultSettings replaces the whole of it with a fresh
// record.
SettingsRecord Settings;
void SetDefaultSettings() { Settings = SettingsRecord(); }
void ReadSettings(int) { SetDefaultSettings(); }
std::string GatherOptionText(const std::string&) { return ""; }
std::string FindOnPath(const std::string&) { return ""; }
bool ApplyOptionText(const std::string&) { return true; }
void ComputeDerivedSettings() {}
std::string DecodeCharCodes(const std::string& t) { return t; }
// Ends the process with code 255 and shows nothing.
void ShowHelp() { EndProcess(255); }
void ShowCodeTable() { EndProcess(255); }
void PausePrompt(const std::string&, int) {}
// Always reports success, with include 0 and exclude 6, whatever the spec says.
bool ParseAttributeFilter(const std::string&, int* i, int* e) { *i = 0; *e = 6; return true; }
bool CheckOutputDirectory(std::string*, int) { return true; }
// Returns 27 whatever the prompt or the allowed keys.
char AskKey(const std::string&, const std::string&, const std::string&, int) { return 27; }
std::string OptionSummary() { return ""; }
int NumberOfText(const std::string&) { return 0; }
