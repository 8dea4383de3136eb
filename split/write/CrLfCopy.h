#pragma once

#include "split/ScanKernels.h"
#include "split/TextRun.h"

#include <cstddef>

// Copies text as the pieces hold it: every line break CR LF. A CR goes before every line feed
// that follows no CR; everything else is copied as it is, lone CRs too.
//
// A copy reads the unit before the run and up to TextRun::Slack units past its end, and writes
// at most 2 × run.size() + CrLfCopySlack units, the last CrLfCopySlack of them only as room that
// its wide stores run into. Answers the end of the copied text.
inline constexpr std::size_t CrLfCopySlack = 64;

template <typename Unit> using CrLfCopyFunction = Unit* (*)(TextRun<Unit> run, Unit* dest);

template <typename Unit> CrLfCopyFunction<Unit> CrLfCopyFor(ScanKernel kernel);
