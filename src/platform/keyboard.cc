// The keyboard: standard input.  On a terminal, keys are read in
// non-canonical, no-echo mode (switched on at the first key and given back
// on every way out); in a pipe or file each byte is a key.  Nothing here
// ever waits on an input that has ended.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

// Typed lines longer than this keep only their beginning.
constexpr size_t kLongestTypedLine = 65535;

// Standard input, looked at the first time a key is wanted.
KeySource g_standardInput;
bool g_standardInputDecided = false;

// Keys queued by tests and how many of them were handed out.
std::string g_testKeys;
size_t g_testKeysTaken = 0;

// The terminal mode found before key mode was switched on.  Plain storage,
// so that a signal handler can put it back.
struct termios g_savedMode;
int g_savedModeDescriptor = 0;
volatile sig_atomic_t g_keyModeActive = 0;

// A keyboard found idle is asked again only after a short rest.  Asking
// takes several system calls, a line or a table row converts in far less,
// and nobody notices an Esc taken ten milliseconds late.  Keys already
// waiting (a pipe of answers) are taken one per poll as before: only a poll
// that found nothing starts a rest.
constexpr long kRestNanoseconds = 10L * 1000 * 1000;
bool g_resting = false;
MonotonicReading g_restEnds;

KeySource* StandardInput() {
  if (!g_standardInputDecided) {
    g_standardInputDecided = true;
    g_standardInput.Descriptor = STDIN_FILENO;
    g_standardInput.Terminal = isatty(STDIN_FILENO) == 1;
  }
  return &g_standardInput;
}

// A run in the background must not touch the terminal: the system would
// stop it for that.
bool InForeground(int fd) {
  pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

void EnterKeyMode(int fd) {
  if (g_keyModeActive) return;
  struct termios mode;
  if (tcgetattr(fd, &mode) != 0) return;
  InstallExitCleanup();
  g_savedMode = mode;
  g_savedModeDescriptor = fd;
  // Signals (Ctrl+C) stay on, and so does output processing.
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &mode) == 0) g_keyModeActive = 1;
}

bool TakeQueuedKey(int* key) {
  if (g_testKeysTaken >= g_testKeys.size()) return false;
  *key = static_cast<unsigned char>(g_testKeys[g_testKeysTaken++]);
  if (g_testKeysTaken == g_testKeys.size()) {
    g_testKeys.clear();
    g_testKeysTaken = 0;
  }
  return true;
}

// Reads one byte.  Returns 1 with *byte set, 0 when wait is false and no
// byte is ready, -1 at the end of input (or when it can no longer be read).
int ReadByte(KeySource* source, bool wait, unsigned char* byte) {
  for (;;) {
    if (!wait) {
      struct pollfd ready = {source->Descriptor, POLLIN, 0};
      int count = poll(&ready, 1, 0);
      if (count < 0 && errno == EINTR) continue;
      if (count == 0) return 0;
      if (count < 0 || (ready.revents & POLLNVAL) != 0) {
        source->Ended = true;
        return -1;
      }
    }
    ssize_t got = read(source->Descriptor, byte, 1);
    if (got == 1) return 1;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // An input left in non-blocking mode by whoever shares it.
      if (!wait) return 0;
      struct pollfd ready = {source->Descriptor, POLLIN, 0};
      poll(&ready, 1, -1);
      continue;
    }
    source->Ended = true;
    return -1;
  }
}

// After an Esc byte from a terminal: takes the rest of a cursor or function
// key's sequence when one is already there.  Returns true when there was
// one (the key is then not Esc).
bool TakeEscapeSequence(KeySource* source) {
  unsigned char byte;
  if (ReadByte(source, false, &byte) != 1) return false;
  if (byte == '[') {
    // Parameters and intermediates up to the final byte.
    while (ReadByte(source, false, &byte) == 1) {
      if (byte >= 0x40 && byte <= 0x7E) break;
    }
  } else if (byte == 'O') {
    ReadByte(source, false, &byte);
  }
  return true;
}

}  // namespace

void StartKeyboardRest() {
  g_restEnds = ReadMonotonicClock();
  g_restEnds.Nanoseconds += kRestNanoseconds;
  if (g_restEnds.Nanoseconds >= 1000L * 1000 * 1000) {
    g_restEnds.Nanoseconds -= 1000L * 1000 * 1000;
    g_restEnds.Seconds += 1;
  }
  g_resting = true;
}

bool KeyboardResting() {
  if (!g_resting) return false;
  const MonotonicReading now = ReadMonotonicClock();
  if (now.Seconds < g_restEnds.Seconds ||
      (now.Seconds == g_restEnds.Seconds &&
       now.Nanoseconds < g_restEnds.Nanoseconds)) {
    return true;
  }
  g_resting = false;
  return false;
}

int TakeKey(KeySource* source, bool wait) {
  if (source->Ended) return -1;
  if (source->Terminal) {
    if (!wait && !InForeground(source->Descriptor)) return -1;
    EnterKeyMode(source->Descriptor);
  }
  unsigned char byte;
  if (ReadByte(source, wait, &byte) != 1) return -1;
  if (source->Terminal && byte == 27 && TakeEscapeSequence(source)) return 0;
  if (byte == '\n') return 13;
  return byte;
}

bool TakeTypedLine(KeySource* source, std::string* line) {
  line->clear();
  if (source->Ended) return false;
  // A typed line is edited and echoed by the terminal itself.
  if (source->Terminal) RestoreKeyboardMode();
  bool readAnything = false;
  for (;;) {
    unsigned char byte;
    if (ReadByte(source, true, &byte) != 1) break;
    readAnything = true;
    if (byte == '\n') break;
    if (line->size() < kLongestTypedLine) *line += static_cast<char>(byte);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return readAnything;
}

void RestoreKeyboardMode() {
  if (!g_keyModeActive) return;
  g_keyModeActive = 0;
  // Blocking SIGTTOU lets a run that was sent to the background put the
  // mode back instead of being stopped for it.
  sigset_t block;
  sigset_t previous;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &previous);
  tcsetattr(g_savedModeDescriptor, TCSANOW, &g_savedMode);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

constinit thread_local bool KeyboardSilent = false;

int PollKeyNow() {
  int key;
  if (TakeQueuedKey(&key)) return key;
  KeySource* source = StandardInput();
  if (!source->Ended && KeyboardResting()) return -1;
  // Whatever was printed (a progress figure, a prompt) shows before the
  // keyboard is looked at.
  const bool screen = OutputIsScreen();
  if (screen) ConsoleFlush();
  key = TakeKey(source, false);
  if (key < 0 && !source->Ended) StartKeyboardRest();
  // An ended input stays ended; a queued key or a new console clears this.
  if (source->Ended && !screen && g_testKeys.empty()) KeyboardSilent = true;
  return key;
}

int WaitKey() {
  int key;
  if (TakeQueuedKey(&key)) return key;
  ConsoleFlush();
  return TakeKey(StandardInput(), true);
}

void DiscardWaitingKeys() {
  // Bytes waiting in a pipe are answers; queued test keys are too.
  KeySource* source = StandardInput();
  if (source->Terminal && !source->Ended && InForeground(source->Descriptor)) {
    tcflush(source->Descriptor, TCIFLUSH);
  }
}

bool ReadTypedLine(std::string* line) {
  line->clear();
  if (g_testKeysTaken < g_testKeys.size()) {
    int key;
    while (TakeQueuedKey(&key)) {
      if (key == '\r' || key == '\n') {
        if (key == '\r' && g_testKeysTaken < g_testKeys.size() &&
            g_testKeys[g_testKeysTaken] == '\n') {
          TakeQueuedKey(&key);
        }
        break;
      }
      *line += static_cast<char>(key);
    }
    return true;
  }
  ConsoleFlush();
  return TakeTypedLine(StandardInput(), line);
}

void DetachKeyboard() {
  KeySource* source = StandardInput();
  source->Terminal = false;
  source->Ended = true;
}

void QueueTestKeys(const std::string& keys) {
  g_testKeys += keys;
  if (!keys.empty()) KeyboardSilent = false;
}
