// Linked into every test program that uses the window toolkit: a failed
// check of the toolkit ends the test with the check's place and text on
// stderr, before the test's own main has run, rather than opening a box
// that nobody answers.

#include "platform/wx/ToolkitChecks.h"

namespace {

const bool g_fatal = (platform::MakeToolkitChecksFatal(), true);

}  // namespace
