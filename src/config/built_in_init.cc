// The init file built into the library, read through the same routines as
// one on disk.
#include <string>

#include "config/config.h"
#include "platform/platform.h"

OsFile* OpenInitFileRead(const std::string& name) {
  if (name == BuiltInInitName) return OpenMemoryInput(BuiltInInitText());
  return OpenFileRead(name);
}
