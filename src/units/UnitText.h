#pragma once
// Rules of the source editor that need no window: line breaks of a loaded
// file, the fixed tab stops, the names of new units and the line number typed
// into Goto Line.
#include <array>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace UnitText {

// Every line break made CR LF: CR LF stays, and a lone CR, a lone LF and the
// pair LF CR each become one CR LF. Every other byte is kept as it is.
QByteArray NormalizeLineBreaks(const QByteArray& bytes);

// The 25 tab-stop columns: 2 to 20 by 2, then 24 to 80 by 4.
constexpr int kTabStopCount = 25;
constexpr std::array<qint32, kTabStopCount> MakeTabStops() {
    std::array<qint32, kTabStopCount> stops{};
    for (int i = 0; i < kTabStopCount; ++i) stops[i] = i < 10 ? 2 * i + 2 : 4 * i - 16;
    return stops;
}
inline constexpr std::array<qint32, kTabStopCount> kTabStops = MakeTabStops();

// The first tab stop after `column` (counted from 0), or -1 from the last stop on.
int NextTabStop(int column);

// The smallest n >= 1 for which no name in `fileNames`, lower-cased, is "unit<n>.asm".
int NextUnitNumber(const QStringList& fileNames);
// The n of a name that is "unit<n>.asm" once lower-cased, or 0.
int UnitNumberOf(const QString& fileName);

// The numbers taken by up to `count` names, for NextUnitNumber without a list.
class UnitNumbers {
public:
    // Among `count` names the smallest free number is at most count + 1.
    explicit UnitNumbers(qsizetype count) : taken_(static_cast<std::size_t>(count) + 2, false) {}
    void Take(const QString& fileName) {
        const int n = UnitNumberOf(fileName);
        if (n > 0 && static_cast<std::size_t>(n) < taken_.size()) taken_[n] = true;
    }
    int Smallest() const {
        int n = 1;
        while (taken_[static_cast<std::size_t>(n)]) ++n;
        return n;
    }

private:
    std::vector<bool> taken_;
};
// "Unit<n>.asm".
QString UnitFileName(int number);

// An optional sign followed by decimal digits, within the signed 32-bit range;
// anything else (blanks, an empty text, trailing letters) is not a line number.
std::optional<qint32> ParseLineNumber(const QString& text);

}  // namespace UnitText
