#pragma once

#include <filesystem>

#include "engine/core/Reflection.h"

namespace bs {

// The frame's CPU side of the busiest stage inside the page, as draw_bench measures it natively
// (bench/BusiestStage.h): the mean milliseconds of one frame of simulation and of building its
// draw lists, at the quality level the game starts with. Returns
//   {"scene": "4", "level": 3, "simulateMs": 0.41, "drawListMs": 0.12, "frames": 600}
Json runPageBench(const std::filesystem::path& assets);

}  // namespace bs
