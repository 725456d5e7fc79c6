#pragma once
// What a test tab says while the rows it records cannot be saved: one red strip from the first
// refusal until a save succeeds again, shown at least 5 s, and a strip that stays a while when a
// recording ends while saving fails. UI thread only.
#include "app/wave_page.h"

// After each try to save rows: a refusal shows the strip (once, however long it goes on), a
// success takes it away once the strip has shown for 5 s.
void wave_save_report_note(wave_page_t* page, bool saved);
// At the end of a recording; closed tells whether its file took its last rows.
void wave_save_report_stop(wave_page_t* page, bool closed);
// Takes the strip away without a word (the page goes).
void wave_save_report_clear(wave_page_t* page);
