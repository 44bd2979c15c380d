/*
 * Thins a growing series of values to a bounded set of points that still shows its extremes.
 * Append numbers the values from 1 and either updates the last bucket or opens a new one; when the
 * buckets run out, Merge halves them. Points turns the buckets into points to draw.
 */
#include "ui/analysis/ChartPoints.h"

#include <algorithm>

namespace flarvik::analysis {

// An even count of at least 2 lets the buckets pair off without a remainder: 7 gives 6, and 1
// gives 2.
ChartPoints::ChartPoints(std::size_t maxBuckets) : maxBuckets_(std::max<std::size_t>(2, maxBuckets / 2 * 2))
{
    buckets_.reserve(maxBuckets_);
}

void ChartPoints::Clear()
{
    buckets_.clear();
    width_ = 1;
    count_ = 0;
    inLast_ = 0;
}

ChartPoints::Bucket ChartPoints::Merge(const Bucket& a, const Bucket& b)
{
    // On equal values the earlier bucket, a, keeps its place.
    Bucket m = a;
    if (b.min < m.min) {
        m.min = b.min;
        m.minX = b.minX;
    }
    if (b.max > m.max) {
        m.max = b.max;
        m.maxX = b.maxX;
    }
    return m;
}

void ChartPoints::Append(double value)
{
    const std::size_t x = ++count_;
    if (!buckets_.empty() && inLast_ < width_) {
        Bucket& last = buckets_.back();
        if (value < last.min) {
            last.min = value;
            last.minX = x;
        }
        if (value > last.max) {
            last.max = value;
            last.maxX = x;
        }
        ++inLast_;
        return;
    }
    if (buckets_.size() == maxBuckets_) {
        // Full: pairs merge, which happens after the count doubled, so the
        // work per value stays constant on the average.
        for (std::size_t k = 0; k < maxBuckets_ / 2; ++k)
            buckets_[k] = Merge(buckets_[2 * k], buckets_[2 * k + 1]);
        buckets_.resize(maxBuckets_ / 2);
        width_ *= 2;
        // The last bucket is full after a merge, as all were.
    }
    // With 4 buckets, the fifth value leaves two of width 2, for x 1-2 and 3-4, and opens a third,
    // which the sixth value joins.
    buckets_.push_back({x, x, value, value});
    inLast_ = 1;
}

QList<QPointF> ChartPoints::Points() const
{
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(buckets_.size() * 2));
    for (const Bucket& b : buckets_) {
        // A single value, or several equal ones, have both places at the first x.
        if (b.minX == b.maxX) {
            points.append(QPointF(static_cast<double>(b.minX), b.min));
        } else if (b.minX < b.maxX) {
            points.append(QPointF(static_cast<double>(b.minX), b.min));
            points.append(QPointF(static_cast<double>(b.maxX), b.max));
        } else {
            points.append(QPointF(static_cast<double>(b.maxX), b.max));
            points.append(QPointF(static_cast<double>(b.minX), b.min));
        }
    }
    return points;
}

}  // namespace flarvik::analysis
