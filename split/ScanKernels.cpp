/*
 * Chooses which scan kernel runs, once on first use, and lets it be changed afterwards. Chosen
 * keeps the choice in a function-local static atomic, set by FirstChoice on its first call: the
 * kernel named by VELQUIST_SCAN_KERNEL when this build and processor have it, otherwise the widest
 * available. Loads and stores are relaxed, and UseScanKernel stores only a kernel that
 * ScanKernelAvailable accepts.
 */
#include "ScanKernels.h"

#include <QByteArray>
#include <atomic>
#include <cstdlib>

namespace {

ScanKernel WidestAvailable() {
    // AVX2 is tried before SSE2; Portable is left when neither is available.
    for (ScanKernel kernel : {ScanKernel::Avx2, ScanKernel::Sse2})
        if (ScanKernelAvailable(kernel))
            return kernel;
    return ScanKernel::Portable;
}

ScanKernel FirstChoice() {
    const QByteArray named = qgetenv("VELQUIST_SCAN_KERNEL");
    // The name must match exactly, letter case included; an unset variable, an unknown name or a
    // kernel not available here falls back to the widest.
    for (ScanKernel kernel : AllScanKernels)
        if (named == ScanKernelName(kernel) && ScanKernelAvailable(kernel))
            return kernel;
    return WidestAvailable();
}

std::atomic<ScanKernel>& Chosen() {
    // The language initialises a function-local static once, even when first called from two
    // threads.
    static std::atomic<ScanKernel> chosen(FirstChoice());
    return chosen;
}

} // namespace

bool ScanKernelAvailable(ScanKernel kernel) {
    switch (kernel) {
    case ScanKernel::Portable:
        return true;
    case ScanKernel::Sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case ScanKernel::Avx2:
        // MinGW's GCC does not align the stack for 32-byte values, which AVX2 code may spill, so
        // Windows builds keep to SSE2.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

ScanKernel ActiveScanKernel() {
    return Chosen().load(std::memory_order_relaxed);
}

bool UseScanKernel(ScanKernel kernel) {
    if (!ScanKernelAvailable(kernel))
        return false;
    Chosen().store(kernel, std::memory_order_relaxed);
    return true;
}

const char* ScanKernelName(ScanKernel kernel) {
    switch (kernel) {
    case ScanKernel::Portable:
        return "portable";
    case ScanKernel::Sse2:
        return "sse2";
    case ScanKernel::Avx2:
        return "avx2";
    }
    return "";
}
