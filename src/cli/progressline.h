#ifndef VELUTRA_PROGRESSLINE_H
#define VELUTRA_PROGRESSLINE_H

/// The one line of progress a long batch run keeps on standard error: "reading 12 of 96",
/// rewritten in place. It is shown only when standard error is a terminal and the run has more
/// than quietRunFiles files, so that scripts and redirected output never see it; while standard
/// output goes to the same terminal as the records it would break into, it stays away too,
/// unless the run writes standard output only at its end.
class ProgressLine
{
public:
    /// A run of this many files or fewer goes without a progress line.
    static constexpr int quietRunFiles = 8;

    /// files: how many the run has; steps: how many step() calls make it whole (the files, or
    /// the groups they are read in). outputAtEnd: standard output is written after the last
    /// step only.
    ProgressLine(int files, int steps, bool outputAtEnd = false);
    ~ProgressLine() { hide(); }
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    bool isActive() const { return mActive; }
    /// Says that step done (from 1) is finished.
    void step(int done);
    /// Clears the line, before a message on standard error or records on standard output.
    void hide();

private:
    bool mActive = false;
    bool mShown = false;
    int mSteps = 0;
};

#endif
