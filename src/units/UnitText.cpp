#include "units/UnitText.h"

#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/Ansi.h"

namespace UnitText {

namespace {

// The offset of the first CR or LF at or after `i`, or `n`.
qsizetype NextBreakByte(const char* p, qsizetype i, qsizetype n) {
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int bits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
        if (bits != 0) return i + __builtin_ctz(static_cast<unsigned>(bits));
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\r' || p[i] == '\n') return i;
    }
    return n;
}

}  // namespace

QByteArray NormalizeLineBreaks(const QByteArray& bytes) {
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    // Nothing is copied until the first break that is not already CR LF, so a
    // text with CR LF breaks comes back as the same shared bytes.
    QByteArray out;
    char* w = nullptr;
    qsizetype copied = 0;  // bytes of the input already accounted for in `out`
    auto grow = [&](qsizetype more) {
        const qsizetype used = w - out.data();
        if (used + more > out.size()) {
            out.resize(qMax(used + more, out.size() + out.size() / 2));
            w = out.data() + used;
        }
    };
    for (qsizetype i = NextBreakByte(p, 0, n); i < n; i = NextBreakByte(p, i, n)) {
        const char c = p[i];
        // A break is one byte, or the pair of the two different break bytes.
        const char partner = c == '\r' ? '\n' : '\r';
        const bool pair = i + 1 < n && p[i + 1] == partner;
        if (c == '\r' && pair) {
            i += 2;
            continue;
        }
        if (w == nullptr) {
            out.resize(n + n / 16 + 16);
            w = out.data();
        }
        // The stretch before this break goes over unchanged, then one CR LF.
        grow(i - copied + 2);
        std::memcpy(w, p + copied, static_cast<size_t>(i - copied));
        w += i - copied;
        *w++ = '\r';
        *w++ = '\n';
        i += pair ? 2 : 1;
        copied = i;
    }
    if (w == nullptr) return bytes;
    grow(n - copied);
    std::memcpy(w, p + copied, static_cast<size_t>(n - copied));
    w += n - copied;
    out.truncate(w - out.data());
    return out;
}

int NextTabStop(int column) {
    for (qint32 stop : kTabStops) {
        if (stop > column) return stop;
    }
    return -1;
}

QString UnitFileName(int number) {
    return QStringLiteral("Unit") + QString::number(number) + QStringLiteral(".asm");
}

int UnitNumberOf(const QString& fileName) {
    // "unit<n>.asm" in any letter case; only ASCII letters lower to the ASCII
    // letters of the pattern, so an ASCII comparison is the code page's one.
    const qsizetype size = fileName.size();
    if (size < 9 || size > 17) return 0;
    const auto lower = [&](qsizetype i) {
        const char16_t c = fileName[i].unicode();
        return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
    };
    if (lower(0) != u'u' || lower(1) != u'n' || lower(2) != u'i' || lower(3) != u't' ||
        fileName[size - 4] != QLatin1Char('.') || lower(size - 3) != u'a' ||
        lower(size - 2) != u's' || lower(size - 1) != u'm')
        return 0;
    // The digits of a number as UnitFileName writes it: no sign, no leading zero.
    if (fileName[4] == QLatin1Char('0')) return 0;
    qint64 n = 0;
    for (qsizetype i = 4; i < size - 4; ++i) {
        const char16_t c = fileName[i].unicode();
        if (c < u'0' || c > u'9') return 0;
        n = n * 10 + (c - u'0');
    }
    return n <= std::numeric_limits<int>::max() ? static_cast<int>(n) : 0;
}

int NextUnitNumber(const QStringList& fileNames) {
    UnitNumbers numbers(fileNames.size());
    for (const QString& name : fileNames) numbers.Take(name);
    return numbers.Smallest();
}

std::optional<qint32> ParseLineNumber(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= text.size()) return std::nullopt;
    // The running value is checked after every digit, so it never outgrows 64 bits.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return static_cast<qint32>(value);
}

}  // namespace UnitText
