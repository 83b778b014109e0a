#pragma once

// The pixel step of the surface error diffusion: the serpentine scan, the
// choice of ink and the Floyd-Steinberg spread, shared by the in-place and
// the rotated road.

#include <algorithm>

namespace Ambrine::detail {

inline constexpr float kWeights[4] = {0.4375f, 0.1875f, 0.3125f, 0.0625f}; // 7, 3, 5, 1 sixteenths

struct Step {
    int dx, dy;
};

// Visits every cell of a w x h area in the serpentine order of scanDir:
// lines are rows (0, 2) or columns (1, 3); visit(x, y, along, toNextLine).
template <typename Visit>
void serpentine(int w, int h, int scanDir, Visit&& visit)
{
    const bool rows = scanDir % 2 == 0;
    const int lines = rows ? h : w, length = rows ? w : h;
    for (int i = 0; i < lines; ++i) {
        int line = 0;
        bool forward = true; // along +x for rows, +y for columns
        Step next{0, 0};
        switch (scanDir) {
        case 0: line = i; forward = i % 2 == 0; next = {0, 1}; break;
        case 1: line = i; forward = i % 2 != 0; next = {1, 0}; break;
        case 2: line = h - 1 - i; forward = i % 2 != 0; next = {0, -1}; break;
        default: line = w - 1 - i; forward = i % 2 == 0; next = {-1, 0}; break;
        }
        const Step along = rows ? Step{forward ? 1 : -1, 0} : Step{0, forward ? 1 : -1};
        for (int j = 0; j < length; ++j) {
            const int pos = forward ? j : length - 1 - j;
            if (rows)
                visit(pos, line, along, next);
            else
                visit(line, pos, along, next);
        }
    }
}

// Picks the ink with the greatest amount (first wins ties; all <= 0 gives
// cyan) and returns the error of every channel.
inline int quantize(const float v[5], float err[5])
{
    int winner = 0;
    float m = std::max(v[0], 0.0f);
    for (int k = 1; k < 5; ++k)
        if (v[k] > m) {
            winner = k;
            m = v[k];
        }
    for (int k = 0; k < 5; ++k)
        err[k] = v[k] - (k == winner ? 255.0f : 0.0f);
    return winner;
}

inline void spread(float* values, float weight, const float err[5])
{
    for (int k = 0; k < 5; ++k)
        values[k] = std::clamp(values[k] + weight * err[k], 0.0f, 255.0f);
}

} // namespace Ambrine::detail
