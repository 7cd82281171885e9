// The library's own settings, for the code that packages it (the Python
// module): not part of the public header.
#ifndef KALMOTEX_DRIVER_LIBRARY_H_
#define KALMOTEX_DRIVER_LIBRARY_H_

#include <string>

// Where converters look for the shipped init file when their options name
// none ("" for none).  Until this is called they look in share/kalmotex
// beside the bin directory of the running program, then in the data
// directory of the installation the library was built for.
void SetShippedInitFile(const std::string& path);

// The shipped init file that converters read by default ("" for none).
std::string ShippedInitFile();

#endif  // KALMOTEX_DRIVER_LIBRARY_H_
