#pragma once
// What every fuzz entry needs before its first input: the GUI application
// (offscreen unless a platform is set), its font database read once, and the
// fake spooler, so that no input reaches a real printer. Made once per
// process, from LLVMFuzzerInitialize so that libFuzzer does not count it
// against the first input's time; the replays that make an application of
// their own keep theirs.

namespace ixo::fuzz {

void EnsureApp();

} // namespace ixo::fuzz
