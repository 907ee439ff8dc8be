#include "units/Search.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/Ansi.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

using Bytes = const unsigned char*;

const std::array<unsigned char, 256>& LowerTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = Ansi::LowerByte(static_cast<unsigned char>(i));
        return t;
    }();
    return table;
}

// For a lower-case byte, the capital that lowers to it; other bytes map to themselves.
const std::array<unsigned char, 256>& CapitalTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
        for (int i = 0; i < 256; ++i) {
            const unsigned char lower = Ansi::LowerByte(static_cast<unsigned char>(i));
            if (lower != i) t[lower] = static_cast<unsigned char>(i);
        }
        return t;
    }();
    return table;
}

// The byte before a position, or -1 for the start of the text.
constexpr int kNoByte = -1;

bool IsWordNeighbour(int byte) {
    return byte != kNoByte && IsWordByte(static_cast<unsigned char>(byte));
}

// Finds the start offsets whose first and last byte could begin and end an
// occurrence: each of the two bytes is one of two values (a letter in either
// case, or twice the same byte), tested 16 positions at a time, so that only
// the few places that pass are compared byte by byte.
class CandidateScan {
public:
    CandidateScan(Bytes text, qsizetype patternLength, unsigned char first0, unsigned char first1,
                  unsigned char last0, unsigned char last1)
        : text_(text),
          lastOffset_(patternLength - 1),
          first0_(first0),
          first1_(first1),
          last0_(last0),
          last1_(last1) {}

    // Calls `accept(m)` for each candidate m from `lo` up to `hi` (inclusive)
    // until it returns true; returns that m, or -1.
    template <class Accept>
    qsizetype Forward(qsizetype lo, qsizetype hi, Accept&& accept) const {
        qsizetype m = lo;
#ifdef __SSE2__
        const Vectors v = MakeVectors();
        for (; m + kBlock - 1 <= hi; m += kBlock) {
            for (unsigned bits = Mask(v, m); bits != 0; bits &= bits - 1) {
                const qsizetype c = m + __builtin_ctz(bits);
                if (accept(c)) return c;
            }
        }
#endif
        for (; m <= hi; ++m) {
            if (IsCandidate(m) && accept(m)) return m;
        }
        return -1;
    }

    // The same from `hi` down to `lo`.
    template <class Accept>
    qsizetype Backward(qsizetype lo, qsizetype hi, Accept&& accept) const {
        qsizetype m = hi;
#ifdef __SSE2__
        const Vectors v = MakeVectors();
        for (; m - (kBlock - 1) >= lo; m -= kBlock) {
            const qsizetype base = m - (kBlock - 1);
            for (unsigned bits = Mask(v, base); bits != 0;) {
                const int top = 31 - __builtin_clz(bits);
                if (accept(base + top)) return base + top;
                bits &= ~(1u << top);
            }
        }
#endif
        for (; m >= lo; --m) {
            if (IsCandidate(m) && accept(m)) return m;
        }
        return -1;
    }

private:
    static constexpr qsizetype kBlock = 16;

    bool IsCandidate(qsizetype m) const {
        const unsigned char f = text_[m];
        const unsigned char l = text_[m + lastOffset_];
        return (f == first0_ || f == first1_) && (l == last0_ || l == last1_);
    }

#ifdef __SSE2__
    struct Vectors {
        __m128i first0, first1, last0, last1;
    };
    Vectors MakeVectors() const {
        return {_mm_set1_epi8(static_cast<char>(first0_)),
                _mm_set1_epi8(static_cast<char>(first1_)), _mm_set1_epi8(static_cast<char>(last0_)),
                _mm_set1_epi8(static_cast<char>(last1_))};
    }
    // Bit i set when m + i is a candidate; reads text[m .. m + 15 + pattern length - 1].
    unsigned Mask(const Vectors& v, qsizetype m) const {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + m));
        const __m128i tail =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + m + lastOffset_));
        const __m128i f =
            _mm_or_si128(_mm_cmpeq_epi8(head, v.first0), _mm_cmpeq_epi8(head, v.first1));
        const __m128i l =
            _mm_or_si128(_mm_cmpeq_epi8(tail, v.last0), _mm_cmpeq_epi8(tail, v.last1));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(f, l)));
    }
#endif

    Bytes text_;
    qsizetype lastOffset_;
    unsigned char first0_, first1_, last0_, last1_;
};

class Matcher {
public:
    Matcher(const char* text, qsizetype size, const SearchOptions& options)
        : text_(reinterpret_cast<Bytes>(text)),
          size_(size),
          options_(options),
          pattern_(options.matchCase ? options.findText : Ansi::LowerCase(options.findText)),
          lower_(LowerTable()),
          scan_(MakeScan()) {}

    qsizetype PatternLength() const { return pattern_.size(); }

    // Down: the first accepted candidate starting at or after `from`. The
    // candidate at `from` itself sees `leftAtFrom` as its left neighbour.
    qsizetype Down(qsizetype from, int leftAtFrom) const {
        const qsizetype n = pattern_.size();
        if (from + n > size_) return -1;
        return scan_.Forward(from, size_ - n, [&](qsizetype m) {
            if (!EqualsInside(m)) return false;
            const int left = m == from ? leftAtFrom : ByteBefore(m);
            return !options_.wholeWord ||
                   (!IsWordNeighbour(left) && !IsWordNeighbour(ByteAt(m + n)));
        });
    }

    // Up: the occurrence ending nearest `from` and not after it, so the first
    // start offset tried is from - n, then each one before it.
    qsizetype Up(qsizetype from) const {
        const qsizetype n = pattern_.size();
        if (n > from) return -1;
        return scan_.Backward(0, from - n, [&](qsizetype m) {
            if (!EqualsInside(m)) return false;
            return !options_.wholeWord ||
                   (!IsWordNeighbour(ByteBefore(m)) && !IsWordNeighbour(ByteAt(m + n)));
        });
    }

    int ByteBefore(qsizetype offset) const { return offset > 0 ? text_[offset - 1] : kNoByte; }

private:
    CandidateScan MakeScan() const {
        const auto first = static_cast<unsigned char>(pattern_.front());
        const auto last = static_cast<unsigned char>(pattern_.back());
        if (options_.matchCase)
            return CandidateScan(text_, pattern_.size(), first, first, last, last);
        const std::array<unsigned char, 256>& capital = CapitalTable();
        return CandidateScan(text_, pattern_.size(), first, capital[first], last, capital[last]);
    }

    int ByteAt(qsizetype offset) const { return offset < size_ ? text_[offset] : kNoByte; }

    // The bytes between the first and the last, which the scan has already matched.
    bool EqualsInside(qsizetype m) const {
        const qsizetype n = pattern_.size();
        if (n <= 2) return true;
        const Bytes p = reinterpret_cast<Bytes>(pattern_.constData());
        if (options_.matchCase) return std::memcmp(text_ + m + 1, p + 1, n - 2) == 0;
        for (qsizetype j = 1; j < n - 1; ++j) {
            if (lower_[text_[m + j]] != p[j]) return false;
        }
        return true;
    }

    Bytes text_;
    qsizetype size_;
    const SearchOptions& options_;
    QByteArray pattern_;
    const std::array<unsigned char, 256>& lower_;
    CandidateScan scan_;
};

}  // namespace

QByteArray ReverseText(const QByteArray& text) {
    QByteArray out = text;
    std::reverse(out.begin(), out.end());
    return out;
}

bool IsWordByte(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9');
}

qsizetype FindOccurrence(const char* text, qsizetype size, qsizetype from,
                         const SearchOptions& options) {
    if (options.findText.isEmpty()) return -1;
    from = std::clamp<qsizetype>(from, 0, size);
    const Matcher matcher(text, size, options);
    return options.down ? matcher.Down(from, matcher.ByteBefore(from)) : matcher.Up(from);
}

QList<qsizetype> ReplaceAllOffsets(const char* text, qsizetype size, const SearchOptions& options) {
    QList<qsizetype> offsets;
    if (options.findText.isEmpty()) return offsets;
    const Matcher matcher(text, size, options);
    const qsizetype n = matcher.PatternLength();
    qsizetype from = 0;
    int seamByte = kNoByte;  // the byte before `from` in the text as the replacements leave it
    for (;;) {
        const qsizetype m = matcher.Down(from, seamByte);
        if (m < 0) break;
        offsets << m;
        // With an empty replacement the byte before the occurrence becomes the
        // neighbour of what follows it.
        const int before = m == from ? seamByte : matcher.ByteBefore(m);
        seamByte = options.replaceText.isEmpty()
                       ? before
                       : static_cast<unsigned char>(options.replaceText.back());
        from = m + n;
    }
    return offsets;
}
