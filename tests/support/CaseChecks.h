#pragma once
// A test program's cases run to their ends. A case that ends the process
// (exit, quick_exit, _exit, _Exit) takes the cases after it with it and may
// leave status 0, and the run would pass with them unrun; a case that skips,
// or is disabled (DISABLED_), passes unseen. So an end while the cases run
// fails the program, and a skip or a disabled case is checked against the
// list of cases that may skip on the machines this tree is tested on
// (tests/skips.txt, or the file VELMORATH_SKIP_LIST names).

namespace casechecks {

// Runs the selected cases (InitGoogleTest first) and returns the program's
// status: RUN_ALL_TESTS's, or 1 when a case skipped, or a disabled case was
// selected, that is not on the list. Each listed skip is reported on stdout
// as "skipped as listed: NAME", which marks the case's test as skipped.
// While the cases run, an end of the process reports the case that ended it
// and exits with status 1 (or with the status it was given, when not 0).
int RunAllCases();

}  // namespace casechecks
