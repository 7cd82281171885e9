// The files of a run converted side by side.  The walk runs on the main
// thread as in a run of one file after another; every file it hands on
// joins a queue in the walk's order, worker threads convert the queued
// files in memory (each with records of its own, its console captured and
// its keyboard silent), and the main thread takes the queue's head when
// the queue is full, when the walk is about to print or to look where an
// output of a queued file may appear, and at the end: it reports, checks,
// writes and logs that file as the one-after-another run does.  So the
// console, the log, the output files and the exit code are those of that
// run; only the time at which each appears differs.
#include "driver/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/config.h"
#include "driver/records.h"
#include "files/files.h"
#include "platform/platform.h"

namespace {

constexpr int kEscKey = 27;

// Files in flight per worker, converted or waiting to be.  A file's turn
// waits for the one before it, so a long page at the head of the queue
// holds up the files behind it: the queue is long enough for the other
// workers to go on meanwhile.  A converted file waiting for its turn holds
// its console text, and its output's text only when it could not be
// written ahead (see kUnnamedShare).
constexpr size_t kFilesPerWorker = 16;

// The share of the open-file limit that outputs written ahead may take
// (each keeps a file open until its turn); beyond it, converted texts
// wait in memory.
constexpr int kUnnamedShare = 4;

// How long the main thread waits for a conversion before it looks at the
// keyboard again.
constexpr std::chrono::milliseconds kKeyInterval(20);

enum class ItemState { Waiting, Converting, Done };

// The part of a name after its last "\".
std::string LastPart(const std::string& name) {
  const size_t slash = name.rfind('\\');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The last part of a name, as written and as its short alias, made once.
struct LastParts {
  LastParts() = default;
  explicit LastParts(const std::string& name)
      : Written(LastPart(name)), Alias(ShortAlias(Written)) {}
  std::string Written;
  std::string Alias;
};

// One file of the queue.
struct QueuedFile {
  // An output written ahead that never got its turn vanishes.
  ~QueuedFile() { CloseFile(Conversion.Unnamed); }
  FileConversion Conversion;
  std::string Output;  // its output name, for the files that come after
  LastParts OutputParts;  // the last part of that name
  // The output existed when the file was queued, under a name that others
  // may reach too (a symbolic link, a file of several links).
  bool OutputHasOtherNames = false;
  bool WroteAhead = false;  // its output waits in a file without a name
  ItemState State = ItemState::Waiting;
};

// The run's side-by-side state.  Made once and never freed: the process
// may end (help screens after a missing list file) while workers wait.
struct SideBySide {
  std::mutex Lock;
  std::condition_variable WorkReady;  // a file waits, or the run stops
  std::condition_variable FileDone;   // the queue's head is converted
  // Guarded by Lock: the files not yet shown, in the walk's order; the
  // workers' wish to stop.
  std::deque<std::unique_ptr<QueuedFile>> Queue;
  bool Stopping = false;
  // Outputs written ahead and not yet shown, and how many may be.
  std::atomic<int> UnnamedHeld{0};
  int UnnamedBudget = 0;

  // Main thread only.
  int Threads = 1;
  std::vector<OsThread*> Workers;
  bool WorkersStarted = false;
  bool EscPressed = false;
  // What every worker starts from: the program's settings and loaded tables.
  std::unique_ptr<ConversionRecords> Base;
};

SideBySide* g_run = nullptr;

// The records of a worker: the program's settings and tables, its work
// files in memory.
void PrepareWorkerRecords(const ConversionRecords& base,
                          ConversionRecords* records) {
  records->Settings = base.Settings;
  records->Render.FilterTable = base.Render.FilterTable;
  records->Render.Entities = base.Render.Entities;
  records->Render.WorkInMemory = true;
  records->CellStore.Limit = SIZE_MAX;
}

// A worker: converts the earliest waiting file until the run stops.
void Work(void*) {
  SideBySide& run = *g_run;
  std::unique_ptr<ConversionRecords> records(new ConversionRecords);
  PrepareWorkerRecords(*run.Base, records.get());
  RecordsBinding binding(records.get());
  KeyboardSilent = true;
  // The worker's output buffer: each file's text is made in it and, once
  // written ahead, leaves it empty with its room kept for the next file.
  std::string buffer;
  for (;;) {
    QueuedFile* file = nullptr;
    {
      std::unique_lock<std::mutex> lock(run.Lock);
      for (;;) {
        if (run.Stopping) return;
        for (const std::unique_ptr<QueuedFile>& queued : run.Queue) {
          if (queued->State == ItemState::Waiting) {
            file = queued.get();
            break;
          }
        }
        if (file != nullptr) break;
        run.WorkReady.wait(lock);
      }
      file->State = ItemState::Converting;
    }
    std::string* previous = CaptureConsole(&file->Conversion.Console);
    buffer.clear();
    file->Conversion.Output.swap(buffer);
    ConvertFileInMemory(&file->Conversion);
    CaptureConsole(previous);
    if (run.UnnamedHeld.fetch_add(1) < run.UnnamedBudget) {
      WriteConversionAhead(file->Output, &file->Conversion);
    }
    file->WroteAhead = file->Conversion.Unnamed != nullptr;
    if (!file->WroteAhead) run.UnnamedHeld.fetch_sub(1);
    if (file->Conversion.Output.empty()) file->Conversion.Output.swap(buffer);
    bool head = false;
    {
      std::lock_guard<std::mutex> lock(run.Lock);
      file->State = ItemState::Done;
      head = run.Queue.front().get() == file;
    }
    // Only the queue's head is waited for: waking the main thread for any
    // other file would cost a task switch for nothing.
    if (head) run.FileDone.notify_all();
  }
}

void StartWorkers() {
  SideBySide& run = *g_run;
  run.WorkersStarted = true;
  for (int i = 0; i < run.Threads; ++i) {
    OsThread* worker = StartThread(Work, nullptr);
    if (worker == nullptr) break;
    run.Workers.push_back(worker);
  }
}

// Waits until the queue's head is converted, looking at the keyboard
// meanwhile.  False once Esc has been pressed in this run.
bool AwaitHead(FileConversion*) {
  SideBySide& run = *g_run;
  for (;;) {
    if (!run.EscPressed && PollKey() == kEscKey) run.EscPressed = true;
    std::unique_lock<std::mutex> lock(run.Lock);
    if (run.Queue.front()->State == ItemState::Done) break;
    run.FileDone.wait_for(lock, kKeyInterval);
  }
  return !run.EscPressed;
}

// Shows and writes the queue's head and takes it off.  False after Esc.
bool EmitHead() {
  SideBySide& run = *g_run;
  QueuedFile* head = run.Queue.front().get();
  bool goOn = true;
  if (run.Workers.empty()) {
    // No worker runs (a single file, or none could be started): the file
    // is converted here, as in a run of one file after another.
    const std::string listFile = CurrentListFile;
    CurrentListFile = head->Conversion.ListFile;
    goOn = ConvertFile(head->Conversion.Path);
    CurrentListFile = listFile;
  } else {
    goOn = EmitConvertedFile(&head->Conversion, AwaitHead);
  }
  // A file given up before its conversion was awaited (its output would
  // have been the input itself, the log or the list) may still be in a
  // worker's hands.
  std::unique_lock<std::mutex> lock(run.Lock);
  while (head->State == ItemState::Converting) run.FileDone.wait(lock);
  if (head->WroteAhead) run.UnnamedHeld.fetch_sub(1);
  run.Queue.pop_front();
  return goOn;
}

// Shows and writes every queued file.  False after Esc.
bool EmitAll() {
  while (!g_run->Queue.empty()) {
    if (!EmitHead()) return false;
  }
  return true;
}

// True when the file whose name ends in output may be what pattern (a name
// that may hold wildcards) finds: judged by the last parts of the names
// alone, so that any spelling of the directories counts.
bool MayFind(const LastParts& pattern, const LastParts& output) {
  return WildcardMatches(pattern.Written, output.Written) ||
         WildcardMatches(pattern.Written, output.Alias) ||
         pattern.Alias == output.Alias;
}

// Before the walk prints (name "") or looks at name: the queued files are
// written first when the walk's next step could see or be seen after them.
bool Settle(const std::string& name) {
  SideBySide& run = *g_run;
  if (run.Queue.empty()) return true;
  bool mayFind = name.empty();
  if (!mayFind) {
    const LastParts wanted(name);
    for (const std::unique_ptr<QueuedFile>& queued : run.Queue) {
      mayFind = MayFind(wanted, queued->OutputParts);
      if (mayFind) break;
    }
  }
  // A link that leads nowhere yet may lead to an output still to come.
  if (!mayFind && name.find_first_of("*?") == std::string::npos) {
    mayFind = MayHaveOtherNames(name) && !FileExists(name);
  }
  return !mayFind || EmitAll();
}

// True when the input path may be the output of a queued file: by name,
// or as another name (a link) of an output.  Files are compared on disk
// only when a link is about: names that end unalike reach one file only
// through one.
bool ReadsQueuedOutput(const std::string& path) {
  const std::deque<std::unique_ptr<QueuedFile>>& queue = g_run->Queue;
  const LastParts wanted(path);
  bool linkedOutput = false;
  for (const std::unique_ptr<QueuedFile>& queued : queue) {
    if (MayFind(wanted, queued->OutputParts)) return true;
    linkedOutput = linkedOutput || queued->OutputHasOtherNames;
  }
  if (queue.empty() || (!linkedOutput && !MayHaveOtherNames(path))) {
    return false;
  }
  for (const std::unique_ptr<QueuedFile>& queued : queue) {
    if (SameFile(path, queued->Output)) return true;
  }
  return false;
}

// A file found by the walk joins the queue.  An input that a queued file
// may write is converted only after that file is written.
bool HandFile(const std::string& path) {
  SideBySide& run = *g_run;
  if (PassedOverSilently(path)) return true;
  if (ReadsQueuedOutput(path) && !EmitAll()) return false;
  while (run.Queue.size() >= kFilesPerWorker * static_cast<size_t>(run.Threads)) {
    if (!EmitHead()) return false;
  }
  std::unique_ptr<QueuedFile> file(new QueuedFile);
  file->Conversion.Path = path;
  file->Conversion.ListFile = CurrentListFile;
  file->Output = OutputNameFor(path);
  file->OutputParts = LastParts(file->Output);
  file->OutputHasOtherNames = MayHaveOtherNames(file->Output);
  {
    std::lock_guard<std::mutex> lock(run.Lock);
    run.Queue.push_back(std::move(file));
  }
  // The first file waits alone: a run of a single file starts no thread.
  if (!run.WorkersStarted && run.Queue.size() >= 2) StartWorkers();
  run.WorkReady.notify_one();
  return true;
}

// True when the name is a device such as "CON:" (4 characters or more
// ending with ":").
bool IsDevice(const std::string& name) {
  return name.size() >= 4 && name.back() == ':';
}

// True when the run's specification names a single file: no wildcard, no
// list, no directory that stands for all its files.
bool SingleFile(const std::string& spec) {
  if (spec.empty() || spec[0] == '(' || spec[0] == '@') return false;
  return NormalizeSpec(spec).find_first_of("*?") == std::string::npos;
}

}  // namespace

int RunThreads() {
  const SettingsRecord& settings = Settings();
  // Standard input is one file; standard output and the debug echoes
  // interleave with the console line by line, as they are made.
  if (settings.InputSpec == StandardStreamWord ||
      settings.OutputSpec == StandardStreamWord ||
      IsDevice(settings.OutputSpec) || settings.DebugOn ||
      SingleFile(settings.InputSpec)) {
    return 1;
  }
  const int threads = settings.Threads > 0 ? settings.Threads : UsableCores();
  // Each worker holds its input open: the workers, like the outputs written
  // ahead, take at most a quarter of the files the process may open.
  return std::max(1, std::min(threads, OpenFileLimit() / kUnnamedShare));
}

void StartSideBySide(int threads) {
  if (g_run == nullptr) g_run = new SideBySide;
  SideBySide& run = *g_run;
  run.Threads = threads;
  run.UnnamedBudget = OpenFileLimit() / kUnnamedShare;
  run.Base.reset(new ConversionRecords);
  run.Base->Settings = Settings();
  run.Base->Render.FilterTable = FilterTable();
  run.Base->Render.Entities = ActiveRender->Entities;
  SetWalkDelegates(HandFile, Settle);
}

bool FinishSideBySide(bool goOn) {
  SideBySide& run = *g_run;
  if (goOn) goOn = EmitAll();
  {
    std::lock_guard<std::mutex> lock(run.Lock);
    run.Stopping = true;
  }
  run.WorkReady.notify_all();
  for (OsThread* worker : run.Workers) JoinThread(worker);
  run.Workers.clear();
  run.Queue.clear();
  SetWalkDelegates(nullptr, nullptr);
  return goOn;
}
