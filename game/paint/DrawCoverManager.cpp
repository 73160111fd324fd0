#include "game/paint/DrawCoverManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace partysalon {

namespace {

// The brush test of a circle footprint, in floats: a pixel d columns from the centre, in a row
// whose own distance squared is `rowSquared`, lies strictly inside.
bool insideCircle(long long d, float rowSquared, float radiusSquared) {
    const auto column = float(d);
    return column * column + rowSquared < radiusSquared;
}

bool coversNothing(const DrawRect& rect) { return rect.isCircle || rect.minX > rect.maxX || rect.minY > rect.maxY; }

} // namespace

inline void DrawCoverManager::coverRow(int y, int x0, int x1) {
    int& first = _rowFirst[size_t(y)];
    int& last = _rowLast[size_t(y)];
    if (first > last) {
        first = x0;
        last = x1;
    } else if (x0 <= last + 1 && x1 >= first - 1) {
        first = std::min(first, x0);
        last = std::max(last, x1);
    } else {
        _strays.push_back({y, x0, x1});
    }
}

void DrawCoverManager::coverRectangles(int width, int height) {
    _lowestRow = 0;
    _highestRow = -1;
    _strays.clear();
    if (width <= 0 || height <= 0) return;
    if (_rowFirst.size() < size_t(height) + 1) {
        _rowFirst.resize(size_t(height) + 1, INT_MAX);
        _rowLast.resize(size_t(height) + 1, INT_MIN);
    }
    _lowestRow = height + 1;
    _highestRow = 0;
    // The strips of a way, and each footprint that belongs to no way on its own.
    size_t next = 0;
    for (const DrawWay& way : _ways) {
        for (; next < way.begin; ++next)
            if (!_rectangles[next].isCircle) coverChain(next, next + 1, false, false, width, height);
        coverWay(way, width, height);
        next = way.end;
    }
    for (; next < _rectangles.size(); ++next)
        if (!_rectangles[next].isCircle) coverChain(next, next + 1, false, false, width, height);
    // After the strips: the brush circle lies at the end of the way they laid, and meets them.
    for (const DrawRect& rect : _rectangles)
        if (rect.isCircle) coverCircle(rect, width, height);
    std::sort(_strays.begin(), _strays.end(),
              [](const CoverSpan& a, const CoverSpan& b) { return a.y != b.y ? a.y > b.y : a.x0 < b.x0; });
}

namespace {

// The walk of a chain up its rows: the strips covering row y are those from `first` up to, not
// including, `past`, and their columns run from the left edge of one end to the right edge of
// the other.
template <bool Reversed, class Cover>
void walkChain(const DrawRect* chain, size_t count, bool columnsDown, int y0, int y1, int width, Cover&& cover) {
    const auto at = [chain, count](size_t i) -> const DrawRect& { return chain[Reversed ? count - 1 - i : i]; };
    size_t first = 0;
    size_t past = 0;
    for (int y = y0; y <= y1; ++y) {
        while (past < count && at(past).minY <= y) ++past;
        while (first < past && at(first).maxY < y) ++first;
        if (first == past) continue;
        const DrawRect& low = at(first);
        const DrawRect& high = at(past - 1);
        const int x0 = std::max(columnsDown ? high.minX : low.minX, 0);
        const int x1 = std::min(columnsDown ? low.maxX : high.maxX, width);
        if (x0 <= x1) cover(y, x0, x1);
    }
}

} // namespace

void DrawCoverManager::coverWay(const DrawWay& way, int width, int height) {
    const DrawRect* rects = _rectangles.data();
    if (way.begin >= way.end || coversNothing(rects[way.begin])) return;
    // The ends tell which way each axis moves.
    const DrawRect& first = rects[way.begin];
    const DrawRect& last = rects[way.end - 1];
    const bool rowsFall = last.minY < first.minY || last.maxY < first.maxY;
    const bool columnsFall = last.minX < first.minX || last.maxX < first.maxX;
    // Strips a column apart or more (a brush narrower than the steps between points) end a chain.
    size_t begin = way.begin;
    for (size_t i = way.begin + 1; i < way.end; ++i) {
        const bool meets = rects[i].minX <= rects[i - 1].maxX + 1 && rects[i].maxX >= rects[i - 1].minX - 1;
        if (meets) continue;
        coverChain(begin, i, rowsFall, columnsFall, width, height);
        begin = i;
    }
    coverChain(begin, way.end, rowsFall, columnsFall, width, height);
}

void DrawCoverManager::coverChain(size_t begin, size_t end, bool rowsFall, bool columnsFall, int width, int height) {
    const size_t count = end - begin;
    if (count == 0) return;
    const DrawRect* chain = _rectangles.data() + begin;
    // Walked so that the rows go up: a falling chain from its end; the columns then go up or
    // down along the walk.
    const int y0 = std::max((rowsFall ? chain[count - 1] : chain[0]).minY, 1);
    const int y1 = std::min((rowsFall ? chain[0] : chain[count - 1]).maxY, height);
    if (y0 > y1) return;
    _lowestRow = std::min(_lowestRow, y0);
    _highestRow = std::max(_highestRow, y1);
    const bool columnsDown = columnsFall != rowsFall;
    const auto cover = [this](int y, int x0, int x1) { coverRow(y, x0, x1); };
    if (rowsFall)
        walkChain<true>(chain, count, columnsDown, y0, y1, width, cover);
    else
        walkChain<false>(chain, count, columnsDown, y0, y1, width, cover);
}

void DrawCoverManager::coverCircle(const DrawRect& rect, int width, int height) {
    const long long columnLow = std::max(rect.minX, 0);
    const long long columnHigh = std::min(rect.maxX, width);
    const long long y0 = std::max(rect.minY, 1);
    const long long y1 = std::min(rect.maxY, height);
    if (columnLow > columnHigh || y0 > y1) return;
    _lowestRow = std::min(_lowestRow, int(y0));
    _highestRow = std::max(_highestRow, int(y1));
    const auto radius = float(getRadius());
    const float radiusSquared = radius * radius;
    const long long centerX = rect.centerX;
    const long long centerY = rect.centerY;
    // Rows in the order of their distance from the centre row. The float test only loosens
    // with distance, so each row's inside columns are one run about the centre, no wider than
    // the run of the row before: one square root finds the first run's end, and each later
    // end is a few steps in from the one before.
    const long long nearest = centerY < y0 ? y0 - centerY : (centerY > y1 ? centerY - y1 : 0);
    const long long farthest = std::max(std::llabs(y0 - centerY), std::llabs(y1 - centerY));
    const auto nearestSquared = float(nearest) * float(nearest);
    auto reach = static_cast<long long>(std::sqrt(std::max(0.0, double(radiusSquared) - double(nearestSquared))));
    while (insideCircle(reach + 1, nearestSquared, radiusSquared)) ++reach;
    for (long long distance = nearest; distance <= farthest; ++distance) {
        const auto row = float(distance);
        const float rowSquared = row * row;
        while (reach >= 0 && !insideCircle(reach, rowSquared, radiusSquared)) --reach;
        if (reach < 0) return;
        const int x0 = int(std::max(columnLow, centerX - reach));
        const int x1 = int(std::min(columnHigh, centerX + reach));
        if (x0 > x1) continue;
        for (long long y : {centerY - distance, centerY + distance}) {
            if (y >= y0 && y <= y1) coverRow(int(y), x0, x1);
            if (distance == 0) break;
        }
    }
}

const std::vector<CoverSpan>& DrawCoverManager::mergeRow(int y, size_t& stray) {
    _merged.clear();
    for (; stray < _strays.size() && _strays[stray].y == y; ++stray) _merged.push_back(_strays[stray]);
    _merged.push_back({y, _rowFirst[size_t(y)], _rowLast[size_t(y)]});
    std::sort(_merged.begin(), _merged.end(), [](const CoverSpan& a, const CoverSpan& b) { return a.x0 < b.x0; });
    auto joined = _merged.begin();
    for (auto run = joined + 1; run != _merged.end(); ++run) {
        if (run->x0 <= joined->x1 + 1)
            joined->x1 = std::max(joined->x1, run->x1);
        else
            *++joined = *run;
    }
    _merged.erase(joined + 1, _merged.end());
    return _merged;
}

} // namespace partysalon
