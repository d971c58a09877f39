/*
 * Packs a run record into bytes and unpacks it again. Encoding writes the fields through Writer
 * into one payload, compresses it with zstd and puts a magic and a format byte in front; decoding
 * checks the header and sizes, decompresses, and lets Reader take the fields back. The payload
 * carries no field names or tags, so EncodeRunRecord and ReadPayload must name the same fields in
 * the same order, and WriteEvent and ReadEvent likewise. What the reader refuses ends in a
 * RecordError, never in a partly filled record.
 */
#include "proof/run_record.h"

#include <zstd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace ps {
namespace {

constexpr char kMagic[4] = {'P', 'S', 'R', 'R'};
// 1: no ad outcomes; 2: the ad outcomes after the events.
constexpr std::uint8_t kFormat = 2;
// Format 1 payloads end after the events; they decode with an empty ad list.
constexpr std::uint8_t kOldestFormat = 1;
// Four magic bytes and the format byte: the zstd frame starts at offset 5.
constexpr std::size_t kHeaderBytes = sizeof(kMagic) + 1;

// Appends values to a growing byte string. It applies no limits; those are the reader's business.
class Writer {
  public:
    // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes 0xAC 0x02,
    // and anything below 128 takes one byte.
    void Unsigned(std::uint64_t v) {
        while (v >= 0x80) {
            out_.push_back(char((v & 0x7f) | 0x80));
            v >>= 7;
        }
        out_.push_back(char(v));
    }
    // Zigzag: the sign moves to the lowest bit so that small negative numbers stay short. 0, -1,
    // 1, -2 become 0, 1, 2, 3.
    void Signed(std::int64_t v) { Unsigned((std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63)); }
    void Byte(std::uint8_t b) { out_.push_back(char(b)); }
    void Float(float f) { Raw(std::bit_cast<std::uint32_t>(f), 4); }
    void Double(double d) { Raw(std::bit_cast<std::uint64_t>(d), 8); }
    void String(std::string_view s) {
        Unsigned(s.size());
        out_.append(s);
    }
    std::string& bytes() { return out_; }

  private:
    // Lowest byte first whatever the machine's own byte order, matching Reader::Raw.
    void Raw(std::uint64_t bits, int n) {
        for (int i = 0; i < n; ++i)
            out_.push_back(char((bits >> (8 * i)) & 0xff));
    }
    std::string out_;
};

// Walks the payload once from front to back, checking each value as it takes it. It only refers to
// the bytes and the limits, so both must outlive it; the strings it returns are copies.
class Reader {
  public:
    Reader(std::string_view in, const RecordLimits& limits) : in_(in), limits_(limits) {}
    // at_ is where reading has got to, so for a value refused after it was read, the offset points
    // just past that value.
    [[noreturn]] void Fail(const std::string& what) const {
        throw RecordError("run record, payload byte " + std::to_string(at_) + ": " + what);
    }
    // Takes at most ten bytes (shifts 0 to 63); if the tenth still has its top bit set, the number
    // is refused.
    std::uint64_t Unsigned(const char* what) {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = Byte(what);
            v |= std::uint64_t(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return v;
        }
        Fail(std::string(what) + ": a number longer than 64 bits");
    }
    // A count read from the record, refused beyond its limit before anything is made for it.
    std::uint64_t Count(const char* what, const char* things, std::uint64_t limit) {
        std::uint64_t n = Unsigned(what);
        if (n > limit)
            Fail(std::to_string(n) + " " + things + ", over the limit of " + std::to_string(limit));
        return n;
    }
    // Entries are stamped with frames as deltas from the one before; each must fall within the run.
    std::uint32_t NextFrame(std::uint64_t& frame, std::uint32_t frames, const char* what, const char* entry,
                            std::uint64_t index) {
        // `frame` is the caller's running total: starting from 1, deltas 2, 0 and 4 give frames 3,
        // 3 and 7.
        frame += Unsigned(what);
        if (frame > frames)
            Fail(std::string(entry) + " " + std::to_string(index) + " at frame " + std::to_string(frame) +
                 ", after the run's " + std::to_string(frames) + " frames");
        return std::uint32_t(frame);
    }
    // Undoes the zigzag: 3 gives 1 xor -1, which is -2.
    std::int64_t Signed(const char* what) {
        std::uint64_t u = Unsigned(what);
        return std::int64_t(u >> 1) ^ -std::int64_t(u & 1);
    }
    std::int32_t Int32(const char* what) {
        std::int64_t v = Signed(what);
        if (v < INT32_MIN || v > INT32_MAX) Fail(std::string(what) + " out of range");
        return std::int32_t(v);
    }
    std::uint8_t Byte(const char* what) {
        if (at_ >= in_.size()) Fail(std::string("cut off in ") + what);
        return std::uint8_t(in_[at_++]);
    }
    float Float(const char* what) {
        float f = std::bit_cast<float>(std::uint32_t(Raw(4, what)));
        // Infinities and NaN stop here. A NaN would slip through later range checks, since it
        // compares false with both bounds.
        if (!std::isfinite(f)) Fail(std::string(what) + " is not a finite number");
        return f;
    }
    double Double(const char* what) {
        double d = std::bit_cast<double>(Raw(8, what));
        if (!std::isfinite(d)) Fail(std::string(what) + " is not a finite number");
        return d;
    }
    std::string String(const char* what) {
        std::uint64_t n = Unsigned(what);
        if (n > limits_.maxStringBytes)
            Fail(std::string(what) + " of " + std::to_string(n) + " bytes, over the limit of " +
                 std::to_string(limits_.maxStringBytes));
        // at_ never passes the end, so the subtraction cannot wrap. The length is checked before
        // substr, which would otherwise return a shorter string without complaint.
        if (n > in_.size() - at_) Fail(std::string("cut off in ") + what);
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }
    bool done() const { return at_ == in_.size(); }

  private:
    std::uint64_t Raw(int n, const char* what) {
        if (in_.size() - at_ < std::size_t(n)) Fail(std::string("cut off in ") + what);
        std::uint64_t bits = 0;
        for (int i = 0; i < n; ++i)
            bits |= std::uint64_t(std::uint8_t(in_[at_++])) << (8 * i);
        return bits;
    }
    std::string_view in_;
    std::size_t at_ = 0;
    const RecordLimits& limits_;
};

using Kind = eng::InputEvent::Kind;

// Stores only the fields that the event's kind uses. Whatever else is set on the event is dropped
// and comes back with its default value.
void WriteEvent(Writer& w, const eng::InputEvent& e) {
    w.Byte(std::uint8_t(e.kind));
    switch (e.kind) {
        case Kind::PointerMove:
        case Kind::PointerDown:
        case Kind::PointerUp:
        case Kind::Scroll:
            w.Float(e.position.x);
            w.Float(e.position.y);
            break;
        case Kind::KeyDown:
        case Kind::KeyUp:
            w.Byte(std::uint8_t(e.key));
            break;
        case Kind::Text:
            w.String(e.text);
            break;
        case Kind::Focus:
            w.Byte(e.focused ? 1 : 0);
            break;
    }
}

eng::InputEvent ReadEvent(Reader& r) {
    eng::InputEvent e;
    std::uint8_t kind = r.Byte("an event's kind");
    // Focus is taken as the highest kind: one added after it would be refused here until this
    // bound and both switches know it.
    if (kind > std::uint8_t(Kind::Focus)) r.Fail("an event of unknown kind " + std::to_string(kind));
    e.kind = Kind(kind);
    switch (e.kind) {
        case Kind::PointerMove:
        case Kind::PointerDown:
        case Kind::PointerUp:
        case Kind::Scroll:
            e.position.x = r.Float("an event's x");
            e.position.y = r.Float("an event's y");
            break;
        case Kind::KeyDown:
        case Kind::KeyUp: {
            std::uint8_t key = r.Byte("a key");
            if (key >= std::uint8_t(eng::KeyCode::Count)) r.Fail("an unknown key " + std::to_string(key));
            e.key = eng::KeyCode(key);
            break;
        }
        case Kind::Text:
            e.text = r.String("a text event");
            break;
        case Kind::Focus: {
            std::uint8_t f = r.Byte("a focus event");
            // Only the two values the writer produces are accepted, instead of taking any nonzero
            // byte as true.
            if (f > 1) r.Fail("a focus event that is neither 0 nor 1");
            e.focused = f == 1;
            break;
        }
    }
    return e;
}

// Reads the part that format 2 added. Units and outcomes are stored as their enum numbers, so
// reordering either enum would change the meaning of records already written.
void ReadAds(Reader& r, const RecordLimits& limits, RunRecord& rec) {
    std::uint64_t count = r.Count("the count of ad outcomes", "ad outcomes", limits.maxAdOutcomes);
    rec.ads.reserve(std::size_t(count));
    // Ads have a frame count of their own, starting again at 1, not going on from the last event's
    // frame.
    std::uint64_t frame = 1;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t at = r.NextFrame(frame, rec.frames, "an ad outcome's frame", "ad outcome", i);
        std::uint8_t unit = r.Byte("an ad's unit");
        if (unit >= kAdUnitCount) r.Fail("an ad of unknown unit " + std::to_string(unit));
        std::uint8_t outcome = r.Byte("an ad's outcome");
        if (outcome >= kAdNoteCount) r.Fail("an ad outcome of unknown kind " + std::to_string(outcome));
        rec.ads.push_back({at, AdUnit(unit), AdNote(outcome)});
    }
}

// Reads the whole payload in the order EncodeRunRecord writes it. The frame count must be known
// before the events and ads, whose frames are checked against it.
RunRecord ReadPayload(Reader& r, const RecordLimits& limits, std::uint8_t format) {
    RunRecord rec;
    rec.runId = r.String("the run id");
    rec.seed = r.Unsigned("the seed");
    rec.level = r.Int32("the level");
    if (rec.level < 1) r.Fail("level " + std::to_string(rec.level) + " is not a level");
    rec.contentVersion = r.String("the content version");
    rec.buildId = r.String("the build id");
    rec.autoplayer = r.String("the autoplayer's profile");
    std::uint64_t keys = r.Count("the count of stored keys", "stored keys", limits.maxStartingKeys);
    for (std::uint64_t i = 0; i < keys; ++i) {
        std::string key = r.String("a stored key");
        // Strictly rising order rules out duplicates as well, with one comparison per key: after
        // "b", both "a" and a second "b" are refused.
        if (!rec.startingStore.empty() && key <= rec.startingStore.back().first)
            r.Fail("stored key \"" + key + "\" out of order or given twice");
        rec.startingStore.emplace_back(std::move(key), r.Int32("a stored value"));
    }
    ClockPhase& c = rec.clock;
    c.time = r.Double("the clock's time");
    c.unscaledTime = r.Double("the clock's unscaled time");
    c.fixedTime = r.Double("the clock's physics time");
    c.fixedAccumulator = r.Double("the clock's physics remainder");
    c.timeScale = r.Float("the time scale");
    constexpr double kLongestPlay = 1e8;  // seconds: some three years of a game left running
    for (double t : {c.time, c.unscaledTime, c.fixedTime})
        if (t < 0 || t > kLongestPlay) r.Fail("a clock reading of " + std::to_string(t) + " s");
    // The time left over for physics is held to one second, so a record cannot start the replay
    // with a long backlog of physics steps.
    if (c.fixedAccumulator < 0 || c.fixedAccumulator > 1) r.Fail("a physics remainder outside 0..1 s");
    if (c.timeScale < 0 || c.timeScale > 100) r.Fail("a time scale outside 0..100");
    rec.frames = std::uint32_t(r.Count("the frame count", "frames", limits.maxFrames));
    std::uint8_t won = r.Byte("the result");
    if (won > 1) r.Fail("a result that is neither lost nor won");
    rec.result.won = won == 1;
    rec.result.wavesCleared = r.Int32("the waves cleared");
    rec.result.coins = r.Int32("the coins");
    rec.result.movesLeft = r.Int32("the moves left");
    // movesLeft is not checked: a negative value there is accepted.
    if (rec.result.wavesCleared < 0 || rec.result.coins < 0) r.Fail("a negative result");
    std::uint64_t events = r.Count("the count of events", "events", limits.maxEvents);
    // Count has already held the number to maxEvents, so a false count cannot ask for a huge
    // allocation here.
    rec.events.reserve(std::size_t(events));
    std::uint64_t frame = 1;
    for (std::uint64_t i = 0; i < events; ++i) {
        std::uint32_t at = r.NextFrame(frame, rec.frames, "an event's frame", "event", i);
        rec.events.push_back({at, ReadEvent(r)});
    }
    if (format >= 2) ReadAds(r, limits, rec);
    // Leftover bytes mean the payload does not match its format, for example one that carries ads
    // but is marked as format 1.
    if (!r.done()) r.Fail("bytes after the record's end");
    return rec;
}

}  // namespace

// Does not check the record against RecordLimits, so one that is too large is encoded here and
// refused only when decoded.
std::string EncodeRunRecord(const RunRecord& rec) {
    Writer w;
    w.String(rec.runId);
    w.Unsigned(rec.seed);
    w.Signed(rec.level);
    w.String(rec.contentVersion);
    w.String(rec.buildId);
    w.String(rec.autoplayer);
    w.Unsigned(rec.startingStore.size());
    // Written as given, without sorting: the caller must supply the keys in strictly rising order,
    // or the decoder refuses the record.
    for (const auto& [key, value] : rec.startingStore) {
        w.String(key);
        w.Signed(value);
    }
    w.Double(rec.clock.time);
    w.Double(rec.clock.unscaledTime);
    w.Double(rec.clock.fixedTime);
    w.Double(rec.clock.fixedAccumulator);
    w.Float(rec.clock.timeScale);
    w.Unsigned(rec.frames);
    w.Byte(rec.result.won ? 1 : 0);
    w.Signed(rec.result.wavesCleared);
    w.Signed(rec.result.coins);
    w.Signed(rec.result.movesLeft);
    w.Unsigned(rec.events.size());
    // Matches the reader's starting frame. Events at frames 3, 2 and 7 are written as deltas 2, 0
    // and 4, and so read back as 3, 3 and 7.
    std::uint32_t frame = 1;
    for (const RecordedEvent& e : rec.events) {
        // Frames only go forward; an event out of order is written at the frame of the one before.
        std::uint32_t at = std::max(e.frame, frame);
        w.Unsigned(at - frame);
        frame = at;
        WriteEvent(w, e.event);
    }
    // Written even when there are no ads, because a format 2 reader expects the count.
    w.Unsigned(rec.ads.size());
    frame = 1;
    for (const RecordedAd& a : rec.ads) {
        std::uint32_t at = std::max(a.frame, frame);
        w.Unsigned(at - frame);
        frame = at;
        w.Byte(std::uint8_t(a.unit));
        w.Byte(std::uint8_t(a.outcome));
    }
    const std::string& payload = w.bytes();
    std::string out(kMagic, sizeof(kMagic));
    out.push_back(char(kFormat));
    std::size_t bound = ZSTD_compressBound(payload.size());
    // Room for the worst case, so zstd can write straight behind the header; the string is cut to
    // the real size afterwards.
    out.resize(kHeaderBytes + bound);
    // With its checksum, a record damaged on the way is refused rather than replayed as another run.
    std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> cctx(ZSTD_createCCtx(), &ZSTD_freeCCtx);
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, 19);
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1);
    std::size_t n =
        ZSTD_compress2(cctx.get(), out.data() + kHeaderBytes, bound, payload.data(), payload.size());
    if (ZSTD_isError(n))
        throw RecordError(std::string("run record: compression failed: ") + ZSTD_getErrorName(n));
    out.resize(kHeaderBytes + n);
    return out;
}

// Checks go from cheap to costly: the encoded size, the header, the size the body declares, and
// only then decompression and the fields.
RunRecord DecodeRunRecord(std::string_view bytes, const RecordLimits& limits) {
    if (bytes.size() > limits.maxBytes)
        throw RecordError("run record of " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                          std::to_string(limits.maxBytes));
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
        throw RecordError("not a run record (no \"PSRR\" at its start)");
    // The format is read before the body because it decides whether the payload has an ad section.
    const std::uint8_t format = std::uint8_t(bytes[sizeof(kMagic)]);
    if (format < kOldestFormat || format > kFormat)
        throw RecordError("run record, byte " + std::to_string(sizeof(kMagic)) + ": format " +
                          std::to_string(format) + "; this reader knows " + std::to_string(kOldestFormat) +
                          " to " + std::to_string(kFormat));
    std::string_view frame = bytes.substr(kHeaderBytes);
    unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
    // The size must be declared up front, since it is what the limit is checked against.
    // ZSTD_compress2 writes it into the frame by default.
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN)
        throw RecordError("run record: its compressed body is damaged or does not say its size");
    // A few kilobytes can declare a huge body, so the limit is applied before the buffer is made.
    if (size > limits.maxDecompressedBytes)
        throw RecordError("run record of " + std::to_string(size) +
                          " bytes once decompressed, over the limit of " +
                          std::to_string(limits.maxDecompressedBytes));
    std::string payload(std::size_t(size), '\0');
    // zstd also verifies the checksum here when the frame has one, so damaged content is reported
    // as an error by the test below.
    std::size_t n = ZSTD_decompress(payload.data(), payload.size(), frame.data(), frame.size());
    if (ZSTD_isError(n))
        throw RecordError(std::string("run record: its compressed body: ") + ZSTD_getErrorName(n));
    if (n != size) throw RecordError("run record: its compressed body is shorter than it says");
    // The reader looks into `payload`, which stays alive until the record has been built from it.
    Reader r(payload, limits);
    return ReadPayload(r, limits, format);
}

}  // namespace ps
