#pragma once
// The points of one curve of the chart window, bounded however long the runs
// go: the values come in buckets of equal width, each keeping its smallest
// and its largest value where they were, so no peak or dip is lost when the
// curve is drawn. When the buckets are full, neighbours are merged in pairs
// and the width doubles; an append is constant time (amortised).

#include <cstddef>
#include <vector>

#include <QList>
#include <QPointF>

namespace flarvik::analysis {

class ChartPoints {
public:
    // At most `maxBuckets` buckets, so at most twice as many points drawn.
    explicit ChartPoints(std::size_t maxBuckets = 1000);

    void Clear();
    // The value at x = the number of values so far (from 1).
    void Append(double value);

    std::size_t Count() const { return count_; }
    std::size_t Width() const { return width_; }
    // The points to draw, in the order of x: each bucket's smallest and
    // largest value, one point where they are the same.
    QList<QPointF> Points() const;

private:
    struct Bucket {
        std::size_t minX, maxX;
        double min, max;
    };
    static Bucket Merge(const Bucket& a, const Bucket& b);

    std::size_t maxBuckets_;
    std::size_t width_ = 1;
    std::size_t count_ = 0;
    std::size_t inLast_ = 0;  // values in the last bucket
    std::vector<Bucket> buckets_;
};

}  // namespace flarvik::analysis
