#pragma once

#include "chip/ChipState.h"

namespace kvadron {

// Writers that run the chip as the oversampling writers do, run for run, and store nothing:
// the same ticks, the same generator, register and output accounting state after every run and
// the same OutCount, but no sample is mixed or written, so that a seek passes over output at a
// fraction of its cost. Only the sums of a sample still pending at the end of a run are not
// kept (they are 0 once a sample ended in the run, as after every full buffer). The generators
// and the sample boundaries move on in closed form; where that does not hold (a sample step
// below one tick or above 255, a sample boundary that is not steady, an envelope stepper that
// is none of the shapes') a run goes through the real writer of the format, into the buffer at
// OutPtr.
//
// The skipping writer that stands in for `writer`: the one of its format for an oversampling
// writer (either way through the ticks); any other writer, one without oversampling among
// them, stands for itself.
SampleWriter skippingWriter(SampleWriter writer);

// True for the skipping writers of the oversampling formats (those that skippingWriter gives for
// an oversampling writer): they read no level register, and no queued level write but to leave
// the registers as the writes would.
bool isSkippingWriter(SampleWriter writer);

// True when the chip runs through a skipping writer that will take its next run in closed form:
// its sample boundary is steady. So it stays until a run, which nothing else changes.
bool skipsInClosedForm(const ChipState& chip);

// The next run, as the skipping writer makes it, of a chip whose envelope restarted (SetEnvShape)
// after the first `ticksBeforeRestart` ticks of it, before the run was made: the generators but
// the envelope take all the ticks, the envelope only those after the restart, which leaves
// nothing of what it did before. For a chip that skipsInClosedForm (as it did before the
// restart) and a run that the buffer holds whole, so that no full buffer stops it before the
// restart.
void skipRunAfterRestart(ChipState& chip, std::uint32_t ticksBeforeRestart);

} // namespace kvadron
