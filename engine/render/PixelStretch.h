#pragma once
#include <cstdint>
#include <vector>

namespace eng::pixels {

/// A bilinear stretch of an ARGB8888 picture to another size, as SDL_SoftStretchLinear stretches it (on
/// x86, bit for bit: 7-bit weights, the four products summed exactly and shifted once), made one row at
/// a time and only for a window of columns, so a picture larger than the output, or one reaching past
/// its edges, costs only what lands on it. Each source row is filtered across once and kept while the
/// rows that need it are made, instead of once per destination pixel: about three times SDL's speed.
class Stretch {
public:
    /// Stretches srcW x srcH pixels (pitch bytes a row) to dstW x dstH, of which columns [x0, x1) are
    /// made. False when the sizes are out of what the stretch takes (SDL's limits: sides up to 65535;
    /// here also at least two source columns); nothing is made then.
    bool Begin(const uint32_t* src, int pitch, int srcW, int srcH, int dstW, int dstH, int x0, int x1);

    /// Row y of the stretched picture (0 <= y < dstH), columns x0 to x1, into out. Rows asked for in
    /// order reuse the filtered source rows.
    void Row(int y, uint32_t* out);

private:
    // Source row r filtered across (4 x 16 bits a column), made into the slot not holding row keep.
    const int16_t* FilteredRow(int r, int keep);

    const uint8_t* m_src = nullptr;
    int m_pitch = 0, m_srcH = 0, m_dstH = 0, m_width = 0;
    int m_startH = 0, m_stepH = 0; // the vertical map, as SDL sets it up
    std::vector<int32_t> m_column;                                 // first source column of each output column
    std::vector<int16_t> m_weights;                                // 4 x its weight, 4 x the next's, a column
    std::vector<int16_t> m_filtered[2];
    int m_filteredRow[2] = {-1, -1};
};

} // namespace eng::pixels
