// A run that converts its files side by side: worker threads convert the
// files the walk finds, ahead of their turn and in memory, each with
// records of its own; the main thread shows, logs and writes every file in
// the walk's order when its turn comes, exactly as a run of one file after
// another would.
#ifndef KALMOTEX_DRIVER_SIDE_BY_SIDE_H_
#define KALMOTEX_DRIVER_SIDE_BY_SIDE_H_

// The number of threads a run uses: /THREADS=, else the cores the process
// may use; 1 when the run must go one file after another (standard input
// or standard output in the run, the debug echoes, a single file).
int RunThreads();

// Starts threads workers, each with a copy of the program's settings and
// loaded tables, and routes the walk's files through them.  Files in
// flight at once: at most 16 per worker.
void StartSideBySide(int threads);

// Ends the run's side-by-side conversion.  With goOn, every file handed on
// is shown and written in turn; otherwise (the walk stopped at Esc) the
// files not yet shown are dropped unwritten.  Stops the workers.  Returns
// false when Esc was pressed while the last files were shown.
bool FinishSideBySide(bool goOn);

#endif  // KALMOTEX_DRIVER_SIDE_BY_SIDE_H_
