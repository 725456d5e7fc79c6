// Built into the programs that run the pinyin engine (they link pinyin_sanitizer_options), not
// into the framework library: every other program keeps AddressSanitizer's full checks.
#if defined(__SANITIZE_ADDRESS__)
// The system decoder library frees some of its new[] blocks with plain delete while it loads a
// dictionary, and keeps parts of every dictionary it opened; under AddressSanitizer either would
// fail every program that types pinyin. Only that library's leaks are let pass.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libgooglepinyin.so\n"; }
#endif
