#pragma once
// The toolkit's own checks (wxASSERT, wxCHECK, wxFAIL) in the builds that
// keep them. A failed one would open a box and wait for somebody to answer
// it; a program that nobody watches would stand there for good. Made fatal,
// a failed check prints where it failed, what it checked and what it says
// on stderr and ends the program at once.

namespace platform {

// Makes every failed check of the toolkit fatal from now on. A release
// build's entry point has turned the checks off before the program's own
// code runs; they stay off.
void MakeToolkitChecksFatal();

}  // namespace platform
