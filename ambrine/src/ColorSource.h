#pragma once

// What the layer drawing asks of the run's colour data (the engine's colour
// half implements it): prepare the colour points of a layer, then look up
// the colour of a mesh reference at an engine position.

#include "ModelData.h"

#include <cstdint>

namespace Ambrine {

// What one drawing thread remembers between look-ups: the grid column it
// was last answered from. Neighbouring pixels mostly share a column, so the
// column is not looked up again for each of them. Valid until the colour
// data is prepared again; never shared between threads.
struct ColourLookup {
    int volume = -1;
    int16_t kx = 0, ky = 0;
    int32_t z = 0;
    const void* column = nullptr; // the column's data, nullptr when it has none
    // The columns around it, where a look-up searches them too.
    const void* around[8] = {};
};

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
    // True when z's cell has been staged: prepare_color_data(z) then leaves
    // what layers of the cell before read untouched, so they may still be
    // drawn while layers at z start.
    virtual bool staged(int z) const
    {
        (void)z;
        return false;
    }
    // Bytes it may still take beyond what it holds now, at most (the plan
    // leaves room for them).
    virtual uint64_t growthBytes() const { return 0; }
    // Bytes preparing z's cell takes beyond what it holds now: into the
    // grid aside (staging) or in place of the current one.
    virtual uint64_t prepareBytes(int z, bool aside) const
    {
        (void)z, (void)aside;
        return 0;
    }
    // Frees what was made aside for a cell no layer is drawn from any more,
    // when memory is short; never while a layer is drawn.
    virtual void releaseAside() {}
    // Safe for concurrent calls. On success `color` holds a packed colour
    // (mode other than 2) or a colour index 1..7 (mode 2).
    virtual bool get_color(int meshRef, const Point3i32& position, int& mode, uint32_t& color) const = 0;
    // get_color for one drawing thread, which keeps `last` from one call to
    // the next. By default nothing is remembered.
    virtual bool get_color_cached(int meshRef, const Point3i32& position, int& mode, uint32_t& color,
                                  ColourLookup& last) const
    {
        (void)last;
        return get_color(meshRef, position, mode, color);
    }
};

} // namespace Ambrine
