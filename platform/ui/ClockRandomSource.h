#pragma once

#include "platform/ui/RandomSource.h"

#include <random>

namespace kvadron::ui {

class ClockRandomSource final : public RandomSource {
public:
    void randomize() override;
    std::int32_t next(std::int32_t range) override;

private:
    std::mt19937 Engine;
};

} // namespace kvadron::ui
