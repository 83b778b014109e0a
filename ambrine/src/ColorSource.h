#pragma once

// What the layer drawing asks of the run's colour data (the engine's colour
// half implements it): prepare the colour points of a layer, then look up
// the colour of a mesh reference at an engine position.

#include "ModelData.h"

#include <cstdint>

namespace Ambrine {

class ColorSource {
public:
    virtual ~ColorSource() = default;
    // z: middle height of the layer in model space, engine units.
    virtual void prepare_color_data(const model_data_t& models, int z) = 0;
    // Heights of one cell are answered by one preparation: once it is made
    // for one of them, layers at any of them may be drawn at once. By
    // default every height is a cell of its own.
    virtual int64_t colourCell(int z) const { return z; }
    // Makes aside what prepare_color_data(z) will need, while other threads
    // call get_color for the current height; never at the same time as
    // prepare_color_data. By default nothing is made ahead.
    virtual void stage_color_data(const model_data_t& models, int z) { (void)models, (void)z; }
    // Safe for concurrent calls. On success `color` holds a packed colour
    // (mode other than 2) or a colour index 1..7 (mode 2).
    virtual bool get_color(int meshRef, const Point3i32& position, int& mode, uint32_t& color) const = 0;
};

} // namespace Ambrine
