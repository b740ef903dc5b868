#pragma once
// The toolkit's own checks (wxASSERT, wxCHECK, wxFAIL) in the builds that
// keep them, which is every build the README's commands make. Left to the
// toolkit, a failed one would open a box and wait for somebody to answer it.
//
// Where nobody watches (a test, an unattended run) a failed check must fail
// the run: it prints where it failed, what it checked and what it says on
// stderr and ends the program at once. With a player there it must not end
// the game: the same line goes to stderr and to the play log
// (platform/core/PlayLog.h) and the program goes on past the check, as it
// does with a release build of the toolkit, where the checks are compiled
// out and a wxCHECK returns its value.

namespace platform {

// Makes every failed check of the toolkit fatal from now on, whatever a
// program's entry point chooses later: the test programs' choice
// (tests/support/FatalToolkitChecks.cpp).
void MakeToolkitChecksFatal();

// The programs' entry points: failed checks are fatal in an unattended run
// (App::Unattended) and whenever VELMORATH_FATAL_CHECKS=1 asks for it (a
// test that has the programs show their real boxes), and are reported and
// passed over otherwise; each place is reported once, so that a check in a
// paint handler does not write a line every frame. A release build's entry
// point has turned the checks off before the program's own code runs; they
// stay off.
void InstallToolkitChecks();

// Whether InstallToolkitChecks makes failed checks fatal in this run.
bool ToolkitChecksFatal();

}  // namespace platform
