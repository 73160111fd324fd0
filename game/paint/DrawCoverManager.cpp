#include "game/paint/DrawCoverManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The brush test of a circle footprint, in floats: a pixel d columns from the centre, in a row
// whose own distance squared is `rowSquared`, lies strictly inside.
bool insideCircle(long long d, float rowSquared, float radiusSquared) {
    const auto column = float(d);
    return column * column + rowSquared < radiusSquared;
}

} // namespace

const std::vector<CoverSpan>& DrawCoverManager::coverRectangles(int width, int height) {
    _spans.clear();
    if (width <= 0 || height <= 0) return _spans;
    if (_rowFirst.size() < size_t(height) + 1) {
        _rowFirst.resize(size_t(height) + 1, INT_MAX);
        _rowLast.resize(size_t(height) + 1, INT_MIN);
    }
    _lowestRow = height + 1;
    _highestRow = 0;
    _chainBegin = _chainEnd = 0;
    for (size_t i = 0; i < _rectangles.size(); ++i) {
        const DrawRect& rect = _rectangles[i];
        if (extendsChain(i)) continue;
        coverChain(width, height);
        const bool empty = rect.isCircle || rect.minX > rect.maxX || rect.minY > rect.maxY;
        _chainBegin = empty ? i + 1 : i;
        _chainEnd = i + 1;
        _chainRows = _chainColumns = 0;
    }
    coverChain(width, height);
    // After the strips: the brush circle lies at the end of the way they laid, and meets them.
    for (const DrawRect& rect : _rectangles)
        if (rect.isCircle) coverCircle(rect, width, height);
    collectSpans();
    return _spans;
}

namespace {

// Which way both edges moved: +1 up, -1 down, 0 neither; 2 when they parted.
int edgesMoved(int lowBefore, int highBefore, int low, int high) {
    const int lowStep = (low > lowBefore) - (low < lowBefore);
    const int highStep = (high > highBefore) - (high < highBefore);
    if (lowStep == -highStep && lowStep != 0) return 2;
    return lowStep != 0 ? lowStep : highStep;
}

bool keepsWay(int& way, int step) {
    if (step == 2 || (way != 0 && step != 0 && step != way)) return false;
    if (step != 0) way = step;
    return true;
}

} // namespace

bool DrawCoverManager::extendsChain(size_t next) {
    if (_chainBegin == _chainEnd) return false;
    const DrawRect& rect = _rectangles[next];
    const DrawRect& last = _rectangles[next - 1];
    if (rect.isCircle || rect.minX > rect.maxX || rect.minY > rect.maxY) return false;
    if (rect.minX > last.maxX + 1 || rect.maxX < last.minX - 1) return false;
    int rows = _chainRows;
    int columns = _chainColumns;
    if (!keepsWay(rows, edgesMoved(last.minY, last.maxY, rect.minY, rect.maxY)) ||
        !keepsWay(columns, edgesMoved(last.minX, last.maxX, rect.minX, rect.maxX)))
        return false;
    _chainRows = rows;
    _chainColumns = columns;
    _chainEnd = next + 1;
    return true;
}

void DrawCoverManager::coverChain(int width, int height) {
    const size_t count = _chainEnd - _chainBegin;
    if (count == 0) return;
    // Walked so that the rows go up; the columns then go up or down along the walk.
    const bool reversed = _chainRows < 0;
    const bool columnsDown = (_chainColumns < 0) != reversed;
    const DrawRect* chain = _rectangles.data() + _chainBegin;
    const auto at = [&](size_t i) -> const DrawRect& { return chain[reversed ? count - 1 - i : i]; };
    // The strips covering row y are those from `first` up to, not including, `end`.
    size_t first = 0;
    size_t end = 0;
    const int y1 = std::min(at(count - 1).maxY, height);
    for (int y = std::max(at(0).minY, 1); y <= y1; ++y) {
        while (end < count && at(end).minY <= y) ++end;
        while (first < end && at(first).maxY < y) ++first;
        if (first == end) continue;
        const DrawRect& low = at(first);
        const DrawRect& high = at(end - 1);
        const int x0 = std::max(columnsDown ? high.minX : low.minX, 0);
        const int x1 = std::min(columnsDown ? low.maxX : high.maxX, width);
        if (x0 <= x1) coverRow(y, x0, x1);
    }
    _chainBegin = _chainEnd;
}

void DrawCoverManager::coverCircle(const DrawRect& rect, int width, int height) {
    const long long columnLow = std::max(rect.minX, 0);
    const long long columnHigh = std::min(rect.maxX, width);
    const long long y0 = std::max(rect.minY, 1);
    const long long y1 = std::min(rect.maxY, height);
    if (columnLow > columnHigh || y0 > y1) return;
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

void DrawCoverManager::coverRow(int y, int x0, int x1) {
    int& first = _rowFirst[size_t(y)];
    int& last = _rowLast[size_t(y)];
    if (first > last) {
        first = x0;
        last = x1;
        _lowestRow = std::min(_lowestRow, y);
        _highestRow = std::max(_highestRow, y);
    } else if (x0 <= last + 1 && x1 >= first - 1) {
        first = std::min(first, x0);
        last = std::max(last, x1);
    } else {
        _strays.push_back({y, x0, x1});
    }
}

void DrawCoverManager::collectSpans() {
    std::sort(_strays.begin(), _strays.end(),
              [](const CoverSpan& a, const CoverSpan& b) { return a.y != b.y ? a.y > b.y : a.x0 < b.x0; });
    auto stray = _strays.begin();
    // Highest row first: that is the order of the rows in memory.
    for (int y = _highestRow; y >= _lowestRow; --y) {
        int& first = _rowFirst[size_t(y)];
        int& last = _rowLast[size_t(y)];
        if (first > last) continue;
        const size_t rowStart = _spans.size();
        for (; stray != _strays.end() && stray->y == y; ++stray) _spans.push_back(*stray);
        _spans.push_back({y, first, last});
        if (_spans.size() - rowStart > 1) {
            const auto begin = _spans.begin() + std::ptrdiff_t(rowStart);
            std::sort(begin, _spans.end(), [](const CoverSpan& a, const CoverSpan& b) { return a.x0 < b.x0; });
            auto merged = begin;
            for (auto run = begin + 1; run != _spans.end(); ++run) {
                if (run->x0 <= merged->x1 + 1)
                    merged->x1 = std::max(merged->x1, run->x1);
                else
                    *++merged = *run;
            }
            _spans.erase(merged + 1, _spans.end());
        }
        first = INT_MAX;
        last = INT_MIN;
    }
    _strays.clear();
}
