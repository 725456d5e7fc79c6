// Preloaded into the program under test: libraries stay mapped when the program unloads them
// at exit, so that the leak checker still scans their globals and reports only real leaks
// (the video layer unloads its X libraries, whose globals hold their live allocations).
extern "C" int dlclose(void*) { return 0; }
