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

} // namespace kvadron
