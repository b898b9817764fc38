#pragma once

namespace cantrix {

// The system's font configuration (fontconfig's files and caches), read on
// a thread of its own while the splash shows, so that the first font the
// windows use finds it read. Reading it takes some milliseconds, and every
// program that draws text pays them once.
//
// fontconfig reads the environment as it loads: start this once the toolkit
// has set its variables, and finish it before anyone changes them again.
void ReadFontConfigurationAhead();

// Waits for the thread; without a start, returns at once. Call it before the
// first font is used: a font used sooner would read the configuration a
// second time beside it.
void FinishFontConfigurationAhead();

}  // namespace cantrix
