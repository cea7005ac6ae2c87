// The writer of each output format.
#include "chip/SampleWriters.h"

#include "chip/SampleWriting.h"

namespace kvadron {

void WriteOvsStereo16(ChipState& chip) {
    writeBySpans<true, 16>(chip);
}
void WriteOvsStereo8(ChipState& chip) {
    writeBySpans<true, 8>(chip);
}
void WriteOvsMono16(ChipState& chip) {
    writeBySpans<false, 16>(chip);
}
void WriteOvsMono8(ChipState& chip) {
    writeBySpans<false, 8>(chip);
}
void WriteStereo16(ChipState& chip) {
    writeTickByTick<false, true, 16>(chip);
}
void WriteStereo8(ChipState& chip) {
    writeTickByTick<false, true, 8>(chip);
}
void WriteMono16(ChipState& chip) {
    writeTickByTick<false, false, 16>(chip);
}
void WriteMono8(ChipState& chip) {
    writeTickByTick<false, false, 8>(chip);
}

SampleWriter selectWriter(std::uint8_t oversampling, bool stereo, std::uint8_t bitsPerSample,
                          WriterPath path) {
    const bool eightBit = bitsPerSample == 8;
    if (oversampling == 0) {
        if (stereo) {
            return eightBit ? WriteStereo8 : WriteStereo16;
        }
        return eightBit ? WriteMono8 : WriteMono16;
    }
    if (path == WriterPath::TickByTick) {
        if (stereo) {
            return eightBit ? writeTickByTick<true, true, 8> : writeTickByTick<true, true, 16>;
        }
        return eightBit ? writeTickByTick<true, false, 8> : writeTickByTick<true, false, 16>;
    }
    if (stereo) {
        return eightBit ? WriteOvsStereo8 : WriteOvsStereo16;
    }
    return eightBit ? WriteOvsMono8 : WriteOvsMono16;
}

} // namespace kvadron
