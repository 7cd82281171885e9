/*
 * Records the command line, then hands control to RunProgram, which never returns.
 */
#include "driver/driver.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  RunProgram();
}
