// Songs without effects ("YM2!", "YM3!", "YM3b"): one register frame per frame period.
#include "player/CYmEngine.h"
#include "player/CYmEngineSongSteps.h"

namespace kvadron {

void CYmEngine::FillPlain() {
    Chip.OutCount = 0;
    // A frame that the previous buffer cut off plays to its end first.
    if (Chip.MidFrame != 0) {
        RunFrame();
        if (Chip.MidFrame != 0) {
            return;
        }
    }
    if (SongEndReached(*this)) {
        return;
    }
    do {
        FeedFrame();
        RunFrame();
        if (Chip.MidFrame == 0 && SongEndReached(*this)) {
            return;
        }
        WrapLoopInterleaved(*this);
    } while (Chip.OutCount != Chip.OutCapacity);
}

void CYmEngine::FeedFrame() {
    // Register r of frame f is byte f of the r-th stream of FrameCount bytes.
    const std::uint8_t* frame = SongImage.data() + DataOffset + FrameCursor;
    const auto stride = static_cast<std::size_t>(FrameCount);
    const auto reg = [&](int r) { return frame[static_cast<std::size_t>(r) * stride]; };

    auto& regs = Chip.ChipRegs;
    regs[0] = reg(0);
    regs[1] = reg(1) & 0x0F;
    regs[2] = reg(2);
    regs[3] = reg(3) & 0x0F;
    regs[4] = reg(4);
    regs[5] = reg(5) & 0x0F;
    regs[6] = reg(6) & 0x1F;
    Chip.SetMixer(reg(7) & 0x3F);
    Chip.SetVolumeA(reg(8) & 0x1F);
    Chip.SetVolumeB(reg(9) & 0x1F);
    Chip.SetVolumeC(reg(10) & 0x1F);
    regs[11] = reg(11);
    regs[12] = reg(12);
    // 255 leaves the envelope running; any other value restarts it.
    if (const std::uint8_t shape = reg(13); shape != 255) {
        Chip.SetEnvShape(shape & 0x0F);
    }
    PlayedFrames += 1;
    FrameCursor += 1;
}

} // namespace kvadron
