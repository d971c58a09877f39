// The record's reader gives back what the writer wrote, and refuses, with the reason, anything cut off,
// damaged, of another format or beyond its limits.
#include <gtest/gtest.h>

#include <random>

#include "proof/run_record.h"

namespace ps {
namespace {

using eng::InputEvent;

// The refusal cases below lean on these figures: 900 frames, 8 events with the last at frame 900,
// 5 ad outcomes with the last at 899, and store keys in ascending order. An event on the final
// frame is still valid. Changing a number here means changing the limits and messages there.
RunRecord Sample() {
    RunRecord r;
    r.runId = "run-7f3a";
    r.seed = 0xfeedfacecafebeefULL;
    r.level = 42;
    r.contentVersion = "0123456789abcdef0123456789abcdef";
    r.buildId = "0.1+abcdef";
    r.startingStore = {{"bombCount", 3}, {"coinCount", 250}, {"heartCount", -1}};
    r.clock = {123.25, 130.5, 123.24, 0.0133, 1.f};
    r.frames = 900;
    r.events = {
        {1, InputEvent::PointerDown({270.5f, 100.25f})},    {1, InputEvent::PointerUp({270.5f, 100.25f})},
        {30, InputEvent::PointerMove({12.f, 900.f})},       {31, InputEvent::Key(eng::KeyCode::Escape, true)},
        {33, InputEvent::Key(eng::KeyCode::Escape, false)}, {40, InputEvent::Typed("hi\b\n")},
        {41, InputEvent::Scrolled({0.f, -1.5f})},           {900, InputEvent::FocusChanged(false)}};
    r.ads = {{300, AdUnit::Rewarded, AdNote::Ready},
             {300, AdUnit::Rewarded, AdNote::Displayed},
             {600, AdUnit::Rewarded, AdNote::Rewarded},
             {600, AdUnit::Rewarded, AdNote::Hidden},
             {899, AdUnit::Interstitial, AdNote::NotReady}};
    r.result = {true, 3, 17, 4};
    return r;
}

// A window run's record as the first format wrote it (no ad outcomes), as it may still wait in an outbox
// or a claims table.
std::string FirstFormatRecord() {
    // Two hex digits make one byte, and the loop stops at the end of the string without reading
    // past it. The bytes are kept as they are and not made by EncodeRunRecord, which writes the
    // current format.
    const char* hex =
        "505352520128b52ffd6403016d06005248201e807dcca80cefaae7b6f27801f6ce370fd43489548128a3cdd9b53dd18d"
        "52fba00759ff6edb1f5c6edb36fb7f1a688f9428b7ed036cf011ed5e0a3cf9ff67c107be569bb1fc4740f85affbf766e"
        "dbff4a52a018f9ab49fc1e079a2a91b298a7710cc7b9a20a94a28bb240f192bae7e924eaa9aeb0ba242709bc19cdd758"
        "e5e11f3da84146a24dfd2d075035483ac1054440badaffefa3cfa9a10f29ad284bfb62b1f467a9a6c102a04f72017310"
        "e1a87171d13fda70d9d3ccd9e5cdd6e3fc70826d27405580de8abb6a095edbfc";
    std::string bytes;
    for (const char* p = hex; p[0] != 0 && p[1] != 0; p += 2)
        bytes.push_back(char(std::stoi(std::string(p, 2), nullptr, 16)));
    return bytes;
}

TEST(RunRecord, ReadsBackWhatWasWritten) {
    const RunRecord r = Sample();
    EXPECT_EQ(DecodeRunRecord(EncodeRunRecord(r)), r);
    // A record that is empty apart from its level must survive too. The level has to be set
    // because the reader refuses 0.
    RunRecord empty;
    empty.level = 1;
    EXPECT_EQ(DecodeRunRecord(EncodeRunRecord(empty)), empty);
}

TEST(RunRecord, AFirstFormatRecordStillReadsAndIsWrittenInTheCurrentOne) {
    const std::string old = FirstFormatRecord();
    ASSERT_EQ(old[4], 1);
    const RunRecord r = DecodeRunRecord(old);
    EXPECT_EQ(r.level, 1);
    EXPECT_FALSE(r.events.empty());
    EXPECT_TRUE(r.ads.empty());
    const std::string again = EncodeRunRecord(r);
    EXPECT_EQ(again[4], 2);
    EXPECT_EQ(DecodeRunRecord(again), r);
    // The first format read as the current one is cut off where the ad outcomes should start.
    std::string relabelled = old;
    relabelled[4] = 2;
    EXPECT_THROW(DecodeRunRecord(relabelled), RecordError);
}

TEST(RunRecord, EveryCutOffRecordIsRefused) {
    const std::string bytes = EncodeRunRecord(Sample());
    // The cuts run from no bytes at all to all but the last one. One byte too many is refused as
    // well, so a record has to end exactly where its contents do.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(DecodeRunRecord(bytes.substr(0, n)), RecordError) << "cut at " << n;
    EXPECT_THROW(DecodeRunRecord(bytes + "x"), RecordError);
}

// The compressed body carries a checksum: a damaged byte is refused, or (a bit the format ignores) reads
// as the very same record, never as another run.
TEST(RunRecord, ADamagedByteNeverReadsAsAnotherRecord) {
    const RunRecord original = Sample();
    const std::string bytes = EncodeRunRecord(original);
    int refused = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = bytes;
            damaged[i] = char(damaged[i] ^ (1 << bit));
            // Reading without an exception is allowed only if the result equals the original. An
            // exception of another type is not caught here and fails the test, so damage has to
            // surface as RecordError.
            try {
                EXPECT_EQ(DecodeRunRecord(damaged), original) << "byte " << i << " bit " << bit;
            } catch (const RecordError&) {
                ++refused;
            }
        }
    // Each byte is damaged in 8 ways, and more than 7 of 8 must be refused over the whole record.
    // For 200 bytes that is over 1400 of 1600 attempts. Without this floor the test would also
    // pass for a reader that ignored much of the damage.
    EXPECT_GT(refused, int(bytes.size()) * 7);
}

struct Refusal {
    const char* name;
    // A case either spoils the record before it is written or tightens the limits it is read with.
    // The lambdas capture nothing, which is what lets them convert to a plain function pointer.
    void (*spoil)(RunRecord&, RecordLimits&);
    const char* says;
};

TEST(RunRecord, ARecordBeyondItsLimitsOrOutOfShapeIsRefusedWithTheReason) {
    const Refusal cases[] = {
        {"too many frames", [](RunRecord&, RecordLimits& l) { l.maxFrames = 899; },
         "900 frames, over the limit"},
        {"too many events", [](RunRecord&, RecordLimits& l) { l.maxEvents = 7; }, "8 events, over the limit"},
        {"too many bytes", [](RunRecord&, RecordLimits& l) { l.maxBytes = 40; },
         "bytes, over the limit of 40"},
        {"too big unpacked", [](RunRecord&, RecordLimits& l) { l.maxDecompressedBytes = 60; },
         "once decompressed, over the limit"},
        {"a long run id", [](RunRecord& r, RecordLimits&) { r.runId.assign(300, 'x'); },
         "the run id of 300 bytes"},
        {"an event after the end", [](RunRecord& r, RecordLimits&) { r.frames = 899; },
         "after the run's 899 frames"},
        {"keys out of order",
         [](RunRecord& r, RecordLimits&) { std::swap(r.startingStore[0], r.startingStore[1]); },
         "out of order"},
        {"no level", [](RunRecord& r, RecordLimits&) { r.level = 0; }, "is not a level"},
        {"a negative result", [](RunRecord& r, RecordLimits&) { r.result.coins = -5; }, "negative result"},
        {"a clock from the future", [](RunRecord& r, RecordLimits&) { r.clock.time = 1e12; },
         "clock reading"},
        {"a position that is no number",
         [](RunRecord& r, RecordLimits&) {
             // Event 2 is the pointer move, so the bad number sits in an event that carries a
             // position.
             r.events[2].event.position.x = std::numeric_limits<float>::quiet_NaN();
         },
         "not a finite number"},
        {"too many ad outcomes", [](RunRecord&, RecordLimits& l) { l.maxAdOutcomes = 4; },
         "5 ad outcomes, over the limit"},
        {"an ad outcome after the end",
         [](RunRecord& r, RecordLimits&) {
             // The last event is at frame 900 and would itself lie beyond 898 frames. With it
             // removed the latest event is at 41, so the ad outcome at 899 is what gets refused.
             r.events.pop_back();
             r.frames = 898;
         },
         "ad outcome 4 at frame 899, after the run's 898 frames"},
        {"an ad of no unit", [](RunRecord& r, RecordLimits&) { r.ads[1].unit = AdUnit(3); },
         "unknown unit 3"},
        {"an ad outcome of no kind", [](RunRecord& r, RecordLimits&) { r.ads[2].outcome = AdNote(9); },
         "unknown kind 9"},
    };
    for (const Refusal& c : cases) {
        RunRecord r = Sample();
        RecordLimits limits;
        c.spoil(r, limits);
        try {
            // Each case starts from a fresh Sample and default limits, so one spoiled record
            // cannot affect the next. Reaching the line after this one means that the record was
            // accepted.
            DecodeRunRecord(EncodeRunRecord(r), limits);
            ADD_FAILURE() << c.name << ": read";
        } catch (const RecordError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(RunRecord, OtherBytesAreNotARecord) {
    EXPECT_THROW(DecodeRunRecord(""), RecordError);
    EXPECT_THROW(DecodeRunRecord("PSRR"), RecordError);
    std::string otherFormat = EncodeRunRecord(Sample());
    for (char format : {'\0', '\3', '\xff'}) {
        otherFormat[4] = format;
        try {
            DecodeRunRecord(otherFormat);
            ADD_FAILURE() << int(std::uint8_t(format));
        } catch (const RecordError& e) {
            // The cast to an unsigned byte matters for '\xff': where char is signed it would print
            // as -1, while the message is expected to say 255.
            EXPECT_NE(std::string(e.what()).find("byte 4: format " + std::to_string(std::uint8_t(format))),
                      std::string::npos)
                << e.what();
        }
    }
    // The fixed seed gives the same 2000 strings on each run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int i = 0; i < 2000; ++i) {
        std::string junk = i % 2 == 0 ? "PSRR\x01" : "PSRR\x02";
        // Lengths run from 5 to 204, so the five header bytes are never cut. With the opening
        // letters and a known format number in place, it is the random body that the reader has to
        // refuse, 1000 times for each format.
        junk.resize(5 + random() % 200);
        for (std::size_t j = 5; j < junk.size(); ++j)
            junk[j] = char(random());
        EXPECT_THROW(DecodeRunRecord(junk), RecordError);
    }
}

}  // namespace
}  // namespace ps
