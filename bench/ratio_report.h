#pragma once

// Runs the registered benchmarks and, after the usual console report, sets each one's median
// against the median of BM_Memcpy196608 measured in the same run, so that the figures survive a
// busy or a slower machine. Returns the program's exit status.
int runBenchmarksWithRatios(int argc, char **argv);
