#pragma once
// The traces of a run: where people died in the fire, were crushed and
// were rescued. Each cell keeps its last mark and the generation of it;
// the mark is a small black symbol in the middle of the cell (a cross for
// a death, a square for a crushing, a ring for a rescue), so the cell's own
// colour stays visible around it and the kinds differ by shape, not colour.
// Marks fade over a few dozen generations but never vanish within a run.

#include <array>
#include <cstdint>

class QPainter;
class QRect;

namespace flarvik::paint {

enum class Mark : std::uint8_t { None, Died, Crushed, Rescued };

class TraceMarks {
public:
    static constexpr int Side = 100;  // visible cells on either axis at most
    static constexpr int FadeGenerations = 40;

    void Clear();
    // A mark at visible cell (col, row) in generation `generation`.
    void Add(int col, int row, Mark mark, std::int32_t generation);
    Mark At(int col, int row) const;
    std::int32_t When(int col, int row) const;
    bool Empty() const { return count_ == 0; }

    // The mark of visible cell (col, row), if any, over `cell`, faded by its
    // age at generation `now`.
    void Paint(QPainter& painter, int col, int row, const QRect& cell, std::int32_t now) const;

private:
    std::array<Mark, Side * Side> marks_{};
    std::array<std::int32_t, Side * Side> when_{};
    int count_ = 0;
};

// The opacity of a mark `age` generations old: full when new, down to 45 %
// after FadeGenerations, light enough to tell old from new and still seen
// on a projector.
double MarkOpacity(std::int32_t age);

// Draws one mark into `cell`.
void PaintMark(QPainter& painter, Mark mark, const QRect& cell, double opacity);

}  // namespace flarvik::paint
