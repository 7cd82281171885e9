// The library's own settings, for the code that packages it (the Python
// module): not part of the public header.
#ifndef KALMOTEX_DRIVER_LIBRARY_H_
#define KALMOTEX_DRIVER_LIBRARY_H_

#include <string>

// Names the init file that converters read when their options name none
// ("" for none).  Until this is called they read the init file built into
// the library.
void SetShippedInitFile(const std::string& path);

// The init file that converters read by default: BuiltInInitName, or the
// name SetShippedInitFile gave ("" for none).
std::string ShippedInitFile();

#endif  // KALMOTEX_DRIVER_LIBRARY_H_
