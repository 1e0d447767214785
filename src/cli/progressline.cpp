/*
 * Shows a reading count on one line of standard error, redrawn in place.
 */
#include "progressline.h"

#include <cstdio>
#include <unistd.h>

ProgressLine::ProgressLine(int files, int steps, bool outputAtEnd)
    : mActive(files > quietRunFiles && isatty(STDERR_FILENO) &&
              (outputAtEnd || !isatty(STDOUT_FILENO)))
    , mSteps(steps)
{ }

void ProgressLine::step(int done)
{
    if (!mActive)
        return;
    std::fprintf(stderr, "\r\033[Kreading %d of %d", done, mSteps);
    std::fflush(stderr);
    mShown = true;
}

void ProgressLine::hide()
{
    // Without a line drawn there is nothing to wipe, so no escape codes reach a redirected
    // standard error.
    if (!mShown)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    mShown = false;
}
