#pragma once

// The instruction sets the engine's text loops are built for: the block scan of the reading half
// (read/BlockScan.h) and the copy of the writing half that makes every line break CR LF
// (write/CrLfCopy.h). SSE2 is what every x86-64 processor has; AVX2 handles twice as many units
// per instruction where the processor has it. The portable kernel is plain C++ and runs anywhere.
//
// The widest kernel the processor runs is chosen once, unless the environment variable
// VELQUIST_SCAN_KERNEL names one (portable, sse2 or avx2); tests choose each in turn.
enum class ScanKernel { Portable, Sse2, Avx2 };

inline constexpr ScanKernel AllScanKernels[] = {ScanKernel::Portable, ScanKernel::Sse2,
                                                ScanKernel::Avx2};

// Whether this build has the kernel and this processor runs it.
bool ScanKernelAvailable(ScanKernel kernel);
ScanKernel ActiveScanKernel();
// Makes the kernel the one used from now on; answers false, changing nothing, when it is not
// available. Only while no file is being split.
bool UseScanKernel(ScanKernel kernel);
const char* ScanKernelName(ScanKernel kernel);
